#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AlignmentNull.h"
#include "MotifComparer.h"

namespace {

// A small generator of its own, so that the motifs do not depend on the
// standard library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : _state(seed * 2654435761u + 1) {}
  double Uniform() {
    _state ^= _state << 13;
    _state ^= _state >> 7;
    _state ^= _state << 17;
    return static_cast<double>(_state >> 11) / 9007199254740992.0;
  }
  int Below(int n) { return static_cast<int>(Uniform() * n); }

 private:
  std::uint64_t _state;
};

// A motif made of `sites` sites around a random consensus, each letter kept
// with probability `conservation`.
MotifMatrix RandomMotif(Random& random, const std::string& id, int width, int sites,
                        double conservation) {
  MotifMatrix m;
  m.id = id;
  for (int i = 0; i < width; ++i) {
    const int consensus = random.Below(4);
    std::array<double, 4> row = {0.0, 0.0, 0.0, 0.0};
    for (int s = 0; s < sites; ++s) {
      row[random.Uniform() < conservation ? consensus : random.Below(4)] += 1.0 / sites;
    }
    m.rows.push_back(row);
  }
  return m;
}

std::vector<MotifMatrix> RandomDatabase(int count, std::uint64_t seed) {
  Random random(seed);
  std::vector<MotifMatrix> motifs;
  for (int k = 0; k < count; ++k) {
    motifs.push_back(RandomMotif(random, "random" + std::to_string(k), 8 + random.Below(13),
                                 10 + random.Below(21), 0.6));
  }
  return motifs;
}

// Random motifs as a random matrix is usually drawn: every position uniform
// on the simplex of probabilities (Dirichlet with all parameters 1).
std::vector<MotifMatrix> DirichletDatabase(int count, std::uint64_t seed) {
  Random random(seed);
  std::vector<MotifMatrix> motifs;
  for (int k = 0; k < count; ++k) {
    MotifMatrix m;
    m.id = "random" + std::to_string(k);
    const int width = 8 + random.Below(13);
    for (int i = 0; i < width; ++i) {
      std::array<double, 4> row;
      double total = 0.0;
      for (double& v : row) total += (v = -std::log(1.0 - random.Uniform()));
      for (double& v : row) v /= total;
      m.rows.push_back(row);
    }
    motifs.push_back(m);
  }
  return motifs;
}

const CompareMatch* Find(const std::vector<CompareMatch>& matches, int target) {
  for (const CompareMatch& m : matches) {
    if (m.target == target) return &m;
  }
  return nullptr;
}

TEST(MotifComparer, FindsReverseComplementAndShiftedCopyAmongFiveHundredRandomMotifs) {
  Random random(7);
  const MotifMatrix query = RandomMotif(random, "query", 14, 20, 0.8);
  // Motifs made of sites are the harder database: their columns peak like the
  // query's, so a perfect column is less rare among them.
  for (bool sampled : {false, true}) {
    SCOPED_TRACE(sampled ? "random motifs made of sites" : "random matrices");
    std::vector<MotifMatrix> targets =
        sampled ? RandomDatabase(500, 11) : DirichletDatabase(500, 11);
    MotifMatrix reverse = query.ReverseComplement();
    reverse.id = "reverse";
    MotifMatrix shifted;  // the query's columns 3 to 13, two random columns before them
    shifted.id = "shifted";
    MotifMatrix flank = RandomMotif(random, "flank", 2, 20, 0.6);
    shifted.rows = flank.rows;
    shifted.rows.insert(shifted.rows.end(), query.rows.begin() + 3, query.rows.end());
    targets.insert(targets.begin() + 100, reverse);
    targets.insert(targets.begin() + 300, shifted);

    for (bool prefilter : {true, false}) {
      SCOPED_TRACE(prefilter ? "with the prefilter" : "every pair");
      MotifComparer::Options options;
      options.prefilter = prefilter;
      const MotifComparer comparer(targets, options);
      MotifComparer::Workspace workspace;
      const std::vector<CompareMatch> matches = comparer.Compare(query, workspace);
      const CompareMatch* r = Find(matches, 100);
      ASSERT_NE(r, nullptr);
      EXPECT_LT(r->E, 0.01);
      EXPECT_TRUE(r->reverse);
      EXPECT_EQ(r->offset, 0);
      EXPECT_EQ(r->overlap, 14);
      EXPECT_NEAR(r->score, 14.0, 1e-9);
      const CompareMatch* s = Find(matches, 300);
      ASSERT_NE(s, nullptr);
      EXPECT_LT(s->E, 0.01);
      EXPECT_FALSE(s->reverse);
      // The target's first column faces query column 1: the alignment holds the
      // eleven shared columns and the two new ones.
      EXPECT_EQ(s->offset, 1);
      EXPECT_EQ(s->overlap, 13);
      // The two copies are the best two matches, and nothing random comes close.
      ASSERT_GE(matches.size(), 2u);
      EXPECT_TRUE((matches[0].target == 100 && matches[1].target == 300) ||
                  (matches[0].target == 300 && matches[1].target == 100));
      if (matches.size() > 2) {
        EXPECT_GT(matches[2].E, 0.01);
      }
      // E is p times the number of targets; q are BH values, monotone in p.
      for (std::size_t k = 0; k < matches.size(); ++k) {
        EXPECT_DOUBLE_EQ(matches[k].E, matches[k].p * targets.size());
        EXPECT_GE(matches[k].q, matches[k].p);
        if (k > 0) {
          EXPECT_GE(matches[k].p, matches[k - 1].p);
          EXPECT_GE(matches[k].q, matches[k - 1].q);
        }
      }
    }
  }
}

TEST(AlignmentNull, SurvivalAgreesWithBruteForceEnumeration) {
  Random random(3);
  std::vector<MotifMatrix> database;
  for (int k = 0; k < 3; ++k) database.push_back(RandomMotif(random, "t", 3, 8, 0.7));
  const MotifMatrix query = RandomMotif(random, "q", 3, 8, 0.7);
  MotifComparer::Columns nullColumns;
  for (const MotifMatrix& m : database) {
    for (const auto& c : MotifComparer::Standardised(m)) {
      nullColumns.push_back(c);
      nullColumns.push_back({c[3], c[2], c[1], c[0]});
    }
  }
  const MotifComparer::Columns q = MotifComparer::Standardised(query);
  AlignmentNull null;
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
      items[i].push_back({static_cast<int>(std::lround(place)), 1.0 / (N + 1.0)});
    }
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

TEST(MotifComparer, OutputIsTheSameForAnyNumberOfThreads) {
  const std::vector<MotifMatrix> targets = RandomDatabase(120, 5);
  const std::vector<MotifMatrix> queries = RandomDatabase(40, 6);
  MotifComparer::Options options;
  options.threads = 1;
  const auto one = MotifComparer(targets, options).CompareAll(queries);
  options.threads = 3;
  const auto three = MotifComparer(targets, options).CompareAll(queries);
  ASSERT_EQ(one.size(), three.size());
  std::size_t total = 0;
  for (std::size_t k = 0; k < one.size(); ++k) {
    ASSERT_EQ(one[k].size(), three[k].size());
    total += one[k].size();
    for (std::size_t m = 0; m < one[k].size(); ++m) {
      EXPECT_EQ(one[k][m].target, three[k][m].target);
      EXPECT_EQ(one[k][m].p, three[k][m].p);
      EXPECT_EQ(one[k][m].q, three[k][m].q);
    }
  }
  EXPECT_GT(total, 0u);
}

TEST(MotifComparer, ShortMotifsNeedOverlapOnlyTheirWidth) {
  MotifMatrix three;
  three.id = "three";
  three.rows = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  std::vector<MotifMatrix> targets = RandomDatabase(30, 9);
  targets.push_back(three);
  MotifComparer::Options options;
  options.evalue = 1e9;
  const MotifComparer comparer(targets, options);
  MotifComparer::Workspace workspace;
  const std::vector<CompareMatch> matches = comparer.Compare(three, workspace);
  const CompareMatch* self = Find(matches, 30);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->overlap, 3);
  EXPECT_EQ(self->offset, 0);
  EXPECT_FALSE(self->reverse);
  EXPECT_EQ(matches.size(), targets.size());  // every target compared, none left out
}

}  // namespace
