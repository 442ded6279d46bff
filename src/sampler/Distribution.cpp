#include "Distribution.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace corvantis {

Distribution::Distribution(const ScoreVector* pArray) : _normalized(false), _hasDist(false) {
  if (pArray == nullptr || pArray->empty()) {
    _ReportEmptyInput();
    return;
  }
  // One allocation for the whole copy: a distribution is built per sequence
  // for every draw of start positions.
  _dist.assign(pArray->begin(), pArray->end());
  _hasDist = true;
  _NormalizeOrRelease();
}

Distribution::Distribution(const std::vector<int>* pArray) : _normalized(false), _hasDist(false) {
  if (pArray == nullptr || pArray->empty()) {
    _ReportEmptyInput();
    return;
  }
  _dist.reserve(pArray->size());
  for (int weight : *pArray) _dist.push_back(static_cast<double>(weight));
  _hasDist = true;
  _NormalizeOrRelease();
}

int Distribution::TakeSample() {
  if (!_hasDist) {
    std::cerr << "--Warning-- Distribution::TakeSample(): Trying to sample from empty "
                 "distribution -> return -1.\n";
    return -1;
  }
  const double u = _rn.GetUniform();
  double running = 0.0;
  int lastPositive = -1;
  const int n = static_cast<int>(_dist.size());
  for (int i = 0; i < n; ++i) {
    running += _dist[i];
    // Only an index with a positive weight can be drawn; the test matters when
    // u is exactly 0.0 and the leading weights are 0 (masked positions).
    if (!(_dist[i] > 0.0)) continue;
    if (running >= u) return i;
    lastPositive = i;
  }
  // Rounding (or NaN weights) kept the running sum below u: fall back on the
  // last index that can be drawn at all.
  return lastPositive;
}

int Distribution::SelectMax() const {
  if (!_hasDist) return -1;
  int best = 0;
  const int n = static_cast<int>(_dist.size());
  for (int i = 1; i < n; ++i) {
    if (_dist[i] > _dist[best]) best = i;
  }
  return best;
}

Distribution* Distribution::ApplyMask(int start, int length) {
  if (!_hasDist) return nullptr;
  const int64_t size = static_cast<int64_t>(_dist.size());
  // A run that begins before 0 is shifted to 0 with its full length.
  const int64_t first = std::max(start, 0);
  if (first >= size) return this;
  const int64_t end = std::min(first + length, size);
  for (int64_t i = first; i < end; ++i) _dist[static_cast<size_t>(i)] = 0.0;
  _normalized = _Normalize();
  if (!_normalized) {
    std::cerr << "--Warning-- Distribution::ApplyMask(): all position set to 0 -> reset "
                 "dsitribution to NULL.\n";
    _Release();
  }
  return this;
}

bool Distribution::_Normalize() {
  if (!_hasDist) {
    std::cerr << "--Warning-- Distribution::_Normalize(): _dist is NULL.\n";
    return false;
  }
  double sum = 0.0;
  for (double weight : _dist) sum += weight;
  if (sum == 0.0) return false;
  for (double& weight : _dist) weight /= sum;
  return true;
}

void Distribution::_NormalizeOrRelease() {
  _normalized = _Normalize();
  if (!_normalized) {
    std::cerr << "--Error-- Distribution(): Problems normalizing distribution -> reset to NULL.\n";
    _Release();
  }
}

void Distribution::_ReportEmptyInput() {
  std::cerr << "--Error-- Distribution(): length of vector should be greater than 0.\n";
}

void Distribution::_Release() {
  _hasDist = false;
  _normalized = false;
  std::vector<double>().swap(_dist);
}

}  // namespace corvantis
