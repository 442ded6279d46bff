/*
 * Checks BackgroundEstimator, which counts single nucleotides, oligos as long as the model order,
 * and windows one letter longer, then turns those counts into a BackgroundModel. Each test builds
 * an estimator from an order, a pseudo-count and a strand mode. It feeds text through AddSequence,
 * AddLetters or AddCodes, then checks either the raw counts or the probabilities that CreateModel
 * returns. The expected probabilities follow (count + pseudo) / (total + pseudo × number of
 * cells), so a row with no counts comes out uniform. The helpers in the first namespace recount
 * windows letter by letter to give an independent reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundEstimator.h"
#include "BackgroundModel.h"
#include "SequenceObject.h"

namespace {

// Hands the address of text to SequenceObject; every caller uses the result within one full
// expression, so the string is still alive while it is counted.
std::unique_ptr<SequenceObject> MakeSequence(const std::string& text) {
  return std::unique_ptr<SequenceObject>(new SequenceObject(&text));
}

// Feeds every text, in order, to one estimator and returns the model it builds; that model is null
// when the settings are invalid.
std::unique_ptr<BackgroundModel> Estimate(int order, double pseudo, strand_modes strands,
                                          const std::vector<std::string>& texts) {
  BackgroundEstimator estimator(order, pseudo, strands);
  for (const std::string& text : texts) estimator.AddSequence(MakeSequence(text).get());
  // CreateModel returns a raw pointer; wrapping it here gives the caller sole ownership and frees
  // the model at the end of the test.
  return std::unique_ptr<BackgroundModel>(estimator.CreateModel());
}

// Compares exactly rather than within a tolerance, so each expected fraction must equal the
// model's value bit for bit; the message names the failing cell.
void ExpectRow(const BackgroundModel& model, int row, const std::array<double, 4>& want) {
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(want[j], model.GetTransitionMatrixValueAt(row, j)) << "row " << row << " col " << j;
  }
}

void ExpectSnf(const BackgroundModel& model, const std::array<double, 4>& want) {
  for (int j = 0; j < 4; ++j) EXPECT_EQ(want[j], model.GetSnfValueAt(j)) << "nucleotide " << j;
}

// Only upper-case letters map to 0 to 3; lower case and N give -1, which the brute-force counter
// treats as a break in the sequence.
int Code(char c) {
  switch (c) {
    case 'A':
      return 0;
    case 'C':
      return 1;
    case 'G':
      return 2;
    case 'T':
      return 3;
    default:
      return -1;
  }
}

// Reverses the text and complements each letter through "TGCA"[code], so "AACG" becomes "CGTT";
// any letter other than upper-case A, C, G or T becomes N.
std::string ReverseComplement(const std::string& text) {
  std::string rc(text.rbegin(), text.rend());
  for (char& c : rc) {
    const int code = Code(c);
    c = code < 0 ? 'N' : "TGCA"[code];
  }
  return rc;
}

// The oligonucleotide index of text[start .. start+length), or -1 when a
// letter is not A, C, G or T.
int WindowIndex(const std::string& text, size_t start, int length) {
  int index = 0;
  for (int j = 0; j < length; ++j) {
    const int code = Code(text[start + j]);
    if (code < 0) return -1;
    // Base-4 accumulation puts the first letter in the most significant place: "CG" gives 1*4+2 =
    // 6 and "GT" gives 2*4+3 = 11.
    index = index * 4 + code;
  }
  return index;
}

// Counts windows of one length on every given strand text, one window at a time.
std::vector<std::int64_t> BruteForceCounts(const std::vector<std::string>& strands, int length) {
  // One cell per oligo of this length, 4^length cells, e.g. 16 for length 2; a window holding any
  // other letter is skipped, so a window across an N counts nowhere.
  std::vector<std::int64_t> counts(static_cast<size_t>(1) << (2 * length), 0);
  for (const std::string& text : strands) {
    for (size_t start = 0; start + length <= text.size(); ++start) {
      const int index = WindowIndex(text, start, length);
      if (index >= 0) ++counts[index];
    }
  }
  return counts;
}

// With order 0 and pseudo 1, "AACG" gives A2 C1 G1 T0 over 4 letters, so each frequency is
// (n+1)/(4+4). An order-0 model still has four rows, each a copy of these frequencies, and its
// oligo frequencies equal them.
TEST(BackgroundEstimator, OrderZeroPlusStrandFillsAllFourRowsWithTheFrequencies) {
  auto pModel = Estimate(0, 1.0, plus_strand, {"AACG"});
  ASSERT_NE(nullptr, pModel);
  EXPECT_EQ(0, pModel->GetOrder());
  EXPECT_EQ(4, pModel->NumberOfRows());
  const std::array<double, 4> snf = {3.0 / 8.0, 2.0 / 8.0, 2.0 / 8.0, 1.0 / 8.0};
  ExpectSnf(*pModel, snf);
  for (int r = 0; r < 4; ++r) {
    ExpectRow(*pModel, r, snf);
    EXPECT_EQ(snf[r], pModel->GetOligoFrequencyValueAt(r));
  }
}

TEST(BackgroundEstimator, OrderOneSkipsWindowsAcrossAnN) {
  // Nucleotides A2 C2 G1 T1; pairs AC, CG, GT, AC (TN and NA skipped).
  auto pModel = Estimate(1, 1.0, plus_strand, {"ACGTNAC"});
  ASSERT_NE(nullptr, pModel);
  EXPECT_EQ(1, pModel->GetOrder());
  EXPECT_EQ(4, pModel->NumberOfRows());
  // Six clean letters: A = (2+1)/(6+4) = 3/10, and T = (1+1)/10.
  const std::array<double, 4> snf = {3.0 / 10.0, 3.0 / 10.0, 2.0 / 10.0, 2.0 / 10.0};
  ExpectSnf(*pModel, snf);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(snf[i], pModel->GetOligoFrequencyValueAt(i));
  // Row A saw AC in both of its 2 windows, so C = (2+1)/(2+4) and the rest are 1/6. Row T saw no
  // window because TN is skipped, so it stays uniform.
  ExpectRow(*pModel, 0, {1.0 / 6.0, 3.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0});
  ExpectRow(*pModel, 1, {1.0 / 5.0, 1.0 / 5.0, 2.0 / 5.0, 1.0 / 5.0});
  ExpectRow(*pModel, 2, {1.0 / 5.0, 1.0 / 5.0, 1.0 / 5.0, 2.0 / 5.0});
  ExpectRow(*pModel, 3, {0.25, 0.25, 0.25, 0.25});
}

TEST(BackgroundEstimator, OrderTwoIndexesTheFirstNucleotideMostSignificant) {
  // Pairs AA(0) AC(1) CG(6) GT(11) TA(12); triples AA>C, AC>G, CG>T, GT>A.
  auto pModel = Estimate(2, 0.5, plus_strand, {"AACGTA"});
  ASSERT_NE(nullptr, pModel);
  EXPECT_EQ(16, pModel->NumberOfRows());
  for (int i = 0; i < 16; ++i) {
    const bool seen = i == 0 || i == 1 || i == 6 || i == 11 || i == 12;
    // Five pairs, each seen once, give (1+0.5)/(5+16×0.5) = 1.5/13; each unseen pair gets 0.5/13.
    EXPECT_EQ((seen ? 1.5 : 0.5) / 13.0, pModel->GetOligoFrequencyValueAt(i)) << "oligo " << i;
  }
  // Each seen context is followed by one letter: that letter gets (1+0.5)/(1+4×0.5) = 1.5/3 and
  // the other three get 0.5/3. Row 12 (TA) stays uniform because TA ends the text with nothing
  // after it.
  const double hit = 1.5 / 3.0, miss = 0.5 / 3.0;
  ExpectRow(*pModel, 0, {miss, hit, miss, miss});
  ExpectRow(*pModel, 1, {miss, miss, hit, miss});
  ExpectRow(*pModel, 6, {miss, miss, miss, hit});
  ExpectRow(*pModel, 11, {hit, miss, miss, miss});
  for (int r : {2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15})
    ExpectRow(*pModel, r, {0.25, 0.25, 0.25, 0.25});
  // A row index past the last row yields -1 instead of a probability.
  EXPECT_EQ(-1.0, pModel->GetTransitionMatrixValueAt(16, 0));
}

TEST(BackgroundEstimator, OrderTwoWithAnNCountsOnlyCleanWindows) {
  // Pairs AC, GT, TA, AC; triples GT>A and TA>C only.
  BackgroundEstimator estimator(2, 1.0, plus_strand);
  estimator.AddSequence(MakeSequence("ACNGTAC").get());
  // Only GTA and TAC are clean three-letter windows.
  EXPECT_EQ(2, estimator.NumberOfWindows());
  // AC is counted twice, once at the very end where no letter follows it, so oligo counts include
  // contexts that open no window.
  EXPECT_EQ(2, estimator.OligoCount(1));
  EXPECT_EQ(1, estimator.OligoCount(11));
  EXPECT_EQ(1, estimator.OligoCount(12));
  EXPECT_EQ(0, estimator.OligoCount(6));
  EXPECT_EQ(1, estimator.TransitionCount(11, 0));
  EXPECT_EQ(1, estimator.TransitionCount(12, 1));
  std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
  // (2+1)/(4 pairs + 16×1) = 3/20.
  EXPECT_EQ(3.0 / 20.0, pModel->GetOligoFrequencyValueAt(1));
  ExpectRow(*pModel, 11, {2.0 / 5.0, 1.0 / 5.0, 1.0 / 5.0, 1.0 / 5.0});
  // Neither AC is followed by a clean letter, so its row stays uniform although its oligo count is
  // 2.
  ExpectRow(*pModel, 1, {0.25, 0.25, 0.25, 0.25});
}

TEST(BackgroundEstimator, BothStrandsCountTheReverseComplementToo) {
  // AACG and its reverse complement CGTT: pairs AA AC CG and CG GT TT.
  auto pModel = Estimate(1, 1.0, both, {"AACG"});
  ASSERT_NE(nullptr, pModel);
  // AACG plus CGTT hold two of each letter, so the frequencies are uniform.
  ExpectSnf(*pModel, {0.25, 0.25, 0.25, 0.25});
  // Row A saw AA and AC once each: (1+1)/(2+4) = 2/6 for A and for C.
  ExpectRow(*pModel, 0, {2.0 / 6.0, 2.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0});
  ExpectRow(*pModel, 1, {1.0 / 6.0, 1.0 / 6.0, 3.0 / 6.0, 1.0 / 6.0});
  ExpectRow(*pModel, 2, {1.0 / 5.0, 1.0 / 5.0, 1.0 / 5.0, 2.0 / 5.0});
  ExpectRow(*pModel, 3, {1.0 / 5.0, 1.0 / 5.0, 1.0 / 5.0, 2.0 / 5.0});
}

TEST(BackgroundEstimator, BothStrandsGiveTheSameModelForASequenceAndItsReverseComplement) {
  const std::string text = "GATTACAGGNNCCGTAGCTTTAACGNAGGACTAG";
  // With both strands counted, a text and its reverse complement yield the same two strand texts,
  // so every value must match exactly at each order.
  for (int order : {0, 1, 2, 3}) {
    auto pForward = Estimate(order, 1.0, both, {text});
    auto pReverse = Estimate(order, 1.0, both, {ReverseComplement(text)});
    for (int r = 0; r < pForward->NumberOfRows(); ++r) {
      EXPECT_EQ(pForward->GetOligoFrequencyValueAt(r), pReverse->GetOligoFrequencyValueAt(r));
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(pForward->GetTransitionMatrixValueAt(r, j),
                  pReverse->GetTransitionMatrixValueAt(r, j));
      }
    }
    for (int j = 0; j < 4; ++j) EXPECT_EQ(pForward->GetSnfValueAt(j), pReverse->GetSnfValueAt(j));
  }
}

TEST(BackgroundEstimator, LowerCaseCountsLikeUpperCase) {
  // The N in the middle breaks windows in both texts, and lower-case letters must count exactly
  // like upper-case ones.
  auto pLower = Estimate(2, 1.0, both, {"acgtnaacc"});
  auto pUpper = Estimate(2, 1.0, both, {"ACGTNAACC"});
  for (int r = 0; r < 16; ++r) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(pUpper->GetTransitionMatrixValueAt(r, j), pLower->GetTransitionMatrixValueAt(r, j));
    }
  }
}

TEST(BackgroundEstimator, CountsAgreeWithWindowByWindowCountingOverSeveralSequences) {
  // A fixed pseudo-random text with N's and lower case.
  std::vector<std::string> texts;
  unsigned state = 12345;
  for (int s = 0; s < 3; ++s) {
    std::string text;
    for (int i = 0; i < 700 + 50 * s; ++i) {
      // A linear congruential step; a pick of 40 out of 41 gives N, and the rest cycle through
      // ACGT.
      state = state * 1103515245u + 12345u;
      const unsigned pick = (state >> 16) % 41;
      text += pick == 40 ? 'N' : "ACGT"[pick % 4];
    }
    texts.push_back(text);
  }
  for (const int order : {1, 3}) {
    for (strand_modes strands : {plus_strand, both}) {
      SCOPED_TRACE("order " + std::to_string(order) + (strands == both ? ", both" : ", plus"));
      // The same records whole, and read in pieces of uneven lengths as a
      // reader hands them over.
      BackgroundEstimator estimator(order, 1.0, strands), pieces(order, 1.0, strands);
      std::vector<std::string> strandTexts;
      for (const std::string& text : texts) {
        estimator.AddSequence(MakeSequence(text).get());
        pieces.StartRecord();
        // Piece lengths cycle 1, 2, ..., 7, 1, ... through n % 7 + 1, and the last piece is cut to
        // what is left, so windows straddle piece boundaries. After StartRecord the counts must
        // equal the whole-record counts, so no window runs from one record into the next.
        for (std::size_t at = 0, n = 1; at < text.size(); at += n, n = n % 7 + 1) {
          pieces.AddLetters(text.data() + at, std::min(n, text.size() - at));
        }
        strandTexts.push_back(text);
        if (strands == both) strandTexts.push_back(ReverseComplement(text));
      }
      // References: single letters, contexts as long as the order, and windows one letter longer,
      // whose index context*4+nt maps to TransitionCount(i/4, i%4).
      const auto singles = BruteForceCounts(strandTexts, 1);
      const auto oligos = BruteForceCounts(strandTexts, order);
      const auto windows = BruteForceCounts(strandTexts, order + 1);
      const int rows = 1 << (2 * order);
      for (const BackgroundEstimator* counted : {&estimator, &pieces}) {
        std::int64_t windowTotal = 0;
        for (int j = 0; j < 4; ++j) EXPECT_EQ(singles[j], counted->SnfCount(j));
        for (int i = 0; i < rows; ++i)
          EXPECT_EQ(oligos[i], counted->OligoCount(i)) << "oligo " << i;
        for (int i = 0; i < 4 * rows; ++i) {
          EXPECT_EQ(windows[i], counted->TransitionCount(i / 4, i % 4)) << "window " << i;
          windowTotal += windows[i];
        }
        // NumberOfWindows must equal the sum of all transition counts.
        EXPECT_EQ(windowTotal, counted->NumberOfWindows());
      }

      std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
      for (int r = 0; r < rows; ++r) {
        double rowSum = 0.0;
        for (int j = 0; j < 4; ++j) rowSum += pModel->GetTransitionMatrixValueAt(r, j);
        // A pseudo-count of 1 keeps every cell above 0, and each row sums to 1 up to rounding.
        EXPECT_NEAR(1.0, rowSum, 1e-12);
        for (int j = 0; j < 4; ++j) EXPECT_GT(pModel->GetTransitionMatrixValueAt(r, j), 0.0);
      }
    }
  }
}

TEST(BackgroundEstimator, ClearForgetsEveryCount) {
  BackgroundEstimator estimator(1, 1.0, plus_strand);
  estimator.AddSequence(MakeSequence("AAAAAAAA").get());
  estimator.Clear();
  estimator.AddSequence(MakeSequence("CG").get());
  // None of the eight A's survives Clear; "CG" alone gives one window.
  EXPECT_EQ(0, estimator.SnfCount(0));
  EXPECT_EQ(1, estimator.NumberOfWindows());
  std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
  // Two letters: C = (1+1)/(2+4) = 2/6 and A = (0+1)/6.
  ExpectSnf(*pModel, {1.0 / 6.0, 2.0 / 6.0, 2.0 / 6.0, 1.0 / 6.0});
  ExpectRow(*pModel, 0, {0.25, 0.25, 0.25, 0.25});
}

TEST(BackgroundEstimator, NoCleanWindowGivesTheUniformModel) {
  // The empty text, the all-N text and "ACNGT" contain no clean run of three letters, so every
  // count is zero and the values reduce to pseudo over pseudo × cells: 1/64 and 1/4.
  auto pModel = Estimate(3, 1.0, both, {"", "NNNN", "ACNGT"});
  ASSERT_NE(nullptr, pModel);
  for (int r = 0; r < 64; ++r) {
    EXPECT_EQ(1.0 / 64.0, pModel->GetOligoFrequencyValueAt(r));
    ExpectRow(*pModel, r, {0.25, 0.25, 0.25, 0.25});
  }
}

TEST(BackgroundEstimator, LargestOrderHasFourToTheEighthRows) {
  // 4^8 = 65536 rows, which matches the order range 0 to 8 named in the error messages below.
  auto pModel = Estimate(BackgroundEstimator::MAX_ORDER, 1.0, both, {"ACGTACGTACGTTTGA"});
  ASSERT_NE(nullptr, pModel);
  EXPECT_EQ(65536, pModel->NumberOfRows());
}

TEST(BackgroundEstimator, InvalidSettingsAreReportedAndGiveNoModel) {
  struct Case {
    int order;
    double pseudo;
    strand_modes strands;
    std::string message;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {-1, 1.0, both, "--Error-- BackgroundEstimator: order should be from 0 to 8, not -1\n"},
      {9, 1.0, both, "--Error-- BackgroundEstimator: order should be from 0 to 8, not 9\n"},
      {2, 0.0, both, "--Error-- BackgroundEstimator: pseudo-count should be above 0, not 0\n"},
      {2, -1.0, both, "--Error-- BackgroundEstimator: pseudo-count should be above 0, not -1\n"},
      {2, inf, both, "--Error-- BackgroundEstimator: pseudo-count should be above 0, not inf\n"},
      {2, std::nan(""), both,
       "--Error-- BackgroundEstimator: pseudo-count should be above 0, not nan\n"},
      {2, 1.0, minus_strand,
       "--Error-- BackgroundEstimator: strands should be plus_strand or both\n"},
  };
  for (const Case& c : cases) {
    // Capturing spans both the constructor and AddSequence, so the message is caught at either
    // point. Afterwards the estimator must report itself invalid and build no model.
    testing::internal::CaptureStderr();
    BackgroundEstimator estimator(c.order, c.pseudo, c.strands);
    estimator.AddSequence(MakeSequence("ACGT").get());
    EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
    EXPECT_FALSE(estimator.IsValid());
    EXPECT_EQ(nullptr, estimator.CreateModel());
  }
}

TEST(BackgroundEstimator, NullSequenceAddsNothing) {
  BackgroundEstimator estimator(1, 1.0, both);
  // A null sequence leaves every count at zero.
  estimator.AddSequence(nullptr);
  EXPECT_EQ(0, estimator.NumberOfWindows());
}

}  // namespace

namespace {

TEST(BackgroundEstimatorCodes, ByteCodesCountLikeTheSequenceOnBothStrands) {
  const std::string text = "ACGTTGCANNACGGATCCATxGGA";
  BackgroundEstimator fromSequence(2, 1.0, both), fromCodes(2, 1.0, both);
  const SequenceObject sequence(&text);
  fromSequence.AddSequence(&sequence);
  std::vector<std::uint8_t> codes;
  for (char c : text) {
    // Codes 0 to 3 stand for A, C, G and T, and 4 for anything else (N, x), so a 4 must break
    // windows just as those letters do in the text.
    const std::size_t at = std::string("ACGT").find(c);
    codes.push_back(at == std::string::npos ? 4 : static_cast<std::uint8_t>(at));
  }
  fromCodes.AddCodes(codes.data(), codes.size());
  EXPECT_EQ(fromCodes.NumberOfWindows(), fromSequence.NumberOfWindows());
  for (int context = 0; context < 16; ++context) {
    EXPECT_EQ(fromCodes.OligoCount(context), fromSequence.OligoCount(context));
    for (int nt = 0; nt < 4; ++nt) {
      EXPECT_EQ(fromCodes.TransitionCount(context, nt), fromSequence.TransitionCount(context, nt));
    }
  }
}

}  // namespace
