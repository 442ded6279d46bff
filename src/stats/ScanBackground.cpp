#include "ScanBackground.h"

#include <cmath>
#include <cstddef>

#include "BackgroundModel.h"

namespace corvantis {

namespace {

bool UsableProbability(double p) { return p > 0.0 && std::isfinite(p); }

// The reverse complement of a word of `letters` letters, both read as base-4
// numbers with the first letter most significant.
std::size_t ReverseComplement(std::size_t word, int letters) {
  std::size_t result = 0;
  for (int i = 0; i < letters; ++i) {
    result = (result << 2) | (3 - (word & 3));
    word >>= 2;
  }
  return result;
}

}  // namespace

ScanBackground::ScanBackground(const BackgroundModel& model) : _order(model.GetOrder()) {
  if (_order < 0 || _order > MAX_ORDER) {
    _error = "order " + std::to_string(_order) + " is outside 0 to " + std::to_string(MAX_ORDER);
    return;
  }
  for (int a = 0; a < 4; ++a) {
    _snf[a] = model.GetSnfValueAt(a);
    if (!UsableProbability(_snf[a])) {
      _error = "a single-nucleotide frequency is not above 0";
      return;
    }
    _logSnf[a] = std::log(_snf[a]);
  }
  const std::size_t words = std::size_t(1) << (2 * (_order + 1));
  _logWord.resize(words);
  _transition.resize(words);
  for (std::size_t w = 0; w < words; ++w) {
    // Order 0 reads row 0, as the Markov terms of Corvantis do.
    const double p = model.GetTransitionMatrixValueAt(static_cast<int>(w >> 2), w & 3);
    if (!UsableProbability(p)) {
      _error = "a transition probability is not above 0";
      return;
    }
    _transition[w] = p;
    _logWord[w] = std::log(p);
  }
  // The k letters before a window are drawn from these in the p-value's null.
  const std::size_t contexts = words / 4;
  _contextFrequency.assign(contexts, 1.0);
  if (_order > 0) {
    double total = 0.0;
    for (std::size_t c = 0; c < contexts; ++c) {
      const double f = model.GetOligoFrequencyValueAt(static_cast<int>(c));
      if (!(f >= 0.0) || !std::isfinite(f)) {
        _error = "a word frequency is negative or not a number";
        return;
      }
      _contextFrequency[c] = f;
      total += f;
    }
    if (!(total > 0.0)) {
      _error = "the word frequencies sum to 0";
      return;
    }
  }
  _logWordReverse.resize(words);
  for (std::size_t w = 0; w < words; ++w) {
    _logWordReverse[w] = _logWord[ReverseComplement(w, _order + 1)];
  }
}

}  // namespace corvantis
