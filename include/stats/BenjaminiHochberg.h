// q-values by the Benjamini-Hochberg step-up rule over a family of tests
// given as counts of tests per p-value, so that every window a scan tests
// can be counted without being kept.
//
// The q-value of p is min over every tested p' >= p of min(1, m p' / R(p')),
// with m the number of tests and R(p') the number of tests at or below p':
// tied p-values share the larger rank, and q rises with p.
#ifndef VELUMTRIX_BENJAMINIHOCHBERG_H
#define VELUMTRIX_BENJAMINIHOCHBERG_H

#include <cstdint>
#include <utility>
#include <vector>

namespace corvantis {

class BenjaminiHochberg {
 public:
  // Counts `tests` tests of p-value pValue (in (0, 1]).
  void Add(double pValue, std::uint64_t tests);
  // Ends the counting: QValue may be asked from here on.
  void Finish();

  std::uint64_t Tests() const { return _tests; }
  // The q-value of a p-value that was counted; a p-value that was not takes
  // the q-value of the next one above it (1 past the largest).
  double QValue(double pValue) const;

 private:
  std::uint64_t _tests = 0;
  std::vector<std::pair<double, std::uint64_t>> _counts;  // until Finish
  std::vector<double> _pValues;                           // distinct, ascending
  std::vector<double> _qValues;                           // of each
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::BenjaminiHochberg;

#endif
