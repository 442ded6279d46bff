/*
 * Checks Distribution, which copies and normalises a weight vector. It then draws indices with
 * RandomNumber, picks the largest weight and zeroes runs of positions with ApplyMask. Draws are
 * checked against the generator's own values: UniformsAfterSeed reads values and then reseeds, so
 * the next draw inside Distribution uses those same values. NextUniform after a draw shows how
 * many values the draw consumed. Empty or unnormalisable input leaves the distribution null, and
 * later calls answer with -1 or nullptr.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "Distribution.h"
#include "RandomNumber.h"

namespace {

// Messages are compared character for character, so their exact text is part of the behaviour
// under test.
const char kEmptyInput[] = "--Error-- Distribution(): length of vector should be greater than 0.\n";
const char kNotNormalizable[] =
    "--Error-- Distribution(): Problems normalizing distribution -> reset to NULL.\n";
const char kSampleFromEmpty[] =
    "--Warning-- Distribution::TakeSample(): Trying to sample from empty distribution -> "
    "return -1.\n";
const char kAllMasked[] =
    "--Warning-- Distribution::ApplyMask(): all position set to 0 -> reset dsitribution to "
    "NULL.\n";

// The first n uniform values after seeding with t; the generator is left
// seeded with t again, so the next draws repeat them.
std::vector<float> UniformsAfterSeed(std::time_t t, int n) {
  // The generator state is reset by seeding, so the values read here are the ones the next draws
  // will use.
  RandomNumber::InitRandomNumber(t);
  RandomNumber rn;
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(rn.GetUniform());
  RandomNumber::InitRandomNumber(t);
  return values;
}

// A fresh RandomNumber continues from the shared state, so it returns the value after those a draw
// consumed.
float NextUniform() { return RandomNumber().GetUniform(); }

// Index drawn for u by summing the normalised weights from the front: the
// first positive weight whose cumulative sum reaches u.
int BruteForceDraw(const ScoreVector& weights, double u) {
  // Zero weights add nothing to the total, and the weights[i] > 0.0 test keeps them from being
  // drawn even when the running sum already reaches u.
  double total = 0.0;
  for (double w : weights) total += w;
  double cumulative = 0.0;
  for (size_t i = 0; i < weights.size(); ++i) {
    cumulative += weights[i] / total;
    if (weights[i] > 0.0 && cumulative >= u) return static_cast<int>(i);
  }
  // -1 when the walk ends without reaching u.
  return -1;
}

}  // namespace

TEST(Distribution, ConstructionNormalisesAPrivateCopy) {
  const ScoreVector weights = {1.0, 1.0, 2.0};
  testing::internal::CaptureStderr();
  Distribution d(&weights);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(d.IsNormalized());
  ASSERT_NE(d.GetDistribution(), nullptr);
  EXPECT_EQ(*d.GetDistribution(), (std::vector<double>{0.25, 0.25, 0.5}));
  EXPECT_EQ(weights, (ScoreVector{1.0, 1.0, 2.0}));
}

TEST(Distribution, IntegerWeightsAreConverted) {
  // The two ones of the mask share the weight: 0.5 each.
  const std::vector<int> mask = {0, 1, 1, 0};
  Distribution d(&mask);
  EXPECT_TRUE(d.IsNormalized());
  ASSERT_NE(d.GetDistribution(), nullptr);
  EXPECT_EQ(*d.GetDistribution(), (std::vector<double>{0.0, 0.5, 0.5, 0.0}));
}

TEST(Distribution, NegativeWeightsAreNotRejected) {
  // Weights 2 and -1 already add up to 1, so they are kept as they are. The running sum 2 at index
  // 0 reaches any u up to 1, so index 0 is drawn.
  const ScoreVector weights = {2.0, -1.0};
  Distribution d(&weights);
  EXPECT_TRUE(d.IsNormalized());
  EXPECT_EQ(*d.GetDistribution(), (std::vector<double>{2.0, -1.0}));
  UniformsAfterSeed(1700000000, 1);
  EXPECT_EQ(d.TakeSample(), 0);
}

TEST(Distribution, TakeSampleReturnsTheFirstIndexWhoseRunningSumReachesU) {
  // Weights 1, 1, 2 give the running sums 0.25, 0.5 and 1.0.
  struct Case {
    std::time_t seed;
    float lowest;  // the seed's first uniform value lies in [lowest, highest]
    float highest;
    int index;
  };
  // For example, u between 0.30 and 0.31 passes 0.25 and is first reached at 0.5, index 1.
  const Case cases[] = {
      {22792033, 0.25f, 0.25f, 0},  // reaching u exactly is enough
      {48, 0.30f, 0.31f, 1},
      {6556049, 0.5f, 0.5f, 1},
      {35, 0.65f, 0.66f, 2},
  };
  const ScoreVector weights = {1.0, 1.0, 2.0};
  for (const Case& c : cases) {
    const std::vector<float> u = UniformsAfterSeed(c.seed, 2);
    ASSERT_GE(u[0], c.lowest) << c.seed;
    ASSERT_LE(u[0], c.highest) << c.seed;
    Distribution d(&weights);
    EXPECT_EQ(d.TakeSample(), c.index) << c.seed;
    EXPECT_EQ(NextUniform(), u[1]) << "one uniform value per draw, seed " << c.seed;
  }
}

TEST(Distribution, TakeSampleAgreesWithBruteForce) {
  // The tiny 1e-300 weight is still positive and drawable, and the zero weights must never be
  // drawn.
  const ScoreVector weights = {0.0, 3.0, 0.0, 0.0, 1.5, 2.0, 0.0, 7.0, 1e-300, 0.25, 0.0};
  const int draws = 2000;
  // 2000 values are read, and the reseeded generator gives d the same sequence, one value per
  // draw.
  const std::vector<float> u = UniformsAfterSeed(1700000000, draws);
  Distribution d(&weights);
  for (int i = 0; i < draws; ++i) {
    const int drawn = d.TakeSample();
    ASSERT_EQ(drawn, BruteForceDraw(weights, u[i])) << "draw " << i << ", u " << u[i];
    ASSERT_GT(weights[drawn], 0.0);
  }
}

TEST(Distribution, UniformZeroSkipsLeadingZeroWeights) {
  // A zero clock zeroes every generator state: every uniform value is 0.0,
  // which the running sum of masked leading positions already "reaches".
  const std::vector<float> u = UniformsAfterSeed(0, 1);
  ASSERT_EQ(u[0], 0.0f);
  // With u equal to 0, the zero sum of indices 0 and 1 already reaches u, but they are skipped as
  // zero weights, so index 2 is drawn.
  const std::vector<int> mask = {0, 0, 1, 1, 0};
  Distribution d(&mask);
  EXPECT_EQ(d.TakeSample(), 2);
  const ScoreVector weights = {4.0, 1.0};
  Distribution first(&weights);
  EXPECT_EQ(first.TakeSample(), 0);
}

TEST(Distribution, RoundingShortfallFallsBackOnTheLastPositiveWeight) {
  // This seed's first uniform value is exactly 1.0f (mixed-sign states).
  const std::vector<float> u = UniformsAfterSeed(144092188, 2);
  ASSERT_EQ(u[0], 1.0f);

  // Ten weights of 0.1 add up to 0.9999999999999999 in double: the walk never
  // reaches u, and the trailing zero weight must not be drawn.
  ScoreVector weights(10, 1.0);
  weights.push_back(0.0);
  Distribution d(&weights);
  double running = 0.0;
  for (double p : *d.GetDistribution()) running += p;
  ASSERT_LT(running, 1.0);

  testing::internal::CaptureStderr();
  // Index 9, the last positive weight, is the fallback, and nothing is printed.
  EXPECT_EQ(d.TakeSample(), 9);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The fallback draws no second uniform value.
  EXPECT_EQ(NextUniform(), u[1]);

  // Weights whose running sum reaches exactly 1.0 still draw in the walk.
  UniformsAfterSeed(144092188, 1);
  const ScoreVector quarters = {1.0, 1.0, 2.0};
  Distribution exact(&quarters);
  // Running sums 0.25, 0.5 and 1.0: u equal to 1.0 is reached at index 2.
  EXPECT_EQ(exact.TakeSample(), 2);
}

TEST(Distribution, NaNWeightsNormaliseButDrawNothing) {
  // A NaN weight lets no running sum reach u: TakeSample returns -1 without a warning and still
  // uses one uniform value.
  const ScoreVector weights = {1.0, std::numeric_limits<double>::quiet_NaN(), 2.0};
  testing::internal::CaptureStderr();
  Distribution d(&weights);
  EXPECT_TRUE(d.IsNormalized());
  const std::vector<float> u = UniformsAfterSeed(1700000000, 2);
  EXPECT_EQ(d.TakeSample(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(NextUniform(), u[1]);
}

TEST(Distribution, EmptyInputGivesAnEmptyDistribution) {
  const ScoreVector noDoubles;
  const std::vector<int> noInts;
  const ScoreVector* noVector = nullptr;

  // Each empty or null input prints the same error once.
  testing::internal::CaptureStderr();
  Distribution fromDoubles(&noDoubles);
  Distribution fromInts(&noInts);
  Distribution fromNull(noVector);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kEmptyInput) + kEmptyInput + kEmptyInput);
  for (const Distribution* d : {&fromDoubles, &fromInts, &fromNull}) {
    EXPECT_FALSE(d->IsNormalized());
    EXPECT_EQ(d->GetDistribution(), nullptr);
  }
}

TEST(Distribution, ZeroWeightsGiveAnEmptyDistribution) {
  // All-zero weights have a zero total and cannot be normalised, so each construction prints the
  // error and stays null.
  const ScoreVector zeros = {0.0, 0.0, 0.0};
  const std::vector<int> masked = {0, 0};
  testing::internal::CaptureStderr();
  Distribution fromDoubles(&zeros);
  Distribution fromInts(&masked);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kNotNormalizable) + kNotNormalizable);
  EXPECT_FALSE(fromDoubles.IsNormalized());
  EXPECT_EQ(fromDoubles.GetDistribution(), nullptr);
  EXPECT_FALSE(fromInts.IsNormalized());
}

TEST(Distribution, EmptyDistributionAnswersWithSentinels) {
  const ScoreVector zeros = {0.0};
  testing::internal::CaptureStderr();
  Distribution d(&zeros);
  testing::internal::GetCapturedStderr();

  const std::vector<float> u = UniformsAfterSeed(1700000000, 1);
  testing::internal::CaptureStderr();
  // TakeSample on an empty distribution warns and returns before drawing a uniform value.
  EXPECT_EQ(d.TakeSample(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kSampleFromEmpty);
  EXPECT_EQ(NextUniform(), u[0]) << "no uniform value is drawn";

  testing::internal::CaptureStderr();
  // SelectMax and ApplyMask answer an empty distribution silently, with -1 and nullptr.
  EXPECT_EQ(d.SelectMax(), -1);
  EXPECT_EQ(d.ApplyMask(0, 1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Distribution, SelectMaxTakesTheLowestIndexOfTheLargestWeight) {
  // Ties go to the lowest index: 1, 3, 3, 2, 3 gives 1. A weight of 1e-300 still beats zeros.
  const std::vector<std::pair<ScoreVector, int>> cases = {
      {{0.2, 0.4, 0.4}, 1},    {{5.0}, 0},           {{1.0, 3.0, 3.0, 2.0, 3.0}, 1},
      {{0.0, 0.0, 1e-300}, 2}, {{7.0, 7.0, 7.0}, 0},
  };
  const std::vector<float> u = UniformsAfterSeed(1700000000, 1);
  for (const auto& c : cases) {
    Distribution d(&c.first);
    EXPECT_EQ(d.SelectMax(), c.second);
  }
  EXPECT_EQ(NextUniform(), u[0]) << "SelectMax draws no uniform value";
}

TEST(Distribution, ApplyMaskClipsTheRunAndRenormalises) {
  struct Case {
    int start;
    int length;
    int firstZeroed;  // the entries firstZeroed .. lastZeroed become 0
    int lastZeroed;
  };
  // A start below 0 moves the run to 0 and keeps its length: -3 with length 10 zeroes 0..9. Runs
  // reaching past index 19 are cut there, INT_MAX included. Zero or negative lengths change
  // nothing.
  const Case cases[] = {
      {-3, 10, 0, 9},                    // a run before 0 is shifted, not shortened
      {15, 10, 15, 19}, {25, 3, 0, -1},  // beyond the end: nothing changes
      {5, 0, 0, -1},    {5, -4, 0, -1}, {18, INT_MAX, 18, 19}, {INT_MIN, 3, 0, 2}, {0, 19, 0, 18},
  };
  const ScoreVector ones(20, 1.0);
  for (const Case& c : cases) {
    Distribution d(&ones);
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.ApplyMask(c.start, c.length), &d);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(d.IsNormalized());
    const std::vector<double>& p = *d.GetDistribution();
    ASSERT_EQ(p.size(), 20u);
    const int zeroed = c.lastZeroed - c.firstZeroed + 1;
    double sum = 0.0;
    for (int i = 0; i < 20; ++i) {
      sum += p[i];
      if (i >= c.firstZeroed && i <= c.lastZeroed) {
        EXPECT_EQ(p[i], 0.0) << "start " << c.start << ", entry " << i;
      } else {
        // The remaining entries share the weight evenly: ten zeroed leave 0.1 each.
        EXPECT_DOUBLE_EQ(p[i], 1.0 / (20 - zeroed)) << "start " << c.start << ", entry " << i;
      }
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
}

TEST(Distribution, MaskingTheLastPositiveWeightEmptiesTheDistribution) {
  // Masking index 3 leaves 2 at index 1 as the only positive weight, so masking 0..1 empties the
  // distribution.
  const ScoreVector weights = {0.0, 2.0, 0.0, 3.0};
  Distribution d(&weights);
  EXPECT_EQ(d.ApplyMask(3, 1), &d);
  EXPECT_EQ(d.SelectMax(), 1);

  testing::internal::CaptureStderr();
  EXPECT_EQ(d.ApplyMask(0, 2), &d);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kAllMasked);
  EXPECT_FALSE(d.IsNormalized());
  EXPECT_EQ(d.GetDistribution(), nullptr);

  testing::internal::CaptureStderr();
  EXPECT_EQ(d.TakeSample(), -1);
  // On the emptied distribution, TakeSample warns while ApplyMask returns nullptr without a
  // message.
  EXPECT_EQ(d.ApplyMask(0, 1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kSampleFromEmpty);
}
