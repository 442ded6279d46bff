#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "ColumnIndex.h"
#include "MotifComparer.h"
#include "MotifSupport.h"

namespace {

using Column = std::array<double, 4>;
using Columns = ColumnIndex::Columns;

double Dot(const Column& x, const Column& y) {
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + x[3] * y[3];
}

// The centred unit vectors of the letter sets of one to three letters, each
// under the number the index gives it.
std::vector<std::pair<int, Column>> Directions() {
  std::vector<std::pair<int, Column>> directions;
  for (int mask = 1; mask < 15; ++mask) {
    const int size = (mask & 1) + (mask >> 1 & 1) + (mask >> 2 & 1) + (mask >> 3 & 1);
    Column v;
    for (int j = 0; j < 4; ++j) v[j] = (mask >> j & 1) - size / 4.0;
    const double norm = std::sqrt(Dot(v, v));
    for (double& x : v) x /= norm;
    directions.push_back({ColumnIndex::Direction(v, 0.0), v});
  }
  return directions;
}

struct Settings {
  int seed;
  double expand;
  double minSpread;
  int hits;
};

// The rule written out: per target, strand and diagonal, the query seeds
// whose every column matches the target seed's column there. Fills the
// targets reached and, per target, how many diagonals hold a hit.
void BruteForce(const Columns& query, const std::vector<Columns>& forward,
                const std::vector<Columns>& reverse, const Settings& s, std::set<int>& reached,
                std::vector<int>& diagonalsHit) {
  const std::vector<std::pair<int, Column>> directions = Directions();
  const int Wq = static_cast<int>(query.size());
  auto matches = [&](const Column& q, const Column& t) {
    const int own = ColumnIndex::Direction(q, s.minSpread);
    const int target = ColumnIndex::Direction(t, s.minSpread);
    if (own < 0 || target < 0) return false;
    if (own == target) return true;
    for (const auto& d : directions) {
      if (d.first == target) return Dot(q, d.second) >= s.expand * std::sqrt(Dot(q, q));
    }
    return false;
  };
  diagonalsHit.assign(forward.size(), 0);
  for (std::size_t t = 0; t < forward.size(); ++t) {
    const int Wt = static_cast<int>(forward[t].size());
    if (Wt < s.seed || Wq < s.seed) {
      reached.insert(static_cast<int>(t));
      continue;
    }
    for (const std::vector<Columns>* strand : {&forward, &reverse}) {
      const Columns& target = (*strand)[t];
      for (int d = -(Wt - 1); d < Wq; ++d) {
        int seeds = 0;
        for (int i = std::max(0, d); i + s.seed <= Wq && i - d + s.seed <= Wt; ++i) {
          bool all = true;
          for (int l = 0; l < s.seed && all; ++l) all = matches(query[i + l], target[i - d + l]);
          seeds += all;
        }
        diagonalsHit[t] += seeds > 0;
        if (seeds >= s.hits) reached.insert(static_cast<int>(t));
      }
    }
  }
}

TEST(ColumnIndex, DirectionIsTheNearestLetterSetAndWeakColumnsHaveNone) {
  EXPECT_EQ(-1, ColumnIndex::Direction({0.0, 0.0, 0.0, 0.0}, 0.0));
  EXPECT_EQ(-1, ColumnIndex::Direction({0.1, -0.1, 0.05, -0.05}, 0.25));
  std::set<int> seen;
  for (const auto& d : Directions()) {
    seen.insert(d.first);
    // A column leaning towards one set, a little off it, still finds it.
    Column near = d.second;
    near[0] += 0.05;
    near[1] -= 0.05;
    EXPECT_EQ(d.first, ColumnIndex::Direction(near, 0.25));
  }
  EXPECT_EQ(14u, seen.size());
  EXPECT_EQ(0, *seen.begin());
  EXPECT_EQ(ColumnIndex::DIRECTIONS - 1, *seen.rbegin());
}

// The index keeps a few diagonals per target; a target whose hits spread
// over more is reached without counting further. Otherwise the index and
// the rule agree exactly.
TEST(ColumnIndex, CandidatesAgreeWithTheRuleWrittenOut) {
  corvantis::test::Random random(17);
  std::vector<MotifMatrix> targets = corvantis::test::RandomDatabase(60, 23);
  targets.push_back(corvantis::test::RandomMotif(random, "narrow", 2, 10, 0.9));
  std::vector<MotifMatrix> queries = corvantis::test::RandomDatabase(12, 29);
  queries.push_back(targets[7].ReverseComplement());
  queries.push_back(corvantis::test::RandomMotif(random, "short", 2, 10, 0.9));
  std::vector<Columns> forward, reverse;
  for (const MotifMatrix& m : targets) {
    forward.push_back(MotifComparer::Centred(m));
    reverse.push_back(MotifComparer::OtherStrand(forward.back()));
  }
  int reachedSome = 0, passedSome = 0;
  for (const Settings& s : {Settings{4, 0.7, 0.25, 2}, Settings{2, 0.7, 0.25, 1},
                            Settings{3, 0.5, 0.1, 3}, Settings{1, 0.9, 0.3, 2}}) {
    const ColumnIndex index(forward, reverse, s.seed, s.expand, s.minSpread, s.hits);
    ColumnIndex::Scratch scratch;  // shared by every query, as a thread's is
    for (const MotifMatrix& q : queries) {
      const Columns query = MotifComparer::Centred(q);
      std::vector<int> candidates;
      index.Candidates(query, candidates, scratch);
      ASSERT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
      std::set<int> reached;
      std::vector<int> diagonalsHit;
      BruteForce(query, forward, reverse, s, reached, diagonalsHit);
      const std::set<int> found(candidates.begin(), candidates.end());
      ASSERT_EQ(found.size(), candidates.size());
      for (int t = 0; t < static_cast<int>(targets.size()); ++t) {
        SCOPED_TRACE("seed " + std::to_string(s.seed) + " hits " + std::to_string(s.hits) +
                     " query " + q.id + " target " + std::to_string(t));
        if (reached.count(t)) {
          EXPECT_TRUE(found.count(t));
        } else if (diagonalsHit[t] <= 4) {
          EXPECT_FALSE(found.count(t));
        }
      }
      reachedSome += !reached.empty();
      passedSome += found.size() < targets.size();
    }
  }
  EXPECT_GT(reachedSome, 0);
  EXPECT_GT(passedSome, 0);
}

TEST(ColumnIndex, NarrowTargetsAndNarrowQueriesAlwaysReach) {
  corvantis::test::Random random(3);
  std::vector<Columns> forward, reverse;
  for (int width : {8, 3, 10}) {
    forward.push_back(
        MotifComparer::Centred(corvantis::test::RandomMotif(random, "t", width, 10, 0.9)));
    reverse.push_back(MotifComparer::OtherStrand(forward.back()));
  }
  const ColumnIndex index(forward, reverse, 4, 0.7, 0.25, 2);
  ColumnIndex::Scratch scratch;
  std::vector<int> candidates;
  // A query of uniform columns has no seed: only the narrow target is reached.
  index.Candidates(Columns(12, Column{0.0, 0.0, 0.0, 0.0}), candidates, scratch);
  EXPECT_EQ(std::vector<int>({1}), candidates);
  index.Candidates(Columns(3, Column{0.75, -0.25, -0.25, -0.25}), candidates, scratch);
  EXPECT_EQ(std::vector<int>({0, 1, 2}), candidates);
  index.Candidates(forward[2], candidates, scratch);  // a target finds itself
  EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), 1));
  EXPECT_TRUE(std::binary_search(candidates.begin(), candidates.end(), 2));
}

}  // namespace
