// The distribution of a motif's log-odds score over random words drawn from an
// order-0 background, computed exactly by dynamic programming on a grid.
//
// Each matrix term ln(p / q) is rounded to a multiple of the resolution
// (RESOLUTION nats, coarser only when the score range would need more than
// MAX_BINS grid points); the distribution of the rounded sum over all 4^W
// words is then exact. A score is placed on the nearest grid point, so a
// p-value can differ from the one of the unrounded scores only for words whose
// scores lie within W x resolution / 2 of each other.
#ifndef VELUMTRIX_PVALUETABLE_H
#define VELUMTRIX_PVALUETABLE_H

#include <array>
#include <cstddef>
#include <vector>

class PWM;

class PValueTable {
 public:
  static constexpr double RESOLUTION = 0.001;
  static constexpr std::size_t MAX_BINS = std::size_t(1) << 22;

  // `snf`: the background's single-nucleotide frequencies, all above 0;
  // they are normalised to sum to 1.
  PValueTable(const PWM& motif, const std::array<double, 4>& snf);

  // P(score of a random word >= score), under the order-0 background.
  double PValue(double score) const;
  // A score below which no p-value is at or below `pValue`: a cheap first test.
  double ScoreFloor(double pValue) const;
  double Resolution() const { return _resolution; }

 private:
  long long _Index(double score) const;  // grid point, relative to the lowest

  double _resolution;
  long long _minSum = 0;      // lowest grid point, in resolution units
  std::vector<double> _tail;  // _tail[i] = P(grid score >= _minSum + i); one past the top is 0
};

#endif
