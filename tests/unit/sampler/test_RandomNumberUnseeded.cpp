// The generator before any seeding. Kept in its own executable with a single
// test so that nothing draws before it, whether the binary runs alone or
// one test at a time.
#include <gtest/gtest.h>

#include "RandomNumber.h"

TEST(RandomNumberUnseeded, FirstValuesAreFixed) {
  RandomNumber rn;
  const float first = rn.GetUniform();
  EXPECT_EQ(first, 0.81877363f);

  // The first value is the fractional part of the states after one step:
  // 171 x 1000 mod 30269, 172 x 2000 mod 30307, 170 x 3000 mod 30323.
  const double sum = (171 * 1000 % 30269) / 30269.0 + (172 * 2000 % 30307) / 30307.0 +
                     (170 * 3000 % 30323) / 30323.0;
  const float rounded = static_cast<float>(sum);
  EXPECT_EQ(first, static_cast<float>(rounded - 1.0));

  EXPECT_EQ(rn.GetUniform(), 0.54188758f);
  EXPECT_EQ(rn.GetUniform(), 0.73524618f);
  // Another object continues the same process-wide sequence.
  RandomNumber other;
  EXPECT_EQ(other.GetUniform(), 0.62407446f);
  EXPECT_EQ(rn.GetUniform(), 0.36219120f);
}
