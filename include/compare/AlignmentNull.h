// The null distribution of alignment scores of one query motif: for every
// run of consecutive query columns [a, b), the chance that the summed column
// scores against random target columns reach a given value.
//
// Column scores (Pearson correlations, -1 to 1) are binned to whole numbers
// K = round((s + 1) * BINS_PER_UNIT). A query column's null is the histogram
// of its binned scores against a sample of the target database's own columns,
// with one pseudo-observation spread over all bins so that no score is
// impossible; target columns are taken as independent, so the null of a run
// of columns is the convolution of its columns' histograms, computed exactly
// for every run by dynamic programming.
#ifndef VELUMTRIX_ALIGNMENTNULL_H
#define VELUMTRIX_ALIGNMENTNULL_H

#include <array>
#include <cstddef>
#include <vector>

namespace corvantis {

class AlignmentNull {
 public:
  // Bins of 0.025: at 0.05 a perfect column shared the top bin with many
  // near ones, and shifted copies of a motif were missed (docs/performance.md).
  static constexpr int BINS_PER_UNIT = 40;
  static constexpr int COLUMN_BINS = 2 * BINS_PER_UNIT + 1;

  // The bin of one column score.
  static int Bin(double score);

  // Builds the tables for the query's standardised columns against the null
  // columns, for every run of at least minLength columns.
  void Build(const std::vector<std::array<double, 4>>& query,
             const std::vector<std::array<double, 4>>& nullColumns, int minLength);

  // P(binned score sum of query columns [a, b) >= K); a run shorter than the
  // minimum length given to Build has no table (returns 1).
  double Survival(int a, int b, int K) const {
    const long start = _start[static_cast<std::size_t>(a) * (_width + 1) + b];
    if (start < 0 || K <= 0) return 1.0;
    const int top = (b - a) * (COLUMN_BINS - 1);
    if (K > top) return 0.0;
    return _survival[static_cast<std::size_t>(start) + K];
  }

 private:
  int _width = 0;
  std::vector<long> _start;  // per run (a, b): where its table begins, -1 when none
  std::vector<double> _survival;
  std::vector<double> _columns;         // per query column, COLUMN_BINS probabilities
  std::vector<double> _current, _next;  // convolution buffers, kept between builds
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::AlignmentNull;

#endif
