// ControlComparison: the p-value and z-score against a brute-force count,
// the options file reader, and the ranking step by p.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ControlComparison.h"

namespace {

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

}  // namespace
