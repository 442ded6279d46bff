#include "CorvantisOptionValues.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include "NumberText.h"

namespace corvantis {

// A --seed value: a whole number of seconds from 0 up; false for anything else.
bool CorvantisOptionValues::ParseSeed(const char* text, std::time_t& seed) {
  std::uint64_t value = 0;
  if (text == nullptr || !NumberText::ParseUnsigned(text, value) || value > LLONG_MAX) return false;
  seed = static_cast<std::time_t>(value);
  return true;
}

void CorvantisOptionValues::WarnBadSeed(const char* text) {
  std::cerr << "Warning\n Quenolith: seed " << text
            << " should be a whole number of seconds from 0 to 9223372036854775807 => using the "
               "clock"
            << '\n';
}

// atoi without its undefined behaviour: no number reads as 0, a numeric
// prefix counts, values beyond int saturate.
int CorvantisOptionValues::ToInteger(const char* text) {
  return static_cast<int>(std::clamp<long>(NumberText::LeadingInteger(text), INT_MIN, INT_MAX));
}

// atof: no number reads as 0, a numeric prefix counts.
double CorvantisOptionValues::ToReal(const char* text) { return NumberText::LeadingReal(text); }

// The comparisons are written as acceptance tests so that NaN is refused too.
double CorvantisOptionValues::CheckedPrior(double value) {
  if (value > 0.0 && value < 1.0) return value;
  std::cerr << "Warning\n Quenolith: prior should be between 0 and 1 -> reset to default value 0.5"
            << '\n';
  return CorvantisOptionValues::kDefaultPrior;
}

int CorvantisOptionValues::CheckedWidth(int value) {
  if (value > 1) return value;
  std::cerr << "Warning\n Quenolith: motif length should be greater than 1 => set to default 8"
            << '\n';
  return CorvantisOptionValues::kDefaultWidth;
}

// Accepts a single run although the message asks for more than one.
int CorvantisOptionValues::CheckedRuns(int value) {
  if (value > 0) return value;
  std::cerr << "Warning\n Quenolith: number of runs should be greater than 1. Default = 100."
            << '\n';
  return CorvantisOptionValues::kDefaultRuns;
}

int CorvantisOptionValues::RunsFromText(const char* text) {
  const int runs = CheckedRuns(ToInteger(text));
  // strtol saturates at the ends of long, which lie beyond int.
  const long value = NumberText::LeadingInteger(text);
  if (value < INT_MIN || value > INT_MAX) {
    std::cerr << "--Warning-- The number of runs " << text << " is out of range; using " << runs
              << " runs." << '\n';
  }
  return runs;
}

double CorvantisOptionValues::CheckedThreshold(double value) {
  if (value >= 0.0 && value <= CorvantisOptionValues::kMaxThreshold) return value;
  std::cerr << "Warning threshold " << value << " out of range, using default value 1.0 instead."
            << '\n';
  return CorvantisOptionValues::kDefaultThreshold;
}

strand_modes CorvantisOptionValues::StrandFromInteger(int value) {
  return value == 0 ? plus_strand : both;
}

}  // namespace corvantis
