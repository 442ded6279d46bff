#include "PValueTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PWM.h"

PValueTable::PValueTable(const PWM& motif, const std::array<double, 4>& snf)
    : _resolution(RESOLUTION) {
  const int W = motif.Length();
  const double total = snf[0] + snf[1] + snf[2] + snf[3];
  std::array<double, 4> q;
  for (int a = 0; a < 4; ++a) q[a] = snf[a] / total;

  std::vector<std::array<double, 4>> logOdds(W);
  double range = 0.0;
  for (int j = 0; j < W; ++j) {
    for (int a = 0; a < 4; ++a) logOdds[j][a] = std::log(motif.GetValueAt(j, a)) - std::log(q[a]);
    const auto bounds = std::minmax_element(logOdds[j].begin(), logOdds[j].end());
    range += *bounds.second - *bounds.first;
  }
  // Rounding adds at most one grid point per column.
  const double points = range / _resolution + W + 1;
  if (points > static_cast<double>(MAX_BINS)) _resolution *= std::ceil(points / MAX_BINS);

  std::vector<std::array<long long, 4>> grid(W);
  std::vector<double> current(1, 1.0), next;
  for (int j = 0; j < W; ++j) {
    long long low = 0, high = 0;
    for (int a = 0; a < 4; ++a) {
      grid[j][a] = std::llround(logOdds[j][a] / _resolution);
      low = a == 0 ? grid[j][a] : std::min(low, grid[j][a]);
      high = a == 0 ? grid[j][a] : std::max(high, grid[j][a]);
    }
    _minSum += low;
    next.assign(current.size() + static_cast<std::size_t>(high - low), 0.0);
    for (std::size_t i = 0; i < current.size(); ++i) {
      if (current[i] == 0.0) continue;
      for (int a = 0; a < 4; ++a)
        next[i + static_cast<std::size_t>(grid[j][a] - low)] += current[i] * q[a];
    }
    current.swap(next);
  }
  // Summed from the top, so that the small tail probabilities keep their digits.
  _tail.assign(current.size() + 1, 0.0);
  for (std::size_t i = current.size(); i-- > 0;) _tail[i] = _tail[i + 1] + current[i];
}

long long PValueTable::_Index(double score) const {
  const long long top = static_cast<long long>(_tail.size()) - 1;
  const double scaled = score / _resolution - static_cast<double>(_minSum);
  if (!(scaled > 0.0)) return 0;
  if (scaled >= static_cast<double>(top)) return top;
  return std::min(top, std::llround(scaled));
}

// Rounding can lift the sum of all words a little above 1.
double PValueTable::PValue(double score) const { return std::min(1.0, _tail[_Index(score)]); }

double PValueTable::ScoreFloor(double pValue) const {
  // _tail falls from about 1 to 0: the first index at or below pValue.
  const auto first = std::find_if(_tail.begin(), _tail.end(),
                                  [&](double p) { return std::min(1.0, p) <= pValue; });
  const long long index = first - _tail.begin();
  // Every score qualifies, also those below the lowest order-0 score.
  if (index == 0) return -std::numeric_limits<double>::infinity();
  return (static_cast<double>(_minSum + index) - 1.0) * _resolution;
}
