#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MotifComparer.h"
#include "MotifFileReader.h"
#include "MotifSupport.h"

namespace {

using corvantis::test::DirichletDatabase;
using corvantis::test::Random;
using corvantis::test::RandomDatabase;
using corvantis::test::RandomMotif;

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

TEST(MotifComparer, OutputIsTheSameForAnyNumberOfThreads) {
  const std::vector<MotifMatrix> targets = RandomDatabase(120, 5);
  const std::vector<MotifMatrix> queries = RandomDatabase(40, 6);
  for (double prefilterPairs : {0.0, MotifComparer::Options().prefilterPairs}) {
    SCOPED_TRACE(prefilterPairs == 0.0 ? "with the prefilter" : "every pair");
    MotifComparer::Options options;
    options.prefilterPairs = prefilterPairs;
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

// The motif files of the program's tests hold too few pairs for the
// prefilter to pay: the whole set is aligned in full unless the threshold is
// lowered, and then the prefilter passes over pairs but keeps the strong
// matches exactly as the full comparison finds them.
TEST(MotifComparer, PrefilterBelowItsThresholdAndAboveItKeepTheStrongMatches) {
  const std::string data = std::string(CORVANTIS_TEST_DATA_DIR) + "/compare/";
  std::vector<MotifMatrix> queries, targets;
  std::string error;
  ASSERT_TRUE(MotifFileReader::ReadFile(data + "queries.jaspar", queries, error)) << error;
  ASSERT_TRUE(MotifFileReader::ReadFile(data + "targets.meme", targets, error)) << error;
  const long long pairs = static_cast<long long>(queries.size() * targets.size());

  MotifComparer::Options options;
  const MotifComparer below(targets, options);
  EXPECT_FALSE(below.Prefilters(queries.size()));
  const auto full = below.CompareAll(queries);
  EXPECT_EQ(pairs, below.AlignedPairs());

  options.prefilterPairs = static_cast<double>(pairs);
  const MotifComparer above(targets, options);
  EXPECT_TRUE(above.Prefilters(queries.size()));
  const auto filtered = above.CompareAll(queries);
  EXPECT_LT(above.AlignedPairs(), pairs);

  ASSERT_EQ(full.size(), filtered.size());
  int strong = 0;
  for (std::size_t k = 0; k < full.size(); ++k) {
    for (const CompareMatch& m : full[k]) {
      if (m.E > 0.05) continue;
      ++strong;
      const CompareMatch* f = Find(filtered[k], m.target);
      ASSERT_NE(f, nullptr) << queries[k].id << " " << targets[m.target].id;
      EXPECT_EQ(m.offset, f->offset);
      EXPECT_EQ(m.reverse, f->reverse);
      EXPECT_EQ(m.overlap, f->overlap);
      EXPECT_EQ(m.score, f->score);
      EXPECT_EQ(m.p, f->p);
      EXPECT_EQ(m.E, f->E);
    }
  }
  EXPECT_GE(strong, 4);
}

}  // namespace
