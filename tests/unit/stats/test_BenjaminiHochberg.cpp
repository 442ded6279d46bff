#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BenjaminiHochberg.h"

namespace {

// The textbook rule on the expanded list of p-values: sort, q_i = min over
// j >= i of m p_j / j, capped at 1.
std::vector<double> BruteForce(std::vector<double> p) {
  std::sort(p.begin(), p.end());
  const double m = static_cast<double>(p.size());
  std::vector<double> q(p.size());
  double running = 1.0;
  for (std::size_t i = p.size(); i-- > 0;) {
    running = std::min(running, m * p[i] / static_cast<double>(i + 1));
    q[i] = running;
  }
  return q;
}

TEST(BenjaminiHochberg, CountsOfTiedPValuesGiveTheRuleOnTheExpandedList) {
  std::mt19937 gen(4);
  std::uniform_int_distribution<int> count(0, 4);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  BenjaminiHochberg counted;
  std::vector<double> expanded;
  for (int i = 0; i < 300; ++i) {
    // Few distinct values, many ties, some tiny p-values.
    const double p = i % 10 == 0 ? 1e-6 * (1 + i % 3) : std::round(uniform(gen) * 50) / 50 + 1e-3;
    const int n = count(gen);
    counted.Add(p, static_cast<std::uint64_t>(n));
    expanded.insert(expanded.end(), n, p);
  }
  counted.Finish();
  EXPECT_EQ(counted.Tests(), expanded.size());
  std::vector<double> sorted = expanded;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<double> q = BruteForce(expanded);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // Tied p-values share the q-value of the last of them.
    std::size_t last = i;
    while (last + 1 < sorted.size() && sorted[last + 1] == sorted[i]) ++last;
    EXPECT_DOUBLE_EQ(counted.QValue(sorted[i]), q[last]) << sorted[i];
  }
}

TEST(BenjaminiHochberg, RisesWithThePValueAndStaysAtMostOne) {
  BenjaminiHochberg bh;
  bh.Add(0.5, 10);
  bh.Add(0.01, 1);
  bh.Add(1.0, 5);
  bh.Finish();
  EXPECT_DOUBLE_EQ(bh.QValue(0.01), 16 * 0.01 / 1);
  EXPECT_DOUBLE_EQ(bh.QValue(0.5), std::min(1.0, 16 * 0.5 / 11));
  EXPECT_DOUBLE_EQ(bh.QValue(1.0), 1.0);
  EXPECT_DOUBLE_EQ(bh.QValue(2.0), 1.0);  // past every p-value counted
}

}  // namespace
