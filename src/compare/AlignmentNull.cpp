/*
 * Gives, for one query motif, the chance that a run of its columns reaches at least a given sum of
 * binned correlations against random target columns. Each query column gets a distribution over
 * bins from the null columns. Runs of columns are then convolved into distributions of summed
 * bins, which are stored as survival tables found through _start.
 */
#include "AlignmentNull.h"

#include <algorithm>
#include <cmath>

namespace corvantis {

int AlignmentNull::Bin(double score) {
  // Rounds to the nearest bin: a score of -1 lands in bin 0, and anything past the top is clipped
  // to COLUMN_BINS - 1.
  const double place = (score + 1.0) * BINS_PER_UNIT + 0.5;
  // Truncation is the floor for the non-negative places a correlation gives.
  const int bin = place > 0.0 ? static_cast<int>(place) : 0;
  return bin < COLUMN_BINS ? bin : COLUMN_BINS - 1;
}

void AlignmentNull::Build(const std::vector<std::array<double, 4>>& query,
                          const std::vector<std::array<double, 4>>& nullColumns, int minLength) {
  _width = static_cast<int>(query.size());
  const int W = _width;
  minLength = std::max(1, minLength);

  _columns.assign(static_cast<std::size_t>(W) * COLUMN_BINS, 0.0);
  const double total = static_cast<double>(nullColumns.size()) + 1.0;
  const double spread = 1.0 / COLUMN_BINS / total;
  for (int i = 0; i < W; ++i) {
    double* column = &_columns[static_cast<std::size_t>(i) * COLUMN_BINS];
    const std::array<double, 4>& q = query[i];
    for (const std::array<double, 4>& t : nullColumns) {
      column[Bin(q[0] * t[0] + q[1] * t[1] + q[2] * t[2] + q[3] * t[3])] += 1.0;
    }
    // The +1 in total and the spread act as a pseudocount: each column sums to one and no bin is
    // zero. With 9 null columns the counts give 0.9 and the spread adds 0.1.
    for (int k = 0; k < COLUMN_BINS; ++k) column[k] = column[k] / total + spread;
  }

  _start.assign(static_cast<std::size_t>(W + 1) * (W + 1), -1);
  std::size_t size = 0;
  for (int a = 0; a < W; ++a) {
    for (int b = a + minLength; b <= W; ++b) {
      _start[static_cast<std::size_t>(a) * (W + 1) + b] = static_cast<long>(size);
      // n columns sum to at most n * (COLUMN_BINS - 1), so the table holds that many entries plus
      // one; runs shorter than minLength keep -1.
      size += static_cast<std::size_t>(b - a) * (COLUMN_BINS - 1) + 1;
    }
  }
  _survival.assign(size, 0.0);

  for (int a = 0; a < W; ++a) {
    if (a + minLength > W) break;
    _current.assign(_columns.begin() + static_cast<long>(a) * COLUMN_BINS,
                    _columns.begin() + static_cast<long>(a + 1) * COLUMN_BINS);
    for (int b = a + 1; b <= W; ++b) {
      if (b > a + 1) {
        // Adds column b - 1 to the run's distribution.
        const double* column = &_columns[static_cast<std::size_t>(b - 1) * COLUMN_BINS];
        _next.assign(_current.size() + COLUMN_BINS - 1, 0.0);
        for (std::size_t s = 0; s < _current.size(); ++s) {
          const double weight = _current[s];
          double* out = &_next[s];
          for (int k = 0; k < COLUMN_BINS; ++k) out[k] += weight * column[k];
        }
        _current.swap(_next);
      }
      const long start = _start[static_cast<std::size_t>(a) * (W + 1) + b];
      if (start < 0) continue;
      double* table = &_survival[static_cast<std::size_t>(start)];
      double tail = 0.0;
      // table[s] is the chance that the summed bins reach at least s, added up from the top; min
      // keeps rounding from passing 1.
      for (std::size_t s = _current.size(); s-- > 0;) {
        tail += _current[s];
        table[s] = std::min(1.0, tail);
      }
    }
  }
}

}  // namespace corvantis
