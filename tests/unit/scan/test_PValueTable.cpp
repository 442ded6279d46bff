/*
 * Checks PValueTable against brute force. Every word of a random six-wide motif is enumerated with
 * its order-0 log-odds score and its probability under the background frequencies. The table's
 * upper-tail p-value is then compared with the exact sum of the probabilities of the words scoring
 * at least as high. The table works on a score grid of step Resolution(), so one test brackets its
 * answer by a slack and another rebuilds the grid scores to demand exact agreement. The other
 * tests pin the extremes, ScoreFloor as a lower bound on passing scores, and the normalising of
 * frequencies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ModelSupport.h"
#include "PValueTable.h"
#include "PWM.h"

namespace {

// One word's summed log-odds score and its probability under the background, the product of its
// letters' frequencies.
struct Word {
  double score;
  double probability;
};

// Every word of length W with its order-0 log-odds score and probability.
std::vector<Word> EnumerateWords(const PWM& motif, const std::array<double, 4>& snf) {
  const int W = motif.Length();
  std::vector<Word> words;
  // The index runs over all 4^W words, 4096 for W = 6; each position takes two bits, and the most
  // significant pair is position 0.
  for (long index = 0; index < (1L << (2 * W)); ++index) {
    Word word{0.0, 1.0};
    for (int p = 0; p < W; ++p) {
      const int letter = (index >> (2 * (W - 1 - p))) & 3;
      word.score += std::log(motif.GetValueAt(p, letter)) - std::log(snf[letter]);
      word.probability *= snf[letter];
    }
    words.push_back(word);
  }
  return words;
}

// Exact P(score >= threshold) under the background, found by one linear pass; calling it once per
// word makes each check quadratic in the 4^W words.
double ExactTail(const std::vector<Word>& words, double score) {
  double tail = 0.0;
  for (const Word& word : words)
    if (word.score >= score) tail += word.probability;
  return tail;
}

TEST(PValueTable, AgreesWithEveryWordOfASixWideMotif) {
  const std::array<double, 4> snf = {0.3, 0.2, 0.15, 0.35};
  for (unsigned seed : {1u, 2u, 3u}) {
    const auto motif = testsupport::RandomPWM(6, seed, 0.01);
    PValueTable table(*motif, snf);
    const std::vector<Word> words = EnumerateWords(*motif, snf);
    // Rounding moves a score by at most W x resolution / 2 on the grid.
    const double slack = 6 * table.Resolution();
    for (const Word& word : words) {
      const double p = table.PValue(word.score);
      EXPECT_LE(p, ExactTail(words, word.score - slack) + 1e-12);
      EXPECT_GE(p, ExactTail(words, word.score + slack) - 1e-12);
    }
  }
}

// On the grid itself the distribution is exact: the tail of every word's
// rounded score equals the sum over the words whose rounded score reaches it.
TEST(PValueTable, IsExactForTheRoundedScoresOfEveryWord) {
  const std::array<double, 4> snf = {0.3, 0.2, 0.15, 0.35};
  const auto motif = testsupport::RandomPWM(6, 11, 0.01);
  PValueTable table(*motif, snf);
  const double res = table.Resolution();
  std::vector<Word> rounded;
  for (long index = 0; index < (1L << 12); ++index) {
    Word word{0.0, 1.0};
    long long grid = 0;
    for (int p = 0; p < 6; ++p) {
      const int letter = (index >> (2 * (5 - p))) & 3;
      // Each position's term is rounded to a whole number of grid steps before summing, so scores
      // are compared as exact integers and ties stay ties.
      grid += std::llround((std::log(motif->GetValueAt(p, letter)) - std::log(snf[letter])) / res);
      word.probability *= snf[letter];
    }
    word.score = static_cast<double>(grid);
    rounded.push_back(word);
  }
  for (const Word& word : rounded) {
    EXPECT_NEAR(table.PValue(word.score * res), ExactTail(rounded, word.score), 1e-13);
  }
}

TEST(PValueTable, IsOneBelowEveryScoreAndZeroAboveThem) {
  const auto motif = testsupport::RandomPWM(6, 9, 0.01);
  PValueTable table(*motif, {0.25, 0.25, 0.25, 0.25});
  // -1000 lies below every word's score, so every word's probability counts and the tail is 1;
  // above all scores it must be exactly 0.
  EXPECT_NEAR(table.PValue(-1000.0), 1.0, 1e-12);
  EXPECT_EQ(table.PValue(1000.0), 0.0);
}

TEST(PValueTable, ScoreFloorLetsEveryWordAtOrBelowTheThresholdThrough) {
  const std::array<double, 4> snf = {0.25, 0.25, 0.25, 0.25};
  const auto motif = testsupport::RandomPWM(6, 4, 0.01);
  PValueTable table(*motif, snf);
  for (double threshold : {1e-4, 1e-3, 0.01, 0.5, 1.0}) {
    const double floor = table.ScoreFloor(threshold);
    for (const Word& word : EnumerateWords(*motif, snf)) {
      if (table.PValue(word.score) <= threshold) {
        EXPECT_GE(word.score, floor);
      }
    }
  }
}

TEST(PValueTable, NormalisesFrequenciesThatDoNotSumToOne) {
  const auto motif = testsupport::RandomPWM(5, 8, 0.01);
  // Frequencies of 0.5 each sum to 2; divided by that sum they equal the uniform ones, so the
  // p-values must match bit for bit.
  PValueTable scaled(*motif, {0.5, 0.5, 0.5, 0.5});
  PValueTable uniform(*motif, {0.25, 0.25, 0.25, 0.25});
  for (double score : {-3.0, 0.0, 2.5, 4.0}) EXPECT_EQ(scaled.PValue(score), uniform.PValue(score));
}

}  // namespace
