// ControlComparison: the p-value and z-score against a brute-force count,
// the options file reader, and the ranking step by p.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ControlComparison.h"

namespace {

// A control holding one run and the given best log-likelihood.
ControlComparison::RunFile Control(double bestLL) {
  ControlComparison::RunFile c;
  c.runs = 1;
  c.bestLL = bestLL;
  return c;
}

TEST(ControlComparison, PValueCountsControlsAtOrAboveAndZScoreUsesNMinusOne) {
  std::vector<ControlComparison::RunFile> controls = {Control(3.0), Control(7.5), Control(-2.0),
                                                      Control(7.5), ControlComparison::RunFile()};
  const double values[] = {3.0, 7.5, -2.0, 7.5};
  // For ll = 7.5 two values reach it, so p = 3 / 6; the mean is 4.0, the squares sum to 61.5, the
  // sample variance is 61.5 / 3 = 20.5, and z = 3.5 / sqrt(20.5), about 0.77.
  for (double ll : {-5.0, -2.0, 0.0, 3.0, 7.4, 7.5, 100.0}) {
    int atLeast = 0;
    for (double v : values) atLeast += v >= ll;
    EXPECT_DOUBLE_EQ(ControlComparison::PValue(ll, controls), (1.0 + atLeast) / 6.0) << ll;
    const double mean = (3.0 + 7.5 - 2.0 + 7.5) / 4.0;
    double squares = 0.0;
    for (double v : values) squares += (v - mean) * (v - mean);
    double z = 0.0;
    ASSERT_TRUE(ControlComparison::ZScore(ll, controls, z));
    EXPECT_NEAR(z, (ll - mean) / std::sqrt(squares / 3.0), 1e-12) << ll;
  }
}

TEST(ControlComparison, OptionsFileNeedsWidthAndStrand) {
  struct Case {
    std::string text;
    std::string error;  // empty: read
  };
  const std::vector<Case> cases = {
      {"# from corvantis-controls\r\nwidth 12\r\n\r\nstrand 0\r\nruns 20\n", ""},
      {"strand 1\nwidth 8", ""},
      {"width 1\nstrand 1\n", "o line 1: the width should be a whole number from 2 up, not '1'"},
      {"width 8 9\nstrand 1\n", "o line 1: expected a key and one value"},
      {"width 8\n", "o line 1: no strand line"},
      {"", "o line 1: no width line"},
      {"width " + std::string(5000, '8') + "\n", "o line 1: line too long"},
      {std::string(2000, '\n'), "o line 1001: too many lines for an options file"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    ControlComparison::RunFile f;
    std::string error;
    const bool read = ControlComparison::ReadOptions(in, "o", f, error);
    EXPECT_EQ(read, c.error.empty()) << c.text.substr(0, 40);
    EXPECT_EQ(error, c.error);
    // hasOptions is set exactly when the read succeeds.
    EXPECT_EQ(f.hasOptions, read);
  }
  std::istringstream in("# from corvantis-controls\nwidth 12\nstrand 0\n");
  ControlComparison::RunFile f;
  std::string error;
  ASSERT_TRUE(ControlComparison::ReadOptions(in, "o", f, error));
  EXPECT_EQ(f.width, 12);
  EXPECT_EQ(f.strand, 0);
}

// The settings file of a complete Corvantis run (--settings) reads where an
// options file does, whatever its paths hold.
TEST(ControlComparison, ReadsTheSettingsFileOfACorvantisRun) {
  // Keys beyond width and strand, with values holding spaces, are accepted here, while a width
  // with two values is refused.
  std::istringstream in(
      "# settings of a complete Corvantis run\nwidth 10\nstrand 1\nruns 100\nprior 0.5\n"
      "threshold 1\nseed 42\nfasta my data/seqs.fa\nlist my data/bg.list\nroot hsa\n"
      "gff out dir/real.gff\nmatrix -\n");
  ControlComparison::RunFile f;
  std::string error;
  ASSERT_TRUE(ControlComparison::ReadOptions(in, "real.settings", f, error)) << error;
  EXPECT_EQ(f.width, 10);
  EXPECT_EQ(f.strand, 1);
}

TEST(ControlComparison, RankByPValueKeepsTheScoreOrderWithinEqualP) {
  // Groups start in score order (rank i + 1) with one member each; ordering by p while keeping
  // equal p in place gives 1 and 3 at 0.05, then 0 and 4 at 0.5, then 2, and ranks are renumbered
  // 1 to 5.
  std::vector<MotifGroup> groups(5);
  const double p[] = {0.5, 0.05, 1.0, 0.05, 0.5};
  for (int i = 0; i < 5; ++i) {
    groups[i].members = {i};
    groups[i].rank = i + 1;
    groups[i].pValue = p[i];
  }
  ControlComparison::RankByPValue(groups);
  std::vector<int> order;
  for (const MotifGroup& g : groups) order.push_back(g.Representative());
  EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 4, 2}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(groups[i].rank, i + 1);
}

// The Gumbel log-likelihood of the values, for the brute-force check.
double GumbelLogLikelihood(const std::vector<double>& x, double location, double scale) {
  double sum = 0.0;
  for (double v : x) {
    const double z = (v - location) / scale;
    sum += -std::log(scale) - z - std::exp(-z);
  }
  return sum;
}

TEST(ControlComparison, GumbelFitMaximisesTheLikelihood) {
  const std::vector<double> maxima = {12.1, 14.3, 13.0, 19.8, 12.9, 15.5, 13.7, 16.2, 14.0, 13.3};
  double location = 0.0;
  double scale = 0.0;
  ASSERT_TRUE(ControlComparison::FitGumbel(maxima, location, scale));
  const double best = GumbelLogLikelihood(maxima, location, scale);
  // No point of a fine grid around the fit does better.
  for (double dl = -0.5; dl <= 0.5; dl += 0.01) {
    for (double ds = -0.5; ds <= 0.5; ds += 0.01) {
      // A scale of zero or below has no density and is skipped.
      if (scale + ds <= 0.0) continue;
      // The 1e-9 allows for rounding at the fitted point itself.
      EXPECT_LE(GumbelLogLikelihood(maxima, location + dl, scale + ds), best + 1e-9);
    }
  }
  // At x = location, z = 0 and the upper tail 1 - exp(-exp(-z)) is 1 - exp(-1), about 0.632.
  EXPECT_NEAR(ControlComparison::GumbelP(location, location, scale), 1.0 - std::exp(-1.0), 1e-12);
  EXPECT_LT(ControlComparison::GumbelP(40.0, location, scale), 1e-4);
  EXPECT_GT(ControlComparison::GumbelP(40.0, location, scale), 0.0);
  // Nothing to fit.
  EXPECT_FALSE(ControlComparison::FitGumbel({3.0}, location, scale));
  // Three equal values have no spread, so no scale can be fitted.
  EXPECT_FALSE(ControlComparison::FitGumbel({3.0, 3.0, 3.0}, location, scale));
}

TEST(ControlComparison, RefinedGroupsAreComparedOnT) {
  std::vector<MotifGroup> groups(2);
  groups[0].refined = RefinedMotif();
  groups[0].refined->T = 20.0;
  const std::vector<double> maxima = {10.0, 21.0, 12.0, 15.0};
  ControlComparison::CompareRefined(groups, maxima);
  // One of the four maxima, 21, reaches T = 20, so p = (1 + 1) / (4 + 1) = 0.4.
  EXPECT_DOUBLE_EQ(*groups[0].pValue, 2.0 / 5.0);
  EXPECT_EQ(ControlComparison::EmpiricalP(21.0, maxima), 2.0 / 5.0);  // ties reach it
  ASSERT_TRUE(groups[0].zScore.has_value());
  EXPECT_FALSE(groups[1].pValue.has_value());  // not refined: untouched
  // Four controls are too few for a Gumbel tail; ten give it.
  EXPECT_FALSE(groups[0].pGumbel.has_value());
  std::vector<double> ten = maxima;
  ten.insert(ten.end(), {11.0, 13.0, 14.0, 9.0, 16.0, 12.5});
  ControlComparison::CompareRefined(groups, ten);
  double location = 0.0;
  double scale = 0.0;
  ASSERT_TRUE(ControlComparison::FitGumbel(ten, location, scale));
  ASSERT_TRUE(groups[0].pGumbel.has_value());
  EXPECT_EQ(*groups[0].pGumbel, ControlComparison::GumbelP(20.0, location, scale));
  ten.pop_back();
  // With nine controls FitControls refuses what FitGumbel can still fit, so it demands more
  // controls than FitGumbel's own checks.
  EXPECT_FALSE(ControlComparison::FitControls(ten, location, scale));
  EXPECT_TRUE(ControlComparison::FitGumbel(ten, location, scale));
}

}  // namespace
