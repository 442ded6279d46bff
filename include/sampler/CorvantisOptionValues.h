// How Corvantis reads the values of its options: numbers as far as they go
// (text that is no number reads as 0), and each value out of range replaced
// by its default after the program's own warning on standard error.
#ifndef VELUMTRIX_CORVANTISOPTIONVALUES_H
#define VELUMTRIX_CORVANTISOPTIONVALUES_H

#include <ctime>

#include "velumtrix.h"

namespace corvantis {

class CorvantisOptionValues {
 public:
  // Defaults of the tunable settings; the warnings quote them literally.
  static constexpr double kDefaultPrior = 0.5;
  static constexpr double kDefaultThreshold = 1.0;
  static constexpr double kMaxThreshold = 2.0;
  static constexpr int kDefaultWidth = 8;
  static constexpr int kDefaultRuns = 100;

  // A --seed value: a whole number of seconds from 0 up; false for anything else.
  static bool ParseSeed(const char* text, std::time_t& seed);
  static void WarnBadSeed(const char* text);
  // atoi without its undefined behaviour: no number reads as 0, a numeric
  // prefix counts, values beyond int saturate.
  static int ToInteger(const char* text);
  // atof: no number reads as 0, a numeric prefix counts.
  static double ToReal(const char* text);
  // -p strictly between 0 and 1, -w above 1, -r above 0, -t from 0 to 2.
  static double CheckedPrior(double value);
  static int CheckedWidth(int value);
  static int CheckedRuns(int value);
  // -r as given: CheckedRuns(ToInteger(text)), and a "--Warning-- " line
  // when the number lies beyond int and was saturated.
  static int RunsFromText(const char* text);
  static double CheckedThreshold(double value);
  // -s: 0 one strand, any other value both.
  static strand_modes StrandFromInteger(int value);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CorvantisOptionValues;

#endif
