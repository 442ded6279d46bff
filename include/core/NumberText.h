// How the programs read the numbers on their command lines, in one place.
//
// The strict readers take the whole text and nothing else: no blank, sign
// or letter before or after the number, no value out of range, no overflow.
// They leave `value` as it was when they refuse. The lenient readers read as
// atoi and atof do (a numeric prefix counts, text that is no number reads as
// 0), without their undefined behaviour on overflow.
#ifndef VELUMTRIX_NUMBERTEXT_H
#define VELUMTRIX_NUMBERTEXT_H

#include <cstdint>

namespace corvantis {

class NumberText {
 public:
  // The bound of options that take a count with no bound of their own.
  static constexpr int LARGEST_COUNT = 1000000;

  // A decimal integer from low to high.
  static bool ParseInteger(const char* text, long low, long high, long& value);
  static bool ParseInteger(const char* text, int low, int high, int& value);
  // A finite real number.
  static bool ParseReal(const char* text, double& value);
  // A decimal integer from 0 to 18446744073709551615, without a sign.
  static bool ParseUnsigned(const char* text, std::uint64_t& value);

  // strtol's reading: a numeric prefix, else 0; saturates at the ends of long.
  static long LeadingInteger(const char* text);
  // strtod's reading: a numeric prefix, else 0.
  static double LeadingReal(const char* text);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::NumberText;

#endif
