/*
 * Checks AlignmentNull, which builds score distributions for runs of a query's standardised
 * columns against a pool of null columns. Each column-pair score is rounded to one of COLUMN_BINS
 * bins. Survival(a,b,K) gives the probability that the binned sum over query columns a to b-1
 * reaches at least K. The first test rebuilds those distributions by brute force; the others pin
 * binning and the edge cases of Survival.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "AlignmentNull.h"
#include "MotifComparer.h"
#include "MotifSupport.h"

namespace {

using corvantis::test::Random;
using corvantis::test::RandomMotif;

TEST(AlignmentNull, SurvivalAgreesWithBruteForceEnumeration) {
  Random random(3);
  std::vector<MotifMatrix> database;
  for (int k = 0; k < 3; ++k) database.push_back(RandomMotif(random, "t", 3, 8, 0.7));
  const MotifMatrix query = RandomMotif(random, "q", 3, 8, 0.7);
  MotifComparer::Columns nullColumns;
  for (const MotifMatrix& m : database) {
    for (const auto& c : MotifComparer::Standardised(m)) {
      nullColumns.push_back(c);
      // The pool holds each database column and the same column with its letters reversed.
      nullColumns.push_back({c[3], c[2], c[1], c[0]});
    }
  }
  const MotifComparer::Columns q = MotifComparer::Standardised(query);
  AlignmentNull null;
  // With 1 as the third argument, runs from one column up get a table, so the one-column run [0,1)
  // is checked too.
  null.Build(q, nullColumns, 1);

  const int bins = AlignmentNull::COLUMN_BINS;
  const double N = static_cast<double>(nullColumns.size());
  struct Item {
    int bin;
    double weight;
  };
  std::vector<std::vector<Item>> items(3);
  for (int i = 0; i < 3; ++i) {
    for (const auto& c : nullColumns) {
      const double s = q[i][0] * c[0] + q[i][1] * c[1] + q[i][2] * c[2] + q[i][3] * c[3];
      const double place = (s + 1.0) * AlignmentNull::BINS_PER_UNIT;
      // Bin = round((s+1)*BINS_PER_UNIT). Each of the N null columns weighs 1/(N+1).
      items[i].push_back({static_cast<int>(std::lround(place)), 1.0 / (N + 1.0)});
    }
    // One pseudo-observation of weight 1/(N+1) is spread evenly over every bin, so each column's
    // weights sum to 1.
    for (int b = 0; b < bins; ++b) items[i].push_back({b, 1.0 / bins / (N + 1.0)});
  }
  // Runs [0,3), [1,3) and [0,1).
  std::map<int, double> three, two, one;
  for (const Item& x : items[0]) {
    one[x.bin] += x.weight;
    for (const Item& y : items[1]) {
      for (const Item& z : items[2]) three[x.bin + y.bin + z.bin] += x.weight * y.weight * z.weight;
    }
  }
  for (const Item& y : items[1]) {
    for (const Item& z : items[2]) two[y.bin + z.bin] += y.weight * z.weight;
  }
  struct Run {
    int a, b;
    const std::map<int, double>* distribution;
  };
  for (const Run& run : {Run{0, 3, &three}, Run{1, 3, &two}, Run{0, 1, &one}}) {
    // K runs one past the largest reachable sum, where the tail must be 0.
    for (int K = 0; K <= (run.b - run.a) * (bins - 1) + 1; ++K) {
      double tail = 0.0;
      for (const auto& entry : *run.distribution) {
        if (entry.first >= K) tail += entry.second;
      }
      EXPECT_NEAR(null.Survival(run.a, run.b, K), tail, 1e-12)
          << "run " << run.a << "-" << run.b << " K " << K;
    }
  }
}

// Scores just past -1 or 1 (rounding in a correlation) stay in the end bins.
TEST(AlignmentNull, BinsRoundToTheNearestFortiethAndClampAtTheEnds) {
  const struct {
    double score;
    int bin;
  } cases[] = {{-1.0, 0},   {-1.5, 0}, {-0.99, 0},   {0.0, 40}, {0.0125, 41},
               {0.012, 40}, {1.0, 80}, {1.0001, 80}, {1.5, 80}, {-0.5, 20}};
  // With 40 bins per unit, 0.0125 maps to (1.0125)*40 = 40.5, rounding to bin 41, while 0.012
  // gives 40.48 and bin 40. Scores outside [-1,1] are held to bins 0 and 80.
  for (const auto& c : cases) EXPECT_EQ(c.bin, AlignmentNull::Bin(c.score)) << c.score;
}

TEST(AlignmentNull, RunsBelowTheMinimumHaveNoTableAndNoSumIsImpossible) {
  Random random(5);
  const MotifComparer::Columns query =
      MotifComparer::Standardised(RandomMotif(random, "q", 4, 10, 0.8));
  const MotifComparer::Columns nullColumns =
      MotifComparer::Standardised(RandomMotif(random, "t", 6, 10, 0.8));
  AlignmentNull null;
  // The minimum run length is 2, so one-column runs get no table.
  null.Build(query, nullColumns, 2);
  const int top = AlignmentNull::COLUMN_BINS - 1;
  for (int K : {1, 40, 80}) EXPECT_EQ(1.0, null.Survival(1, 2, K)) << K;  // one column: no table
  EXPECT_EQ(1.0, null.Survival(0, 2, 0));
  // The even pseudo-observation makes the top sum, 2*top, reachable, so its survival is positive;
  // one above it is impossible.
  EXPECT_GT(null.Survival(0, 2, 2 * top), 0.0);  // the pseudo-observation reaches every bin
  EXPECT_EQ(0.0, null.Survival(0, 2, 2 * top + 1));
  // Survival never rises as K grows.
  for (int K = 1; K <= 4 * top; ++K) {
    EXPECT_LE(null.Survival(0, 4, K), null.Survival(0, 4, K - 1)) << K;
  }
}

}  // namespace
