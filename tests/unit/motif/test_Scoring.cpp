/*
 * Checks the motif and background scoring functions against slow reference rules that rebuild each
 * score position by position from the public accessors of SequenceObject, BackgroundModel and PWM.
 * Each reference mirrors one rule: the single-nucleotide frequency, the segment Markov rule, the
 * sequence Markov rule and the matrix score with its ln 0.001 fallback. The tests run many texts,
 * strands, widths and model orders through both paths and compare with EXPECT_EQ, so the
 * references add their terms in index order, and a change of summing order on either side can
 * break exact equality. Output vectors are pre-filled with 99.0 so that any write outside the
 * expected entries shows up, the ScoringScratch overloads must match the plain ones, and stderr is
 * captured where the code must stay silent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BackgroundModel.h"
#include "ModelSupport.h"
#include "PWM.h"
#include "Scoring.h"
#include "SequenceObject.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Negative infinity is what std::log gives for a probability of 0, the expected score of an
// impossible segment.
const double kInf = std::numeric_limits<double>::infinity();

using corvantis::test::MakePWM;
using corvantis::test::MakeSequence;
using corvantis::test::RandomPWM;

// Fixes the single-nucleotide frequencies of A, C, G and T to 0.1, 0.2, 0.3 and 0.4 so tests can
// write ln 0.2 for a C by hand; zeroCell, when not -1, names a transition cell as row * 4 +
// column, as in the C -> G case below.
std::unique_ptr<BackgroundModel> RandomModel(int order, unsigned seed, int zeroCell = -1) {
  return corvantis::test::RandomModel(order, seed, {0.1, 0.2, 0.3, 0.4}, zeroCell);
}

// ---- Reference rules, position by position, through the public accessors.

double RefSingleNucleotide(const SequenceObject& seq, strand_modes s, const BackgroundModel& m,
                           int j) {
  // GetNucleotideAt gives -1 for a letter it cannot place, such as N; that position then counts as
  // uniform, ln 0.25.
  const int nt = seq.GetNucleotideAt(s, j);
  if (nt == -1) return std::log(0.25);
  // A frequency of -1.0 marks a missing value and also falls back to ln 0.25.
  const double p = m.GetSnfValueAt(nt);
  return p == -1.0 ? std::log(0.25) : std::log(p);
}

// Segment rule for a position with order letters before it: an unreadable nucleotide or context
// gives ln 0.25, and a missing transition (-1.0) falls back to the nucleotide's frequency.
double RefSegmentMarkov(const SequenceObject& seq, strand_modes s, const BackgroundModel& m,
                        int j) {
  const int nt = seq.GetNucleotideAt(s, j);
  if (nt == -1) return std::log(0.25);
  // The order letters ending just before j, read as a base-four number; with order 2 and context A
  // then C this is row 0 * 4 + 1 = 1.
  const int content = VELUMTRIX::Site2Index(&seq, s, j - m.GetOrder(), m.GetOrder());
  if (content == -1) return std::log(0.25);
  const double p = m.GetTransitionMatrixValueAt(content, nt);
  if (p != -1.0) return std::log(p);
  return std::log(m.GetSnfValueAt(nt));
}

// Sequence rule, which swaps the fallbacks of the segment rule: an unreadable context uses the
// nucleotide's frequency and a missing transition uses ln 0.25; the NG test below tells the two
// apart.
double RefSequenceMarkov(const SequenceObject& seq, strand_modes s, const BackgroundModel& m,
                         int j) {
  const int nt = seq.GetNucleotideAt(s, j);
  if (nt == -1) return std::log(0.25);
  const int content = VELUMTRIX::Site2Index(&seq, s, j - m.GetOrder(), m.GetOrder());
  if (content == -1) {
    const double f = m.GetSnfValueAt(nt);
    return f == -1.0 ? std::log(0.25) : std::log(f);
  }
  const double p = m.GetTransitionMatrixValueAt(content, nt);
  return p != -1.0 ? std::log(p) : std::log(0.25);
}

// Expected vector, or an empty one when nothing is written.
std::vector<double> RefSegmentBackground(const SequenceObject& seq, strand_modes s,
                                         const BackgroundModel& m, int W) {
  const int order = m.GetOrder();
  const int length = seq.Length();
  // Nothing is written unless the strand is longer than the order and the width lies between the
  // order and the length; with order 2 on a five-letter strand, W 1 or W 6 gives an empty vector.
  if (!(order < length && W <= length && W >= order)) return {};
  // Number of full windows: length 5 and W 3 give 3, starting at 0, 1 and 2.
  const int Lw = length - W + 1;
  std::vector<double> out(length);
  // A window starting before position order has letters without a full context: those up to order
  // - 1 use their frequency, the rest the segment rule. For order 2 and W 3 on ACGTA, out[0] = ln
  // snf(A) + ln snf(C) + ln P(G | AC).
  for (int i = 0; i < order; ++i) {
    double v = 0.0;
    for (int j = i; j < order; ++j) v += RefSingleNucleotide(seq, s, m, j);
    for (int j = order; j <= i + W - 1; ++j) v += RefSegmentMarkov(seq, s, m, j);
    out[i] = v;
  }
  for (int i = order; i < length; ++i) {
    // Starts at or past Lw would run off the end and get W * ln 0.25, so the vector covers every
    // position, not just full windows.
    if (i < Lw) {
      double v = 0.0;
      for (int j = i; j <= i + W - 1; ++j) v += RefSegmentMarkov(seq, s, m, j);
      out[i] = v;
    } else {
      out[i] = W * std::log(0.25);
    }
  }
  return out;
}

// Sum over the whole strand: order 0 uses frequencies only; otherwise the first order letters use
// frequencies and the rest the sequence rule.
double RefSequenceBackground(const SequenceObject& seq, strand_modes s, const BackgroundModel& m) {
  const int order = m.GetOrder();
  double logP0 = 0.0;
  if (order == 0) {
    for (int j = 0; j < seq.Length(); ++j) logP0 += RefSingleNucleotide(seq, s, m, j);
    return logP0;
  }
  // The loop runs to order even on a shorter strand, so with order 3 on AC the third position
  // still adds a term, as the large-order test expects.
  for (int j = 0; j < order; ++j) logP0 += RefSingleNucleotide(seq, s, m, j);
  for (int j = order; j < seq.Length(); ++j) logP0 += RefSequenceMarkov(seq, s, m, j);
  return logP0;
}

// One score per full window, i rising while i + W fits, so a W longer than the strand gives an
// empty vector; unreadable letters and -1.0 entries add ln 0.001, while a 0 entry gives minus
// infinity.
std::vector<double> RefMatrixScore(const SequenceObject& seq, strand_modes s, const PWM& pwm) {
  const int W = pwm.Length();
  std::vector<double> out;
  for (int i = 0; i + W <= seq.Length(); ++i) {
    double v = 0.0;
    for (int j = 0; j < W; ++j) {
      const int nt = seq.GetNucleotideAt(s, i + j);
      if (nt == -1) {
        v += std::log(0.001);
        continue;
      }
      const double value = pwm.GetValueAt(j, nt);
      v += value == -1.0 ? std::log(0.001) : std::log(value);
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace

// ---- Site2Index

TEST(Site2Index, ReadsTheWindowAsBaseFourNumber) {
  auto acgt = MakeSequence("ACGT");
  auto withN = MakeSequence("ACNGT");
  auto rev = MakeSequence("AACG");  // minus strand CGTT
  // Each case is sequence, strand, start, order and expected index, with the first letter as the
  // most significant digit: CGT from start 1 gives 1 * 16 + 2 * 4 + 3 = 27, order 0 gives 0 even
  // at start 10, and a window that runs past the end, holds an N or uses the both mode gives -1.
  struct Case {
    const SequenceObject* seq;
    strand_modes s;
    int start, order, expected;
  } cases[] = {
      {acgt.get(), plus_strand, 0, 2, 1},   {acgt.get(), plus_strand, 1, 3, 27},
      {acgt.get(), plus_strand, 0, 4, 27},  {acgt.get(), plus_strand, 0, 0, 0},
      {acgt.get(), plus_strand, 10, 0, 0},  {acgt.get(), plus_strand, 2, 3, -1},
      {withN.get(), plus_strand, 0, 3, -1}, {withN.get(), plus_strand, 3, 2, 11},
      {rev.get(), minus_strand, 0, 2, 6},   {rev.get(), minus_strand, 2, 2, 15},
      {acgt.get(), both, 0, 1, -1},
  };
  for (const Case& c : cases) {
    // Stderr is captured per case because none of these arguments, not even the out-of-range ones,
    // may print anything.
    CaptureStderr();
    EXPECT_EQ(c.expected, VELUMTRIX::Site2Index(c.seq, c.s, c.start, c.order))
        << "start " << c.start << " order " << c.order;
    EXPECT_EQ("", GetCapturedStderr());
  }
}

TEST(Site2Index, NegativeArgumentsAreReported) {
  auto seq = MakeSequence("ACGT");
  CaptureStderr();
  // With both arguments negative only the order message appears, so order is checked before start.
  EXPECT_EQ(-1, VELUMTRIX::Site2Index(seq.get(), plus_strand, -1, -1));
  EXPECT_EQ("Error: Site2index   order set to value smaller than 0, returning -1.\n",
            GetCapturedStderr());
  CaptureStderr();
  EXPECT_EQ(-1, VELUMTRIX::Site2Index(seq.get(), plus_strand, -1, 2));
  EXPECT_EQ("Error: Site2index   start set to value smaller than 0, returning -1.\n",
            GetCapturedStderr());
}

// ---- SumArray

TEST(SumArray, AddsInIndexOrderAndEmptyRunsGiveZero) {
  // The last two arguments are a start index and a count, and both the vector-pointer and the
  // iterator overloads are used; a zero or negative count gives 0.
  const ScoreVector v = {1e16, 1.0, -1e16, 5.0};
  EXPECT_EQ(0.0, VELUMTRIX::SumArray(&v, 0, 0));
  EXPECT_EQ(0.0, VELUMTRIX::SumArray(v.cbegin(), 2, -3));
  // In index order the 1.0 is absorbed by 1e16 before -1e16 cancels it.
  EXPECT_EQ(0.0, VELUMTRIX::SumArray(&v, 0, 3));
  EXPECT_EQ(5.0, VELUMTRIX::SumArray(v.cbegin(), 0, 4));
  EXPECT_EQ(-1e16 + 5.0, VELUMTRIX::SumArray(&v, 2, 2));
}

// ---- SegmentLogMatrixScore

TEST(SegmentLogMatrixScore, MatchesDirectEvaluationAndWritesOnlyFullSegments) {
  // Texts cover N, lower case, the ambiguity letters R and Y, a single letter, the empty string
  // and a strand shorter than the widest matrix.
  const std::string texts[] = {"ACGTNACGGTCATTGA", "NNNN", "acgtRYacgt", "A", "", "ACG"};
  for (int W : {1, 3, 4}) {
    auto pwm = RandomPWM(W, 7 + W);
    for (const std::string& text : texts) {
      auto seq = MakeSequence(text);
      for (strand_modes s : {plus_strand, minus_strand}) {
        // Two sentinel slots past the strand length catch any write beyond the last full window.
        ScoreVector out(text.size() + 2, 99.0);
        VELUMTRIX::SegmentLogMatrixScore(out, seq.get(), s, pwm.get());
        const std::vector<double> expected = RefMatrixScore(*seq, s, *pwm);
        for (size_t i = 0; i < out.size(); ++i) {
          if (i < expected.size())
            EXPECT_EQ(expected[i], out[i]) << text << " W " << W << " i " << i;
          else
            EXPECT_EQ(99.0, out[i]) << text << " W " << W << " i " << i;
        }
      }
    }
  }
}

TEST(SegmentLogMatrixScore, UnknownNucleotideCountsFallback) {
  auto seq = MakeSequence("NA");
  // Row 0 is uniform and row 1 certain of A, so the N at position 0 costs ln 0.001 and the A adds
  // ln 1 = 0.
  auto pwm = MakePWM({{0.25, 0.25, 0.25, 0.25}, {1.0, 0.0, 0.0, 0.0}});
  ScoreVector out(2, 99.0);
  VELUMTRIX::SegmentLogMatrixScore(out, seq.get(), plus_strand, pwm.get());
  EXPECT_EQ(std::log(0.001) + std::log(1.0), out[0]);
  // Length 2 and width 2 give a single full window, so slot 1 keeps its sentinel.
  EXPECT_EQ(99.0, out[1]);
  // A probability of 0 is kept: the segment is impossible.
  auto other = MakeSequence("AC");
  // In AC the C meets the 0 that row 1 holds for C.
  VELUMTRIX::SegmentLogMatrixScore(out, other.get(), plus_strand, pwm.get());
  EXPECT_EQ(-kInf, out[0]);
}

TEST(SegmentLogMatrixScore, ScratchReuseGivesSameResult) {
  VELUMTRIX::ScoringScratch scratch;
  auto seq = MakeSequence("ACGTTGCANNACGTAGCTAGCATCGA");
  // Widths go down and then up, so one scratch is reused by a smaller call after a larger one and
  // then by a larger one again.
  for (int W : {8, 2, 5}) {
    auto pwm = RandomPWM(W, 100 + W);
    ScoreVector fresh(seq->Length(), 0.0), reused(seq->Length(), 0.0);
    VELUMTRIX::SegmentLogMatrixScore(fresh, seq.get(), minus_strand, pwm.get());
    VELUMTRIX::SegmentLogMatrixScore(reused, seq.get(), minus_strand, pwm.get(), scratch);
    EXPECT_EQ(fresh, reused);
  }
}

// ---- Background scores

TEST(BackgroundScores, MatchDirectEvaluationForOrdersZeroToTwo) {
  // A fixed seed keeps the 150-letter text, with its random N letters, the same on every run.
  std::mt19937 gen(11);
  std::string longText;
  for (int i = 0; i < 150; ++i) longText += "ACGTN"[gen() % 5];
  // Texts include leading and trailing N, strands shorter than the order and the empty strand.
  const std::string texts[] = {"ACGTNACGGTCA", "NACGTTGCAN", "ANCGTA", "ACGTA", "GT",
                               "NNNNNN",       "A",          "",       longText};
  VELUMTRIX::ScoringScratch scratch;
  for (int order : {0, 1, 2}) {
    auto model = RandomModel(order, 20 + order);
    for (const std::string& text : texts) {
      auto seq = MakeSequence(text);
      for (strand_modes s : {plus_strand, minus_strand}) {
        EXPECT_EQ(RefSequenceBackground(*seq, s, *model),
                  VELUMTRIX::SequenceLogBackgroundScore(seq.get(), s, model.get()))
            << text << " order " << order;
        // The same scratch is reused across every order, text and strand and must give the same
        // value as the plain call.
        EXPECT_EQ(RefSequenceBackground(*seq, s, *model),
                  VELUMTRIX::SequenceLogBackgroundScore(seq.get(), s, model.get(), scratch));
        // W runs from 0 to one past the length, crossing W < order and W > length, where nothing
        // may be written.
        for (int W = 0; W <= static_cast<int>(text.size()) + 1; ++W) {
          // One slot past the length keeps 99.0 unless the code writes too far.
          ScoreVector out(text.size() + 1, 99.0);
          VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), s, model.get(), W, scratch);
          const std::vector<double> expected = RefSegmentBackground(*seq, s, *model, W);
          for (size_t i = 0; i < out.size(); ++i) {
            if (i < expected.size())
              EXPECT_EQ(expected[i], out[i]) << text << " order " << order << " W " << W;
            else
              EXPECT_EQ(99.0, out[i]) << text << " order " << order << " W " << W;
          }
        }
      }
    }
  }
}

TEST(BackgroundScores, OrderTwoWidthThreeLengthFive) {
  // Order 2 on ACGTA with W 3: full windows start at 0, 1 and 2, so the last two slots get 3 * ln
  // 0.25.
  auto model = RandomModel(2, 3);
  auto seq = MakeSequence("ACGTA");
  ScoreVector out(5, 99.0);
  VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), plus_strand, model.get(), 3);
  const double snfA = std::log(0.1), snfC = std::log(0.2);
  const double g = std::log(model->GetTransitionMatrixValueAt(1, 2));   // AC -> G
  const double t = std::log(model->GetTransitionMatrixValueAt(6, 3));   // CG -> T
  const double a = std::log(model->GetTransitionMatrixValueAt(11, 0));  // GT -> A
  // Windows 0 and 1 start before position order, so their first letters use the fixed frequencies
  // 0.1 for A and 0.2 for C.
  EXPECT_EQ(snfA + snfC + g, out[0]);
  EXPECT_EQ(snfC + g + t, out[1]);
  EXPECT_EQ(g + t + a, out[2]);
  EXPECT_EQ(3 * std::log(0.25), out[3]);
  EXPECT_EQ(3 * std::log(0.25), out[4]);
}

TEST(BackgroundScores, UnknownPredecessorFallsBackDifferentlyPerRule) {
  auto model = RandomModel(1, 5);
  auto seq = MakeSequence("NG");
  ScoreVector out(2, 99.0);
  // With order 1 and W 1, slot 1 scores the G after an N, whose context index is -1.
  VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), plus_strand, model.get(), 1);
  EXPECT_EQ(std::log(0.25), out[1]);  // segment rule: ln 0.25
  // Sequence rule: ln 0.25 for the N, ln snf(G) for the G after it.
  EXPECT_EQ(std::log(0.25) + std::log(0.3),
            VELUMTRIX::SequenceLogBackgroundScore(seq.get(), plus_strand, model.get()));
}

// For order 0 the context is empty and Site2Index gives 0, so segments read row 0 of the
// transition matrix while the sequence score uses the frequencies 0.2 for C and 0.3 for G; in a
// random model the two need not agree.
TEST(BackgroundScores, OrderZeroUsesRowZeroForSegmentsAndFrequenciesForSequence) {
  auto model = RandomModel(0, 9);
  auto seq = MakeSequence("CG");
  ScoreVector out(2, 99.0);
  VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), plus_strand, model.get(), 2);
  EXPECT_EQ(std::log(model->GetTransitionMatrixValueAt(0, 1)) +
                std::log(model->GetTransitionMatrixValueAt(0, 2)),
            out[0]);
  EXPECT_EQ(std::log(0.2) + std::log(0.3),
            VELUMTRIX::SequenceLogBackgroundScore(seq.get(), plus_strand, model.get()));
}

TEST(BackgroundScores, ZeroProbabilityGivesMinusInfinity) {
  // Cell 1 * 4 + 2 is row C, column G. With W 2, window 1 holds C then G and is impossible, window
  // 0 (A then C) stays finite, and the whole-sequence sum crosses the same transition.
  auto model = RandomModel(1, 4, 1 * 4 + 2);  // C -> G impossible
  auto seq = MakeSequence("ACGT");
  ScoreVector out(4, 99.0);
  VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), plus_strand, model.get(), 2);
  EXPECT_EQ(-kInf, out[1]);
  EXPECT_TRUE(std::isfinite(out[0]));
  EXPECT_EQ(-kInf, VELUMTRIX::SequenceLogBackgroundScore(seq.get(), plus_strand, model.get()));
}

TEST(BackgroundScores, LargeOrderPastTheStrandEnd) {
  auto model = RandomModel(3, 6);
  auto seq = MakeSequence("AC");
  // Positions past the end count ln 0.25 each in the sequence score.
  EXPECT_EQ(std::log(0.1) + std::log(0.2) + std::log(0.25),
            VELUMTRIX::SequenceLogBackgroundScore(seq.get(), plus_strand, model.get()));
  ScoreVector out(2, 99.0);
  // Order 3 is not below the length 2, so the segment score writes nothing.
  VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), plus_strand, model.get(), 3);
  EXPECT_EQ(ScoreVector(2, 99.0), out);
}

TEST(BackgroundScores, EmptyModelScoresNothingAndStaysQuiet) {
  CaptureStderr();
  // An order of -1 with no tables; whatever the constructor prints is captured and discarded, so
  // only the scoring calls are checked for silence.
  BackgroundModel empty(-1, nullptr, nullptr, nullptr);
  GetCapturedStderr();
  auto seq = MakeSequence("ACGTA");
  ScoreVector out(5, 99.0);
  CaptureStderr();
  VELUMTRIX::SegmentLogBackgroundScore(out, seq.get(), plus_strand, &empty, 2);
  const double logP0 = VELUMTRIX::SequenceLogBackgroundScore(seq.get(), plus_strand, &empty);
  EXPECT_EQ("", GetCapturedStderr());
  EXPECT_EQ(ScoreVector(5, 99.0), out);
  // Summed term by term rather than as 5 * ln 0.25, since EXPECT_EQ compares exact doubles and the
  // reference rules add one term per position.
  double expected = 0.0;
  for (int j = 0; j < 5; ++j) expected += std::log(0.25);
  EXPECT_EQ(expected, logP0);
}
