/*
 * Parses whole strings into numbers, rejecting empty text, trailing characters, overflow and
 * values outside the given bounds. The Leading functions read only a prefix, with no checks.
 */
#include "NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace corvantis {

bool NumberText::ParseInteger(const char* text, long low, long high, long& value) {
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  // "12x" fails on its trailing text, and a number too large for long fails through ERANGE. On
  // failure value is left unchanged.
  if (end == text || *end != '\0' || errno != 0 || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

bool NumberText::ParseInteger(const char* text, int low, int high, int& value) {
  long parsed = 0;
  // Parses as long so the bounds are checked before narrowing to int.
  if (!ParseInteger(text, static_cast<long>(low), static_cast<long>(high), parsed)) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool NumberText::ParseReal(const char* text, double& value) {
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // Also rejects text such as "inf" or "nan", which strtod accepts.
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool NumberText::ParseUnsigned(const char* text, std::uint64_t& value) {
  // strtoull would take a sign, and a minus would wrap around.
  if (*text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno != 0) return false;
  value = parsed;
  return true;
}

// Gives 0 when there are no digits, and for example "12abc" gives 12.
long NumberText::LeadingInteger(const char* text) { return std::strtol(text, nullptr, 10); }

double NumberText::LeadingReal(const char* text) { return std::strtod(text, nullptr); }

}  // namespace corvantis
