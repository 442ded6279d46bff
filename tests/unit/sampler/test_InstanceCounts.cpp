/*
 * Checks ComputeNInstancesProbability: it gives the log of the mean, over every non-overlapping
 * placement of n sites of width W on a strand of length L, of the product of the weights at the
 * site starts. The tests cover hand-worked cases, refused or too-short arguments and their
 * messages, and agreement with a recursive brute-force count over small sizes. They compare the
 * variants with and without a reused ScoringScratch, and check how infinity and NaN carry through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "InstanceCounts.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Impossible or refused cases are expected to return minus this value, the log of zero.
const double kInf = std::numeric_limits<double>::infinity();

// Sum over every placement of n sites of the product of their weights,
// divided by the number of placements; the log of that.
double BruteForceInstances(const std::vector<double>& w, int n, int L, int W) {
  double total = 0.0;
  long count = 0;
  // The arguments are the index of the next site, the first start still free and the product so
  // far. The loop bound keeps room for the remaining n - site sites of W letters each. Each next
  // site begins at p + W, so sites never overlap.
  std::function<void(int, int, double)> place = [&](int site, int from, double product) {
    if (site == n) {
      total += product;
      ++count;
      return;
    }
    for (int p = from; p + (n - site) * W <= L; ++p) place(site + 1, p + W, product * w[p]);
  };
  place(0, 0, 1.0);
  // When no placement fits, count is 0 and this divides by zero. The random test only calls this
  // with L greater than n * W.
  return std::log(total / count);
}

}  // namespace

TEST(ComputeNInstancesProbability, QuotedExamples) {
  const ScoreVector w123 = {1.0, 2.0, 3.0};
  // With n = 1, L = 10 and W = 8 the starts are 0 to 2. The mean of 1, 2 and 3 is 2.
  EXPECT_NEAR(std::log(2.0), VELUMTRIX::ComputeNInstancesProbability(&w123, 1, 10, 8), 1e-15);

  const ScoreVector w = {0.5, 2.0, 3.0, 7.0};
  // With n = 2, L = 5 and W = 2 the placements are (0,2), (0,3) and (1,3): three products
  // averaged.
  EXPECT_NEAR(std::log((w[0] * w[2] + w[0] * w[3] + w[1] * w[3]) / 3),
              VELUMTRIX::ComputeNInstancesProbability(&w, 2, 5, 2), 1e-14);

  const ScoreVector ones(20, 1.0);
  for (int n = 1; n <= 4; ++n)
    EXPECT_NEAR(0.0, VELUMTRIX::ComputeNInstancesProbability(&ones, n, 20, 4), 1e-12) << n;
}

TEST(ComputeNInstancesProbability, TooShortStrandWarnsAndZerosAreSilent) {
  const ScoreVector w(10, 1.0);
  CaptureStderr();
  // A strand of exactly n * W letters is refused with a warning. All-zero weights give minus
  // infinity with no message.
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(&w, 2, 8, 4));
  EXPECT_EQ("Warning\n CopyProbability: sequence too short: 8 < 2x4\n", GetCapturedStderr());

  const ScoreVector zeros(10, 0.0);
  CaptureStderr();
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(&zeros, 1, 10, 3));
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(&zeros, 2, 10, 3));
  EXPECT_EQ("", GetCapturedStderr());
}

TEST(ComputeNInstancesProbability, UnusableArgumentsAreRefused) {
  const ScoreVector w(3, 1.0);
  CaptureStderr();
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(&w, 0, 10, 3));
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(&w, 1, 10, 0));
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(nullptr, 1, 10, 3));
  // L = 10 and W = 3 give 10 - 3 + 1 = 8 possible starts, but the vector holds only 3 weights.
  EXPECT_EQ(-kInf, VELUMTRIX::ComputeNInstancesProbability(&w, 1, 10, 3));  // needs 8 entries
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(
      "--Error-- ComputeNInstancesProbability(): needs a weight vector, n >= 1 and W >= 1.\n"
      "--Error-- ComputeNInstancesProbability(): needs a weight vector, n >= 1 and W >= 1.\n"
      "--Error-- ComputeNInstancesProbability(): needs a weight vector, n >= 1 and W >= 1.\n"
      "--Error-- ComputeNInstancesProbability(): weight vector shorter than 8 entries.\n",
      err);
}

TEST(ComputeNInstancesProbability, AgreesWithBruteForceEnumeration) {
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> uniform(0.0, 3.0);
  VELUMTRIX::ScoringScratch scratch;
  int checked = 0;
  for (int n = 1; n <= 3; ++n) {
    for (int L = 1; L <= 20; ++L) {
      for (int W = 1; W <= 6; ++W) {
        if (L <= n * W) continue;
        ScoreVector w(L);
        // About one weight in four is zero, so some placements contribute nothing.
        for (double& v : w) v = (gen() % 4 == 0) ? 0.0 : uniform(gen);  // some masked
        w[0] = 1.5;  // at least one placement has a positive product
        // Starts 0, W, 2W and so on get positive weights. Since L > n * W, the placement 0, W,
        // ..., (n-1)W fits and has a positive product, which keeps the expected log finite.
        for (int p = W; p < L; p += W) w[p] = 0.5 + uniform(gen);
        const double expected = BruteForceInstances(w, n, L, W);
        const double fast = VELUMTRIX::ComputeNInstancesProbability(&w, n, L, W, scratch);
        // The tolerance is relative to the size of the expected log.
        EXPECT_NEAR(expected, fast, 1e-12 * (1.0 + std::fabs(expected)))
            << "n " << n << " L " << L << " W " << W;
        EXPECT_EQ(VELUMTRIX::ComputeNInstancesProbability(&w, n, L, W), fast);
        ++checked;
      }
    }
  }
  // Guards against the loop bounds skipping nearly every case.
  EXPECT_GT(checked, 200);
}

TEST(ComputeNInstancesProbability, NonFiniteWeightsPropagate) {
  ScoreVector w(6, 1.0);
  w[2] = kInf;
  // Starts 0 to 5 all use weights. An infinite weight makes the mean and its log infinite, and a
  // NaN weight makes the two-site result NaN.
  EXPECT_EQ(kInf, VELUMTRIX::ComputeNInstancesProbability(&w, 1, 8, 3));
  w[2] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(VELUMTRIX::ComputeNInstancesProbability(&w, 2, 8, 3)));
}
