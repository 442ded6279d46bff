/*
 * Unit tests for SequenceComputation: it scores each start position of a sequence under a motif
 * and a background model on both strands, turns the scores into masked weights, builds a
 * copy-number distribution from those weights, scores sets of site starts against it, and picks or
 * samples non-overlapping starts. The Scored helper runs the setup calls in the order the weights
 * depend on: width first, then both background scores, then the motif score, and the weights last.
 * Tests that change a mask call UpdateInstanceExpWx again (directly or through KeepOnly) before
 * they read weights. Sampling tests reseed the process-wide RandomNumber sequence so that draws
 * can be compared with a reference Distribution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BackgroundModel.h"
#include "Distribution.h"
#include "ModelSupport.h"
#include "PWM.h"
#include "RandomNumber.h"
#include "SequenceComputation.h"
#include "SequenceObject.h"
#include "utilities.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using corvantis::test::MakePWM;
using corvantis::test::MakeSequence;
using corvantis::test::RandomPWM;
using corvantis::test::RandomText;

// Every random background model here gets the same four base frequencies, so tests differ only in
// model order and seed.
std::unique_ptr<BackgroundModel> RandomModel(int order, unsigned seed) {
  return corvantis::test::RandomModel(order, seed, {0.3, 0.2, 0.2, 0.3});
}

// Compared against weights from impossible background transitions and against the log of an
// all-zero copy distribution.
const double kInf = std::numeric_limits<double>::infinity();

// Paired with UniformModel, this motif makes every open weight exactly 1, so expected values
// depend only on masks and counts.
std::unique_ptr<PWM> UniformPWM(int W) { return MakePWM(Matrix(W, {0.25, 0.25, 0.25, 0.25})); }

// Order 0 with every probability 0.25: a uniform motif then scores every
// segment exactly as the background does, so every unmasked weight is 1.
std::unique_ptr<BackgroundModel> UniformModel() {
  const double row[4] = {0.25, 0.25, 0.25, 0.25};
  const double* rows[4] = {row, row, row, row};
  return std::unique_ptr<BackgroundModel>(new BackgroundModel(0, rows, row, row));
}

// A computation whose scores and weights are current for both strands.
struct Scored {
  // Declared before comp, so the sequence exists when comp receives its pointer, and comp is
  // destroyed first.
  std::unique_ptr<SequenceObject> seq;
  std::unique_ptr<SequenceComputation> comp;

  Scored(const std::string& text, const PWM& pwm, const BackgroundModel& model)
      : seq(MakeSequence(text)), comp(new SequenceComputation(seq.get())) {
    // The width comes first: it masks the last W-1 starts, and the later score updates take the
    // motif length as given.
    comp->SetMotifLength(pwm.Length());
    comp->UpdateInstanceBackgroundScore(&model, pwm.Length(), both);
    comp->UpdateSequenceBackgroundScore(&model, both);
    comp->UpdateInstanceMotifScore(&pwm, both);
    // Weights are computed last because they combine the motif and background scores set just
    // above; the weight test below checks each open weight against exp(motif - background).
    comp->UpdateInstanceExpWx(both);
  }
};

// Takes plus_strand or minus_strand only: GetMask(both) returns null, as the first test shows.
std::vector<int> MaskOf(SequenceComputation& comp, strand_modes s) {
  return *comp.GetMask(s)->GetMask();
}

// Masks every position of the plus strand except the given ones, which get
// the given mask value (a weight multiplier with a uniform motif).
void KeepOnly(SequenceComputation& comp, const std::vector<std::pair<int, int>>& kept) {
  MaskVector* mask = comp.GetMask(plus_strand);
  // Zeroing the whole length first means only the listed positions stay open, whatever the width
  // masked before.
  mask->UpdateMask(0, comp.Length(), 0);
  for (const auto& k : kept) mask->UpdateMask(k.first, 1, k.second);
  // Without this call the weights would still follow the old mask.
  comp.UpdateInstanceExpWx(plus_strand);
}

double MeanWeight(const SequenceComputation& comp, strand_modes s) {
  // Only L-W+1 starts exist: for length 20 and width 5 this is 16, which gives the 1/16 used in
  // the placement test.
  const int positions = comp.Length() - comp.MotifLength() + 1;
  double sum = 0.0;
  for (int p = 0; p < positions; ++p) sum += comp.GetWxAt(p, s);
  return sum / positions;
}

}  // namespace

// ---- Construction, width and masks

TEST(SequenceComputation, StartsWithZeroWeightsAndOpenMasks) {
  auto seq = MakeSequence("ACGTACGT");
  SequenceComputation comp(seq.get());
  // A fresh computation has width 0, so no tail is masked yet.
  EXPECT_EQ(8, comp.Length());
  EXPECT_EQ(0, comp.MotifLength());
  EXPECT_EQ(seq.get(), comp.GetSequence());
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(0.0, comp.GetWxAt(p, plus_strand));
    EXPECT_EQ(0.0, comp.GetWxAt(p, minus_strand));
  }
  EXPECT_EQ(std::vector<int>(8, 1), MaskOf(comp, plus_strand));
  EXPECT_EQ(std::vector<int>(8, 1), MaskOf(comp, minus_strand));
  EXPECT_EQ(nullptr, comp.GetMask(both));
}

// With length 10 and width 4, the last possible start is 10-4 = 6, so positions 7 to 9 are masked.
TEST(SequenceComputation, SetMotifLengthMasksTheTailAndNeverUnmasks) {
  auto seq = MakeSequence("ACGTACGTAC");
  SequenceComputation comp(seq.get());
  comp.SetMotifLength(4);
  const std::vector<int> tail4 = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  EXPECT_EQ(tail4, MaskOf(comp, plus_strand));
  EXPECT_EQ(tail4, MaskOf(comp, minus_strand));

  comp.GetMask(plus_strand)->ResetMask();
  // Calling again with an unchanged width leaves the reset mask fully open.
  comp.SetMotifLength(4);  // same width: nothing happens
  EXPECT_EQ(std::vector<int>(10, 1), MaskOf(comp, plus_strand));

  comp.SetMotifLength(6);
  // Width 6 masks 5 to 9. Narrowing to 2 would only require 9 to be masked, yet 5 to 8 stay at 0.
  comp.SetMotifLength(2);
  const std::vector<int> kept = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(kept, MaskOf(comp, minus_strand));

  // A width above the length leaves no possible start, so every position is masked.
  comp.SetMotifLength(12);
  EXPECT_EQ(std::vector<int>(10, 0), MaskOf(comp, plus_strand));
}

TEST(SequenceComputation, ShortSequenceKeepsScoresAndWeighsNothing) {
  auto pwm = RandomPWM(5, 1);
  auto model = RandomModel(2, 2);
  // Length 3 with width 5 leaves no start, so the full setup still ends with zero weights
  // everywhere.
  Scored s("ACG", *pwm, *model);
  EXPECT_EQ(std::vector<int>(3, 0), MaskOf(*s.comp, plus_strand));
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(0.0, s.comp->GetWxAt(p, plus_strand));
    EXPECT_EQ(0.0, s.comp->GetWxAt(p, minus_strand));
  }
}

// ---- Weights

TEST(SequenceComputation, WeightIsRatioWhereOpenAndExactlyZeroWhereMasked) {
  const std::string text = "ACGTTGCANNACGTAGCTAGCA";
  auto pwm = RandomPWM(4, 3);
  auto model = RandomModel(2, 4);
  Scored s(text, *pwm, *model);
  // Masks minus-strand positions 3 and 4 only; the plus strand keeps its own mask.
  s.comp->GetMask(minus_strand)->UpdateMask(3, 2, 0);
  s.comp->UpdateInstanceExpWx(minus_strand);

  for (strand_modes strand : {plus_strand, minus_strand}) {
    ScoreVector motif(text.size(), 0.0), background(text.size(), 0.0);
    // Fresh reference scores, one per position of the whole text, so the result can be compared
    // entry by entry with the stored weights.
    VELUMTRIX::SegmentLogMatrixScore(motif, s.seq.get(), strand, pwm.get());
    VELUMTRIX::SegmentLogBackgroundScore(background, s.seq.get(), strand, model.get(), 4);
    const std::vector<int> mask = MaskOf(*s.comp, strand);
    for (size_t p = 0; p < text.size(); ++p) {
      const double expected = mask[p] ? std::exp(motif[p] - background[p]) : 0.0;
      EXPECT_EQ(expected, s.comp->GetWxAt(static_cast<int>(p), strand)) << p;
    }
  }
  EXPECT_EQ(0.0, s.comp->GetWxAt(3, minus_strand));
  EXPECT_GT(s.comp->GetWxAt(3, plus_strand), 0.0);
}

TEST(SequenceComputation, MaskedPositionIgnoresInfiniteAndUndefinedScores) {
  // C is impossible under the motif; G -> A impossible under the background.
  auto pwm = MakePWM({{0.5, 0.0, 0.25, 0.25}});
  const double rowG[4] = {0.0, 0.4, 0.3, 0.3};
  const double row[4] = {0.25, 0.25, 0.25, 0.25};
  // The third row, the one for a preceding G, gives A probability 0.
  const double* rows[4] = {row, row, rowG, row};
  const double freq[4] = {0.25, 0.25, 0.25, 0.25};
  BackgroundModel model(1, rows, freq, row);
  // Plus strand "GAGCT": position 1 (A after G) has motif ln 0.5 and
  // background -inf; position 3 (C) has motif -inf.
  Scored s("GAGCT", *pwm, model);
  EXPECT_EQ(kInf, s.comp->GetWxAt(1, plus_strand));
  // exp(-inf) is exactly 0, so a motif-impossible base needs no masking to weigh nothing.
  EXPECT_EQ(0.0, s.comp->GetWxAt(3, plus_strand));

  s.comp->GetMask(plus_strand)->UpdateMask(1, 1, 0);
  s.comp->UpdateInstanceExpWx(plus_strand);
  // A plain product of an infinite weight and a mask of 0 would be NaN; the result is exactly 0.
  EXPECT_EQ(0.0, s.comp->GetWxAt(1, plus_strand));

  // -inf - -inf is NaN where open, and still exactly 0 where masked.
  const double rowNone[4] = {0.0, 0.0, 0.0, 0.0};
  const double* rowsNone[4] = {rowNone, rowNone, rowNone, rowNone};
  BackgroundModel impossible(0, rowsNone, freq, row);
  auto onlyC = MakePWM({{0.0, 1.0, 0.0, 0.0}});
  Scored t("AC", *onlyC, impossible);
  EXPECT_TRUE(std::isnan(t.comp->GetWxAt(0, plus_strand)));
  t.comp->GetMask(plus_strand)->UpdateMask(0, 1, 0);
  t.comp->UpdateInstanceExpWx(plus_strand);
  EXPECT_EQ(0.0, t.comp->GetWxAt(0, plus_strand));
  // The zero is +0, not -0.
  EXPECT_FALSE(std::signbit(t.comp->GetWxAt(0, plus_strand)));
}

TEST(SequenceComputation, GetWxAtOutsideTheStrandOrForBothIsZero) {
  auto pwm = UniformPWM(2);
  auto model = UniformModel();
  Scored s("ACGTA", *pwm, *model);
  EXPECT_EQ(1.0, s.comp->GetWxAt(0, plus_strand));
  // Index 5 equals the length, so it lies past the strand.
  EXPECT_EQ(0.0, s.comp->GetWxAt(5, plus_strand));
  EXPECT_EQ(0.0, s.comp->GetWxAt(-1, minus_strand));
  EXPECT_EQ(0.0, s.comp->GetWxAt(0, both));
}

TEST(SequenceComputation, MotifUpdateSetsWidthWithoutMasking) {
  auto seq = MakeSequence("ACGTACGTAC");
  SequenceComputation comp(seq.get());
  comp.SetMotifLength(3);
  // Width 5 differs from the width 3 set just above.
  auto pwm = UniformPWM(5);
  comp.UpdateInstanceMotifScore(pwm.get(), plus_strand);
  EXPECT_EQ(5, comp.MotifLength());
  // The width changes to 5, but only 8 and 9 are masked, from the earlier width 3; starts 6 and 7
  // are not masked again.
  EXPECT_EQ(std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 0, 0}), MaskOf(comp, plus_strand));
}

// ---- Copy-number distribution

TEST(SequenceComputation, CopyProbabilityWithUnitWeightsIsEvenOdds) {
  auto pwm = UniformPWM(3);
  auto model = UniformModel();
  Scored s("ACGTACGTAC", *pwm, *model);
  // With a mean weight of 1 and prior 0.5, P(0) = 0.5 / (0.5 + 0.5 x 1) = 0.5.
  s.comp->UpdateFixedSizeCopyProbability(1, 0.5, plus_strand);
  // No sites: ln P(0); one site of weight 1: ln(P(0) + P(1)).
  const std::vector<int> none, one = {0};
  EXPECT_NEAR(std::log(0.5), s.comp->LogLikelihoodScore(&none, plus_strand), 1e-14);
  // ln(0.5 + 0.5 x 1) = 0.
  EXPECT_NEAR(0.0, s.comp->LogLikelihoodScore(&one, plus_strand), 1e-14);
  // The minus strand was not touched: still all zeros.
  EXPECT_EQ(-kInf, s.comp->LogLikelihoodScore(&none, minus_strand));
}

TEST(SequenceComputation, CopyProbabilityOnTooShortStrandStaysAtNoCopy) {
  auto pwm = UniformPWM(4);
  auto model = UniformModel();
  // Width 4 gives one possible start for "ACGT" and none for the shorter texts. In every case the
  // distribution stays at certain no-copy and nothing is printed.
  for (const std::string text : {"ACGT", "ACG", ""}) {
    Scored s(text, *pwm, *model);
    CaptureStderr();
    s.comp->UpdateFixedSizeCopyProbability(1, 0.5, both);
    EXPECT_EQ("", GetCapturedStderr());
    const std::vector<int> none, one = {0};
    // ln 1 = 0, and a listed start adds nothing because P(more than 0 copies) is 0.
    EXPECT_EQ(0.0, s.comp->LogLikelihoodScore(&none, plus_strand)) << text;
    EXPECT_EQ(0.0, s.comp->LogLikelihoodScore(&one, minus_strand)) << text;
    EXPECT_EQ(0, s.comp->GetEstimatedNumberInstances(plus_strand));
  }
}

TEST(SequenceComputation, CopyProbabilityOfOneCopyFollowsTheMeanWeight) {
  auto pwm = RandomPWM(6, 8);
  auto model = RandomModel(3, 9);
  Scored s(RandomText(60, 10), *pwm, *model);
  const double prior = 0.3;
  s.comp->UpdateFixedSizeCopyProbability(1, prior, both);
  const std::vector<int> none;
  for (strand_modes strand : {plus_strand, minus_strand}) {
    const double m = MeanWeight(*s.comp, strand);
    // For example, a mean weight of 1 would give P(0) = 0.7 / (0.7 + 0.3) = 0.7.
    const double p0 = (1 - prior) / ((1 - prior) + prior * m);
    EXPECT_NEAR(std::log(p0), s.comp->LogLikelihoodScore(&none, strand), 1e-12);
    const std::vector<int> site = {7};
    const double p1 = prior * m / ((1 - prior) + prior * m);
    EXPECT_NEAR(std::log(p0 + p1 * s.comp->GetWxAt(7, strand)),
                s.comp->LogLikelihoodScore(&site, strand), 1e-12);
  }
}

TEST(SequenceComputation, CopyProbabilityForSeveralCopiesMatchesItsDefinition) {
  auto pwm = RandomPWM(3, 12);
  auto model = RandomModel(1, 13);
  Scored s(RandomText(25, 14), *pwm, *model);
  const double prior = 0.4;
  const int nbr = 3;
  s.comp->UpdateFixedSizeCopyProbability(nbr, prior, plus_strand);

  // Entry j = w(j) exp(c(j)) / sum of the same, with c(0) = 0.
  ScoreVector weights(25);
  for (int p = 0; p < 25; ++p) weights[p] = s.comp->GetWxAt(p, plus_strand);
  // Prior weights for 0 to 3 copies: 1-prior for none, then prior divided by 4 for each extra
  // copy, which gives 0.6, 0.4, 0.1 and 0.025.
  const double w[4] = {1 - prior, prior, prior / 4, prior / 16};
  double terms[4], total = 0.0;
  for (int j = 0; j <= nbr; ++j) {
    const double c = j == 0 ? 0.0 : VELUMTRIX::ComputeNInstancesProbability(&weights, j, 25, 3);
    terms[j] = w[j] * std::exp(c);
    total += terms[j];
  }
  // The i-th start weighs with P(more than i copies).
  const std::vector<int> sites = {2, 9, 15};
  double expected = terms[0] / total;
  for (size_t i = 0; i < sites.size(); ++i) {
    double tail = 0.0;
    for (int j = static_cast<int>(i) + 1; j <= nbr; ++j) tail += terms[j] / total;
    // The i-th listed start is weighted by the tail P(more than i copies), so the likelihood is
    // P(0) plus the sum of tail x weight.
    expected += tail * weights[sites[i]];
  }
  EXPECT_NEAR(std::log(expected), s.comp->LogLikelihoodScore(&sites, plus_strand), 1e-12);
  // Tails are attached by list position, so reordering the same starts moves them onto different
  // weights.
  const std::vector<int> reversed = {15, 9, 2};
  EXPECT_NE(s.comp->LogLikelihoodScore(&sites, plus_strand),
            s.comp->LogLikelihoodScore(&reversed, plus_strand));
}

TEST(SequenceComputation, CopyCountWithoutPlacementGetsProbabilityZero) {
  // Only position 3 can hold a site, so two copies have no placement.
  auto pwm = UniformPWM(5);
  auto model = UniformModel();
  Scored s(RandomText(20, 15), *pwm, *model);
  KeepOnly(*s.comp, {{3, 1}});
  const double prior = 0.5;
  CaptureStderr();
  s.comp->UpdateFixedSizeCopyProbability(2, prior, plus_strand);
  EXPECT_EQ("", GetCapturedStderr());
  // Length 20 and width 5 give 16 starts, and only one of them has weight 1.
  const double m = 1.0 / 16;  // one weight of 1 among 16 starts
  const double p0 = (1 - prior) / ((1 - prior) + prior * m);
  // With prior 0.5 these give P(0) = 16/17 and P(1) = 1/17; P(2) is 0 and no error is printed.
  const double p1 = prior * m / ((1 - prior) + prior * m);
  const std::vector<int> none, one = {3}, two = {3, 3};
  EXPECT_NEAR(std::log(p0), s.comp->LogLikelihoodScore(&none, plus_strand), 1e-12);
  EXPECT_NEAR(std::log(p0 + p1), s.comp->LogLikelihoodScore(&one, plus_strand), 1e-12);
  // P(more than one copy) = 0: a second start adds nothing.
  EXPECT_EQ(s.comp->LogLikelihoodScore(&one, plus_strand),
            s.comp->LogLikelihoodScore(&two, plus_strand));
}

TEST(SequenceComputation, CopyProbabilityBelowOneIsRefusedAndKeepsTwoEntries) {
  auto pwm = UniformPWM(2);
  auto model = UniformModel();
  Scored s("ACGTACGT", *pwm, *model);
  const ScoreVector three = {0.2, 0.3, 0.5};
  s.comp->FixCopyProbability(&three, both);
  CaptureStderr();
  // Under the three fixed entries, sites {0, 1} would score 0.2 + 0.8 + 0.5 = 1.5. The expected ln
  // 0.5 shows that the refused call still drops the third entry.
  s.comp->UpdateFixedSizeCopyProbability(0, 0.5, both);
  EXPECT_EQ(
      "--Error-- SequenceComputation::UpdateFixedSizeCopyProbability(): number of maximal "
      "number of instances is smaller than 1.\n",
      GetCapturedStderr());
  // (0.2, 0.3) remain: a first site weighs 0.3, a second nothing.
  const std::vector<int> two = {0, 1};
  EXPECT_EQ(std::log(0.2 + 0.3 * 1.0), s.comp->LogLikelihoodScore(&two, plus_strand));
  EXPECT_EQ(std::log(0.2 + 0.3 * 1.0), s.comp->LogLikelihoodScore(&two, minus_strand));
}

TEST(SequenceComputation, FixCopyProbabilityImposesTheValues) {
  auto pwm = UniformPWM(2);
  auto model = UniformModel();
  Scored s("ACGTACGT", *pwm, *model);
  const ScoreVector root = {0.001, 0.999};
  s.comp->FixCopyProbability(&root, both);
  const std::vector<int> none, two = {0, 2};
  for (strand_modes strand : {plus_strand, minus_strand}) {
    EXPECT_EQ(std::log(0.001), s.comp->LogLikelihoodScore(&none, strand));
    EXPECT_EQ(std::log(0.001 + 0.999 * 1.0), s.comp->LogLikelihoodScore(&two, strand));
  }
  // One strand only: the other keeps its values, both keep one length.
  const ScoreVector three = {0.1, 0.2, 0.7};
  s.comp->FixCopyProbability(&three, minus_strand);
  // Rounded means: 0.2 x 1 + 0.7 x 2 = 1.6 gives 2 on the minus strand, and 0.999 gives 1 on the
  // plus strand.
  EXPECT_EQ(2, s.comp->GetEstimatedNumberInstances(minus_strand));
  EXPECT_EQ(1, s.comp->GetEstimatedNumberInstances(plus_strand));
  EXPECT_EQ(std::log(0.001 + 0.999 * 1.0), s.comp->LogLikelihoodScore(&two, plus_strand));
}

TEST(SequenceComputation, EstimatedNumberOfInstancesRoundsTheMean) {
  auto seq = MakeSequence("ACGT");
  SequenceComputation comp(seq.get());
  EXPECT_EQ(0, comp.GetEstimatedNumberInstances(plus_strand));  // all zeros
  struct Case {
    ScoreVector distr;
    int expected;
  } cases[] = {{{0.5, 0.5}, 1}, {{0.6, 0.4}, 0}, {{0.1, 0.2, 0.7}, 2}, {{}, 0}};
  for (const Case& c : cases) {
    comp.FixCopyProbability(&c.distr, both);
    EXPECT_EQ(c.expected, comp.GetEstimatedNumberInstances(plus_strand));
    EXPECT_EQ(c.expected, comp.GetEstimatedNumberInstances(minus_strand));
    // The both mode always reports 0.
    EXPECT_EQ(0, comp.GetEstimatedNumberInstances(both));
  }
  const ScoreVector broken = {0.0, std::numeric_limits<double>::quiet_NaN()};
  comp.FixCopyProbability(&broken, plus_strand);
  // A NaN mean gives 0 instead of an undefined conversion.
  EXPECT_EQ(0, comp.GetEstimatedNumberInstances(plus_strand));
}

// ---- Log-likelihood of the sites

TEST(SequenceComputation, LogLikelihoodScoreOfOneSite) {
  // A has 0.75 against the uniform background's 0.25, so the A at position 1 weighs 0.75 / 0.25 =
  // 3.
  auto pwm = MakePWM({{0.75, 0.25 / 3, 0.25 / 3, 0.25 / 3}});
  auto model = UniformModel();
  Scored s("CAC", *pwm, *model);
  EXPECT_NEAR(3.0, s.comp->GetWxAt(1, plus_strand), 1e-14);
  const ScoreVector distr = {0.2, 0.8};
  s.comp->FixCopyProbability(&distr, both);
  const std::vector<int> one = {1}, none;
  // 0.2 + 0.8 x 3 = 2.6.
  EXPECT_NEAR(std::log(2.6), s.comp->LogLikelihoodScore(&one, plus_strand), 1e-14);
  EXPECT_EQ(std::log(0.2 + 0.8 * s.comp->GetWxAt(1, plus_strand)),
            s.comp->LogLikelihoodScore(&one, plus_strand));
  EXPECT_EQ(std::log(0.2), s.comp->LogLikelihoodScore(&none, plus_strand));
  // A null site list counts as no sites.
  EXPECT_EQ(std::log(0.2), s.comp->LogLikelihoodScore(nullptr, minus_strand));
  EXPECT_EQ(-kInf, s.comp->LogLikelihoodScore(&one, both));
  // Starts outside this sequence (from another of the same name) weigh 0.
  const std::vector<int> outside = {-1, 3, 1000};
  EXPECT_EQ(std::log(0.2), s.comp->LogLikelihoodScore(&outside, plus_strand));
}

// ---- Start positions

TEST(SequenceComputation, SampleOneStartDrawsOneUniformValue) {
  auto pwm = RandomPWM(4, 20);
  auto model = RandomModel(2, 21);
  Scored s(RandomText(40, 22), *pwm, *model);
  ScoreVector weights(40);
  for (int p = 0; p < 40; ++p) weights[p] = s.comp->GetWxAt(p, minus_strand);

  RandomNumber rn;
  // Reseeding after rn exists still restarts rn's draws, because all objects share one sequence.
  RandomNumber::InitRandomNumber(777);
  Distribution reference(&weights);
  // The reference draw consumes the same uniform that SampleInstanceStart will use, so the second
  // value checks that only one draw was taken.
  const int expected = reference.TakeSample();
  const float second = rn.GetUniform();

  RandomNumber::InitRandomNumber(777);
  std::vector<int> starts = {5, 5, 5};
  CaptureStderr();
  s.comp->SampleInstanceStart(starts, 1, minus_strand);
  EXPECT_EQ("", GetCapturedStderr());
  // The vector keeps its three entries: the first is the sampled start and the others become -1.
  EXPECT_EQ(std::vector<int>({expected, -1, -1}), starts);
  EXPECT_EQ(second, rn.GetUniform());
}

TEST(SequenceComputation, SelectBestExcludesTheNeighbourhoodOfEachPick) {
  // W 3: AAA at 10 is best; outside 8 to 13 the best start is the CAA at 27.
  std::string text(30, 'C');
  // The A-rich motif makes AAA the best window; the AA at 28 makes CAA at 27 the next best.
  text.replace(10, 3, "AAA");
  text.replace(28, 2, "AA");
  auto pwm = MakePWM(Matrix(3, {0.7, 0.1, 0.1, 0.1}));
  auto model = UniformModel();
  Scored s(text, *pwm, *model);
  std::vector<int> starts;
  s.comp->SelectBestInstanceStart(starts, 2, plus_strand);
  // Each pick p excludes p-W+1 to p+W, which for p 10 and W 3 is 8 to 13, so only 27 is left to
  // compete.
  EXPECT_EQ(std::vector<int>({10, 27}), starts);
}

TEST(SequenceComputation, ExclusionRunsAreShiftedAtTheStrandStart) {
  auto pwm = UniformPWM(8);
  auto model = UniformModel();
  Scored s(RandomText(40, 30), *pwm, *model);

  // A pick at 2 excludes 0 to 15.
  KeepOnly(*s.comp, {{0, 1}, {2, 2}, {15, 1}, {16, 1}});
  std::vector<int> starts;
  CaptureStderr();
  s.comp->SelectBestInstanceStart(starts, 2, plus_strand);
  GetCapturedStderr();
  EXPECT_EQ(std::vector<int>({2, 16}), starts);

  // A pick at 20 excludes 13 to 28; the last pick uses up every position.
  KeepOnly(*s.comp, {{12, 1}, {13, 1}, {20, 2}, {28, 1}, {29, 1}});
  CaptureStderr();
  s.comp->SelectBestInstanceStart(starts, 3, plus_strand);
  const std::string err = GetCapturedStderr();
  // After 20 (weight 2), the open starts are 12 and 29; 12 then excludes 5 to 16, leaving 29.
  // After that every open start is used up, which triggers the not-normalized message.
  EXPECT_EQ(std::vector<int>({20, 12, 29}), starts);
  const std::string tail = "SelectBestInstanceStart : distribution not normalized!!\n";
  ASSERT_GE(err.size(), tail.size());
  EXPECT_EQ(tail, err.substr(err.size() - tail.size()));
}

TEST(SequenceComputation, RunningOutOfPositionsLeavesTheRestUnset) {
  auto pwm = UniformPWM(4);
  auto model = UniformModel();
  Scored s(RandomText(30, 31), *pwm, *model);
  // Starts 5 and 7 are less than the width 4 apart, so whichever is drawn excludes the other.
  KeepOnly(*s.comp, {{5, 1}, {7, 1}});
  std::vector<int> starts;
  CaptureStderr();
  s.comp->SampleUniformInstanceStart(starts, 3, plus_strand);
  const std::string err = GetCapturedStderr();
  ASSERT_EQ(3u, starts.size());
  EXPECT_TRUE(starts[0] == 5 || starts[0] == 7);
  EXPECT_EQ(-1, starts[1]);
  EXPECT_EQ(-1, starts[2]);
  EXPECT_NE(std::string::npos,
            err.find("SampleUniformInstanceStart : distribution not normalized!!\n"));
}

TEST(SequenceComputation, UniformStartsStayInsideTheMaskAndApart) {
  auto pwm = UniformPWM(5);
  auto model = UniformModel();
  Scored s(RandomText(200, 32), *pwm, *model);
  // No weight update follows: uniform sampling is checked only against the mask itself.
  s.comp->GetMask(minus_strand)->UpdateMask(40, 30, 0);
  RandomNumber::InitRandomNumber(99);
  for (int round = 0; round < 20; ++round) {
    std::vector<int> starts;
    s.comp->SampleUniformInstanceStart(starts, 4, minus_strand);
    const std::vector<int> mask = MaskOf(*s.comp, minus_strand);
    for (size_t i = 0; i < starts.size(); ++i) {
      ASSERT_GE(starts[i], 0);
      EXPECT_EQ(1, mask[starts[i]]);
      // Starts are at least the width apart, so the sampled sites never overlap.
      for (size_t j = 0; j < i; ++j) EXPECT_GE(std::abs(starts[i] - starts[j]), 5);
    }
  }
}

TEST(SequenceComputation, NoUsableWeightLeavesEveryStartUnset) {
  auto pwm = UniformPWM(4);
  auto model = UniformModel();
  Scored s("ACGTACGT", *pwm, *model);
  // Masking every position makes all weights zero, so the Distribution built from them cannot
  // normalize.
  s.comp->GetMask(plus_strand)->UpdateMask(0, 8, 0);
  s.comp->UpdateInstanceExpWx(plus_strand);
  struct Case {
    void (SequenceComputation::*op)(std::vector<int>&, int, strand_modes);
    const char* name;
  } cases[] = {{&SequenceComputation::SampleInstanceStart, "SampleInstanceStart"},
               {&SequenceComputation::SampleUniformInstanceStart, "SampleUniformInstanceStart"},
               {&SequenceComputation::SelectBestInstanceStart, "SelectBestInstanceStart"}};
  for (const Case& c : cases) {
    std::vector<int> starts = {3};
    CaptureStderr();
    ((*s.comp).*c.op)(starts, 2, plus_strand);
    EXPECT_EQ(std::string("--Error-- Distribution(): Problems normalizing distribution -> reset "
                          "to NULL.\n-- Warning -- SequenceComputation::") +
                  c.name + "(): distribution is NULL.\n",
              GetCapturedStderr());
    // A one-element vector comes back with the two requested entries, both -1.
    EXPECT_EQ(std::vector<int>({-1, -1}), starts);
  }
}

TEST(SequenceComputation, DegenerateSequencesDoNotBreakAnything) {
  auto pwm = RandomPWM(1, 40);
  auto model = RandomModel(1, 41);
  // Width 1 on empty, all-N and single-base texts; only the range of the starts and a
  // log-likelihood of at most 0 are required.
  for (const std::string text : {"", "N", "NNNNNNNN", "A"}) {
    Scored s(text, *pwm, *model);
    CaptureStderr();
    s.comp->UpdateFixedSizeCopyProbability(1, 0.5, both);
    std::vector<int> starts;
    s.comp->SampleInstanceStart(starts, 2, plus_strand);
    s.comp->SampleUniformInstanceStart(starts, 2, minus_strand);
    s.comp->SelectBestInstanceStart(starts, 1, minus_strand);
    GetCapturedStderr();
    for (int start : starts) EXPECT_TRUE(start >= -1 && start < static_cast<int>(text.size()));
    const std::vector<int> none;
    EXPECT_LE(s.comp->LogLikelihoodScore(&none, plus_strand), 0.0);
  }
  // All N: every open weight is the ratio of the two fallbacks.
  Scored n("NNNN", *pwm, *model);
  EXPECT_NEAR(0.001 / 0.25, n.comp->GetWxAt(0, plus_strand), 1e-15);
}

TEST(SequenceComputation, InfiniteAndUndefinedWeightsDoNotBreakSampling) {
  // Background G -> A impossible: an infinite weight.
  auto pwm = MakePWM({{0.5, 0.1, 0.2, 0.2}});
  const double rowG[4] = {0.0, 0.4, 0.3, 0.3};
  const double row[4] = {0.25, 0.25, 0.25, 0.25};
  const double* rows[4] = {row, row, rowG, row};
  BackgroundModel model(1, rows, row, row);
  // The A at position 2 follows a G, which the background forbids, so its weight is infinite.
  Scored s("CGATTGACCA", *pwm, model);
  ASSERT_EQ(kInf, s.comp->GetWxAt(2, plus_strand));
  CaptureStderr();
  s.comp->UpdateFixedSizeCopyProbability(1, 0.5, plus_strand);
  std::vector<int> starts;
  // One and three starts go through the same infinite weight, and the checks hold for each count.
  for (int n : {1, 3}) {
    s.comp->SampleInstanceStart(starts, n, plus_strand);
    for (int start : starts) EXPECT_TRUE(start >= -1 && start < 10);
    s.comp->SelectBestInstanceStart(starts, n, plus_strand);
    for (int start : starts) EXPECT_TRUE(start >= -1 && start < 10);
  }
  GetCapturedStderr();
  const std::vector<int> none;
  // The infinite count is discarded: no copy is certain.
  EXPECT_EQ(0.0, s.comp->LogLikelihoodScore(&none, plus_strand));
}

TEST(SequenceComputation, RescoringIsRepeatable) {
  auto pwm = RandomPWM(8, 50);
  auto other = RandomPWM(8, 51);
  auto model = RandomModel(3, 52);
  Scored s(RandomText(300, 53), *pwm, *model);
  std::vector<double> first;
  for (int p = 0; p < 300; ++p) first.push_back(s.comp->GetWxAt(p, minus_strand));
  // Scoring with another motif and back again must give bit-identical weights, so no earlier
  // scoring leaves state behind.
  s.comp->UpdateInstanceMotifScore(other.get(), both);
  s.comp->UpdateInstanceExpWx(both);
  s.comp->UpdateInstanceMotifScore(pwm.get(), both);
  s.comp->UpdateInstanceExpWx(both);
  for (int p = 0; p < 300; ++p) EXPECT_EQ(first[p], s.comp->GetWxAt(p, minus_strand));
}
