#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "ModelSupport.h"
#include "PValueTable.h"
#include "PWM.h"
#include "ScanBackground.h"

namespace {

struct Word {
  std::int64_t grid;  // the sum of the rounded terms
  double score;       // the exact log-odds
  double probability;
};

// Every window of W letters together with the k letters before it, under
// the order-k null: the context from the model's word frequencies, each
// letter from its transition row. Scores use the background's transitions
// (every context is complete).
std::vector<Word> EnumerateWindows(const PWM& motif, const BackgroundModel& model,
                                   const PValueTable& table) {
  const int W = motif.Length();
  const int k = model.GetOrder();
  const double res = table.Resolution();
  const long contexts = 1L << (2 * k);
  double contextTotal = 0.0;
  for (long c = 0; c < contexts; ++c)
    contextTotal += k == 0 ? 1.0 : model.GetOligoFrequencyValueAt(c);
  std::vector<Word> words;
  for (long index = 0; index < (1L << (2 * (W + k))); ++index) {
    const long context = index >> (2 * W);
    Word word{0, 0.0, (k == 0 ? 1.0 : model.GetOligoFrequencyValueAt(context)) / contextTotal};
    long recent = context;
    for (int p = 0; p < W; ++p) {
      const int letter = (index >> (2 * (W - 1 - p))) & 3;
      const int row = k == 0 ? 0 : static_cast<int>(recent);
      const double transition = model.GetTransitionMatrixValueAt(row, letter);
      const double logMotif = std::log(motif.GetValueAt(p, letter));
      word.score += logMotif - std::log(transition);
      word.grid += std::llround(logMotif / res) - std::llround(std::log(transition) / res);
      word.probability *= transition;
      recent = k == 0 ? 0 : (recent * 4 + letter) % contexts;
    }
    words.push_back(word);
  }
  return words;
}

// P(key >= x) over the windows, by a sorted list and its suffix sums.
class Tails {
 public:
  template <class Key>
  Tails(const std::vector<Word>& words, Key key) {
    for (const Word& word : words) _pairs.emplace_back(key(word), word.probability);
    std::sort(_pairs.begin(), _pairs.end());
    _suffix.assign(_pairs.size() + 1, 0.0);
    for (std::size_t i = _pairs.size(); i-- > 0;) _suffix[i] = _suffix[i + 1] + _pairs[i].second;
  }
  double AtOrAbove(double x) const {
    const auto at = std::lower_bound(_pairs.begin(), _pairs.end(), std::make_pair(x, -1.0));
    return _suffix[static_cast<std::size_t>(at - _pairs.begin())];
  }

 private:
  std::vector<std::pair<double, double>> _pairs;
  std::vector<double> _suffix;
};

std::unique_ptr<BackgroundModel> SkewedModel(int order, unsigned seed) {
  auto model = corvantis::test::RandomModel(order, seed, {0.3, 0.2, 0.15, 0.35});
  // Word frequencies far from uniform, so that the start of the chain matters.
  const int rows = order == 0 ? 4 : 1 << (2 * order);
  std::vector<double> freq(rows);
  for (int r = 0; r < rows; ++r) freq[r] = 1.0 + (r * 7 % 5);
  std::vector<const double*> rowPointers;
  std::vector<std::array<double, 4>> trans(rows);
  for (int r = 0; r < rows; ++r) {
    for (int a = 0; a < 4; ++a) trans[r][a] = model->GetTransitionMatrixValueAt(r, a);
    rowPointers.push_back(trans[r].data());
  }
  const double snf[4] = {0.3, 0.2, 0.15, 0.35};
  return std::unique_ptr<BackgroundModel>(
      new BackgroundModel(order, rowPointers.data(), freq.data(), snf));
}

// On the grid the distribution is exact, at every order it models: the
// table's tail at a window's grid score is the probability of all windows
// (context included) whose grid score reaches it.
TEST(PValueTable, IsExactOnTheGridForOrders0To2) {
  for (int order : {0, 1, 2}) {
    SCOPED_TRACE(order);
    const auto motif = corvantis::test::RandomPWM(5, 11 + order, 0.01);
    const auto model = SkewedModel(order, 30 + order);
    ScanBackground background(*model);
    ASSERT_TRUE(background.IsValid());
    PValueTable table(*motif, background);
    EXPECT_EQ(table.NullOrder(), order);
    EXPECT_FALSE(table.FellBack());
    const std::vector<Word> words = EnumerateWindows(*motif, *model, table);
    const Tails tails(words, [](const Word& w) { return static_cast<double>(w.grid); });
    for (const Word& word : words) {
      EXPECT_NEAR(table.PValueAt(word.grid), tails.AtOrAbove(static_cast<double>(word.grid)),
                  1e-13);
      EXPECT_GT(table.PValueAt(word.grid), 0.0);
    }
  }
}

// Off the grid, the p-value of the exact score differs only by the rounding
// of the 2W terms: at most W resolution units either way.
TEST(PValueTable, StaysWithinTheRoundingOfTheExactScores) {
  const auto motif = corvantis::test::RandomPWM(6, 2, 0.01);
  const auto model = SkewedModel(2, 8);
  ScanBackground background(*model);
  PValueTable table(*motif, background);
  const std::vector<Word> words = EnumerateWindows(*motif, *model, table);
  const Tails tails(words, [](const Word& w) { return w.score; });
  const double slack = 6 * table.Resolution() + 1e-12;
  for (const Word& word : words) {
    const double p = table.PValueAt(word.grid);
    EXPECT_LE(p, tails.AtOrAbove(word.score - slack) + 1e-12);
    EXPECT_GE(p, tails.AtOrAbove(word.score + slack) - 1e-12);
  }
}

TEST(PValueTable, AboveTheOrderItModelsFallsBackToOrder0) {
  const auto motif = corvantis::test::RandomPWM(4, 3, 0.01);
  const auto model = SkewedModel(3, 4);
  ScanBackground background(*model);
  PValueTable table(*motif, background);
  EXPECT_EQ(table.Order(), 3);
  EXPECT_EQ(table.NullOrder(), 0);
  EXPECT_TRUE(table.FellBack());
  // The null is then the single-nucleotide frequencies against the same grid.
  double low = 0.0;
  for (int p = 0; p < 4; ++p) {
    std::int32_t worst = std::numeric_limits<std::int32_t>::max();
    for (int a = 0; a < 4; ++a)
      worst = std::min(worst, table.MotifTerms()[p * 4 + a] - table.SnfTerms()[a]);
    low += worst;
  }
  EXPECT_EQ(table.MinScore(), static_cast<std::int64_t>(low));
}

TEST(PValueTable, IsOneAtTheBottomAndNeverZeroAtTheTop) {
  const auto motif = corvantis::test::RandomPWM(30, 9, 0.001);
  const auto model = SkewedModel(2, 1);
  ScanBackground background(*model);
  PValueTable table(*motif, background);
  EXPECT_NEAR(table.PValueAt(table.MinScore() - 1000), 1.0, 1e-12);
  EXPECT_GT(table.PValueAt(table.MaxScore()), 0.0);
  EXPECT_GT(table.PValueAt(table.MaxScore() + 1000000), 0.0);
  EXPECT_LT(table.PValueAt(table.MaxScore()), 1e-15);
}

// The floor and the p-value agree by construction: a grid score reaches the
// floor exactly when its p-value is at or below the threshold.
TEST(PValueTable, ScoreFloorSelectsExactlyThePValuesAtOrBelowTheThreshold) {
  const auto motif = corvantis::test::RandomPWM(6, 4, 0.01);
  const auto model = SkewedModel(1, 2);
  ScanBackground background(*model);
  PValueTable table(*motif, background);
  for (double threshold : {1e-9, 1e-4, 1e-3, 0.01, 0.5, 1.0}) {
    const std::int64_t floor = table.ScoreFloor(threshold);
    for (std::int64_t s = table.MinScore() - 2; s <= table.MaxScore() + 2; ++s) {
      ASSERT_EQ(s >= floor, table.PValueAt(s) <= threshold) << threshold << " " << s;
    }
  }
}

// Terms given whole (as the report gives its sites' grid) and terms the
// table makes from a motif and a background (as the scan does) are one
// computation: on the same grid and null every number is the same.
TEST(PValueTable, GivenTermsGiveTheScansNumbersBitForBit) {
  const auto motif = corvantis::test::RandomPWM(7, 21, 0.01);
  const auto model = SkewedModel(0, 22);
  ScanBackground background(*model);
  const PValueTable scan(*motif, background);
  std::vector<std::array<std::int32_t, 4>> terms(static_cast<std::size_t>(motif->Length()));
  for (std::size_t j = 0; j < terms.size(); ++j) {
    for (int a = 0; a < 4; ++a) terms[j][a] = scan.MotifTerms()[j * 4 + a] - scan.WordTerms()[a];
  }
  double row = 0.0;
  for (int a = 0; a < 4; ++a) row += background.Transition(a);
  std::array<double, 4> q;
  for (int a = 0; a < 4; ++a) q[a] = background.Transition(a) / row;
  const PValueTable given(terms, q, scan.Resolution());
  ASSERT_EQ(given.MinScore(), scan.MinScore());
  ASSERT_EQ(given.MaxScore(), scan.MaxScore());
  for (std::int64_t s = scan.MinScore() - 2; s <= scan.MaxScore() + 2; ++s) {
    ASSERT_EQ(given.PValueAt(s), scan.PValueAt(s)) << s;
  }
}

// Given terms, against every window of independent letters.
TEST(PValueTable, GivenTermsAreExactAgainstEveryWindow) {
  std::mt19937 random(5);
  std::uniform_int_distribution<std::int32_t> term(0, 40);
  const int W = 6;
  std::vector<std::array<std::int32_t, 4>> terms(W);
  for (auto& row : terms) {
    for (std::int32_t& t : row) t = term(random);
  }
  const std::array<double, 4> q = {0.1, 0.4, 0.3, 0.2};
  const PValueTable table(terms, q, 0.01);
  std::vector<std::pair<std::int64_t, double>> windows;
  for (long index = 0; index < (1L << (2 * W)); ++index) {
    std::int64_t score = 0;
    double probability = 1.0;
    for (int j = 0; j < W; ++j) {
      const int letter = (index >> (2 * j)) & 3;
      score += terms[j][letter];
      probability *= q[letter];
    }
    windows.emplace_back(score, probability);
  }
  for (std::int64_t s = table.MinScore(); s <= table.MaxScore(); ++s) {
    double tail = 0.0;
    for (const auto& window : windows) tail += window.first >= s ? window.second : 0.0;
    EXPECT_NEAR(table.PValueAt(s), std::max(tail, std::numeric_limits<double>::min()), 1e-14) << s;
  }
}

}  // namespace
