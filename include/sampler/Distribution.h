// A discrete distribution over indices 0..n-1 built from non-negative weights:
// random draws, the index of the largest weight, and masking of index runs.
#ifndef VELUMTRIX_DISTRIBUTION_H
#define VELUMTRIX_DISTRIBUTION_H

#include <vector>

#include "RandomNumber.h"
#include "velumtrix.h"

namespace corvantis {

class Distribution {
 public:
  // The weights are copied; an empty vector or a zero sum gives an empty
  // distribution (with a message). Test IsNormalized() before drawing.
  explicit Distribution(const ScoreVector* pArray);
  explicit Distribution(const std::vector<int>* pArray);
  ~Distribution() = default;

  Distribution(const Distribution&) = delete;
  Distribution& operator=(const Distribution&) = delete;

  bool IsNormalized() const { return _normalized; }
  // A random index of positive weight, drawn in proportion to the weights
  // (one uniform value), or -1 when no weight can be drawn.
  int TakeSample();
  // The lowest index of the largest weight, or -1 when empty.
  int SelectMax() const;
  // Zeroes `length` entries from `start` and renormalises; null when empty.
  Distribution* ApplyMask(int start, int length);
  // The current weights, or null when empty; the distribution keeps them.
  const std::vector<double>* GetDistribution() const { return _hasDist ? &_dist : nullptr; }

 private:
  bool _Normalize();
  // Normalises a fresh copy; an unusable one is reported and released.
  void _NormalizeOrRelease();
  void _ReportEmptyInput();
  // Drops the weights: the distribution becomes empty.
  void _Release();

  bool _normalized;
  bool _hasDist;  // false: the distribution is empty ("null")
  std::vector<double> _dist;
  RandomNumber _rn;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::Distribution;

#endif
