/*
 * Turns p-values, each counted for a number of tests, into Benjamini–Hochberg q-values. Add
 * gathers (p, count) pairs, Finish sorts them and builds a q-value for each distinct p, and QValue
 * looks one up; Finish must come after the last Add and before any QValue.
 */
#include "BenjaminiHochberg.h"

#include <algorithm>

namespace corvantis {

void BenjaminiHochberg::Add(double pValue, std::uint64_t tests) {
  // Counts of zero are dropped, so every stored p adds at least 1 to the rank below.
  if (tests == 0) return;
  _counts.emplace_back(pValue, tests);
  _tests += tests;
}

void BenjaminiHochberg::Finish() {
  std::sort(_counts.begin(), _counts.end());
  _pValues.clear();
  _qValues.clear();
  const double m = static_cast<double>(_tests);
  std::uint64_t rank = 0;  // tests at or below the current p-value
  for (std::size_t i = 0; i < _counts.size();) {
    const double p = _counts[i].first;
    // Ties are merged into one entry; rank counts all tests at or below p. With m = 10, p = 0.01
    // and rank 2, q = 10 · 0.01 / 2 = 0.05.
    for (; i < _counts.size() && _counts[i].first == p; ++i) rank += _counts[i].second;
    _pValues.push_back(p);
    _qValues.push_back(std::min(1.0, m * p / static_cast<double>(rank)));
  }
  // A running minimum from the largest p down makes q never fall as p rises.
  for (std::size_t i = _qValues.size(); i-- > 1;) {
    _qValues[i - 1] = std::min(_qValues[i - 1], _qValues[i]);
  }
  _counts.clear();
  _counts.shrink_to_fit();
}

double BenjaminiHochberg::QValue(double pValue) const {
  // The first stored p at or above pValue; a p between two stored values takes the larger one's q,
  // and a p above them all gets 1.0.
  const auto found = std::lower_bound(_pValues.begin(), _pValues.end(), pValue);
  if (found == _pValues.end()) return 1.0;
  return _qValues[static_cast<std::size_t>(found - _pValues.begin())];
}

}  // namespace corvantis
