/*
 * Checks the helpers that turn option text into values. Numbers are read from the front as far as
 * they go, and seeds must be whole non-negative numbers. Values out of range print a warning and
 * fall back to a default, run counts beyond an int are clamped, and integers map to strands. The
 * Checked helper captures standard error around one call, so each range check is compared on its
 * result and its printed warning together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>

#include "CorvantisOptionValues.h"

namespace {

// The value a check returns and what it printed on standard error.
template <typename T, typename Check>
std::pair<T, std::string> Checked(Check check, T value) {
  // Capture starts before the call, so any warning the check prints is in the returned text.
  testing::internal::CaptureStderr();
  const T result = check(value);
  return {result, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(CorvantisOptionValues, NumbersReadAsFarAsTheyGo) {
  // Integers stop at the first non-digit: "0.75" gives 0 and "1e2" gives 1 while the real reads
  // 100. Integers too large for an int clamp to INT_MAX or INT_MIN, while the real keeps 1e20.
  const struct {
    const char* text;
    int integer;
    double real;
  } cases[] = {
      {"12", 12, 12.0},
      {"12abc", 12, 12.0},
      {"abc", 0, 0.0},
      {"", 0, 0.0},
      {"-3", -3, -3.0},
      {"0.75", 0, 0.75},
      {"1e2", 1, 100.0},
      {" 7", 7, 7.0},
      {"99999999999999999999", INT_MAX, 1e20},
      {"-99999999999999999999", INT_MIN, -1e20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CorvantisOptionValues::ToInteger(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(CorvantisOptionValues::ToReal(c.text), c.real) << c.text;
  }
}

TEST(CorvantisOptionValues, ASeedIsAWholeNumberOfSeconds) {
  // The seed starts at 5 so that a refused text can be seen to leave it alone. LLONG_MAX is taken,
  // and one more is refused.
  std::time_t seed = 5;
  EXPECT_TRUE(CorvantisOptionValues::ParseSeed("0", seed));
  EXPECT_EQ(seed, 0);
  EXPECT_TRUE(CorvantisOptionValues::ParseSeed("9223372036854775807", seed));
  EXPECT_EQ(seed, static_cast<std::time_t>(LLONG_MAX));
  for (const char* refused : {"-1", "1.5", "7x", "", "9223372036854775808"}) {
    seed = 5;
    EXPECT_FALSE(CorvantisOptionValues::ParseSeed(refused, seed)) << refused;
    EXPECT_EQ(seed, 5) << refused;
  }
  EXPECT_FALSE(CorvantisOptionValues::ParseSeed(nullptr, seed));
}

TEST(CorvantisOptionValues, AValueOutOfRangeTakesItsDefaultAfterAWarning) {
  auto prior = [](double v) { return CorvantisOptionValues::CheckedPrior(v); };
  auto width = [](int v) { return CorvantisOptionValues::CheckedWidth(v); };
  auto runs = [](int v) { return CorvantisOptionValues::CheckedRuns(v); };
  auto threshold = [](double v) { return CorvantisOptionValues::CheckedThreshold(v); };

  // The prior must lie strictly inside 0..1: 0.0, 1.0 and NaN all reset to the default.
  EXPECT_EQ(Checked(prior, 0.25), std::make_pair(0.25, std::string()));
  EXPECT_EQ(Checked(prior, 1.0).first, CorvantisOptionValues::kDefaultPrior);
  EXPECT_EQ(Checked(prior, 0.0).second,
            "Warning\n Quenolith: prior should be between 0 and 1 -> reset to default value 0.5\n");
  EXPECT_EQ(Checked(prior, std::nan("")).first, CorvantisOptionValues::kDefaultPrior);

  // The width must exceed 1: 2 passes and 1 resets to 8.
  EXPECT_EQ(Checked(width, 2), std::make_pair(2, std::string()));
  EXPECT_EQ(Checked(width, 1),
            std::make_pair(CorvantisOptionValues::kDefaultWidth,
                           std::string("Warning\n Quenolith: motif length should be greater than 1 "
                                       "=> set to default 8\n")));

  EXPECT_EQ(Checked(runs, 1), std::make_pair(1, std::string()));  // one run is taken
  EXPECT_EQ(Checked(runs, 0).first, CorvantisOptionValues::kDefaultRuns);

  // Both 0.0 and 2.0 pass, so the threshold range includes its ends, and 2.5 resets to 1.0.
  EXPECT_EQ(Checked(threshold, 0.0), std::make_pair(0.0, std::string()));
  EXPECT_EQ(Checked(threshold, 2.0), std::make_pair(2.0, std::string()));
  EXPECT_EQ(Checked(threshold, 2.5),
            std::make_pair(CorvantisOptionValues::kDefaultThreshold,
                           std::string("Warning threshold 2.5 out of range, using default value "
                                       "1.0 instead.\n")));
}

TEST(CorvantisOptionValues, RunsBeyondAnIntegerSaySo) {
  testing::internal::CaptureStderr();
  // In range, the count is returned with nothing printed.
  EXPECT_EQ(CorvantisOptionValues::RunsFromText("12"), 12);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  // Beyond an int, the count clamps to INT_MAX with a warning that quotes the text.
  EXPECT_EQ(CorvantisOptionValues::RunsFromText("99999999999999999999"), INT_MAX);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Warning-- The number of runs 99999999999999999999 is out of range; using "
            "2147483647 runs.\n");
}

TEST(CorvantisOptionValues, StrandZeroIsTheGivenStrandAlone) {
  // Only 0 maps to the plus strand alone. Every other value, negative ones too, gives both
  // strands.
  EXPECT_EQ(CorvantisOptionValues::StrandFromInteger(0), plus_strand);
  EXPECT_EQ(CorvantisOptionValues::StrandFromInteger(1), both);
  EXPECT_EQ(CorvantisOptionValues::StrandFromInteger(-4), both);
}
