/*
 * Tests MemeMotifParser on MEME motif text: reading fixture files, telling the minimal format and
 * MEME's full output apart by their opening lines, and skipping the full output's banner. It also
 * checks the exact line-numbered message for each malformed input. The fullText flag passed to the
 * parser decides whether stray numbers between matrices are tolerated; Parse takes the flag as an
 * argument, while kParse fixes it to the minimal format.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MemeMotifParser.h"
#include "MotifFileInput.h"
#include "MotifParsing.h"
#include "TestSupport.h"

namespace {

corvantis::test::ParsedMotifs Parse(const std::string& text, bool fullText = false) {
  return corvantis::test::ParseMotifs(text, [fullText](MotifFileInput& input, std::string& line) {
    return MemeMotifParser(input, fullText).Read(line);
  });
}

// The minimal format.
const auto kParse = [](MotifFileInput& input, std::string& line) {
  return MemeMotifParser(input, false).Read(line);
};

// These fixtures live in the scan subdirectory of the test data directory.
std::string Fixture(const std::string& name) {
  return corvantis::test::ReadFile(std::string(CORVANTIS_TEST_DATA_DIR) + "/scan/" + name);
}

TEST(MemeMotifParser, ReadsTheMemeSuiteLayoutPastLogOddsAndUrlLines) {
  const corvantis::test::ParsedMotifs parsed = Parse(Fixture("meme_suite_layout.meme"));
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 2u);
  const MotifMatrix& first = parsed.motifs[0];
  EXPECT_EQ(first.id, "TGTGAC");
  EXPECT_EQ(first.name, "MEME-1");
  EXPECT_EQ(first.sites, 17);
  ASSERT_EQ(first.Width(), 3);
  // Probabilities are kept as written.
  EXPECT_EQ(first.rows[0], (std::array<double, 4>{0.0, 0.176471, 0.0, 0.823529}));
  EXPECT_EQ(first.consensus, "TGT");
  // Without w= the rows run to the end of the matrix.
  EXPECT_EQ(parsed.motifs[1].id, "second");
  EXPECT_EQ(parsed.motifs[1].name, "");
  EXPECT_EQ(parsed.motifs[1].Width(), 2);
  // Lines where the two motifs begin; this layout gives no score, so both are 0.
  EXPECT_EQ(parsed.lines, (std::vector<long>{10, 23}));
  EXPECT_EQ(parsed.scores, (std::vector<double>{0.0, 0.0}));
}

TEST(MemeMotifParser, ReadsDosLineEndsAndADnaAlphabetBlock) {
  const corvantis::test::ParsedMotifs parsed = Parse(Fixture("dos_line_ends.meme"));
  ASSERT_TRUE(parsed.read) << parsed.error;
  ASSERT_EQ(parsed.motifs.size(), 1u);
  EXPECT_EQ(parsed.motifs[0].id, "crlf");
  // The carriage returns are dropped before the numbers are read, so the first row holds exactly
  // 0.1 to 0.4.
  EXPECT_EQ(parsed.motifs[0].rows[0], (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
}

TEST(MemeMotifParser, TellsTheMinimalFormatAndTheFullOutputByTheirFirstLines) {
  EXPECT_TRUE(MemeMotifParser::Opens("MEME version 4"));
  EXPECT_TRUE(MemeMotifParser::Opens("MEME version 5.4.1 (Release date: ...)"));
  // Only a line starting "MEME version" opens the file; the full output's title line does not.
  EXPECT_FALSE(MemeMotifParser::Opens("MEME - Motif discovery tool"));
  EXPECT_TRUE(MemeMotifParser::IsBanner("********"));
  // A banner is a non-empty line made only of asterisks.
  EXPECT_FALSE(MemeMotifParser::IsBanner("**** x"));
  EXPECT_FALSE(MemeMotifParser::IsBanner(""));

  std::istringstream full("****\nMEME - Motif discovery tool\n****\nMEME version 5\n");
  MotifFileInput fullInput(full, "meme.txt");
  std::string line;
  ASSERT_TRUE(fullInput.Next(line));
  EXPECT_TRUE(MemeMotifParser::SkipBanner(fullInput, line));
  EXPECT_EQ(line, "MEME version 5");
  EXPECT_EQ(fullInput.LineNumber(), 4);

  // Without "MEME version" in the next ten lines, messages name the banner's line.
  std::istringstream bannerOnly("****\n" + std::string(12, '\n') + "MEME version 5\n");
  MotifFileInput bannerInput(bannerOnly, "meme.txt");
  ASSERT_TRUE(bannerInput.Next(line));
  EXPECT_FALSE(MemeMotifParser::SkipBanner(bannerInput, line));
  EXPECT_EQ(bannerInput.LineNumber(), 1);
  EXPECT_FALSE(bannerInput.Failed());
}

// MEME's full output has numbers between its matrices (the logo's scale,
// sites); the minimal format has none.
TEST(MemeMotifParser, NumbersOutsideAMatrixOnlyInTheFullOutput) {
  const std::string text =
      "MEME version 4\n\n         2.4\nMOTIF a\nletter-probability matrix: w= 1\n1 0 0 0\n";
  const corvantis::test::ParsedMotifs full = Parse(text, true);
  ASSERT_TRUE(full.read) << full.error;
  EXPECT_EQ(full.motifs.size(), 1u);
  const corvantis::test::ParsedMotifs minimal = Parse(text, false);
  // Without it, the same number is refused at its own line.
  EXPECT_FALSE(minimal.read);
  EXPECT_EQ(minimal.error,
            "motifs.txt, line 3: a row of numbers outside a letter-probability matrix");
}

TEST(MemeMotifParser, RefusesMalformedFilesNamingTheLine) {
  // head, w1 and w3 give a MOTIF line and then a matrix header of width 1 or 3, so each case adds
  // only the part under test.
  const std::string head = "MEME version 4\nMOTIF a\n";
  const std::string w1 = head + "letter-probability matrix: alength= 4 w= 1\n";
  const std::string w3 = head + "letter-probability matrix: w= 3\n";
  const std::vector<corvantis::test::RefusedCase> cases = {
      {"protein", "MEME version 4\nALPHABET= ACDEFGHIKLMNPQRSTVWY\n",
       "line 2: the alphabet is \"ACDEFGHIKLMNPQRSTVWY\"; only DNA motifs (ACGT) can be read"},
      {"protein_block", "MEME version 4\nALPHABET \"Protein\" PROTEIN-LIKE\n",
       "line 2: only DNA motifs can be read; this alphabet is not DNA: ALPHABET \"Protein\" "
       "PROTEIN-LIKE"},
      {"open_block", "MEME version 4\nALPHABET \"DNA\" DNA-LIKE\nA\n",
       "line 3: the file ends inside the alphabet block (no \"END ALPHABET\")"},
      {"no_id", "MEME version 4\nMOTIF\n", "line 2: a MOTIF line without an identifier"},
      {"motifs_word", "MEME version 4\nMOTIFS a\n", "line 2: a MOTIF line without an identifier"},
      {"no_matrix", head + "\nMOTIF b\n", "line 2: motif a has no letter-probability matrix"},
      {"no_matrix_at_end", head, "line 2: motif a has no letter-probability matrix"},
      {"matrix_first", "MEME version 4\nletter-probability matrix: w= 1\n",
       "line 2: a letter-probability matrix before any MOTIF line"},
      {"second_matrix", w1 + "1 0 0 0\nletter-probability matrix: w= 1\n",
       "line 5: a second letter-probability matrix in motif a"},
      {"alength", head + "letter-probability matrix: alength= 20 w= 1\n",
       "line 3: alength= 20: a DNA motif has 4 letters"},
      {"width_word", head + "letter-probability matrix: w= x\n",
       "line 3: w= x is not a whole number"},
      {"width_fraction", head + "letter-probability matrix: w= 1.5\n",
       "line 3: w= 1.5 is not a whole number"},
      {"width_zero", head + "letter-probability matrix: w= 0\n",
       "line 3: a motif needs at least one position; the width is 0"},
      {"too_wide", head + "letter-probability matrix: w= 5000\n",
       "line 3: the width 5000 is over the limit of 1000"},
      {"no_rows", head + "letter-probability matrix:\n\n", "line 4: motif a has no rows"},
      {"no_rows_at_end", head + "letter-probability matrix:\n", "line 3: motif a has no rows"},
      {"short_row", w1 + "0.5 0.5 0.0\n", "line 4: expected 4 values, found 3"},
      {"negative", w1 + "-0.1 0.5 0.3 0.3\n", "line 4: the value -0.1 is negative"},
      {"bad_sum", w1 + "0.5 0.2 0.1 0.1\n",
       "line 4: the probabilities of the position sum to 0.9, not 1"},
      {"rows_stop", w3 + "1 0 0 0\n\nMOTIF b\n", "line 5: motif a stops after 1 of its 3 rows"},
      {"truncated", w3 + "1 0 0 0\n",
       "line 4: the file ends after 1 of the 3 rows of motif a (truncated?)"},
      {"extra_row", w1 + "1 0 0 0\n0 1 0 0\n", "line 5: more rows than the w= of motif a"},
      {"last_row_open", w1 + "1 0 0 0",
       "line 4: the last row of motif a has no line end; the file may be truncated"},
  };
  corvantis::test::ExpectRefused(cases, kParse);
}

}  // namespace
