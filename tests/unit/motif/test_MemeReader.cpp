/*
 * Tests MemeReader, which reads MEME motif text one matrix at a time into PWM objects and reports
 * problems as messages on standard error. ReadAll drives it the way a caller must: call ReadMatrix
 * until it returns null, then ask Failed to tell the end of the file from a refusal. Standard
 * error is captured meanwhile, so the messages can be checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MemeReader.h"
#include "PWM.h"
#include "TestSupport.h"

namespace {

struct Outcome {
  // Takes ownership of each PWM that ReadMatrix returns.
  std::vector<std::unique_ptr<PWM>> motifs;
  bool failed = false;
  std::string err;
};

Outcome ReadAll(const std::string& text) {
  std::istringstream in(text);
  MemeReader reader(in, "motifs.meme");
  Outcome outcome;
  // Capture starts before the first ReadMatrix, so every message is caught.
  testing::internal::CaptureStderr();
  while (PWM* motif = reader.ReadMatrix()) outcome.motifs.emplace_back(motif);
  outcome.err = testing::internal::GetCapturedStderr();
  outcome.failed = reader.Failed();
  return outcome;
}

std::string Fixture(const std::string& name) {
  return testsupport::ReadFile(std::string(CORVANTIS_TEST_DATA_DIR) + "/scan/" + name);
}

// Smoothed as the matrix file reader smooths: (v + 0.0001) / (sum + 0.0004).
double Smoothed(double v, double sum) { return (v + 0.0001) / (sum + 0.0004); }

TEST(MemeReader, ReadsTheMemeSuiteLayoutWithLogOddsAndUrlLines) {
  const Outcome outcome = ReadAll(Fixture("meme_suite_layout.meme"));
  ASSERT_FALSE(outcome.failed) << outcome.err;
  ASSERT_EQ(outcome.motifs.size(), 2u);
  PWM& first = *outcome.motifs[0];
  EXPECT_EQ(*first.GetID(), "TGTGAC");
  ASSERT_EQ(first.Length(), 3);
  // The expectation rounds each probability through float, as the stored value requires for an
  // exact match; the row sums 0.176471 and 0.823529.
  EXPECT_DOUBLE_EQ(first.GetValueAt(0, 3),
                   Smoothed(double(0.823529f), double(0.176471f) + double(0.823529f)));
  EXPECT_EQ(*first.GetConsensus(), "TGT");
  // Without w= the rows run to the end of the matrix.
  EXPECT_EQ(*outcome.motifs[1]->GetID(), "second");
  EXPECT_EQ(outcome.motifs[1]->Length(), 2);
  EXPECT_TRUE(outcome.err.empty());
}

TEST(MemeReader, ReadsDosLineEndsAndADnaAlphabetBlock) {
  const Outcome outcome = ReadAll(Fixture("dos_line_ends.meme"));
  ASSERT_FALSE(outcome.failed) << outcome.err;
  ASSERT_EQ(outcome.motifs.size(), 1u);
  EXPECT_EQ(*outcome.motifs[0]->GetID(), "crlf");
  // Row 0 of the fixture sums to 1, so the expected value is (0.4 + 0.0001) / 1.0004.
  EXPECT_NEAR(outcome.motifs[0]->GetValueAt(0, 3), Smoothed(0.4, 1.0), 1e-7);
}

struct BadCase {
  const char* name;
  const char* text;
  const char* message;
};

const std::string kHeader = "MEME version 4\n\nALPHABET= ACGT\n\n";

TEST(MemeReader, RefusesMalformedFilesNamingTheLine) {
  // Messages are matched as substrings, so each holds only the part that must appear.
  const BadCase cases[] = {
      {"not_meme", ">seq\nACGT\n", "motifs.meme, line 1: not a MEME motif file"},
      {"protein", "MEME version 4\nALPHABET= ACDEFGHIKLMNPQRSTVWY\n", "line 2: alphabet"},
      {"no_id", "MEME version 4\nMOTIF\n", "line 2: a MOTIF line without an identifier"},
      {"no_matrix", "MEME version 4\nMOTIF a\n\nMOTIF b\n", "motif a has no letter-probability"},
      {"alength", "MEME version 4\nMOTIF a\nletter-probability matrix: alength= 20 w= 1\n",
       "line 3: motif a: alength= 20"},
      {"short_row",
       "MEME version 4\nMOTIF a\nletter-probability matrix: alength= 4 w= 2\n"
       "0.25 0.25 0.25 0.25\n0.5 0.5 0.0\n",
       "line 5: motif a: a row of the matrix should hold four probabilities"},
      {"negative", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 1\n-0.1 0.5 0.3 0.3\n",
       "line 4: motif a: a probability below 0"},
      {"too_few_rows", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 3\n1 0 0 0\n",
       "motif a ends after 1 of 3 rows"},
      {"too_many_rows",
       "MEME version 4\nMOTIF a\nletter-probability matrix: w= 1\n1 0 0 0\n0 1 0 0\n",
       "line 5: motif a has more rows than its width w= 1"},
      {"bad_width", "MEME version 4\nMOTIF a\nletter-probability matrix: w= x\n",
       "the width w= x is not a whole number above 0"},
      {"too_wide", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 5000\n",
       "motif a is 5000 positions wide, more than 1000"},
  };
  for (const BadCase& c : cases) {
    const Outcome outcome = ReadAll(c.text);
    EXPECT_TRUE(outcome.failed) << c.name;
    // Every message carries the reader's error prefix.
    EXPECT_NE(outcome.err.find("--Error-- MemeReader: "), std::string::npos) << c.name;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.name << ": " << outcome.err;
  }
}

TEST(MemeReader, StopsALineAtItsLimit) {
  const Outcome outcome = ReadAll(kHeader + std::string(MemeReader::MAX_LINE + 10, 'x') + "\n");
  EXPECT_TRUE(outcome.failed);
  EXPECT_NE(outcome.err.find("line 5: line longer than"), std::string::npos) << outcome.err;
}

}  // namespace
