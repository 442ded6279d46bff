// Which start positions of one strand may start a site: 1 available, 0 masked.
#ifndef VELUMTRIX_MASKVECTOR_H
#define VELUMTRIX_MASKVECTOR_H

#include <vector>

namespace corvantis {

class MaskVector {
 public:
  explicit MaskVector(int l);
  ~MaskVector() = default;

  void ResetMask();
  // Sets entries start .. start + w - 1, clipped to the mask, to value.
  void UpdateMask(int start, int w, int value);

  std::vector<int>::iterator begin() { return _mask.begin(); }
  std::vector<int>::const_iterator begin() const { return _mask.begin(); }
  // The mask keeps the vector; callers must not release it.
  std::vector<int>* GetMask() { return &_mask; }
  const std::vector<int>* GetMask() const { return &_mask; }

 private:
  std::vector<int> _mask;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MaskVector;

#endif
