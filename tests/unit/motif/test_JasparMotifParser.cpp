/*
 * Tests JasparMotifParser: which first lines it claims, and how it turns bracketed, labelled and
 * bare count rows into probabilities with an identifier, name and site count. It also checks the
 * exact line-numbered message given for each malformed input. Every parse goes through the shared
 * helper ParseMotifs with kParse, which builds a fresh parser on the helper's input and hands it
 * the current line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JasparMotifParser.h"
#include "MotifFileInput.h"
#include "MotifParsing.h"
#include "TestSupport.h"

namespace {

// Matches the callback shape ParseMotifs expects: the input and the line the parser starts from.
const auto kParse = [](MotifFileInput& input, std::string& line) {
  return JasparMotifParser(input).Read(line);
};

// The name defaults to a file name; bare files with no '>' line take their motif id from it, as in
// the "motif motifs" message below.
corvantis::test::ParsedMotifs Parse(const std::string& text,
                                    const std::string& name = "motifs.txt") {
  return corvantis::test::ParseMotifs(text, kParse, name);
}

TEST(JasparMotifParser, TellsAJasparFileByItsFirstLine) {
  const struct {
    const char* text;
    bool opens;
  } cases[] = {{">MA0001.1 AGL3", true}, {"3 0 1", true},    {"A [ 3 0 1 ]", true},
               {"A\t3 0 1", true},       {"a[1]", true},     {"ACGT", false},
               {"ID x", false},          {"MOTIF a", false}, {"-- 1 2", false}};
  // A '>' header, bare number rows and letter rows with or without brackets or a tab open a JASPAR
  // file; sequence-like text, other formats' keywords and a leading '--' do not.
  for (const auto& c : cases) EXPECT_EQ(JasparMotifParser::Opens(c.text), c.opens) << c.text;
}

TEST(JasparMotifParser, ReadsCountsAsProbabilitiesWithIdNameAndSites) {
  const std::string path = std::string(CORVANTIS_TEST_DATA_DIR) + "/motifs/two_motifs.jaspar";
  const corvantis::test::ParsedMotifs parsed = Parse(corvantis::test::ReadFile(path));
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 2u);
  EXPECT_EQ(parsed.motifs[0].id, "MA0001.1");
  EXPECT_EQ(parsed.motifs[0].name, "AGL3");
  EXPECT_EQ(parsed.motifs[0].Width(), 10);
  EXPECT_EQ(parsed.motifs[0].sites, 97);
  // Position 0 counts 0, 94, 1 and 2 are each divided by their sum, 97, which is also taken as the
  // site count.
  corvantis::test::ExpectRow(parsed.motifs[0], 0, 0.0, 94.0 / 97, 1.0 / 97, 2.0 / 97);
  EXPECT_EQ(parsed.motifs[1].id, "MA0004.1");
  EXPECT_EQ(parsed.motifs[1].sites, 20);
  corvantis::test::ExpectRow(parsed.motifs[1], 3, 0.0, 0.0, 1.0, 0.0);
  EXPECT_EQ(parsed.lines, (std::vector<long>{1, 7}));
}

// Rows in any order of letters, labelled with or without brackets, or bare
// in the order A, C, G, T; without a ">" line the file names its one motif.
TEST(JasparMotifParser, ReadsEveryStyleOfRows) {
  const struct {
    const char* name;
    std::string text;
    const char* id;
  } cases[] = {
      {"brackets_any_order", ">x\nT [ 1 0 ]\nG [ 0 0 ]\nA [ 3 2 ]\nC [ 0 2 ]\n", "x"},
      {"labelled", ">x\nT 1 0\nG\t0 0\nA 3 2\nC  0 2\n", "x"},
      {"bare", "3 2\n0 2\n0 0\n1 0\n", "counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The path's directory and both extensions are dropped, so the bare motif is named counts.
    const corvantis::test::ParsedMotifs parsed = Parse(c.text, "dir/counts.pfm.gz");
    ASSERT_TRUE(parsed.read) << parsed.error;
    ASSERT_EQ(parsed.motifs.size(), 1u);
    EXPECT_EQ(parsed.motifs[0].id, c.id);
    // Column 0 counts A3, C0, G0, T1 sum to 4, giving 0.75 and 0.25; that same 4 becomes sites.
    corvantis::test::ExpectRow(parsed.motifs[0], 0, 0.75, 0.0, 0.0, 0.25);
    corvantis::test::ExpectRow(parsed.motifs[0], 1, 0.5, 0.5, 0.0, 0.0);
    EXPECT_EQ(parsed.motifs[0].sites, 4);
  }
  // Standard input has no name to give.
  const corvantis::test::ParsedMotifs stdinMotif = Parse("1\n1\n1\n1\n", "-");
  ASSERT_TRUE(stdinMotif.read) << stdinMotif.error;
  EXPECT_EQ(stdinMotif.motifs[0].id, "motif");
  // A closing bracket proves the last row whole without a line end.
  EXPECT_TRUE(Parse(">a b\nA [1]\nC [0]\nG [0]\nT [0]").read);
}

TEST(JasparMotifParser, RefusesMalformedMotifsNamingTheLine) {
  // Each case pairs an input with the message, including its line number, that the parser must
  // give.
  const std::vector<corvantis::test::RefusedCase> cases = {
      {"no_identifier", ">\nA [ 1 ]\n", "line 1: a '>' line without a motif identifier"},
      {"fifth_row", ">a\nA [ 1 ]\nC [ 1 ]\nG [ 1 ]\nT [ 1 ]\nA [ 1 ]\n",
       "line 6: expected a line \">id name\" beginning the next motif"},
      {"rows_stop", ">a\nA [ 1 ]\nC [ 1 ]\n>b\n",
       "line 4: motif a stops after 2 of its 4 rows; expected a row such as \"A [ 3 0 1 ]\""},
      {"mixed_rows", ">a\nA 1 2\n3 4\nG 5 6\nT 7 8\n",
       "line 3: motif a mixes rows with and without their letter"},
      {"unclosed_row", ">a\nA [ 1 2\n",
       "line 2: the row has no closing ']'; the file may be truncated"},
      {"text_after_row", ">a\nA [ 1 2 ] x\n", "line 2: text after the row's closing ']'"},
      {"twice_a", ">a\nA [ 1 ]\nA [ 1 ]\n", "line 3: a second row for A in motif a"},
      {"zero_columns", ">a\nA [ ]\nC [ ]\nG [ ]\nT [ ]\n",
       "line 2: a motif needs at least one position; the width is 0"},
      {"other_width", ">a\nA [ 1 2 ]\nC [ 0 ]\nG [ 0 0 ]\nT [ 0 9 ]\n",
       "line 3: expected 2 values, found 1"},
      {"zero_position", ">a\nA [ 1 0 ]\nC [ 0 0 ]\nG [ 0 0 ]\nT [ 0 0 ]\n",
       "line 2: position 2 of motif a has no counts (all four are 0)"},
      {"nan", ">a\nA [ nan ]\nC [ 1 ]\nG [ 1 ]\nT [ 1 ]\n",
       "line 2: the value nan is not a number"},
      {"truncated", ">a\nA [ 1 2 ]\nC [ 0 1 ]\n",
       "line 3: the file ends after 2 of the 4 rows of motif a (truncated?)"},
      {"bare_last_row_open", "1 2\n3 4\n5 6\n7 8",
       "line 4: the last row of motif motifs has no line end; the file may be truncated"},
  };
  corvantis::test::ExpectRefused(cases, kParse);
}

}  // namespace
