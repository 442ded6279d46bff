/*
 * Tests MotifFileInput, the line source and checker the motif parsers share. It hands out lines
 * with one line of push-back, counts lines, tells whether the last line lacked an end, and keeps
 * only the first error, formatted with the file name and line. It also tests helpers for reading a
 * row of values, checking widths and probability sums, turning counts into probabilities,
 * collecting finished motifs with their lines and scores, and classifying words and rows.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LineReader.h"
#include "MotifFileInput.h"

namespace {

TEST(MotifFileInput, HandsBackALineAndTellsAnOpenLastLine) {
  // "\r\n" counts as a line end, and the last line, "two", has none.
  std::istringstream in("one\r\n\ntwo");
  MotifFileInput input(in, "m.txt");
  std::string line;
  ASSERT_TRUE(input.Next(line));
  EXPECT_EQ(line, "one");
  // The unread line comes back on the next call to Next; LastLineOpen is false because the first
  // line had its end.
  input.Unread(line);
  EXPECT_FALSE(input.LastLineOpen());
  ASSERT_TRUE(input.Next(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(input.Next(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(input.Next(line));
  EXPECT_EQ(line, "two");
  EXPECT_EQ(input.LineNumber(), 3);
  EXPECT_TRUE(input.LastLineOpen());
  // Running out of input is not a failure.
  EXPECT_FALSE(input.Next(line));
  EXPECT_FALSE(input.Failed());
}

TEST(MotifFileInput, KeepsTheFirstErrorAndReadsNoFurther) {
  std::istringstream in("a\nb\nc\n");
  MotifFileInput input(in, "m.txt");
  std::string line;
  ASSERT_TRUE(input.Next(line));
  // Each failing call returns false, so a parser can return its result directly.
  EXPECT_FALSE(input.Fail("first"));
  EXPECT_FALSE(input.FailAt(3, "second"));
  EXPECT_FALSE(input.FailFile("m.txt: third"));
  // Only the first error is kept, and Fail uses the current line, 1.
  EXPECT_EQ(input.Error(), "m.txt, line 1: first");
  // After an error, Next returns false though lines remain, and ReadFailed stays false because the
  // stream itself did not fail.
  EXPECT_FALSE(input.Next(line));
  EXPECT_FALSE(input.ReadFailed());
}

TEST(MotifFileInput, RefusesALineOverTheLimitWithoutHoldingIt) {
  std::istringstream in("MEME version 4\n" + std::string(LineReader::kDefaultLimit + 10, 'x') +
                        "\n");
  MotifFileInput input(in, "m.txt");
  std::string line;
  ASSERT_TRUE(input.Next(line));
  EXPECT_FALSE(input.Next(line));
  EXPECT_EQ(input.Error(), "m.txt, line 2: the line is longer than 1048576 bytes");
  EXPECT_FALSE(input.ReadFailed());
}

TEST(MotifFileInput, ReadsExactlyTheValuesAskedFor) {
  const struct {
    const char* text;
    std::size_t count;
    const char* error;  // empty: read
  } cases[] = {
      {"0.25 0.25\t0.5 0", 4, ""},
      {"1e-3 +2 .5 3.", 4, ""},
      {"0.25 0.25 0.5", 4, "expected 4 values, found 3"},
      {"1 2 3 4 5", 4, "expected 4 values, found 5"},
      {"1 x 3 4", 4, "\"x\" is not a number"},
      {"1 0.1x 3 4", 4, "\"0.1x\" is not a number"},
      {"1 0x10 3 4", 4, "\"0x10\" is not a number"},
      {"1 -Inf 3 4", 4, "the value -Inf is not a number"},
      {"1 NaN 3 4", 4, "the value NaN is not a number"},
      {"1 1e999 3 4", 4, "the value 1e999 is out of range"},
      {"1 -0.5 3 4", 4, "the value -0.5 is negative"},
  };
  // Numbers are decimal with an optional sign, fraction and exponent; hex, infinities, NaN,
  // out-of-range and negative values are each refused with their own message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in("row\n");
    MotifFileInput input(in, "m.txt");
    std::string line;
    ASSERT_TRUE(input.Next(line));
    std::vector<double> values;
    const bool read = input.ReadValues(c.text, c.count, values);
    EXPECT_EQ(read, std::string(c.error).empty());
    if (read) {
      EXPECT_EQ(values.size(), c.count);
    } else {
      // ReadValues reports at the input's current line, 1.
      EXPECT_EQ(input.Error(), std::string("m.txt, line 1: ") + c.error);
    }
  }
}

TEST(MotifFileInput, ChecksWidthsSumsAndCounts) {
  std::istringstream in("");
  const auto fresh = [&in]() { return std::make_unique<MotifFileInput>(in, "m.txt"); };
  EXPECT_TRUE(fresh()->CheckWidth(1));
  // MAX_WIDTH is accepted, and 1001 is refused against a limit of 1000.
  EXPECT_TRUE(fresh()->CheckWidth(MotifFileInput::MAX_WIDTH));
  auto zero = fresh();
  EXPECT_FALSE(zero->CheckWidth(0));
  EXPECT_EQ(zero->Error(), "m.txt, line 0: a motif needs at least one position; the width is 0");
  auto wide = fresh();
  EXPECT_FALSE(wide->CheckWidth(1001));
  EXPECT_EQ(wide->Error(), "m.txt, line 0: the width 1001 is over the limit of 1000");

  // Sums within a small tolerance of 1 pass: 1.0005 does, 1.002 does not.
  EXPECT_TRUE(fresh()->CheckProbabilities({0.25, 0.25, 0.25, 0.2505}));
  auto sum = fresh();
  EXPECT_FALSE(sum->CheckProbabilities({0.25, 0.25, 0.25, 0.252}));
  EXPECT_EQ(sum->Error(), "m.txt, line 0: the probabilities of the position sum to 1.002, not 1");

  MotifMatrix counts;
  counts.id = "c";
  counts.rows = {{1, 0, 3, 0}, {0, 0, 0, 0}};
  auto normalised = fresh();
  EXPECT_FALSE(normalised->NormaliseCounts(counts, {7, 8}));
  EXPECT_EQ(normalised->Error(),
            "m.txt, line 8: position 2 of motif c has no counts (all four are 0)");
  EXPECT_EQ(counts.rows[0], (std::array<double, 4>{0.25, 0.0, 0.75, 0.0}));
}

TEST(MotifFileInput, AddsMotifsWithAConsensusOfTheirWidth) {
  std::istringstream in("");
  MotifFileInput input(in, "m.txt");
  MotifMatrix kept;
  kept.rows = {{1, 0, 0, 0}};
  kept.consensus = "x";
  MotifMatrix made = kept;
  made.consensus = "xy";
  // Add keeps a consensus as long as the width and otherwise builds one from the rows: a single
  // row with all its weight on A gives A.
  input.Add(std::move(kept), 4, 2.5);
  input.Add(std::move(made), 9, 0.0);
  ASSERT_EQ(input.Motifs().size(), 2u);
  EXPECT_EQ(input.Motifs()[0].consensus, "x");
  EXPECT_EQ(input.Motifs()[1].consensus, "A");
  EXPECT_EQ(input.Lines(), (std::vector<long>{4, 9}));
  EXPECT_EQ(input.Scores(), (std::vector<double>{2.5, 0.0}));
  // Clear empties motifs, lines and scores together.
  input.Clear();
  EXPECT_TRUE(input.Motifs().empty() && input.Lines().empty() && input.Scores().empty());
}

TEST(MotifFileInput, TellsNumbersRowsAndSites) {
  for (const char* word : {"1", "-1", "+.5", "3.", "1e5", "1E-05", "0.000"}) {
    // A number word needs a digit before any exponent, and an exponent needs digits.
    EXPECT_TRUE(MotifFileInput::IsNumberWord(word)) << word;
  }
  for (const char* word : {"", ".", "e5", "1e", "1e+", "0x1", "inf", "nan", "1,5", "--1"}) {
    EXPECT_FALSE(MotifFileInput::IsNumberWord(word)) << word;
  }
  for (const char* text : {"0.25 0.75", "-1", ".5 1", "+3", "nan 1", "-inf 0", "Infinity"}) {
    // A row needs a first word that is a number or a nan or inf spelling; "nano" and a lone "-"
    // are not.
    EXPECT_TRUE(MotifFileInput::LooksLikeRow(text)) << text;
  }
  for (const char* text : {"", "---", "A 1", "MOTIF a", "- 1", "nano 1"}) {
    EXPECT_FALSE(MotifFileInput::LooksLikeRow(text)) << text;
  }
  EXPECT_EQ(MotifFileInput::Words(" a\tb  c "), (std::vector<std::string>{"a", "b", "c"}));
  // {3,1,0,0} gives 4 and {9.6,0,0,0} gives 10, while a row of probabilities summing to 1 and a
  // sum of 2e9 both give 0.
  EXPECT_EQ(MotifFileInput::SitesOfCounts({3, 1, 0, 0}), 4);
  EXPECT_EQ(MotifFileInput::SitesOfCounts({9.6, 0, 0, 0}), 10);
  EXPECT_EQ(MotifFileInput::SitesOfCounts({0.5, 0.5, 0, 0}), 0);  // probabilities
  EXPECT_EQ(MotifFileInput::SitesOfCounts({2e9, 0, 0, 0}), 0);
}

}  // namespace
