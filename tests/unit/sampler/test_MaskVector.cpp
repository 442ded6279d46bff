/*
 * Checks MaskVector: it holds one int per position, all 1 at first. UpdateMask(start, w, value)
 * writes value over positions start to start + w - 1, clipped to the vector. ResetMask sets every
 * entry back to 1. GetMask returns the same vector on every call, and begin() walks that vector.
 * Cases cover runs that reach past either end, zero or negative widths, extreme int values and
 * empty or negative lengths.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "MaskVector.h"

namespace {

// A mask of `length` ones with entries first .. last set to 0.
std::vector<int> Expected(int length, int first, int last) {
  // Positions first to last are set to 0. If first is greater than last, nothing is masked.
  std::vector<int> mask(length, 1);
  for (int i = first; i <= last; ++i) mask[i] = 0;
  return mask;
}

}  // namespace

TEST(MaskVector, StartsWithEveryPositionAvailable) {
  MaskVector mask(10);
  EXPECT_EQ(*mask.GetMask(), std::vector<int>(10, 1));
  EXPECT_EQ(mask.begin(), mask.GetMask()->begin());
}

TEST(MaskVector, UpdateMaskClipsTheRunToTheMask) {
  struct Case {
    int start;
    int w;
    int first;  // entries first .. last end up masked
    int last;
  };
  // Example: start 8 with width 4 would cover 8 to 11, but only 8 and 9 exist on length 10. In the
  // rows with INT_MAX widths, the run's end must come out right even where start plus width would
  // leave the int range.
  const Case cases[] = {
      {8, 4, 8, 9},
      {-2, 5, 0, 2},  // a run before 0 is cut short, not shifted
      {12, 3, 0, -1},
      {-5, 3, 0, -1},
      {3, 0, 0, -1},
      {3, -2, 0, -1},
      {0, 10, 0, 9},
      {7, INT_MAX, 7, 9},
      {INT_MIN, INT_MAX, 0, -1},  // ends at -1
      {INT_MAX, INT_MAX, 0, -1},
  };
  for (const Case& c : cases) {
    MaskVector mask(10);
    mask.UpdateMask(c.start, c.w, 0);
    EXPECT_EQ(*mask.GetMask(), Expected(10, c.first, c.last)) << c.start << ", " << c.w;
  }
}

TEST(MaskVector, TailMaskingForAMotifWidth) {
  // Length 12, width 4: starts 9 to 11 cannot hold a whole site.
  const int length = 12;
  const int width = 4;
  MaskVector engine(length);
  // Both calls mask 9 to 11. Width - 1 letters from start 9 reach exactly 11, and width letters
  // reach 12, which is clipped off.
  engine.UpdateMask(length - width + 1, width - 1, 0);
  EXPECT_EQ(*engine.GetMask(), Expected(length, 9, 11));

  MaskVector computation(length);
  computation.UpdateMask(length - width + 1, width, 0);
  EXPECT_EQ(*computation.GetMask(), Expected(length, 9, 11));
}

TEST(MaskVector, ResetMakesEveryPositionAvailableAgain) {
  MaskVector mask(10);
  mask.UpdateMask(2, 3, 0);
  mask.UpdateMask(8, 5, 0);
  // Position 0 receives 7, not 0. The final vector shows the value written is whatever is passed.
  mask.UpdateMask(0, 1, 7);  // values are stored as given
  EXPECT_EQ(*mask.GetMask(), (std::vector<int>{7, 1, 0, 0, 0, 1, 1, 1, 0, 0}));
  mask.ResetMask();
  EXPECT_EQ(*mask.GetMask(), std::vector<int>(10, 1));
}

TEST(MaskVector, UpdatesWriteThroughToTheSharedVector) {
  MaskVector mask(5);
  const std::vector<int>* shared = mask.GetMask();
  mask.UpdateMask(1, 2, 0);
  // The pointer stays the same after an update, so earlier holders of it see the change.
  EXPECT_EQ(mask.GetMask(), shared);
  EXPECT_EQ(*shared, (std::vector<int>{1, 0, 0, 1, 1}));
  EXPECT_EQ(*(mask.begin() + 1), 0);
}

TEST(MaskVector, EmptyMasksStayEmpty) {
  // Lengths of zero and below give an empty mask. Updates and reset never add entries to it.
  for (int length : {0, -3}) {
    MaskVector mask(length);
    mask.UpdateMask(0, 5, 0);
    mask.UpdateMask(-2, 4, 0);
    mask.ResetMask();
    EXPECT_TRUE(mask.GetMask()->empty()) << length;
  }
}
