#include "MaskVector.h"

#include <algorithm>
#include <cstdint>

namespace corvantis {

MaskVector::MaskVector(int l) : _mask(static_cast<size_t>(std::max(l, 0)), 1) {}

void MaskVector::ResetMask() { std::fill(_mask.begin(), _mask.end(), 1); }

void MaskVector::UpdateMask(int start, int w, int value) {
  // The end is fixed before the start is clipped, so a run that begins before
  // position 0 is cut short rather than shifted. Wide arithmetic keeps huge
  // counts from overflowing.
  int64_t end = static_cast<int64_t>(start) + w;
  const int64_t first = std::max<int64_t>(start, 0);
  end = std::min<int64_t>(end, static_cast<int64_t>(_mask.size()));
  for (int64_t i = first; i < end; ++i) _mask[static_cast<size_t>(i)] = value;
}

}  // namespace corvantis
