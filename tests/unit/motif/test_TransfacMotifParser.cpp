/*
 * Tests the TRANSFAC motif reader: which first lines mark a TRANSFAC file, how a record's ID or AC
 * names the motif, how the P0 line fixes the column order while rows become probabilities, and
 * which malformed records are refused with a line-numbered message. kParse builds a fresh
 * TransfacMotifParser on each input handed to it by the shared ParseMotifs and ExpectRefused
 * helpers, so every test goes through the same read path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MotifFileInput.h"
#include "MotifParsing.h"
#include "TestSupport.h"
#include "TransfacMotifParser.h"

namespace {

const auto kParse = [](MotifFileInput& input, std::string& line) {
  return TransfacMotifParser(input).Read(line);
};

corvantis::test::ParsedMotifs Parse(const std::string& text) {
  return corvantis::test::ParseMotifs(text, kParse);
}

TEST(TransfacMotifParser, TellsATransfacFileByItsFirstLine) {
  // A two-letter tag followed by white space, or XX alone, opens a file; the record end //,
  // lower-case tags, three-letter tags, a single letter and a leading space do not.
  const struct {
    const char* line;
    bool opens;
  } cases[] = {{"AC  M00001", true},   {"ID x", true},  {"P0\tA C G T", true}, {"XX", true},
               {"VV  TRANSFAC", true}, {"//", false},   {"Ab x", false},       {"ACx", false},
               {"A", false},           {" ID x", false}};
  for (const auto& c : cases) EXPECT_EQ(TransfacMotifParser::Opens(c.line), c.opens) << c.line;
}

TEST(TransfacMotifParser, ReadsEachRecordsMatrixAsProbabilities) {
  const std::string path = std::string(CORVANTIS_TEST_DATA_DIR) + "/motifs/two_motifs.transfac";
  const corvantis::test::ParsedMotifs parsed = Parse(corvantis::test::ReadFile(path));
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 2u);
  // The ID names the motif; without one, the AC does.
  EXPECT_EQ(parsed.motifs[0].id, "V$MYOD_01");
  EXPECT_EQ(parsed.motifs[1].id, "M00002");
  EXPECT_EQ(parsed.motifs[0].Width(), 6);
  EXPECT_EQ(parsed.motifs[0].sites, 5);
  corvantis::test::ExpectRow(parsed.motifs[0], 0, 0.2, 0.4, 0.4, 0.0);
  EXPECT_EQ(parsed.motifs[1].sites, 0);  // probabilities, not counts of sites
  corvantis::test::ExpectRow(parsed.motifs[1], 2, 0.25, 0.25, 0.25, 0.25);
  EXPECT_EQ(parsed.lines, (std::vector<long>{4, 18}));
}

TEST(TransfacMotifParser, TakesTheColumnsInTheOrderOfTheP0Line) {
  // The header here is written PO with the letter O and is still read as the matrix header.
  // Columns T G C A turn the row 1 0 0 3 into A 3 and T 1 out of 4, that is 0.75 and 0.25, and the
  // trailing W is passed over.
  const corvantis::test::ParsedMotifs parsed =
      Parse("ID x\nPO T G C A\n01 1 0 0 3 W\n02 0 0 2 2\n//");
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 1u);
  corvantis::test::ExpectRow(parsed.motifs[0], 0, 0.75, 0.0, 0.0, 0.25);
  corvantis::test::ExpectRow(parsed.motifs[0], 1, 0.5, 0.5, 0.0, 0.0);
}

TEST(TransfacMotifParser, RefusesMalformedRecordsNamingTheLine) {
  const std::string p0 = "ID x\nP0 A C G T\n";
  const std::vector<corvantis::test::RefusedCase> cases = {
      {"unclosed", p0 + "01 1 0 0 0\n",
       "line 1: the file ends inside this motif, before its closing \"//\" (truncated?)"},
      {"rows_skip", p0 + "01 1 0 0 0\n03 1 0 0 0\n//\n",
       "line 4: the row is numbered 03; expected 2"},
      {"p0_three_columns", "ID x\nP0 A C G\n",
       "line 2: the P0 line should name the columns A, C, G and T"},
      {"p0_twice_a", "ID x\nP0 A A G T\n",
       "line 2: the P0 line should name the columns A, C, G and T"},
      {"second_matrix", p0 + "01 1 0 0 0\nP0 A C G T\n", "line 4: a second matrix in one record"},
      {"no_name", "P0 A C G T\n01 1 0 0 0\n//\n", "line 1: a motif without an ID or AC line"},
      {"no_rows", p0 + "XX\n//\n", "line 1: motif x has a P0 line but no rows"},
      {"row_outside", "ID x\n01 1 0 0 0\n//\n", "line 2: a row of numbers outside a matrix"},
      {"zero_position", p0 + "01 1 0 0 0\n02 0 0 0 0\n//\n",
       "line 4: position 2 of motif x has no counts (all four are 0)"},
      {"five_values", p0 + "01 1 0 0 0 0\n//\n", "line 3: expected 4 values, found 5"},
      {"nan", p0 + "01 1 NaN 0 0\n//\n", "line 3: the value NaN is not a number"},
  };
  corvantis::test::ExpectRefused(cases, kParse);
}

}  // namespace
