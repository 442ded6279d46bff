#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "RandomNumber.h"

namespace {

const int64_t kTwo32 = int64_t(1) << 32;
const int64_t kMultipliers[3] = {171, 172, 170};
const int64_t kModuli[3] = {30269, 30307, 30323};

// x modulo 2^32, read as a signed 32-bit value.
int64_t Wrap32(int64_t x) {
  int64_t r = x % kTwo32;
  if (r < 0) r += kTwo32;
  if (r >= kTwo32 / 2) r -= kTwo32;
  return r;
}

// A straightforward re-computation of the generator in 64-bit arithmetic.
struct ReferenceGenerator {
  int64_t state[3];

  static ReferenceGenerator Seeded(int64_t t) {
    ReferenceGenerator g;
    for (int i = 0; i < 3; ++i) g.state[i] = Wrap32(Wrap32(t) * 1000 * (i + 1));
    return g;
  }
  void Step() {
    for (int i = 0; i < 3; ++i) {
      const int64_t product = Wrap32(kMultipliers[i] * state[i]);
      const int64_t magnitude = std::llabs(product) % kModuli[i];
      state[i] = product < 0 ? -magnitude : magnitude;
    }
  }
  double Sum() const {
    return double(state[0]) / 30269 + double(state[1]) / 30307 + double(state[2]) / 30323;
  }
  float Next() {
    Step();
    const float sum = static_cast<float>(Sum());
    return static_cast<float>(double(sum) - std::floor(double(sum)));
  }
};

}  // namespace

TEST(RandomNumber, SeedOneRestartsTheUnseededSequence) {
  // 1000, 2000 and 3000 times 1 are the states before any seeding.
  RandomNumber::InitRandomNumber(1);
  RandomNumber rn;
  const float expected[] = {0.81877363f, 0.54188758f, 0.73524618f, 0.62407446f, 0.36219120f};
  for (float value : expected) EXPECT_EQ(rn.GetUniform(), value);
}

TEST(RandomNumber, MatchesReferenceForPositiveNegativeAndWrappedSeeds) {
  const std::time_t seeds[] = {
      2,
      1700000000,  // a present-day clock
      2147484,     // 1000 x t passes 2^31: the first state starts negative
      -1,          // every state negative
      -1700000000,
      13012,                           // the first generator reaches 0 after one step
      (std::time_t(1) << 40) + 12345,  // only t modulo 2^32 counts
  };
  RandomNumber rn;
  for (std::time_t t : seeds) {
    RandomNumber::InitRandomNumber(t);
    ReferenceGenerator reference = ReferenceGenerator::Seeded(t);
    for (int draw = 0; draw < 5000; ++draw) {
      const float value = rn.GetUniform();
      ASSERT_EQ(value, reference.Next()) << "seed " << t << ", draw " << draw;
      ASSERT_GE(value, 0.0f);
      ASSERT_LT(value, 1.0f) << "seed " << t << ", draw " << draw;
    }
  }
}

TEST(RandomNumber, OnlyTheSeedModulo2To32Counts) {
  RandomNumber rn;
  RandomNumber::InitRandomNumber(12345);
  const float a = rn.GetUniform();
  RandomNumber::InitRandomNumber((std::time_t(7) << 32) + 12345);
  EXPECT_EQ(rn.GetUniform(), a);
}

TEST(RandomNumber, ZeroStateStaysZero) {
  // Seed 13012 makes the first state 0 after one step (171 x 13012000 wraps to
  // a multiple of 30269); the result then comes from the other two alone.
  ReferenceGenerator reference = ReferenceGenerator::Seeded(13012);
  reference.Step();
  ASSERT_EQ(reference.state[0], 0);
  ASSERT_NE(reference.state[1], 0);
  ASSERT_NE(reference.state[2], 0);

  RandomNumber::InitRandomNumber(13012);
  RandomNumber rn;
  int64_t s2 = reference.state[1];
  int64_t s3 = reference.state[2];
  for (int draw = 0; draw < 1000; ++draw) {
    const float sum = static_cast<float>(double(s2) / 30307 + double(s3) / 30323);
    const float expected = static_cast<float>(double(sum) - std::floor(double(sum)));
    ASSERT_EQ(rn.GetUniform(), expected) << "draw " << draw;
    s2 = Wrap32(172 * s2) % 30307;
    s3 = Wrap32(170 * s3) % 30323;
  }
}

TEST(RandomNumber, AllZeroStatesGiveExactlyZero) {
  // 1000 x 2^29 is a multiple of 2^32, so this clock zeroes every state.
  const std::time_t seeds[] = {0, std::time_t(1) << 29};
  RandomNumber rn;
  for (std::time_t t : seeds) {
    RandomNumber::InitRandomNumber(t);
    for (int draw = 0; draw < 100; ++draw) ASSERT_EQ(rn.GetUniform(), 0.0f) << t;
  }
}

TEST(RandomNumber, MixedSignStatesCanGiveExactlyOne) {
  // After one step this seed gives states -22645, -6823 and 29512, whose sum
  // lies just below 0: its fractional part, 1 minus a tiny amount, rounds to
  // 1.0f. Only states of mixed sign can do this.
  const std::time_t seed = 144092188;
  ReferenceGenerator reference = ReferenceGenerator::Seeded(seed);
  reference.Step();
  EXPECT_EQ(reference.state[0], -22645);
  EXPECT_EQ(reference.state[1], -6823);
  EXPECT_EQ(reference.state[2], 29512);
  EXPECT_LT(reference.Sum(), 0.0);
  EXPECT_GT(reference.Sum(), -std::ldexp(1.0, -25));

  RandomNumber::InitRandomNumber(seed);
  RandomNumber rn;
  EXPECT_EQ(rn.GetUniform(), 1.0f);
  EXPECT_EQ(rn.GetUniform(), 0.801611185f);
}

TEST(RandomNumber, AllObjectsShareOneSequence) {
  RandomNumber::InitRandomNumber(1700000000);
  RandomNumber single;
  std::vector<float> expected;
  for (int i = 0; i < 6; ++i) expected.push_back(single.GetUniform());

  RandomNumber::InitRandomNumber(1700000000);
  RandomNumber first;
  RandomNumber second;
  for (int i = 0; i < 6; i += 2) {
    EXPECT_EQ(first.GetUniform(), expected[i]);
    EXPECT_EQ(second.GetUniform(), expected[i + 1]);
  }
}

TEST(RandomNumber, ClockSeedingEqualsTheSeamAtTheSameSecond) {
  RandomNumber rn;
  // Retry when the clock ticks over between the reads.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    RandomNumber::InitRandomNumber();
    const std::time_t after = std::time(nullptr);
    if (before != after) continue;
    std::vector<float> fromClock;
    for (int i = 0; i < 10; ++i) fromClock.push_back(rn.GetUniform());
    RandomNumber::InitRandomNumber(before);
    for (float value : fromClock) EXPECT_EQ(rn.GetUniform(), value);
    return;
  }
  GTEST_SKIP() << "the clock kept changing second";
}
