#include "PValueTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PWM.h"
#include "ScanBackground.h"

namespace {

std::int32_t OnGrid(double value, double resolution) {
  return static_cast<std::int32_t>(std::llround(value / resolution));
}

}  // namespace

PValueTable::PValueTable(const PWM& motif, const ScanBackground& background)
    : _width(motif.Length()),
      _order(background.Order()),
      _nullOrder(background.Order() <= MAX_EXACT_ORDER ? background.Order() : 0),
      _resolution(RESOLUTION) {
  const int W = _width;
  std::vector<double> logMotif(static_cast<std::size_t>(W) * 4);
  for (int j = 0; j < W; ++j)
    for (int a = 0; a < 4; ++a) logMotif[j * 4 + a] = std::log(motif.GetValueAt(j, a));

  // The span of the null's scores sets the grid: one point per resolution
  // unit, and rounding adds at most one point per term.
  const std::size_t words = std::size_t(1) << (2 * (_order + 1));
  const double* logWord = background.LogWord();
  double nullLow = 0.0, nullHigh = 0.0;  // of the background terms the null uses
  if (FellBack()) {
    const auto bounds = std::minmax_element(background.LogSnf().begin(), background.LogSnf().end());
    nullLow = *bounds.first;
    nullHigh = *bounds.second;
  } else {
    const auto bounds = std::minmax_element(logWord, logWord + words);
    nullLow = *bounds.first;
    nullHigh = *bounds.second;
  }
  double span = 0.0;
  for (int j = 0; j < W; ++j) {
    const auto bounds = std::minmax_element(&logMotif[j * 4], &logMotif[j * 4] + 4);
    span += (*bounds.second - *bounds.first) + (nullHigh - nullLow);
  }
  const double contexts = static_cast<double>(std::size_t(1) << (2 * _nullOrder));
  const double cells = (span / _resolution + 2.0 * W + 1.0) * contexts;
  if (cells > static_cast<double>(MAX_CELLS)) _resolution *= std::ceil(cells / MAX_CELLS);

  _motifTerms.resize(logMotif.size());
  for (std::size_t i = 0; i < logMotif.size(); ++i)
    _motifTerms[i] = OnGrid(logMotif[i], _resolution);
  _wordTerms.resize(words);
  _wordTermsReverse.resize(words);
  for (std::size_t w = 0; w < words; ++w) {
    _wordTerms[w] = OnGrid(logWord[w], _resolution);
    _wordTermsReverse[w] = OnGrid(background.LogWordReverse()[w], _resolution);
  }
  for (int a = 0; a < 4; ++a) _snfTerms[a] = OnGrid(background.LogSnf()[a], _resolution);
  _Distribute(background);
}

// Dynamic programming over (grid score, the last k letters), column by
// column; the k letters before the window start from the model's k-letter
// word frequencies.
void PValueTable::_Distribute(const ScanBackground& background) {
  const int W = _width;
  const int k = _nullOrder;
  const std::size_t C = std::size_t(1) << (2 * k);  // contexts

  // The null's probabilities and background terms, by context and letter.
  std::vector<double> start(C), transition(C * 4);
  std::vector<std::int32_t> backgroundTerm(C * 4);
  if (FellBack()) {
    const std::array<double, 4>& snf = background.Snf();
    const double total = snf[0] + snf[1] + snf[2] + snf[3];
    start[0] = 1.0;
    for (int a = 0; a < 4; ++a) {
      transition[a] = snf[a] / total;
      backgroundTerm[a] = _snfTerms[a];
    }
  } else {
    double total = 0.0;
    for (std::size_t c = 0; c < C; ++c) total += background.ContextFrequency(c);
    for (std::size_t c = 0; c < C; ++c) {
      start[c] = background.ContextFrequency(c) / total;
      double row = 0.0;
      for (int a = 0; a < 4; ++a) row += background.Transition(c * 4 + a);
      for (int a = 0; a < 4; ++a) {
        transition[c * 4 + a] = background.Transition(c * 4 + a) / row;
        backgroundTerm[c * 4 + a] = _wordTerms[c * 4 + a];
      }
    }
  }

  std::vector<std::int32_t> low(W), high(W);
  std::int64_t bins = 1;
  for (int j = 0; j < W; ++j) {
    for (std::size_t w = 0; w < C * 4; ++w) {
      const std::int32_t term = _motifTerms[j * 4 + (w & 3)] - backgroundTerm[w];
      low[j] = w == 0 ? term : std::min(low[j], term);
      high[j] = w == 0 ? term : std::max(high[j], term);
    }
    _minScore += low[j];
    bins += high[j] - low[j];
  }

  const std::size_t B = static_cast<std::size_t>(bins);
  std::vector<double> current(C * B, 0.0), next(C * B, 0.0);
  for (std::size_t c = 0; c < C; ++c) current[c * B] = start[c];
  std::size_t used = 1;  // grid points reached so far
  for (int j = 0; j < W; ++j) {
    const std::size_t reach = used + static_cast<std::size_t>(high[j] - low[j]);
    for (std::size_t c = 0; c < C; ++c) std::fill_n(&next[c * B], reach, 0.0);
    for (std::size_t c = 0; c < C; ++c) {
      const double* from = &current[c * B];
      for (int a = 0; a < 4; ++a) {
        const std::size_t w = c * 4 + a;
        const double p = transition[w];
        if (p == 0.0) continue;
        const std::size_t shift =
            static_cast<std::size_t>(_motifTerms[j * 4 + a] - backgroundTerm[w] - low[j]);
        double* to = &next[(w % C) * B + shift];
        for (std::size_t i = 0; i < used; ++i) to[i] += from[i] * p;
      }
    }
    current.swap(next);
    used = reach;
  }
  // Summed from the top, so that the small tail probabilities keep their digits.
  _tail.assign(B, 0.0);
  double sum = 0.0;
  for (std::size_t i = B; i-- > 0;) {
    for (std::size_t c = 0; c < C; ++c) sum += current[c * B + i];
    _tail[i] = sum;
  }
}

double PValueTable::PValueAt(std::int64_t score) const {
  const std::int64_t top = static_cast<std::int64_t>(_tail.size()) - 1;
  const std::int64_t i = std::min(top, std::max<std::int64_t>(0, score - _minScore));
  // Rounding can lift the sum a little above 1; a tail too small for a
  // double is still not 0.
  return std::max(std::numeric_limits<double>::min(), std::min(1.0, _tail[i]));
}

std::int64_t PValueTable::ScoreFloor(double pValue) const {
  // The p-values fall with the score: the first grid score at or below pValue.
  std::int64_t first = 0, last = static_cast<std::int64_t>(_tail.size());
  while (first < last) {
    const std::int64_t middle = first + (last - first) / 2;
    if (PValueAt(_minScore + middle) <= pValue) {
      last = middle;
    } else {
      first = middle + 1;
    }
  }
  // Scores off the table take the p-value of its nearest end.
  if (first == 0) return std::numeric_limits<std::int64_t>::min();
  if (first == static_cast<std::int64_t>(_tail.size()))
    return std::numeric_limits<std::int64_t>::max();
  return _minScore + first;
}
