/*
 * Checks Instance, a site cut from a SequenceObject at a start and length on one strand. It copies
 * the nucleotide codes and their text, copies the parent's name, and can grow left or right once a
 * Check call has accepted the new bounds. ExpectedText rebuilds any site from single-nucleotide
 * reads, so every copy is compared with an independent source. Failures are reported on stderr,
 * which the tests capture and compare exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Instance.h"
#include "SequenceObject.h"

namespace {

// Texts that Instance writes to stderr, compared verbatim below.
const char kLeftWarning[] = "--Warning-- Instance::ExtendLeft(): Unable to extend site to left.\n";
const char kRightWarning[] =
    "--Warning-- Instance::ExtendRight(): Unable to extend site to right.\n";
const char kSiteError[] =
    "-Error-- Instance(): Unable to get site from sequence => No instance created \n";

std::unique_ptr<SequenceObject> MakeSequence(const std::string& text, const std::string& header) {
  std::unique_ptr<SequenceObject> pSeq(new SequenceObject(&text));
  pSeq->SetDescription(&header);
  return pSeq;
}

// The site text computed independently from single-nucleotide reads.
std::string ExpectedText(const SequenceObject& seq, strand_modes s, int start, int length) {
  std::string text;
  for (int i = start; i < start + length; ++i) {
    // Codes 0..3 stand for A, C, G and T; any negative code is shown as 'N'.
    const int code = seq.GetNucleotideAt(s, i);
    text.push_back(code >= 0 ? "ACGT"[code] : 'N');
  }
  return text;
}

class InstanceTest : public testing::Test {
 protected:
  // The plus strand is ACGTNACGTT with its N coded -1. The minus strand is its reverse complement
  // AACGTNACGT, and minus positions count from the minus strand's own start.
  std::unique_ptr<SequenceObject> _pSeq = MakeSequence("ACGTNACGTT", ">s1 test");  // length 10
};

TEST_F(InstanceTest, PlusStrandSiteCopiesCodesAndText) {
  testing::internal::CaptureStderr();
  Instance site(_pSeq.get(), plus_strand, 3, 4);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(3, site.Start());
  EXPECT_EQ(4, site.Length());
  EXPECT_EQ(plus_strand, site.Strand());
  EXPECT_EQ(0.0, site.Score());
  EXPECT_EQ(nullptr, site.ID());
  ASSERT_NE(nullptr, site.Site());
  // Start 3, length 4 on plus reads TNAC, coded T=3, N=-1, A=0, C=1.
  EXPECT_EQ(Sequence({3, -1, 0, 1}), *site.Site());
  ASSERT_NE(nullptr, site.PrintSite());
  EXPECT_EQ("TNAC", *site.PrintSite());
  EXPECT_EQ(_pSeq.get(), site.ParentSequence());
  ASSERT_NE(nullptr, site.PrintSeqName());
  // The name is the description's first word without the '>'.
  EXPECT_EQ("s1", *site.PrintSeqName());
}

TEST_F(InstanceTest, MinusStrandSiteIsReverseComplement) {
  Instance site(_pSeq.get(), minus_strand, 0, 3);
  ASSERT_NE(nullptr, site.PrintSite());
  // Minus positions 0..2 read AAC, the reverse complement of the plus strand's last three letters
  // GTT.
  EXPECT_EQ("AAC", *site.PrintSite());
  EXPECT_EQ(Sequence({0, 0, 1}), *site.Site());
}

TEST_F(InstanceTest, EverySiteMatchesSingleNucleotideReads) {
  for (strand_modes s : {plus_strand, minus_strand}) {
    // Starts run up to 10 with length 0, so empty sites at either end give an empty text and a
    // zero-size code list, not null.
    for (int start = 0; start <= 10; ++start) {
      for (int length = 0; start + length <= 10; ++length) {
        Instance site(_pSeq.get(), s, start, length);
        ASSERT_NE(nullptr, site.PrintSite());
        EXPECT_EQ(ExpectedText(*_pSeq, s, start, length), *site.PrintSite());
        EXPECT_EQ(static_cast<size_t>(length), site.Site()->size());
      }
    }
  }
}

TEST_F(InstanceTest, IdAndScoreAreSetByTheCaller) {
  Instance site(_pSeq.get(), plus_strand, 0, 2);
  std::string motifId = "block_s1_1";
  // ID keeps the very pointer given, so the caller's string must outlive the site.
  site.SetID(&motifId);
  EXPECT_EQ(&motifId, site.ID());
  // SetScore returns the instance itself, so calls can be chained.
  EXPECT_EQ(&site, site.SetScore(-3.25));
  EXPECT_EQ(-3.25, site.Score());
}

TEST_F(InstanceTest, SiteOutsideSequenceGivesBothMessagesAndNoCodes) {
  testing::internal::CaptureStderr();
  // Start 8 plus length 3 ends at 11, past length 10. The sequence layer warns, then Instance
  // reports that no site was made, but start, length, strand and parent are still kept.
  Instance site(_pSeq.get(), minus_strand, 8, 3);
  EXPECT_EQ(
      std::string("Warning: start not within range of the sequence s1: 10 = 8<->11\n") + kSiteError,
      testing::internal::GetCapturedStderr());
  EXPECT_EQ(nullptr, site.Site());
  EXPECT_EQ(nullptr, site.PrintSite());
  EXPECT_EQ(8, site.Start());
  EXPECT_EQ(3, site.Length());
  EXPECT_EQ(minus_strand, site.Strand());
  EXPECT_EQ(_pSeq.get(), site.ParentSequence());
  ASSERT_NE(nullptr, site.PrintSeqName());
  EXPECT_EQ("s1", *site.PrintSeqName());
}

TEST_F(InstanceTest, NegativeStartOrLengthGivesEmptyInstance) {
  // Any negative start or length silently resets start and length to 0 and drops the parent,
  // unlike the out-of-range case, which keeps them and writes messages.
  const int args[][2] = {{-1, 3}, {2, -1}, {-5, -5}};
  for (const auto& arg : args) {
    testing::internal::CaptureStderr();
    Instance site(_pSeq.get(), minus_strand, arg[0], arg[1]);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, site.Start());
    EXPECT_EQ(0, site.Length());
    EXPECT_EQ(minus_strand, site.Strand());
    EXPECT_EQ(0.0, site.Score());
    EXPECT_EQ(nullptr, site.ID());
    EXPECT_EQ(nullptr, site.Site());
    EXPECT_EQ(nullptr, site.PrintSite());
    EXPECT_EQ(nullptr, site.ParentSequence());
    EXPECT_EQ(nullptr, site.PrintSeqName());

    // Without a parent it can never grow.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(site.CheckLeftExtension(1));
    EXPECT_FALSE(site.CheckRightExtension(1));
    EXPECT_EQ(std::string(kLeftWarning) + kRightWarning, testing::internal::GetCapturedStderr());
  }
}

TEST_F(InstanceTest, NullParentGivesInstanceWithoutCodes) {
  testing::internal::CaptureStderr();
  // A null parent keeps no codes, text or name, and reports the site error at once.
  Instance site(nullptr, plus_strand, 0, 2);
  EXPECT_EQ(kSiteError, testing::internal::GetCapturedStderr());
  EXPECT_EQ(nullptr, site.Site());
  EXPECT_EQ(nullptr, site.PrintSite());
  EXPECT_EQ(nullptr, site.PrintSeqName());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(site.CheckRightExtension(0));
  EXPECT_EQ(kRightWarning, testing::internal::GetCapturedStderr());
}

TEST_F(InstanceTest, SequenceNameIsACopy) {
  Instance site(_pSeq.get(), plus_strand, 0, 2);
  const std::string renamed = ">renamed";
  _pSeq->SetDescription(&renamed);
  EXPECT_EQ("s1", *site.PrintSeqName());
}

TEST_F(InstanceTest, ExtendLeftOnEachStrand) {
  Instance plus(_pSeq.get(), plus_strand, 2, 3);  // GTN
  testing::internal::CaptureStderr();
  // Start 2 moved left by 2 reaches 0, the limit; length 3 becomes 5.
  EXPECT_TRUE(plus.CheckLeftExtension(2));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(&plus, plus.ExtendLeft(2));
  EXPECT_EQ(0, plus.Start());
  EXPECT_EQ(5, plus.Length());
  EXPECT_EQ("ACGTN", *plus.PrintSite());
  EXPECT_EQ(Sequence({0, 1, 2, 3, -1}), *plus.Site());

  // Left on the minus strand moves towards the end of the plus strand.
  Instance minus(_pSeq.get(), minus_strand, 2, 2);  // minus strand: AACGTNACGT
  EXPECT_EQ("CG", *minus.PrintSite());
  // Minus start 2 moved left by 2 reaches minus position 0, so 'CG' becomes 'AACG'.
  EXPECT_TRUE(minus.CheckLeftExtension(2));
  minus.ExtendLeft(2);
  EXPECT_EQ(0, minus.Start());
  EXPECT_EQ("AACG", *minus.PrintSite());
  EXPECT_EQ(ExpectedText(*_pSeq, minus_strand, 0, 4), *minus.PrintSite());
}

TEST_F(InstanceTest, ExtendLeftPastStartIsRefused) {
  Instance site(_pSeq.get(), plus_strand, 2, 3);
  testing::internal::CaptureStderr();
  // 2 - 3 would be -1, so the check fails, warns and changes nothing.
  EXPECT_FALSE(site.CheckLeftExtension(3));
  EXPECT_EQ(kLeftWarning, testing::internal::GetCapturedStderr());
  EXPECT_EQ(2, site.Start());
  EXPECT_EQ("GTN", *site.PrintSite());
}

TEST_F(InstanceTest, ExtendRightOnEachStrand) {
  Instance plus(_pSeq.get(), plus_strand, 5, 2);  // AC
  // Start 5 with length 2 grows right by 3 to end at position 9, the last one.
  EXPECT_TRUE(plus.CheckRightExtension(3));
  EXPECT_EQ(&plus, plus.ExtendRight(3));
  EXPECT_EQ(5, plus.Start());
  EXPECT_EQ(5, plus.Length());
  EXPECT_EQ("ACGTT", *plus.PrintSite());
  EXPECT_EQ(Sequence({0, 1, 2, 3, 3}), *plus.Site());

  Instance minus(_pSeq.get(), minus_strand, 0, 3);  // AAC
  EXPECT_TRUE(minus.CheckRightExtension(2));
  minus.ExtendRight(2);
  EXPECT_EQ("AACGT", *minus.PrintSite());
  EXPECT_EQ(ExpectedText(*_pSeq, minus_strand, 0, 5), *minus.PrintSite());
}

TEST_F(InstanceTest, SiteAtLastPositionCannotGrowRight) {
  for (strand_modes s : {plus_strand, minus_strand}) {
    // Start 7 with length 3 already ends at position 9. Growth 0 is allowed, and both 1 and
    // INT_MAX are refused, though 7 + 3 + INT_MAX exceeds the int range.
    Instance site(_pSeq.get(), s, 7, 3);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(site.CheckRightExtension(0));
    EXPECT_FALSE(site.CheckRightExtension(1));
    EXPECT_FALSE(site.CheckRightExtension(2147483647));
    EXPECT_EQ(std::string(kRightWarning) + kRightWarning, testing::internal::GetCapturedStderr());
    EXPECT_EQ(3, site.Length());
  }
}

TEST_F(InstanceTest, ChecksRefuseShrinkingBelowNothing) {
  Instance site(_pSeq.get(), plus_strand, 4, 2);
  testing::internal::CaptureStderr();
  // Shrinking a length-2 site by 3 would leave length -1, so it is refused; INT_MIN is the extreme
  // case and must be refused too.
  EXPECT_FALSE(site.CheckLeftExtension(-3));
  EXPECT_FALSE(site.CheckRightExtension(-3));
  EXPECT_FALSE(site.CheckLeftExtension(-2147483647 - 1));
  EXPECT_EQ(std::string(kLeftWarning) + kRightWarning + kLeftWarning,
            testing::internal::GetCapturedStderr());
}

TEST_F(InstanceTest, RepeatedExtensionsMatchDirectCopy) {
  // Minus start 5, length 1: right 1 gives length 2, left 2 gives start 3 and length 4, right 2
  // gives length 6, left 3 gives start 0 and length 9. The result must equal a site cut directly
  // at 0 with length 9.
  Instance site(_pSeq.get(), minus_strand, 5, 1);
  site.ExtendRight(1);
  site.ExtendLeft(2);
  site.ExtendRight(2);
  site.ExtendLeft(3);
  Instance direct(_pSeq.get(), minus_strand, 0, 9);
  EXPECT_EQ(0, site.Start());
  EXPECT_EQ(9, site.Length());
  EXPECT_EQ(*direct.PrintSite(), *site.PrintSite());
  EXPECT_EQ(*direct.Site(), *site.Site());
}

}  // namespace
