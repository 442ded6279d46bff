/*
 * Checks NumberText's strict parsers against its lenient Leading readers. The strict ones accept a
 * text only when all of it is a number inside the given range; otherwise they return false and
 * leave the output untouched. The Leading readers behave like atoi and atof. Each case starts its
 * output at a sentinel, so any write by a refused parse shows up.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "NumberText.h"

namespace {

TEST(NumberText, IntegersAreWholeDecimalTextsInsideTheirRange) {
  const struct {
    const char* text;
    long low, high;
    bool accepted;
    long value;
  } cases[] = {
      {"7", 1, 10, true, 7},
      {"1", 1, 10, true, 1},
      {"10", 1, 10, true, 10},
      {"-3", -5, 5, true, -3},
      {"+4", 0, 5, true, 4},
      {"007", 0, 10, true, 7},
      {"0", 1, 10, false, 0},
      {"11", 1, 10, false, 0},
      {"", 0, 10, false, 0},
      {"5x", 0, 10, false, 0},
      {"5 ", 0, 10, false, 0},
      {"2.0", 0, 10, false, 0},
      {"abc", 0, 10, false, 0},
      {"0x5", 0, 10, false, 0},
      {"99999999999999999999", 0, LONG_MAX, false, 0},
  };
  // Bounds are inclusive: '1' and '10' pass for [1, 10] while '0' and '11' fail. A sign or leading
  // zeros are allowed, but trailing space, fractions, hex and overflow are not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // -99 lies outside every value the table accepts.
    long value = -99;
    EXPECT_EQ(NumberText::ParseInteger(c.text, c.low, c.high, value), c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : -99);  // a refusal leaves the value alone
  }
  int small = 0;
  // These checks pin LARGEST_COUNT at exactly 1000000, and they show that the int overload also
  // refuses a text beyond the int range.
  EXPECT_TRUE(NumberText::ParseInteger("1000000", 1, NumberText::LARGEST_COUNT, small));
  EXPECT_EQ(small, 1000000);
  EXPECT_FALSE(NumberText::ParseInteger("1000001", 1, NumberText::LARGEST_COUNT, small));
  EXPECT_FALSE(NumberText::ParseInteger("3000000000", INT_MIN, INT_MAX, small));
  // small still holds 1000000 from the successful parse, proving that both refusals left it alone.
  EXPECT_EQ(small, 1000000);
}

TEST(NumberText, RealsAreWholeFiniteTexts) {
  const struct {
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {"0.5", true, 0.5},  {"1e-4", true, 1e-4}, {"-2", true, -2.0}, {" 3", true, 3.0},
      {"3 ", false, 0},    {"", false, 0},       {"inf", false, 0},  {"nan", false, 0},
      {"1e999", false, 0}, {"0.5x", false, 0},   {"abc", false, 0},
  };
  // Unlike the integer parser, leading space is accepted (' 3') but trailing space is not. inf,
  // nan and 1e999, which overflows, are refused as not finite.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -99.0;
    EXPECT_EQ(NumberText::ParseReal(c.text, value), c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : -99.0);
  }
}

TEST(NumberText, UnsignedIntegersTakeNoSignAndAllSixtyFourBits) {
  // Starts at 1 so that reading '0' proves a write took place.
  std::uint64_t value = 1;
  EXPECT_TRUE(NumberText::ParseUnsigned("18446744073709551615", value));
  EXPECT_EQ(value, UINT64_MAX);
  EXPECT_TRUE(NumberText::ParseUnsigned("0", value));
  EXPECT_EQ(value, 0u);
  // One more than UINT64_MAX overflows. Any sign, even '+', and any surrounding space is refused.
  for (const char* refused : {"18446744073709551616", "-1", "+1", " 1", "1 ", "", "x1", "1x"}) {
    SCOPED_TRACE(refused);
    value = 5;
    EXPECT_FALSE(NumberText::ParseUnsigned(refused, value));
    EXPECT_EQ(value, 5u);
  }
}

TEST(NumberText, LeadingNumbersReadAsAtoiAndAtofDo) {
  // Nothing is refused here: reading stops at the first non-digit, no digits gives 0, leading
  // space is skipped, and out-of-range values clamp to LONG_MAX or LONG_MIN.
  EXPECT_EQ(NumberText::LeadingInteger("12abc"), 12);
  EXPECT_EQ(NumberText::LeadingInteger("  -7"), -7);
  EXPECT_EQ(NumberText::LeadingInteger("abc"), 0);
  EXPECT_EQ(NumberText::LeadingInteger("99999999999999999999"), LONG_MAX);
  EXPECT_EQ(NumberText::LeadingInteger("-99999999999999999999"), LONG_MIN);
  EXPECT_EQ(NumberText::LeadingReal("0.25x"), 0.25);
  EXPECT_EQ(NumberText::LeadingReal("x"), 0.0);
  EXPECT_EQ(NumberText::LeadingReal("1e3"), 1000.0);
}

}  // namespace
