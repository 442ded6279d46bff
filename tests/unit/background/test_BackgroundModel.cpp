/*
 * Checks BackgroundModel, built from caller arrays: a four-column transition table given as row
 * pointers, one oligo frequency per row, and four snf values. The row count is four to the order,
 * with order 0 also giving four rows. Every getter returns -1.0 for an index outside its table
 * without printing. A negative or too-large order prints an error and leaves an empty model of
 * order -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackgroundModel.h"

namespace {

// Tables of a model of the given order with values that tell rows apart.
struct Tables {
  // Distinct values tell rows apart. Transition cell (i,j) is 0.01*(4i+j), so (2,3) is 0.11, and
  // oligo[i] is 1/(i+2), so oligo[2] is 0.25.
  explicit Tables(int rows) : transition(rows), oligo(rows), snf{0.1, 0.2, 0.3, 0.4} {
    for (int i = 0; i < rows; ++i) {
      oligo[i] = 1.0 / (i + 2);
      for (int j = 0; j < 4; ++j) transition[i][j] = 0.01 * (4 * i + j);
    }
    // The model takes an array of row pointers. The transition vector must not grow after this, or
    // these pointers would dangle.
    for (auto& row : transition) pointers.push_back(row.data());
  }
  std::vector<std::array<double, 4>> transition;
  std::vector<const double*> pointers;
  std::vector<double> oligo;
  double snf[4];
};

TEST(BackgroundModel, RowCountIsFourToTheOrderAndFourForOrderZero) {
  const struct {
    int order;
    int rows;
  } cases[] = {{0, 4}, {1, 4}, {2, 16}, {3, 64}};
  for (const auto& c : cases) {
    Tables t(c.rows);
    BackgroundModel model(c.order, t.pointers.data(), t.oligo.data(), t.snf);
    EXPECT_EQ(c.order, model.GetOrder());
    EXPECT_EQ(c.rows, model.NumberOfRows());
    EXPECT_EQ(t.oligo[c.rows - 1], model.GetOligoFrequencyValueAt(c.rows - 1));
    // An index equal to the row count is the first one out of range.
    EXPECT_EQ(-1.0, model.GetOligoFrequencyValueAt(c.rows));
    EXPECT_EQ(t.transition[c.rows - 1][3], model.GetTransitionMatrixValueAt(c.rows - 1, 3));
    EXPECT_EQ(-1.0, model.GetTransitionMatrixValueAt(c.rows, 0));
  }
}

TEST(BackgroundModel, HoldsExactlyTheValuesGiven) {
  Tables t(64);
  BackgroundModel model(3, t.pointers.data(), t.oligo.data(), t.snf);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(t.oligo[i], model.GetOligoFrequencyValueAt(i));
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(t.transition[i][j], model.GetTransitionMatrixValueAt(i, j));
  }
  for (int j = 0; j < 4; ++j) EXPECT_EQ(t.snf[j], model.GetSnfValueAt(j));
  EXPECT_EQ(model.GetSNF()[3], 0.4);
  EXPECT_EQ(nullptr, model.GetOrganism());
  EXPECT_EQ(nullptr, model.GetFileName());
}

TEST(BackgroundModel, IndexesOutOfRangeGiveMinusOneSilently) {
  Tables t(16);
  BackgroundModel model(2, t.pointers.data(), t.oligo.data(), t.snf);
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1.0, model.GetSnfValueAt(-1));
  EXPECT_EQ(-1.0, model.GetSnfValueAt(4));
  EXPECT_EQ(0.4, model.GetSnfValueAt(3));
  EXPECT_EQ(-1.0, model.GetTransitionMatrixValueAt(16, 0));
  EXPECT_EQ(-1.0, model.GetTransitionMatrixValueAt(0, 4));
  EXPECT_EQ(-1.0, model.GetTransitionMatrixValueAt(-1, 0));
  EXPECT_EQ(-1.0, model.GetTransitionMatrixValueAt(0, -1));
  EXPECT_EQ(-1.0, model.GetOligoFrequencyValueAt(-1));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(BackgroundModel, CopiesTheCallersArrays) {
  Tables t(4);
  BackgroundModel model(1, t.pointers.data(), t.oligo.data(), t.snf);
  t.snf[0] = 9.0;
  t.oligo[0] = 9.0;
  t.transition[0][0] = 9.0;
  // These are the values from before the caller's arrays changed: snf[0] 0.1, oligo[0] 1/2,
  // transition[0][0] 0.
  EXPECT_EQ(0.1, model.GetSnfValueAt(0));
  EXPECT_EQ(0.5, model.GetOligoFrequencyValueAt(0));
  EXPECT_EQ(0.0, model.GetTransitionMatrixValueAt(0, 0));
}

TEST(BackgroundModel, NegativeOrderGivesAnEmptyModelAndAMessage) {
  Tables t(4);
  testing::internal::CaptureStderr();
  BackgroundModel model(-2, t.pointers.data(), t.oligo.data(), t.snf);
  EXPECT_EQ("--Error-- BackgroundModel::BackgroundModel -> order should be greater than 0\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(-1, model.GetOrder());
  EXPECT_EQ(0, model.NumberOfRows());
  EXPECT_EQ(nullptr, model.GetSNF());
  for (int i = -1; i <= 4; ++i) {
    EXPECT_EQ(-1.0, model.GetSnfValueAt(i));
    EXPECT_EQ(-1.0, model.GetOligoFrequencyValueAt(i));
    EXPECT_EQ(-1.0, model.GetTransitionMatrixValueAt(i, 0));
  }
}

TEST(BackgroundModel, OrderTooLargeToIndexGivesAnEmptyModel) {
  testing::internal::CaptureStderr();
  // Null arrays are passed because a too-large order is rejected before any array is read.
  BackgroundModel model(16, nullptr, nullptr, nullptr);
  EXPECT_EQ("--Error-- BackgroundModel::BackgroundModel -> order 16 is too large\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(-1, model.GetOrder());
  EXPECT_EQ(0, model.NumberOfRows());
}

TEST(BackgroundModel, OwnsOrganismAndFileName) {
  Tables t(4);
  BackgroundModel model(0, t.pointers.data(), t.oligo.data(), t.snf);
  // SetOrganism returns the model itself. The model takes the heap string, and a second call
  // replaces the first.
  EXPECT_EQ(&model, model.SetOrganism(new std::string("yeast")));
  EXPECT_EQ(&model, model.SetOrganism(new std::string("fly")));
  EXPECT_EQ("fly", *model.GetOrganism());
  model.SetFileName(new std::string("chr1.fa"));
  EXPECT_EQ("chr1.fa", *model.GetFileName());
}

}  // namespace
