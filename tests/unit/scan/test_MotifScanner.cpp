#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "FastaStream.h"
#include "ModelSupport.h"
#include "MotifScanner.h"
#include "PValueTable.h"
#include "ScanBackground.h"
#include "Scoring.h"

namespace {

using corvantis::test::RandomModel;
using corvantis::test::RandomPWM;
using corvantis::test::RandomText;

std::vector<std::uint8_t> Codes(const std::string& text) {
  std::vector<std::uint8_t> codes;
  for (char c : text) {
    const std::size_t at = std::string("ACGT").find(c);
    codes.push_back(at == std::string::npos ? FastaStream::NOT_ACGT : std::uint8_t(at));
  }
  return codes;
}

std::string ReverseComplement(const std::string& text) {
  std::string result(text.rbegin(), text.rend());
  for (char& c : result) {
    const std::size_t at = std::string("ACGT").find(c);
    c = at == std::string::npos ? 'N' : "TGCA"[at];
  }
  return result;
}

// The score of the window at `start` of `strand` (its own coordinates), from
// the definition: every position's motif term minus its background term,
// whose context is the k letters before it on that strand, or the
// single-nucleotide frequency where those are not all A, C, G, T.
// With a resolution, each term is rounded to it first and the score is the
// sum of the rounded terms, in resolution units.
double BruteForceScore(const std::string& strand, int start, const PWM& motif,
                       const BackgroundModel& model, double res = 0.0) {
  const auto term = [res](double value) {
    return res > 0.0 ? static_cast<double>(std::llround(value / res)) : value;
  };
  const int k = model.GetOrder();
  double score = 0.0;
  for (int p = 0; p < motif.Length(); ++p) {
    const int at = start + p;
    const int letter = static_cast<int>(std::string("ACGT").find(strand[at]));
    score += term(std::log(motif.GetValueAt(p, letter)));
    int context = 0;
    bool full = at >= k;
    for (int c = at - k; full && c < at; ++c) {
      const std::size_t code = std::string("ACGT").find(strand[c]);
      full = code != std::string::npos;
      context = context * 4 + static_cast<int>(code);
    }
    score -= term(std::log(full ? model.GetTransitionMatrixValueAt(context, letter)
                                : model.GetSnfValueAt(letter)));
  }
  return score;
}

// A scanner with its background and table, which it borrows.
struct Scanning {
  Scanning(const PWM& motif, const BackgroundModel& model)
      : background(model), table(motif, background), scanner(table) {}
  ScanBackground background;
  PValueTable table;
  MotifScanner scanner;
};

// (start, strand) -> grid score
typedef std::map<std::tuple<std::int64_t, int>, std::int64_t> ScoreMap;

ScoreMap ScanAll(const std::string& text, const PWM& motif, const BackgroundModel& model,
                 double* resolution = nullptr) {
  const std::vector<std::uint8_t> codes = Codes(text);
  ScanBackground background(model);
  EXPECT_TRUE(background.IsValid());
  PValueTable table(motif, background);
  MotifScanner scanner(table);
  ScoreMap scores;
  scanner.Scan(codes.data(), static_cast<std::int64_t>(codes.size()), 1.0, both,
               [&](const MotifScanner::Hit& hit) {
                 scores[std::make_tuple(hit.start, int(hit.strand))] = hit.score;
                 EXPECT_EQ(hit.pValue, table.PValueAt(hit.score));
               });
  // Every window tested is counted once, by its grid score.
  std::uint64_t tested = 0;
  for (std::uint64_t count : scanner.Tested()) tested += count;
  EXPECT_EQ(tested, scores.size());
  if (resolution) *resolution = table.Resolution();
  return scores;
}

// Random text with an N every `gap` letters or so, and a run of Ns.
std::string TextWithNs(int length, unsigned seed) {
  std::string text = RandomText(length, seed);
  for (int i = 37; i < length; i += 97 + (i % 13)) text[i] = 'N';
  if (length > 400) text.replace(300, 25, 25, 'N');
  return text;
}

class ScanScores : public testing::TestWithParam<int> {};

TEST_P(ScanScores, EqualBruteForceOnBothStrandsAndSkipWindowsWithN) {
  const int order = GetParam();
  for (const int W : {1, 5, 8, 13, 25}) {
    const std::string text = TextWithNs(1500, 7 + W);
    const auto motif = RandomPWM(W, 100 + W, 0.01);
    const auto model = RandomModel(order, 200 + order, {0.3, 0.2, 0.2, 0.3});
    double res = 0.0;
    const ScoreMap scores = ScanAll(text, *motif, *model, &res);
    const std::string minus = ReverseComplement(text);
    const int L = static_cast<int>(text.size());
    std::size_t expected = 0;
    for (int i = 0; i + W <= L; ++i) {
      if (text.find('N', i) < static_cast<std::size_t>(i + W)) continue;
      expected += 2;
      const auto plus = scores.find(std::make_tuple(std::int64_t(i), int(plus_strand)));
      const auto onMinus = scores.find(std::make_tuple(std::int64_t(i), int(minus_strand)));
      ASSERT_NE(plus, scores.end()) << "W " << W << " start " << i;
      ASSERT_NE(onMinus, scores.end()) << "W " << W << " start " << i;
      // Exactly the sum of the rounded terms, and near the exact score.
      EXPECT_EQ(plus->second, BruteForceScore(text, i, *motif, *model, res));
      EXPECT_NEAR(plus->second * res, BruteForceScore(text, i, *motif, *model), W * res);
      // Minus-strand window starting at plus position i starts at L - W - i there.
      EXPECT_EQ(onMinus->second, BruteForceScore(minus, L - W - i, *motif, *model, res));
    }
    EXPECT_EQ(scores.size(), expected) << "W " << W;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders0To2, ScanScores, testing::Values(0, 1, 2));

// A record longer than several chunks, with the finder's own segment scores
// (which also reach before the segment for their context) as the reference.
TEST(MotifScanner, LongRecordAgreesWithTheFindersSegmentScores) {
  const std::string text = RandomText(40000, 99);
  const int W = 20;
  const auto motif = RandomPWM(W, 5, 0.01);
  const auto model = RandomModel(2, 6, {0.25, 0.25, 0.25, 0.25});
  double res = 0.0;
  const ScoreMap scores = ScanAll(text, *motif, *model, &res);
  ASSERT_EQ(scores.size(), 2u * (text.size() - W + 1));

  const auto sequence = corvantis::test::MakeSequence(text);
  const int L = sequence->Length();
  for (const strand_modes strand : {plus_strand, minus_strand}) {
    ScoreVector motifScores(L), backgroundScores(L);
    VELUMTRIX::SegmentLogMatrixScore(motifScores, sequence.get(), strand, motif.get());
    VELUMTRIX::SegmentLogBackgroundScore(backgroundScores, sequence.get(), strand, model.get(), W);
    for (int p = 0; p + W <= L; ++p) {
      const std::int64_t start = strand == plus_strand ? p : L - W - p;
      EXPECT_NEAR(scores.at(std::make_tuple(start, int(strand))) * res,
                  motifScores[p] - backgroundScores[p], W * res)
          << "strand " << strand << " position " << p;
    }
  }
}

// The counts by grid score against a histogram of every window's score,
// with one score taken by far more windows than a 16-bit count holds.
TEST(MotifScanner, CountsEveryWindowByItsGridScore) {
  const std::string text = TextWithNs(3000, 11) + std::string(150000, 'A') + RandomText(5000, 12);
  const auto motif = RandomPWM(9, 13, 0.01);
  const auto model = RandomModel(2, 14, {0.3, 0.2, 0.2, 0.3});
  const std::vector<std::uint8_t> codes = Codes(text);
  Scanning scanning(*motif, *model);
  const PValueTable& table = scanning.table;
  MotifScanner& scanner = scanning.scanner;
  std::vector<std::uint64_t> histogram(table.MaxScore() - table.MinScore() + 1, 0);
  // Two scans: the counts add up across calls.
  for (int scan = 0; scan < 2; ++scan) {
    scanner.Scan(
        codes.data(), static_cast<std::int64_t>(codes.size()), 1.0, both,
        [&](const MotifScanner::Hit& hit) {
          const std::int64_t top = table.MaxScore() - table.MinScore();
          ++histogram[std::min(top, std::max<std::int64_t>(0, hit.score - table.MinScore()))];
        });
  }
  EXPECT_EQ(scanner.Tested(), histogram);
  EXPECT_GT(*std::max_element(histogram.begin(), histogram.end()), 4u * 65536u);
}

TEST(MotifScanner, ReportsOnlyThePlusStrandWhenAsked) {
  const std::string text = RandomText(300, 3);
  const auto motif = RandomPWM(6, 4, 0.01);
  const auto model = RandomModel(1, 5, {0.25, 0.25, 0.25, 0.25});
  const std::vector<std::uint8_t> codes = Codes(text);
  Scanning scanning(*motif, *model);
  int hits = 0;
  scanning.scanner.Scan(codes.data(), 300, 1.0, plus_strand, [&](const MotifScanner::Hit& hit) {
    EXPECT_EQ(hit.strand, plus_strand);
    ++hits;
  });
  EXPECT_EQ(hits, 300 - 6 + 1);
}

}  // namespace
