/*
 * Pins the generator to fixed draws from a hand-set state and SplitMix64 to a fixed output. It
 * then checks that seeding by seed and stream repeats exactly and changes when either part
 * changes, and that Below keeps to its range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Xoshiro256.h"

namespace {

TEST(Xoshiro256, MatchesThePublishedGeneratorFromAKnownState) {
  // By hand from the reference algorithm: rotl(2 * 5, 7) * 9 = 11520; the
  // second draw multiplies the new second word, 2 ^ 3 ^ 1 ^ 2 = 0.
  Xoshiro256 random(1, 2, 3, 4);
  EXPECT_EQ(random.Next(), 11520u);
  EXPECT_EQ(random.Next(), 0u);
}

TEST(Xoshiro256, SplitMix64MatchesItsPublishedFirstOutput) {
  std::uint64_t state = 0;
  EXPECT_EQ(Xoshiro256::SplitMix64(state), 0xE220A8397B1DCDAFULL);
}

std::vector<std::uint64_t> Draws(std::uint64_t seed, std::uint64_t stream) {
  Xoshiro256 random(seed, stream);
  std::vector<std::uint64_t> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(random.Next());
  return draws;
}

TEST(Xoshiro256, SameSeedAndStreamRepeatOtherwiseDiffer) {
  EXPECT_EQ(Draws(7, 1), Draws(7, 1));
  EXPECT_NE(Draws(7, 1), Draws(7, 2));
  EXPECT_NE(Draws(7, 1), Draws(8, 1));
  // Seed and stream are not simply added together.
  EXPECT_NE(Draws(7, 2), Draws(8, 1));
  EXPECT_NE(Draws(0, 0), Draws(0, 1));
}

TEST(Xoshiro256, BelowStaysInRangeAndReachesEveryValue) {
  Xoshiro256 random(42, 0);
  // Each n gets 1000 draws; every draw must be below n and every value must appear, so an
  // unreachable value fails.
  for (std::uint64_t n : {1u, 2u, 3u, 7u, 10u}) {
    std::vector<int> seen(n, 0);
    for (int i = 0; i < 1000; ++i) {
      const std::uint64_t value = random.Below(n);
      ASSERT_LT(value, n);
      ++seen[value];
    }
    for (std::uint64_t v = 0; v < n; ++v) EXPECT_GT(seen[v], 0) << "n = " << n << ", v = " << v;
  }
  // An empty range is expected to give 0.
  EXPECT_EQ(random.Below(0), 0u);
}

}  // namespace
