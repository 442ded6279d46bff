#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ShuffledCopies.h"
#include "TestSupport.h"

namespace {

const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/shuffle/";

// The committed copy was written by the program with --seed 7 and -k 2.
TEST(ShuffledCopies, CopyOneOfSeedSevenIsTheCommittedOne) {
  std::istringstream in(corvantis::test::ReadFile(kData + "mixed_stretches.fa"));
  ShuffledCopies copies(2, 7);
  ASSERT_TRUE(copies.Read(in, "mixed_stretches.fa", 1 << 20)) << copies.Error();
  std::ostringstream out;
  copies.WriteCopy(1, out);
  EXPECT_EQ(out.str(),
            corvantis::test::ReadFile(kData + "expected/mixed_stretches_seed7_copy1.fa"));
}

TEST(ShuffledCopies, CopiesDependOnTheirIndexOnly) {
  std::istringstream in(">a x\nACGTACGTTTGACCA\nNNacgtacgta\n>b\nGGGATTTACA\n");
  ShuffledCopies copies(1, 99);
  ASSERT_TRUE(copies.Read(in, "t.fa", 1 << 20));
  std::ostringstream second, first, secondAgain;
  copies.WriteCopy(2, second);
  copies.WriteCopy(1, first);
  copies.WriteCopy(2, secondAgain);
  EXPECT_EQ(second.str(), secondAgain.str());
  EXPECT_NE(first.str(), second.str());
  EXPECT_EQ(first.str().substr(0, 5), ">a x\n");
}

TEST(ShuffledCopies, RefusesWhatCannotBeCopied) {
  const struct {
    std::string text;
    std::size_t limit;
    std::string error;
  } cases[] = {
      {"ACGT\n", 100, "no sequence could be read from the FASTA file t.fa"},
      {">a\nACGT\n>b\nACGTACGT\n", 8,
       "record at line 3 of t.fa brings the letters read to more than 8, the most that are read"},
      {">p\nMEEPQSDPSVEPPLSQETFSDLWKLL\n", 100,
       "record 1 (p) at line 1 of t.fa is not DNA: most of its letters are not A, C, G, T or N and "
       "some are no nucleotide code at all"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    ShuffledCopies copies(2, 1);
    EXPECT_FALSE(copies.Read(in, "t.fa", c.limit));
    EXPECT_EQ(copies.Error(), c.error);
  }
}

// Four columns, each with its own letters and gaps: every copy of the
// alignment must be one of the 24 column orders, read row by row without
// gaps, and over many copies every order turns up about equally often.
TEST(ShuffledCopies, ColumnCopiesAreTheAlignmentsColumnOrdersDrawnEvenly) {
  const std::vector<std::string> rows = {"AC-G", "A-TT", "-CGa"};
  const std::string alignment =
      ">r1 first\n" + rows[0] + "\n>r2\n" + rows[1] + "\n>r3\n" + rows[2] + "\n";
  std::map<std::string, int> seen;  // copy text -> times written
  std::vector<int> order = {0, 1, 2, 3};
  do {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      text += r == 0 ? ">r1 first\n" : ">r" + std::to_string(r + 1) + "\n";
      for (int column : order) {
        if (rows[r][column] != '-') text += rows[r][column];
      }
      text += "\n";
    }
    seen[text] = 0;
  } while (std::next_permutation(order.begin(), order.end()));
  ASSERT_EQ(seen.size(), 24u);

  std::istringstream in(alignment);
  ShuffledCopies copies(2, 5, ShuffledCopies::Kind::kColumns);
  ASSERT_TRUE(copies.Read(in, "a.fa", 1 << 20)) << copies.Error();
  const int kCopies = 2400;
  for (int i = 1; i <= kCopies; ++i) {
    std::ostringstream out;
    copies.WriteCopy(static_cast<std::uint64_t>(i), out);
    auto known = seen.find(out.str());
    ASSERT_NE(known, seen.end()) << "no column order gives copy " << i << ":\n" << out.str();
    ++known->second;
  }
  for (const auto& outcome : seen) {
    // 100 expected; a spread of ten standard deviations is never reached by chance.
    EXPECT_GE(outcome.second, 60) << outcome.first;
    EXPECT_LE(outcome.second, 140) << outcome.first;
  }
}

TEST(ShuffledCopies, ColumnCopiesRepeatUnderTheirSeed) {
  const std::string alignment = ">a\nACGT-ACGGTTA.CA\n>b\nAC-TTACGG-TAGCA\n";
  auto copy = [&](std::uint64_t seed, std::uint64_t index) {
    std::istringstream in(alignment);
    ShuffledCopies copies(2, seed, ShuffledCopies::Kind::kColumns);
    EXPECT_TRUE(copies.Read(in, "a.fa", 1 << 20));
    std::ostringstream out;
    copies.WriteCopy(index, out);
    return out.str();
  };
  EXPECT_EQ(copy(3, 1), copy(3, 1));
  EXPECT_NE(copy(3, 1), copy(4, 1));
  EXPECT_NE(copy(3, 1), copy(3, 2));
}

// Columns 1-2 and 3-4 are two windows, column 5 a window of its own: every
// copy keeps each letter in its window, and both orders of each window occur.
TEST(ShuffledCopies, ColumnWindowsKeepEachColumnInItsStretch) {
  std::istringstream in(">a\nAC-GT\n>b\nTTCAG\n");
  ShuffledCopies copies(2, 8, ShuffledCopies::Kind::kColumns);
  copies.SetColumnWindow(2);
  ASSERT_TRUE(copies.Read(in, "a.fa", 1 << 20));
  std::map<std::string, int> seen;
  for (std::uint64_t i = 1; i <= 200; ++i) {
    std::ostringstream out;
    copies.WriteCopy(i, out);
    ++seen[out.str()];
  }
  const std::map<std::string, int> orders = {{">a\nACGT\n>b\nTTCAG\n", 0},
                                             {">a\nCAGT\n>b\nTTCAG\n", 0},
                                             {">a\nACGT\n>b\nTTACG\n", 0},
                                             {">a\nCAGT\n>b\nTTACG\n", 0}};
  ASSERT_EQ(seen.size(), orders.size());
  for (const auto& outcome : seen) {
    EXPECT_EQ(orders.count(outcome.first), 1u) << outcome.first;
    EXPECT_GE(outcome.second, 20) << outcome.first;
  }
}

// A short ortholog is mostly gaps in its row; the gaps are no letters, so
// the row is still DNA.
TEST(ShuffledCopies, ARowMostlyOfGapsIsRead) {
  std::istringstream in(">a\nACGTACGTAC\n>b\nAC--------\n");
  ShuffledCopies copies(2, 1, ShuffledCopies::Kind::kColumns);
  ASSERT_TRUE(copies.Read(in, "a.fa", 1 << 20)) << copies.Error();
  std::ostringstream out;
  copies.WriteCopy(1, out);
  const std::string text = out.str();
  const std::string second = text.substr(text.find(">b\n") + 3);
  EXPECT_EQ(second.size(), 3u) << text;
}

TEST(ShuffledCopies, ColumnsNeedAnAlignment) {
  std::istringstream in(">a x\nAC-GT\n>b\nACGT\n");
  ShuffledCopies copies(2, 1, ShuffledCopies::Kind::kColumns);
  EXPECT_FALSE(copies.Read(in, "t.fa", 1 << 20));
  EXPECT_EQ(copies.Error(),
            "the FASTA file t.fa is no alignment: record 2 (b) has 4 columns, record 1 (a) 5; "
            "align the sequences first (for example with mafft)");
}

}  // namespace
