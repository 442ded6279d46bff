/*
 * Unit tests for the position weight matrix. They cover normalisation of counts plus pseudocounts,
 * the IUPAC-style consensus thresholds, and the two bit scores checked against independent and
 * bit-exact sums. Further tests cover the error results printed to stderr, rebuilding in place,
 * and the ownership rules of the consensus and identifier setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PWM.h"

namespace {

// Without pseudocounts, zero counts stay exact zeros, which the consensus and certainty tests
// depend on.
const double kNoPseudo[4] = {0.0, 0.0, 0.0, 0.0};
const double kQuarter[4] = {0.25, 0.25, 0.25, 0.25};

// Independent evaluation of 2 minus the mean row entropy in bits.
double BruteConsensusScore(const Matrix& m) {
  double total = 0.0;
  for (const auto& row : m) {
    double entropy = 0.0;
    for (double p : row) {
      if (p > 0.0) entropy -= p * std::log2(p);
    }
    total += 2.0 - entropy;
  }
  // Dividing by the row count gives the mean over positions. A one-letter row scores 2 and a
  // uniform row scores 0.
  return total / m.size();
}

// Independent evaluation of the mean relative entropy in bits.
double BruteInformationContent(const Matrix& m, const double* snf) {
  double total = 0.0;
  for (const auto& row : m) {
    for (int j = 0; j < 4; ++j) {
      // Zero entries are skipped, taking 0·log 0 as 0.
      if (row[j] > 0.0) total += row[j] * std::log2(row[j] / snf[j]);
    }
  }
  return total / m.size();
}

Matrix ValuesOf(const PWM& pwm) {
  // Copies the normalised values out so the brute-force scorers see exactly what the PWM stores.
  Matrix m(pwm.Length());
  for (int i = 0; i < pwm.Length(); ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = pwm.GetValueAt(i, j);
  return m;
}

TEST(PWM, CountsPlusPseudoCountsAreNormalisedPerRow) {
  Counts counts = {{3, 0, 1, 0}, {0, 0, 0, 4}};
  PWM pwm(2, counts, kQuarter);
  EXPECT_EQ(2, pwm.Length());
  // The worked example: sum 5 gives 0.65, 0.05, 0.25, 0.05.
  EXPECT_EQ(3.25 / 5.0, pwm.GetValueAt(0, 0));
  EXPECT_EQ(0.25 / 5.0, pwm.GetValueAt(0, 1));
  EXPECT_EQ(1.25 / 5.0, pwm.GetValueAt(0, 2));
  EXPECT_EQ(0.25 / 5.0, pwm.GetValueAt(0, 3));
  EXPECT_EQ(4.25 / 5.0, pwm.GetValueAt(1, 3));
  EXPECT_EQ("nT", *pwm.GetConsensus());
  EXPECT_EQ(nullptr, pwm.GetID());
  EXPECT_EQ(0.0, pwm.Score());
  // The 1e-15 tolerance allows for rounding in the division of each entry by its row sum.
  for (const auto& row : ValuesOf(pwm)) EXPECT_NEAR(1.0, row[0] + row[1] + row[2] + row[3], 1e-15);
}

TEST(PWM, ConsensusSymbolsFollowTheThresholds) {
  const struct {
    std::array<double, 4> row;
    char symbol;
  } cases[] = {
      {{0.7, 0.1, 0.1, 0.1}, 'A'},     {{0.1, 0.1, 0.1, 0.7}, 'T'},
      {{0.1, 0.7, 0.1, 0.1}, 'C'},     {{0.1, 0.1, 0.7, 0.1}, 'G'},
      {{0.65, 0.05, 0.25, 0.05}, 'n'}, {{0.66, 0.34, 0.0, 0.0}, 'm'},
      {{0.5, 0.5, 0.0, 0.0}, 'm'},     {{0.1, 0.1, 0.4, 0.4}, 'k'},
      {{0.4, 0.1, 0.1, 0.4}, 'w'},     {{0.4, 0.1, 0.4, 0.1}, 'r'},
      {{0.1, 0.4, 0.4, 0.1}, 's'},     {{0.1, 0.4, 0.1, 0.4}, 'y'},
      {{0.0, 0.0, 0.5, 0.5}, 'k'},     {{0.25, 0.25, 0.25, 0.25}, 'n'},
      {{0.34, 0.34, 0.32, 0.0}, 'm'},  // ties favour the earlier column
  };
  // Each case is a one-position matrix built with no pseudocounts, so its values are used
  // unchanged.
  for (const auto& c : cases) {
    PWM pwm(1, Matrix{c.row}, kNoPseudo);
    EXPECT_EQ(std::string(1, c.symbol), *pwm.GetConsensus())
        << c.row[0] << " " << c.row[1] << " " << c.row[2] << " " << c.row[3];
  }
}

TEST(PWM, UniformMatrixScoresZero) {
  // Zero counts with quarter pseudocounts give 0.25 everywhere, so both scores are exactly zero
  // and every position is 'n'.
  PWM pwm(3, Counts(3, {{0, 0, 0, 0}}), kQuarter);
  EXPECT_EQ(0.0, pwm.ConsensusScore());
  EXPECT_EQ(0.0, pwm.InformationContent(kQuarter));
  EXPECT_EQ("nnn", *pwm.GetConsensus());
}

TEST(PWM, ScoresAgreeWithBruteForce) {
  const double pseudo[4] = {0.3, 0.2, 0.2, 0.3};
  const double background[4] = {0.3, 0.2, 0.2, 0.3};
  Counts counts = {{5, 1, 0, 2}, {0, 0, 9, 0}, {1, 2, 3, 4}, {7, 0, 0, 7}};
  PWM pwm(4, counts, pseudo);
  const Matrix m = ValuesOf(pwm);
  EXPECT_NEAR(BruteConsensusScore(m), pwm.ConsensusScore(), 1e-12);
  EXPECT_NEAR(BruteInformationContent(m, background), pwm.InformationContent(background), 1e-12);

  // Bit-exact against the row-then-column sum of the definition.
  double score = 0.0, ic = 0.0;
  // The definition is summed row by row, then column by column, using natural logs divided by log
  // 2, so EXPECT_EQ can demand identical bits. No entry here is zero, because the pseudocounts are
  // nonzero.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      score += m[i][j] * std::log(m[i][j]) / std::log(2.0);
      ic += m[i][j] * (std::log(m[i][j]) - std::log(background[j])) / std::log(2.0);
    }
  // The sum holds Σp·log2 p, the negative entropy, so adding 2 after averaging gives 2 minus the
  // mean entropy.
  EXPECT_EQ(score / 4 + 2.0, pwm.ConsensusScore());
  EXPECT_EQ(ic / 4, pwm.InformationContent(background));
}

TEST(PWM, CertainPositionScoresTwoDespiteZeroEntries) {
  PWM pwm(2, Counts{{4, 0, 0, 0}, {0, 0, 0, 4}}, kNoPseudo);
  // Zero entries must not turn the score into NaN; a certain position scores the full 2 bits
  // against a uniform background.
  EXPECT_EQ(2.0, pwm.ConsensusScore());
  EXPECT_EQ(2.0, pwm.InformationContent(kQuarter));
  EXPECT_EQ("AT", *pwm.GetConsensus());
}

TEST(PWM, InformationContentWithoutBackgroundIsMinusOne) {
  PWM pwm(1, Counts{{1, 1, 1, 1}}, kQuarter);
  testing::internal::CaptureStderr();
  // A missing background is reported by a -1 result and one stderr line rather than an exception.
  EXPECT_EQ(-1.0, pwm.InformationContent(nullptr));
  EXPECT_EQ("--Error-- PWM::InformationContent(): no background frequencies given\n",
            testing::internal::GetCapturedStderr());
}

TEST(PWM, ValueOutOfRangePrintsAndGivesMinusOne) {
  PWM pwm(2, Counts(2, {{1, 1, 1, 1}}), kQuarter);
  const struct {
    int i, j;
    const char* message;
  } cases[] = {
      {2, 0, "Error\n PWM::GetValueAt() Trying to access index out of range: index = 2,0\n"},
      {0, 4, "Error\n PWM::GetValueAt() Trying to access index out of range: index = 0,4\n"},
      {-1, 0, "Error\n PWM::GetValueAt() Trying to access index out of range: index = -1,0\n"},
      {0, -1, "Error\n PWM::GetValueAt() Trying to access index out of range: index = 0,-1\n"},
  };
  // Stderr is captured per case so each message can be compared on its own.
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1.0, pwm.GetValueAt(c.i, c.j));
    EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
  }
  // A valid access after the failures still returns the stored value, 1.25/5 = 0.25.
  EXPECT_EQ(0.25, pwm.GetValueAt(1, 3));
}

TEST(PWM, RebuildKeepsIdentifierAndScoreAndReshapes) {
  PWM pwm(1, Counts{{4, 0, 0, 0}}, kNoPseudo);
  const std::string id = "block_seqA_1";
  pwm.SetID(&id)->SetScore(-3.5);
  const double pseudo[4] = {0.1, 0.1, 0.1, 0.1};
  // RebuildMatrix returns the same object, so calls can be chained as with the setters.
  EXPECT_EQ(&pwm, pwm.RebuildMatrix(3, Counts{{0, 9, 0, 0}, {0, 0, 0, 0}, {5, 5, 0, 0}}, pseudo));
  EXPECT_EQ(3, pwm.Length());
  EXPECT_EQ("block_seqA_1", *pwm.GetID());
  EXPECT_EQ(-3.5, pwm.Score());
  EXPECT_EQ("Cnm", *pwm.GetConsensus());
  const double strong = 9.0 + 0.1;
  // The expected value repeats the left-to-right row sum: 0.1, plus 9.1, plus 0.1, plus 0.1. This
  // lets EXPECT_EQ match the stored bits.
  EXPECT_EQ(strong / (((0.1 + strong) + 0.1) + 0.1), pwm.GetValueAt(0, 1));

  pwm.RebuildMatrix(2, Counts{{0, 0, 4, 0}, {0, 0, 0, 4}}, kNoPseudo);
  EXPECT_EQ(2, pwm.Length());
  // The second rebuild shrinks the width and recomputes the consensus from the new rows.
  EXPECT_EQ("GT", *pwm.GetConsensus());
}

TEST(PWM, SetConsensusKeepsOnlyAStringOfTheWidth) {
  PWM pwm(3, Counts{{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}}, kNoPseudo);
  const std::string exact = "xyz", shorter = "xy", longer = "wxyz";
  EXPECT_EQ("xyz", *pwm.SetConsensus(&exact)->GetConsensus());
  // A string of the wrong width is refused, and the consensus falls back to the one computed from
  // the matrix, not to the previous "xyz".
  EXPECT_EQ("ACG", *pwm.SetConsensus(&shorter)->GetConsensus());
  pwm.SetConsensus(&exact);
  EXPECT_EQ("ACG", *pwm.SetConsensus(&longer)->GetConsensus());
  pwm.SetConsensus(&exact);
  // Passing nullptr likewise restores the computed consensus.
  EXPECT_EQ("ACG", *pwm.SetConsensus(nullptr)->GetConsensus());
}

TEST(PWM, IdentifierIsACopy) {
  PWM pwm(1, Counts{{1, 0, 0, 0}}, kQuarter);
  std::string id = "first";
  pwm.SetID(&id);
  id = "changed";
  EXPECT_EQ("first", *pwm.GetID());
  // The PWM keeps its own copy, so the caller's string may change or go out of scope.
  EXPECT_NE(&id, pwm.GetID());
}

TEST(PWM, ShortCountTableReadsAsZeros) {
  PWM pwm(2, Counts{{4, 0, 0, 0}}, kQuarter);
  // Position 1 has no counts row, so only the quarter pseudocounts remain and each value is 0.25.
  EXPECT_EQ(0.25, pwm.GetValueAt(1, 2));
}

}  // namespace
