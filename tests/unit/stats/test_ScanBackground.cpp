/*
 * Checks that ScanBackground refuses a model with a zero transition and that its log tables match
 * the model. LogWord is indexed by a word of order + 1 letters at two bits each: w >> 2 picks the
 * transition row and w & 3 the column. LogWordReverse equals LogWord at the reverse-complement
 * index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "BackgroundModel.h"
#include "ModelSupport.h"
#include "ScanBackground.h"

namespace {

using corvantis::test::RandomModel;

TEST(ScanBackground, RefusesAModelWithAZeroTransition) {
  const auto model = RandomModel(1, 5, {0.25, 0.25, 0.25, 0.25}, 6);
  ScanBackground background(*model);
  EXPECT_FALSE(background.IsValid());
  // The expected error shows that this model, built with the extra argument 6, holds a transition
  // that is not above 0.
  EXPECT_EQ(background.Error(), "a transition probability is not above 0");
}

// The minus strand's term of a word's first letter is the plus strand's term
// of the reverse complement word's last letter, read letter by letter.
TEST(ScanBackground, TermsOfBothStrandsAreTheModelsTransitions) {
  for (int order : {0, 1, 2}) {
    const auto model = RandomModel(order, 11 + order, {0.1, 0.2, 0.3, 0.4});
    const ScanBackground background(*model);
    ASSERT_TRUE(background.IsValid()) << background.Error();
    const int letters = order + 1;
    for (std::size_t w = 0; w < (std::size_t(1) << (2 * letters)); ++w) {
      EXPECT_EQ(background.LogWord()[w],
                std::log(model->GetTransitionMatrixValueAt(static_cast<int>(w >> 2), w & 3)));
      std::size_t reverse = 0;
      // The loop reads w from its last letter and turns each code into 3 minus it. For order 1 and
      // w = 1 (letters 0, 1), it gives (3 - 1, 3 - 0), so reverse = 2 * 4 + 3 = 11.
      for (int i = 0; i < letters; ++i) reverse = (reverse << 2) | (3 - ((w >> (2 * i)) & 3));
      EXPECT_EQ(background.LogWordReverse()[w], background.LogWord()[reverse]);
    }
    for (int a = 0; a < 4; ++a)
      EXPECT_EQ(background.LogSnf()[a], std::log(model->GetSnfValueAt(a)));
  }
}

}  // namespace
