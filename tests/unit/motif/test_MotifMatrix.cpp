/*
 * Unit tests for the motif matrix: reverse complement, integer site counts rebuilt from the
 * probability rows, and conversion from a PWM. Counts are checked by property over random rows and
 * by exact expected tables for the tie and empty-row cases.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ModelSupport.h"
#include "MotifMatrix.h"

namespace {

TEST(MotifMatrix, ReverseComplementReadsTheOtherStrandAndTwiceIsTheMotif) {
  MotifMatrix m;
  m.id = "m";
  // The mixed case is chosen so the test shows that reverse complement keeps each letter's case
  // while swapping it for its complement.
  m.consensus = "ACRyN";
  m.sites = 7;
  m.rows = {{0.7, 0.1, 0.1, 0.1},
            {0.1, 0.6, 0.2, 0.1},
            {0.4, 0.0, 0.5, 0.1},
            {0.0, 0.5, 0.0, 0.5},
            {0.25, 0.25, 0.25, 0.25}};
  const MotifMatrix rc = m.ReverseComplement();
  // Tracing the expectation: reversing "ACRyN" gives "NyRCA", and complementing each letter gives
  // "NrYGT".
  EXPECT_EQ("NrYGT", rc.consensus);
  EXPECT_EQ("m", rc.id);
  EXPECT_EQ(7, rc.sites);
  ASSERT_EQ(5, rc.Width());
  for (int i = 0; i < 5; ++i) {
    // Row i of the result is row 4-i of the source with its columns reversed, so column order must
    // be A, C, G, T for reversal to complement.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.rows[4 - i][3 - j], rc.rows[i][j]) << i << j;
  }
  const MotifMatrix back = rc.ReverseComplement();
  EXPECT_EQ(m.rows, back.rows);
  EXPECT_EQ(m.consensus, back.consensus);
}

// Largest remainders: every row sums to the sites, each count lies within
// one of its exact share, and a larger share never gets the smaller count.
TEST(MotifMatrix, CountsKeepEveryRowsSumAndFollowTheExactShares) {
  std::mt19937 gen(31);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // A site count of 0 is included to check that Counts still fills each row with one count.
  for (int sites : {0, 1, 3, 7, 20, 101}) {
    MotifMatrix m;
    m.sites = sites;
    for (int i = 0; i < 40; ++i) {
      std::array<double, 4> row;
      double total = 0.0;
      // About a fifth of the entries are forced to zero, so rows with several empty columns are
      // exercised.
      for (double& v : row) total += (v = uniform(gen) < 0.2 ? 0.0 : uniform(gen));
      // An all-zero row is replaced so that the exact shares below never divide by zero.
      if (total == 0.0) row = {1.0, 0.0, 0.0, 0.0};
      m.rows.push_back(row);
    }
    const std::vector<std::array<int, 4>> counts = m.Counts();
    ASSERT_EQ(m.rows.size(), counts.size());
    // Counts treats zero sites as one, so a row of sites 0 must sum to 1.
    const int n = std::max(1, sites);
    for (std::size_t i = 0; i < counts.size(); ++i) {
      double total = 0.0;
      for (double p : m.rows[i]) total += p;
      EXPECT_EQ(n, counts[i][0] + counts[i][1] + counts[i][2] + counts[i][3]);
      for (int j = 0; j < 4; ++j) {
        const double exact = m.rows[i][j] / total * n;
        EXPECT_LT(std::fabs(counts[i][j] - exact), 1.0) << sites << " " << i << " " << j;
        for (int k = 0; k < 4; ++k) {
          if (m.rows[i][j] > m.rows[i][k]) {
            EXPECT_GE(counts[i][j], counts[i][k]);
          }
        }
      }
    }
  }
}

TEST(MotifMatrix, CountsOfEqualSharesGoToTheEarlierLettersAndEmptyRowsSpreadEvenly) {
  MotifMatrix m;
  m.sites = 2;
  // The all-zero middle row splits two sites as an even row would. The remaining site of a tie
  // goes to the earlier column, giving {1,1,0,0} rather than {0,0,1,1}.
  m.rows = {{0.25, 0.25, 0.25, 0.25}, {0.0, 0.0, 0.0, 0.0}, {0.0, 0.5, 0.0, 0.5}};
  const std::vector<std::array<int, 4>> counts = {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 1}};
  EXPECT_EQ(counts, m.Counts());
}

TEST(MotifMatrix, FromPwmTakesIdentifierConsensusAndValues) {
  auto pwm = corvantis::test::RandomPWM(5, 3);
  const std::string id = "motif_7";
  pwm->SetID(&id);
  const MotifMatrix m = MotifMatrix::FromPWM(*pwm);
  ASSERT_EQ(5, m.Width());
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(pwm->GetValueAt(i, j), m.rows[i][j]);
  }
  EXPECT_EQ("motif_7", m.id);
  ASSERT_NE(nullptr, pwm->GetConsensus());
  EXPECT_EQ(*pwm->GetConsensus(), m.consensus);
  EXPECT_EQ(5u, m.consensus.size());
  // A PWM carries no site count, so the converted matrix reports zero sites.
  EXPECT_EQ(0, m.sites);
}

}  // namespace
