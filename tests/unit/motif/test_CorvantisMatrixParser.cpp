/*
 * Checks CorvantisMatrixParser, which reads files made of '#Key = value' header lines, a '#W'
 * width, and that many rows of four probabilities, with a blank line ending each matrix. kParse
 * adapts the parser to the shared ParseMotifs and ExpectRefused helpers, which collect the motifs,
 * scores and starting lines or the first error. Refusal messages carry a line number, counting the
 * two magic header lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorvantisMatrixParser.h"
#include "LineReader.h"
#include "MotifFileInput.h"
#include "MotifParsing.h"
#include "TestSupport.h"

namespace {

// Puts construction and Read into one callable, so the shared helpers can drive this parser
// without knowing its type.
const auto kParse = [](MotifFileInput& input, std::string& line) {
  return CorvantisMatrixParser(input).Read(line);
};

corvantis::test::ParsedMotifs Parse(const std::string& text) {
  return corvantis::test::ParseMotifs(text, kParse);
}

const std::string kMagic = "#Velumtrix Motif Model\n#\n";

TEST(CorvantisMatrixParser, TellsAMatrixFileByItsFirstLine) {
  // Only the prefix '#Velumtrix' at column 0 is needed; a leading space or a bare '#' does not
  // open a file.
  EXPECT_TRUE(CorvantisMatrixParser::Opens("#Velumtrix Motif Model"));
  EXPECT_TRUE(CorvantisMatrixParser::Opens("#Velumtrix"));
  EXPECT_FALSE(CorvantisMatrixParser::Opens(" #Velumtrix"));
  EXPECT_FALSE(CorvantisMatrixParser::Opens("#"));
}

TEST(CorvantisMatrixParser, ReadsRowsAsWrittenWithIdScoreAndConsensus) {
  const std::string path = std::string(CORVANTIS_TEST_DATA_DIR) + "/motifs/two_motifs.mat";
  const corvantis::test::ParsedMotifs parsed = Parse(corvantis::test::ReadFile(path));
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 2u);
  EXPECT_EQ(parsed.motifs[0].id, "crp_like");
  EXPECT_EQ(parsed.motifs[0].consensus, "TGTGA");  // as the file gives it
  EXPECT_EQ(parsed.motifs[0].rows[3], (std::array<double, 4>{0.2, 0.1, 0.65, 0.05}));
  EXPECT_EQ(parsed.motifs[1].id, "second");
  EXPECT_EQ(parsed.motifs[1].consensus, "nrC");
  // One score and one starting line per motif, in file order.
  EXPECT_EQ(parsed.scores, (std::vector<double>{-35.2581, 2.5}));
  EXPECT_EQ(parsed.lines, (std::vector<long>{3, 13}));
}

TEST(CorvantisMatrixParser, ReadsDosLineEndsAndReadsPastOtherKeys) {
  // CR before LF is stripped, a tab after the last value is accepted, the unknown '#Other' key is
  // skipped, and '#ID =m2' parses without the space. '#Score =2.5e1xyz' yields 25 from its leading
  // number, a matrix with no #Score scores 0, and the consensus 'C' comes from the row 0 1 0 0.
  const corvantis::test::ParsedMotifs parsed = Parse(
      "#Velumtrix Motif Model\r\n#\r\n#ID = m1\r\n#W = 1\r\n0.25\t0.25\t0.25\t0.25\t\r\n\r\n"
      "#Other = 3\r\n#ID =m2\r\n#W = 1\r\n#Score =2.5e1xyz\r\n0 1 0 0\r\n\r\n");
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 2u);
  EXPECT_EQ(parsed.motifs[0].id, "m1");
  EXPECT_EQ(parsed.motifs[1].id, "m2");
  EXPECT_EQ(parsed.motifs[1].consensus, "C");
  EXPECT_EQ(parsed.scores, (std::vector<double>{0.0, 25.0}));
}

// A consensus that does not fit the width is made again from the values; a
// matrix without "#ID" is "box", as the writer names one without identifier.
TEST(CorvantisMatrixParser, KeepsAConsensusOnlyAtTheWidthAndNamesAnAnonymousMatrixBox) {
  const struct {
    std::string consensus;
    std::string expected;
  } cases[] = {{"xy", "xy"}, {"x", "AT"}, {"xyz", "AT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.consensus);
    const corvantis::test::ParsedMotifs parsed =
        Parse("#Velumtrix\n#Consensus = " + c.consensus + "\n#W = 2\n0.9 0.0 0.1 0.0\n0 0 0 1\n\n");
    ASSERT_TRUE(parsed.read) << parsed.error;
    ASSERT_EQ(parsed.motifs.size(), 1u);
    EXPECT_EQ(parsed.motifs[0].consensus, c.expected);
    EXPECT_EQ(parsed.motifs[0].id, "box");
    EXPECT_EQ(parsed.scores[0], 0.0);
  }
}

TEST(CorvantisMatrixParser, TruncatesLongWordsInsteadOfOverrunning) {
  // The key of over 100 letters is not #ID, so its value is ignored; the 600-letter identifier is
  // cut to 511 characters instead of overrunning.
  const corvantis::test::ParsedMotifs parsed =
      Parse("#Velumtrix\n#ID" + std::string(100, 'k') +
            " = ignored\n#ID = " + std::string(600, 'i') + "\n#W = 1\n0 0 0 1\n\n");
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 1u);
  EXPECT_EQ(parsed.motifs[0].id, std::string(511, 'i'));
}

// Corvantis writes the header alone when no run reported a motif.
TEST(CorvantisMatrixParser, TheHeaderAloneHoldsNoMatrix) {
  const corvantis::test::ParsedMotifs parsed = Parse(kMagic);
  EXPECT_TRUE(parsed.read) << parsed.error;
  EXPECT_TRUE(parsed.motifs.empty());
}

TEST(CorvantisMatrixParser, RefusesDamagedMatricesNamingTheLine) {
  const std::string block = kMagic + "#ID = m\n#Score = 1\n#W = 2\n";  // rows from line 6
  // The width must be a whole number from 1 to 1000. Each row needs four finite, non-negative
  // numbers whose sum is 1, and the row count must equal #W. A complete last row without a line
  // end is still refused as possible truncation. Lines beyond LineReader::kDefaultLimit are
  // refused, and the message pins that limit at 1048576 bytes.
  const std::vector<corvantis::test::RefusedCase> cases = {
      {"width_word", kMagic + "#W = abc\n", "line 3: #W = abc is not a whole number"},
      {"width_negative", kMagic + "#W = -3\n", "line 3: #W = -3 is not a whole number"},
      {"width_huge", kMagic + "#W = 99999999999\n",
       "line 3: #W = 99999999999 is not a whole number"},
      {"width_zero", kMagic + "#W = 0\n",
       "line 3: a motif needs at least one position; the width is 0"},
      {"too_wide", kMagic + "#W = 2000\n", "line 3: the width 2000 is over the limit of 1000"},
      {"three_values", block + "0.5 0.5 0.5\n", "line 6: expected 4 values, found 3"},
      {"word", block + "0.5 x 0.5 0.5\n", "line 6: \"x\" is not a number"},
      {"overflow", block + "1e999 0 0 0\n", "line 6: the value 1e999 is out of range"},
      {"nan", block + "nan 1 1 1\n", "line 6: the value nan is not a number"},
      {"negative", block + "0.5 -0.25 0.5 0.25\n", "line 6: the value -0.25 is negative"},
      {"bad_sum", block + "0.25 0.25 0.25 0.2\n",
       "line 6: the probabilities of the position sum to 0.95, not 1"},
      {"row_before_width", kMagic + "#ID = m\n1 0 0 0\n",
       "line 4: a row of numbers before the #W line of its matrix"},
      {"extra_row", block + "1 0 0 0\n1 0 0 0\n1 0 0 0\n",
       "line 8: matrix m has more rows than its #W = 2"},
      {"rows_stop", block + "1 0 0 0\n\n#ID = n\n", "line 7: matrix m stops after 1 of its 2 rows"},
      {"no_rows_before_next", kMagic + "#ID = a\n#W = 2\n#ID = b\n",
       "line 5: matrix a has no rows"},
      {"two_ids", kMagic + "#ID = a\n#ID = b\n",
       "line 4: matrix a has a header but no rows (the file may be truncated)"},
      {"header_only", kMagic + "#ID = x\n#Score = 1\n",
       "line 4: matrix x has a header but no rows (the file may be truncated)"},
      {"truncated", block + "1 0 0 0\n",
       "line 6: the file ends after 1 of the 2 rows of matrix m (truncated?)"},
      {"last_row_open", block + "1 0 0 0\n0 1 0 0",
       "line 7: the last row of matrix m has no line end; the file may be truncated"},
      {"endless_line",
       kMagic + "#ID = m\n#W = 2\n" + std::string(LineReader::kDefaultLimit + 2, '1'),
       "line 5: the line is longer than 1048576 bytes"},
  };
  // Each named case runs through kParse and its error text must match exactly.
  corvantis::test::ExpectRefused(cases, kParse);
}

}  // namespace
