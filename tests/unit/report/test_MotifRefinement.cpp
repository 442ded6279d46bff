// MotifRefinement: the site p-value against a brute force over every window,
// the sequence p-value, the column rule, and planted motifs that must come
// out at their full width with one site per sequence.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "MotifRefinement.h"

namespace {

std::string Random(std::mt19937& rng, int length) {
  std::string s(length, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

std::string ReverseComplement(const std::string& s) {
  std::string r(s.rbegin(), s.rend());
  for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
  return r;
}

// The tail probability by enumerating all 4^W windows, scored on the grid
// the refinement uses (gridded) or at full precision.
double BruteForce(const std::vector<std::array<double, 4>>& logOdds, const std::array<double, 4>& q,
                  const std::vector<int>& window, bool gridded) {
  const int width = static_cast<int>(logOdds.size());
  double range = 0.0;
  for (const auto& c : logOdds) {
    range += *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end());
  }
  const double step = range / MotifRefinement::GRID_STEPS;
  auto score = [&](const std::vector<int>& w) {
    double s = 0.0;
    long g = 0;
    for (int j = 0; j < width; ++j) {
      const double low = *std::min_element(logOdds[j].begin(), logOdds[j].end());
      s += logOdds[j][w[j]];
      g += std::lround((logOdds[j][w[j]] - low) / step);
    }
    return gridded ? static_cast<double>(g) : s;
  };
  const double threshold = score(window);
  double tail = 0.0;
  std::vector<int> w(width, 0);
  for (long code = 0; code < (1L << (2 * width)); ++code) {
    double p = 1.0;
    for (int j = 0; j < width; ++j) {
      w[j] = static_cast<int>((code >> (2 * j)) & 3);
      p *= q[w[j]];
    }
    if (score(w) >= threshold - (gridded ? 0.0 : 1e-12)) tail += p;
  }
  return tail;
}

TEST(MotifRefinement, SiteProbabilityIsTheExactTailOnTheGrid) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-3.0, 2.0);
  const std::array<double, 4> q = {0.3, 0.2, 0.2, 0.3};
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<std::array<double, 4>> logOdds(6);
    for (auto& c : logOdds) {
      for (double& v : c) v = value(rng);
    }
    std::vector<int> window(6);
    for (int& c : window) c = static_cast<int>(rng() % 4);
    const double pi = MotifRefinement::SiteP(logOdds, q, window);
    EXPECT_NEAR(pi, BruteForce(logOdds, q, window, true), 1e-12) << trial;
    // The grid moves a score by at most half a step per column.
    EXPECT_NEAR(pi, BruteForce(logOdds, q, window, false), 0.02) << trial;
    // Near the top the tail is tiny: it must hold relatively, not only absolutely.
    for (int j = 0; j < 6; ++j) {
      window[j] = static_cast<int>(std::max_element(logOdds[j].begin(), logOdds[j].end()) -
                                   logOdds[j].begin());
    }
    const double top = BruteForce(logOdds, q, window, true);
    EXPECT_NEAR(MotifRefinement::SiteP(logOdds, q, window), top, 1e-12 * top) << trial;
  }
}

TEST(MotifRefinement, WindowsOfEqualScoreCountAsReachingIt) {
  // Every letter scores the same in every column: every window ties.
  const std::vector<std::array<double, 4>> flat(5, {0.5, 0.5, 0.5, 0.5});
  EXPECT_DOUBLE_EQ(MotifRefinement::SiteP(flat, {0.1, 0.2, 0.3, 0.4}, {0, 1, 2, 3, 0}), 1.0);
  // The best window alone: its own probability.
  const std::vector<std::array<double, 4>> one(2, {1.0, -1.0, -1.0, -1.0});
  EXPECT_NEAR(MotifRefinement::SiteP(one, {0.25, 0.25, 0.25, 0.25}, {0, 0}), 1.0 / 16, 1e-15);
}

TEST(MotifRefinement, SequenceProbabilityCountsBothStrandsOfEveryWindow) {
  EXPECT_NEAR(MotifRefinement::SequenceP(0.001, 100, 10), 1.0 - std::pow(0.999, 182), 1e-12);
  EXPECT_NEAR(MotifRefinement::SequenceP(1e-12, 1000, 20), 1962e-12, 1e-15);
  EXPECT_DOUBLE_EQ(MotifRefinement::SequenceP(0.5, 5, 10), 1.0);  // no window
  EXPECT_DOUBLE_EQ(MotifRefinement::SequenceP(1.0, 100, 10), 1.0);
}

TEST(MotifRefinement, ColumnsStayWhenTheirInformationIsSignificant) {
  const std::array<double, 4> b = {0.25, 0.25, 0.25, 0.25};
  EXPECT_NEAR(MotifRefinement::KeepBits(10), 7.814727903251178 / (20 * std::log(2.0)), 1e-12);
  EXPECT_TRUE(std::isinf(MotifRefinement::KeepBits(0)));
  // (10 + 0.125) / 10.5 and 0.125 / 10.5 against 0.25 each.
  const double f = 10.125 / 10.5;
  const double g = 0.125 / 10.5;
  EXPECT_NEAR(MotifRefinement::ColumnBits({10, 0, 0, 0}, b),
              f * std::log2(f / 0.25) + 3 * g * std::log2(g / 0.25), 1e-12);
  EXPECT_GT(MotifRefinement::ColumnBits({10, 0, 0, 0}, b), MotifRefinement::KeepBits(10));
  EXPECT_LT(MotifRefinement::ColumnBits({3, 2, 3, 2}, b), MotifRefinement::KeepBits(10));
}

TEST(MotifRefinement, RootComesFromTheMotifIdentifier) {
  const struct {
    const char* id;
    const char* root;
  } cases[] = {{"block_seqA_3", "seqA"}, {"block_a_b_12", "a_b"}, {"block__1", ""},
               {"block_x_", ""},         {"run_x_1", ""},         {"block_x_1a", ""}};
  for (const auto& c : cases) EXPECT_EQ(MotifRefinement::RootOf(c.id), c.root) << c.id;
}

// The refinement without further sites or the symmetric cut.
const MotifRefinement::Rules kStepsOneToFive = MotifRefinement::Rules::ForOrthologs();

struct Planted {
  RefinementData data;
  std::vector<int> at;       // 0-based forward start of the copy, -1 for none
  std::vector<char> strand;  // of the copy
};

// n random sequences of the given length; the first (s1, the root) and every
// sequence but the last hold a copy of motif, on alternating strands.
Planted Plant(const std::string& motif, int n, int length, unsigned seed) {
  std::mt19937 rng(seed);
  Planted p;
  for (int i = 0; i < n; ++i) {
    std::string s = Random(rng, length);
    int at = -1;
    char strand = i % 2 ? '-' : '+';
    if (i + 1 < n) {
      at = 20 + static_cast<int>(rng() % (length - 40 - motif.size()));
      s.replace(at, motif.size(), strand == '+' ? motif : ReverseComplement(motif));
    }
    p.data.Add("s" + std::to_string(i + 1), s);
    p.at.push_back(at);
    p.strand.push_back(strand);
  }
  return p;
}

// An 8-wide window of each copy of motif (width wide) as the run's sites.
ReportedRun RunInside(const Planted& p, int width, int offset) {
  ReportedRun run;
  run.id = "block_s1_1";
  for (int i = 0; i < p.data.Size(); ++i) {
    if (p.at[i] < 0) continue;
    ReportedSite s;
    s.sequence = p.data.ID(i);
    s.first = p.at[i] + 1 + (p.strand[i] == '+' ? offset : width - 8 - offset);
    s.last = s.first + 7;
    s.strand = p.strand[i];
    s.score = 10.0;
    s.text = std::string(8, 'A');
    run.sites.push_back(s);
  }
  return run;
}

// A run as Corvantis reports one: an 8-wide window inside each copy of a
// 16-wide motif, and the root's copy a second time on its other strand.
ReportedRun PartialRun(const Planted& p, int offset) {
  ReportedRun run = RunInside(p, 16, offset);
  ReportedSite other = run.sites.front();
  other.strand = '-';
  other.score = 0.5;
  run.sites.insert(run.sites.begin() + 1, other);
  return run;
}

TEST(MotifRefinement, PlantedMotifComesOutWholeWithOneSitePerSequence) {
  const std::string motif = "TGACGTCAGGTTACCA";  // 16 wide
  for (unsigned seed : {1u, 2u, 3u}) {
    const Planted p = Plant(motif, 8, 400, seed);
    const RefinedMotif r = MotifRefinement::Refine(PartialRun(p, 4), "s1", p.data, kStepsOneToFive);
    EXPECT_TRUE(r.trimmed);
    EXPECT_GE(r.Width(), 14) << seed;
    EXPECT_LE(r.Width(), 22) << seed;       // a few chance columns may join at the edges
    ASSERT_EQ(r.sites.size(), 7u) << seed;  // the last sequence has no copy
    ASSERT_EQ(r.sequenceP.size(), 8u);
    EXPECT_GE(r.sequenceP[7], MotifRefinement::KEEP_P);
    double t = 0.0;
    for (double pi : r.sequenceP) t -= std::log(pi);
    EXPECT_DOUBLE_EQ(r.T, t);
    EXPECT_EQ(r.sites[0].site.sequence, "s1");
    EXPECT_EQ(r.sites[0].site.strand, '+');  // the root reads on the motif's + strand
    for (std::size_t k = 0; k < r.sites.size(); ++k) {
      const ReportedSite& s = r.sites[k].site;
      const int i = p.data.IndexOf(s.sequence);
      EXPECT_LE(s.first - 1, p.at[i] + 2) << seed << ' ' << s.sequence;
      EXPECT_GE(s.last, p.at[i] + 16 - 2) << seed << ' ' << s.sequence;
      EXPECT_EQ(s.strand, p.strand[i]) << seed << ' ' << s.sequence;
      EXPECT_LT(r.sites[k].sequenceP, MotifRefinement::KEEP_P);
      EXPECT_EQ(static_cast<int>(s.text.size()), r.Width());
    }
    EXPECT_EQ(r.matrix.sites, 7);
    EXPECT_EQ(r.matrix.id, "block_s1_1");
  }
}

TEST(MotifRefinement, RootOnTheMinusStrandTurnsTheMotifAround) {
  const std::string motif = "TGACGTCAGGTTACCA";
  Planted p = Plant(ReverseComplement(motif), 6, 300, 9);
  ReportedRun run = PartialRun(p, 4);
  for (ReportedSite& s : run.sites) s.strand = s.strand == '+' ? '-' : '+';  // the root's on '-'
  const RefinedMotif r = MotifRefinement::Refine(run, "s1", p.data, kStepsOneToFive);
  ASSERT_FALSE(r.sites.empty());
  EXPECT_EQ(r.sites[0].site.sequence, "s1");
  EXPECT_EQ(r.sites[0].site.strand, '+');
}

TEST(MotifRefinement, NoSignificantColumnKeepsTheRunsSites) {
  // Two random sequences: the widened columns carry nothing.
  std::mt19937 rng(3);
  RefinementData data;
  data.Add("a", Random(rng, 200));
  data.Add("b", Random(rng, 200));
  ReportedRun run;
  run.id = "block_a_1";
  for (const char* id : {"a", "b"}) {
    ReportedSite s;
    s.sequence = id;
    s.first = 50;
    s.last = 57;
    s.text = "AAAAAAAA";
    run.sites.push_back(s);
  }
  const RefinedMotif r = MotifRefinement::Refine(run, "a", data, MotifRefinement::Rules());
  EXPECT_FALSE(r.trimmed);
  EXPECT_EQ(r.Width(), 8);
  ASSERT_GE(r.sites.size(), 1u);
  EXPECT_EQ(r.sites[0].site.sequence, "a");  // the root always keeps a site
  EXPECT_LE(r.passes, MotifRefinement::MAX_PASSES);
}

// Every sequence but the last holds the motif; sequences 1 and 3 (0-based)
// hold a second copy 2 bases after the first ends, and sequence 5 a third
// one far away. The run reports the first copies only.
TEST(MotifRefinement, FurtherSitesOfASequenceJoinTheMatrixNotT) {
  const std::string motif = "TGACGTCAGGTTACCA";
  Planted p = Plant(motif, 8, 400, 4);
  RefinementData doubled;
  std::mt19937 rng(11);
  std::vector<int> second(8, -1);
  for (int i = 0; i < p.data.Size(); ++i) {
    std::string s(p.data.Length(i), 'N');
    for (int k = 0; k < p.data.Length(i); ++k) s[k] = "ACGTN"[p.data.Forward(i)[k]];
    if (i == 1 || i == 3) second[i] = p.at[i] + 16 + 2;
    if (i == 5) second[i] = p.at[i] > 200 ? 20 : 360;
    if (second[i] >= 0) s.replace(second[i], motif.size(), motif);
    doubled.Add(p.data.ID(i), s);
  }
  const ReportedRun run = PartialRun(p, 4);
  const RefinedMotif one = MotifRefinement::Refine(run, "s1", doubled, kStepsOneToFive);
  const RefinedMotif more = MotifRefinement::Refine(run, "s1", doubled, MotifRefinement::Rules());
  EXPECT_DOUBLE_EQ(more.T, one.T);
  EXPECT_EQ(more.sequenceP, one.sequenceP);
  ASSERT_EQ(one.sites.size(), 7u);
  ASSERT_EQ(more.sites.size(), 10u);
  EXPECT_EQ(more.Sequences(), 7);
  EXPECT_EQ(more.matrix.sites, 10);
  for (int i : {1, 3, 5}) {
    int found = 0;
    for (const RefinedSite& r : more.sites) {
      if (r.site.sequence != doubled.ID(i)) continue;
      found += r.site.first - 1 <= second[i] + 2 && r.site.last >= second[i] + 16 - 2;
      EXPECT_EQ(r.site.last - r.site.first + 1, more.Width());
    }
    EXPECT_EQ(found, 1) << doubled.ID(i);
  }
  for (std::size_t k = 1; k < more.sites.size(); ++k) {
    const ReportedSite& a = more.sites[k - 1].site;
    const ReportedSite& b = more.sites[k].site;
    if (a.sequence != b.sequence) continue;
    EXPECT_LT(a.first, b.first);  // by position within a sequence
    EXPECT_LE(a.last - b.first + 1, MotifRefinement::MAX_OVERLAP);
  }
  // The matrix counts every site: its first column's counts are the sites' letters.
  std::array<int, 4> column = {0, 0, 0, 0};
  for (const RefinedSite& r : more.sites) ++column[std::string("ACGT").find(r.site.text[0])];
  const std::vector<std::array<int, 4>> counts = more.matrix.Counts();
  EXPECT_EQ(counts[0], column);
}

// Two copies of a 12-wide box 2 bases apart in every sequence but the last:
// one site per sequence refines the array, the box cut the box, and every
// copy comes back as a site.
TEST(MotifRefinement, AnArrayIsRefinedAsItsBox) {
  const std::string box = "TTGACAGCTAGC";
  const Planted p = Plant(box + "GA" + box, 8, 400, 6);
  const ReportedRun run = RunInside(p, 26, 9);
  const RefinedMotif array = MotifRefinement::Refine(run, "s1", p.data, kStepsOneToFive);
  const RefinedMotif boxes = MotifRefinement::Refine(run, "s1", p.data, MotifRefinement::Rules());
  EXPECT_GE(array.Width(), 24);
  EXPECT_GE(boxes.Width(), 10);
  EXPECT_LE(boxes.Width(), 14);
  EXPECT_EQ(boxes.sites.size(), 14u);
  EXPECT_EQ(boxes.Sequences(), 7);
  for (const RefinedSite& r : boxes.sites) {
    const int i = p.data.IndexOf(r.site.sequence);
    const int copy = r.site.first - 1 - p.at[i] < 7 ? 0 : 14;  // forward start of its box
    EXPECT_LE(r.site.first - 1, p.at[i] + copy + 1) << r.site.sequence;
    EXPECT_GE(r.site.last, p.at[i] + copy + 12 - 1) << r.site.sequence;
  }
}

// A palindrome of 16 with 3 conserved bases beside it on one side only: the
// trim keeps the flank, the symmetric cut takes it off again.
TEST(MotifRefinement, SymmetricCutCentresAPalindrome) {
  const std::string motif = "GCATGTGAAATATTTCACA";  // flank GCA, then 16 symmetric
  const Planted p = Plant(motif, 10, 300, 5);
  const ReportedRun run = RunInside(p, 19, 6);
  MotifRefinement::Rules symmetric = kStepsOneToFive;
  const RefinedMotif plain = MotifRefinement::Refine(run, "s1", p.data, symmetric);
  symmetric.symmetricTrim = true;
  const RefinedMotif cut = MotifRefinement::Refine(run, "s1", p.data, symmetric);
  EXPECT_GE(plain.Width(), 19) << plain.sites[0].site.text;
  EXPECT_EQ(cut.Width(), 16) << cut.sites[0].site.text;
  ASSERT_FALSE(cut.sites.empty());
  const ReportedSite& root = cut.sites[0].site;
  EXPECT_EQ(root.first - 1, p.at[0] + 3);
  EXPECT_EQ(root.text.substr(0, 5), "TGTGA");
}

}  // namespace
