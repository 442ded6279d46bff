/*
 * Checks the k-word shuffle of DNA text with random texts and with fixed ones. RandomText builds
 * texts of nucleotide stretches separated by other characters. Stretches and WordCounts measure
 * what a shuffle must keep, and Rearrangements lists by brute force every arrangement a stretch
 * may take. The invariant test runs 400 texts per word length and checks that separators stay in
 * place, stretch bounds are unchanged and word counts up to k match. The uniformity test draws
 * many shuffles of one short stretch and compares the counts of each outcome with a chi-square
 * bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "SequenceShuffler.h"
#include "Xoshiro256.h"

namespace {

// Only the four bases in either case count: N and codes such as R, Y or K are separators, so a
// stretch ends at them.
bool IsNucleotide(char c) { return std::string("ACGTacgt").find(c) != std::string::npos; }

// The maximal runs of A, C, G, T in either case, as (start, length).
std::vector<std::pair<std::size_t, std::size_t>> Stretches(const std::string& text) {
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  // The index moves inside the body, by one past a separator or straight to the end of a stretch,
  // so each character is visited once; "AC-G" gives (0, 2) and (3, 1).
  for (std::size_t i = 0; i < text.size();) {
    if (!IsNucleotide(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsNucleotide(text[end])) ++end;
    stretches.emplace_back(i, end - i);
    i = end;
  }
  return stretches;
}

// Counts of every word of length k, case ignored.
std::map<std::string, int> WordCounts(std::string stretch, int k) {
  // Upper-casing first makes a word count the same whatever its case, which is needed because the
  // shuffle may change case, as the mixed-case test shows.
  for (char& c : stretch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::map<std::string, int> counts;
  // The bound i + k <= size gives size - k + 1 words, and none for a stretch shorter than k; "ACA"
  // with k = 2 gives AC:1 and CA:1.
  for (std::size_t i = 0; i + k <= stretch.size(); ++i) ++counts[stretch.substr(i, k)];
  return counts;
}

// A text of stretches of random length (tiny ones often, some of one letter
// only) between runs of other characters.
std::string RandomText(std::mt19937& generator) {
  const std::string others = "NnX-*";
  std::uniform_int_distribution<int> pick(0, 99);
  std::string text;
  // One to six stretches, each followed by a gap of one to three separators, so every text ends
  // with a separator.
  const int stretches = 1 + pick(generator) % 6;
  for (int s = 0; s < stretches; ++s) {
    const int shape = pick(generator);
    // Shapes below 40, which is 40 draws in 100, give stretches of 1 to 3 letters, where a shuffle
    // has little or nothing to move; the others give 1 to 60 letters.
    const int length = shape < 40 ? 1 + shape % 3 : 1 + pick(generator) % 60;
    // Multiples of 7 give a stretch of G only, which has one arrangement; other multiples of 5
    // give lower case only. For example, shape 35 picks G, and since 35 < 40 its length is 1 + 35
    // % 3 = 3.
    const std::string alphabet = shape % 7 == 0 ? "G" : (shape % 5 == 0 ? "acgt" : "ACGTacgt");
    for (int i = 0; i < length; ++i) text += alphabet[pick(generator) % alphabet.size()];
    const int gap = 1 + pick(generator) % 3;
    for (int i = 0; i < gap; ++i) text += others[pick(generator) % others.size()];
  }
  return text;
}

class ShufflerInvariants : public testing::TestWithParam<int> {};

TEST_P(ShufflerInvariants, KeepWordCountsEndsAndEveryOtherCharacter) {
  const int k = GetParam();
  SequenceShuffler shuffler(k);
  // The fixed generator makes the 400 texts the same on every run, and the shuffle seed is the
  // loop index, so a failure can be repeated from the printed text.
  std::mt19937 generator(2024);
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    const std::string original = RandomText(generator);
    std::string shuffled = original;
    Xoshiro256 random(seed, 1);
    shuffler.ShuffleText(shuffled, random);
    ASSERT_EQ(shuffled.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
      if (!IsNucleotide(original[i])) {
        ASSERT_EQ(shuffled[i], original[i]) << original << " position " << i;
      }
    }
    // Equal stretch lists show that no nucleotide position turned into a separator, which the
    // check above does not cover.
    ASSERT_EQ(Stretches(shuffled), Stretches(original)) << original;
    for (const auto& stretch : Stretches(original)) {
      const std::string before = original.substr(stretch.first, stretch.second);
      const std::string after = shuffled.substr(stretch.first, stretch.second);
      // Every length up to k is checked, so a 2-shuffle must also keep the count of each single
      // letter.
      for (int length = 1; length <= k; ++length) {
        ASSERT_EQ(WordCounts(after, length), WordCounts(before, length))
            << before << " -> " << after << ", k = " << length;
      }
      // Only the 2-shuffle must keep both end letters. Case is ignored because the shuffle may
      // change it.
      if (k == 2) {
        ASSERT_EQ(std::toupper(after.front()), std::toupper(before.front())) << before;
        ASSERT_EQ(std::toupper(after.back()), std::toupper(before.back())) << before;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WordLengths, ShufflerInvariants, testing::Values(1, 2));

TEST(SequenceShuffler, LowerCaseStretchStaysLowerAndAnyOtherBecomesUpper) {
  SequenceShuffler shuffler(2);
  Xoshiro256 random(3, 1);
  // Four stretches: "acgtac" in lower case, "ACgtaC" in mixed case, and runs of A and t. The N, n
  // and x separators stay at positions 6, 13 and 18.
  std::string text =
      "acgtacN"
      "ACgtaC"
      "nAAAA"
      "xtttt";
  shuffler.ShuffleText(text, random);
  const std::string lower = text.substr(0, 6);
  const std::string mixed = text.substr(7, 6);
  EXPECT_EQ(lower.find_first_not_of("acgt"), std::string::npos) << lower;
  EXPECT_EQ(mixed.find_first_not_of("ACGT"), std::string::npos) << mixed;
  // A run of one letter has a single arrangement, so AAAA and tttt come back unchanged, in their
  // own case.
  EXPECT_EQ(text.substr(13), "nAAAAxtttt");
}

TEST(SequenceShuffler, EmptyTextAndTextWithoutNucleotidesAreLeftAlone) {
  SequenceShuffler shuffler(2);
  Xoshiro256 random(3, 1);
  std::string empty;
  shuffler.ShuffleText(empty, random);
  EXPECT_EQ(empty, "");
  // None of these characters is A, C, G or T, so the text has no stretch to shuffle.
  std::string others = "NNNN-RYK";
  shuffler.ShuffleText(others, random);
  EXPECT_EQ(others, "NNNN-RYK");
}

TEST(SequenceShuffler, WordLengthOtherThanOneMeansTwo) {
  EXPECT_EQ(SequenceShuffler(1).WordLength(), 1);
  EXPECT_EQ(SequenceShuffler(2).WordLength(), 2);
  EXPECT_EQ(SequenceShuffler(5).WordLength(), 2);
}

// Every distinct rearrangement of `stretch` that keeps what the k shuffle
// keeps, found by brute force over the permutations of its letters.
std::vector<std::string> Rearrangements(const std::string& stretch, int k) {
  // Starting next_permutation from sorted order visits each distinct ordering exactly once, so
  // repeated letters give no repeated entries.
  std::string letters = stretch;
  std::sort(letters.begin(), letters.end());
  std::vector<std::string> all;
  do {
    // For k = 1 every ordering qualifies. Otherwise an ordering qualifies only if it keeps both
    // end letters and the count of every two-letter word.
    if (k == 1 || (letters.front() == stretch.front() && letters.back() == stretch.back() &&
                   WordCounts(letters, 2) == WordCounts(stretch, 2))) {
      all.push_back(letters);
    }
  } while (std::next_permutation(letters.begin(), letters.end()));
  return all;
}

struct UniformityCase {
  std::string stretch;
  int k;
};

class ShufflerUniformity : public testing::TestWithParam<UniformityCase> {};

// Each arrangement should come up about equally often. The bound is the
// chi-square's mean plus six standard deviations: loose enough never to
// fail by chance with these fixed seeds, tight enough to catch a shuffle
// that favours some arrangements or never reaches others.
TEST_P(ShufflerUniformity, EveryArrangementComesUpAboutEquallyOften) {
  const UniformityCase c = GetParam();
  const std::vector<std::string> expected = Rearrangements(c.stretch, c.k);
  // With more than three arrangements a shuffle that favours one outcome shows in the chi-square.
  ASSERT_GT(expected.size(), 3u);
  const int perArrangement = 400;
  // Draws grow with the arrangements so that each expects 400; 24 arrangements give 9600 draws.
  const int draws = perArrangement * static_cast<int>(expected.size());
  std::map<std::string, int> seen;
  SequenceShuffler shuffler(c.k);
  Xoshiro256 random(99, 5);
  for (int i = 0; i < draws; ++i) {
    std::string text = c.stretch;
    shuffler.ShuffleText(text, random);
    ++seen[text];
  }
  // Equal sizes, together with the check below that each expected arrangement was seen, mean that
  // the shuffle produced exactly the listed set.
  ASSERT_EQ(seen.size(), expected.size());
  double chiSquare = 0.0;
  for (const std::string& arrangement : expected) {
    ASSERT_EQ(seen.count(arrangement), 1u) << arrangement << " never came up";
    const double difference = seen[arrangement] - perArrangement;
    chiSquare += difference * difference / perArrangement;
  }
  const double freedom = static_cast<double>(expected.size() - 1);
  // For 24 arrangements there are 23 degrees of freedom, and the bound is 23 + 6 * sqrt(46), about
  // 63.7.
  EXPECT_LT(chiSquare, freedom + 6.0 * std::sqrt(2.0 * freedom));
}

// With its two A's, "AACGT" has 5!/2 = 60 distinct orderings.
INSTANTIATE_TEST_SUITE_P(SmallStretches, ShufflerUniformity,
                         testing::Values(UniformityCase{"ACAGTACGAT", 2},  // 24 arrangements
                                         UniformityCase{"AACAGATCA", 2},   // ends alike
                                         UniformityCase{"AACGT", 1}));     // 60 arrangements

}  // namespace
