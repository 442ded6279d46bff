/*
 * Tests SequenceObject, which encodes each character of a text as a nucleotide code on the plus
 * strand and gives the reverse complement on the minus strand. SetDescription takes an identifier
 * and a cleaned description from a header. MakeSequence builds an object and sets a header only
 * when one is given; Codes reads a strand one position at a time through GetNucleotideAt. The
 * tests fix the code values, out-of-range reads, header parsing, and GetSubSequenceVector on each
 * strand, including its warning and null result for ranges outside the sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SequenceObject.h"

namespace {

std::unique_ptr<SequenceObject> MakeSequence(const std::string& text,
                                             const std::string& header = "") {
  std::unique_ptr<SequenceObject> pSeq(new SequenceObject(&text));
  if (!header.empty()) pSeq->SetDescription(&header);
  return pSeq;
}

// Gives every position from 0 to Length() - 1 as GetNucleotideAt reports it on strand s.
Sequence Codes(const SequenceObject& seq, strand_modes s) {
  Sequence codes;
  for (int i = 0; i < seq.Length(); ++i) codes.push_back(seq.GetNucleotideAt(s, i));
  return codes;
}

TEST(SequenceObject, EncodesBothStrandsWithUnusableCharactersAsMinusOne) {
  auto pSeq = MakeSequence("ACCGTN");
  EXPECT_EQ(6, pSeq->Length());
  // A, C, G and T map to 0 to 3, and any other character maps to -1. The minus strand reads the
  // plus strand backward, complemented as 3 - code: the trailing N becomes the first -1, and the T
  // at plus position 4 becomes A = 0.
  EXPECT_EQ(Sequence({0, 1, 1, 2, 3, -1}), Codes(*pSeq, plus_strand));
  EXPECT_EQ(Sequence({-1, 0, 1, 2, 2, 3}), Codes(*pSeq, minus_strand));
}

TEST(SequenceObject, EveryCharacterGivesOneCode) {
  // Only the eight letters of acgtACGT give codes; every other character gives -1, including N, U,
  // ambiguity letters, '\0', byte 0xff and '>'. The '\0' is appended on its own because a C string
  // literal would end at it.
  const std::string text = std::string("acgtACGTNnUu-*0 RYKMSWBDHV") + '\0' + "\xff>";
  auto pSeq = MakeSequence(text);
  // Length equals the text size, so no character is skipped or merged.
  ASSERT_EQ(static_cast<int>(text.size()), pSeq->Length());
  const Sequence expected = {0, 1, 2, 3, 0, 1, 2, 3};
  for (int i = 0; i < pSeq->Length(); ++i) {
    const int want = i < 8 ? expected[i] : -1;
    EXPECT_EQ(want, pSeq->GetNucleotideAt(plus_strand, i)) << "position " << i;
  }
}

TEST(SequenceObject, MinusStrandIsReverseComplementOfPlusStrand) {
  auto pSeq = MakeSequence("GATTACAxCCGgt");
  const int L = pSeq->Length();
  for (int p = 0; p < L; ++p) {
    const int plus = pSeq->GetNucleotideAt(plus_strand, L - 1 - p);
    // Expected minus code: -1 stays -1, and any other code c becomes 3 - c.
    const int want = plus < 0 ? -1 : 3 - plus;
    EXPECT_EQ(want, pSeq->GetNucleotideAt(minus_strand, p)) << "position " << p;
  }
}

TEST(SequenceObject, OutOfRangeOrBothStrandGivesMinusOneSilently) {
  auto pSeq = MakeSequence("ACGT");
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(plus_strand, -1));
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(plus_strand, 4));
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(minus_strand, 4));
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(both, 0));
  // A strand outside the enum, here 7, also gives -1, and none of these reads writes to stderr.
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(static_cast<strand_modes>(7), 0));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(SequenceObject, EmptyTextGivesEmptySequence) {
  auto pSeq = MakeSequence("");
  EXPECT_EQ(0, pSeq->Length());
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(plus_strand, 0));
  EXPECT_EQ(-1, pSeq->GetNucleotideAt(minus_strand, 0));
  // Start 0 with length 0 is inside even an empty sequence, so the result is an empty vector, not
  // null.
  std::unique_ptr<Sequence> pSub(pSeq->GetSubSequenceVector(plus_strand, 0, 0));
  ASSERT_NE(nullptr, pSub);
  EXPECT_TRUE(pSub->empty());
}

TEST(SequenceObject, NullTextGivesEmptySequence) {
  SequenceObject seq(nullptr);
  EXPECT_EQ(0, seq.Length());
  EXPECT_EQ("unknown", *seq.GetID());
}

TEST(SequenceObject, UnparsedHeaderReportsUnknown) {
  auto pSeq = MakeSequence("ACGT");
  EXPECT_EQ("unknown", *pSeq->GetID());
  EXPECT_EQ("unknown", *pSeq->GetDescription());
}

struct HeaderCase {
  std::string header;
  std::string id;
  std::string description;
};

TEST(SequenceObject, SetDescriptionExtractsIdentifier) {
  // The identifier ends at the first blank or tab, so "> seq4 x" and " lead" give an empty
  // identifier, and ">>seq5" shows that more than one leading '>' is dropped. '\r', '\f' and '\n'
  // are removed everywhere, even inside the identifier, so ">s\r8" gives "s8"; tabs and trailing
  // blanks stay in the description.
  const HeaderCase cases[] = {
      {">seq1 upstream region", "seq1", ">seq1 upstream region"},
      {">seq2", "seq2", ">seq2"},
      {">seq3\r", "seq3", ">seq3"},
      {">>seq5 x", "seq5", ">>seq5 x"},
      {"> seq4 x", "", "> seq4 x"},
      {">seq6\tsecond field ", "seq6", ">seq6\tsecond field "},
      {">seq7 a\rb\fc\n", "seq7", ">seq7 abc"},
      {">s\r8 desc", "s8", ">s8 desc"},
      {">", "", ">"},
      {"", "", ""},
      {"noarrow", "noarrow", "noarrow"},
      {"xy z", "y", "xy z"},
      {" lead", "", " lead"},
  };
  for (const HeaderCase& c : cases) {
    auto pSeq = MakeSequence("ACGT");
    // SetDescription returns the object itself.
    EXPECT_EQ(pSeq.get(), pSeq->SetDescription(&c.header));
    EXPECT_EQ(c.id, *pSeq->GetID()) << "header [" << c.header << "]";
    EXPECT_EQ(c.description, *pSeq->GetDescription()) << "header [" << c.header << "]";
  }
}

TEST(SequenceObject, SetDescriptionIgnoresNull) {
  auto pSeq = MakeSequence("ACGT", ">named");
  // A null header leaves the earlier identifier in place.
  EXPECT_EQ(pSeq.get(), pSeq->SetDescription(nullptr));
  EXPECT_EQ("named", *pSeq->GetID());
}

TEST(SequenceObject, SubSequenceOnEachStrand) {
  auto pSeq = MakeSequence("ACGTTGCAAC", ">s1");  // length 10
  // Plus positions 2 to 5 hold G, T, T, G, which gives 2, 3, 3, 2.
  std::unique_ptr<Sequence> pPlus(pSeq->GetSubSequenceVector(plus_strand, 2, 4));
  ASSERT_NE(nullptr, pPlus);
  EXPECT_EQ(Sequence({2, 3, 3, 2}), *pPlus);

  std::unique_ptr<Sequence> pMinus(pSeq->GetSubSequenceVector(minus_strand, 7, 3));
  ASSERT_NE(nullptr, pMinus);
  // Complements of plus positions 2, 1, 0 (G, C, A).
  EXPECT_EQ(Sequence({1, 2, 3}), *pMinus);

  // GetNucleotideAt gives -1 for both, but GetSubSequenceVector with both returns codes, here the
  // same as the minus strand.
  std::unique_ptr<Sequence> pBoth(pSeq->GetSubSequenceVector(both, 0, 2));
  ASSERT_NE(nullptr, pBoth);
  EXPECT_EQ(Sequence({2, 3}), *pBoth);  // minus strand: GTTGCAACGT

  std::unique_ptr<Sequence> pEnd(pSeq->GetSubSequenceVector(plus_strand, 7, 3));
  ASSERT_NE(nullptr, pEnd);
  // A range that ends exactly at the last position is accepted: A, A, C give 0, 0, 1.
  EXPECT_EQ(Sequence({0, 0, 1}), *pEnd);
}

TEST(SequenceObject, SubSequenceMatchesSingleNucleotideReads) {
  auto pSeq = MakeSequence("ACGTNacgtnTTGA");
  const int L = pSeq->Length();
  for (strand_modes s : {plus_strand, minus_strand}) {
    // Every start from 0 to L, with every length that stays inside, including empty ones, on both
    // strands.
    for (int start = 0; start <= L; ++start) {
      for (int length = 0; start + length <= L; ++length) {
        std::unique_ptr<Sequence> pSub(pSeq->GetSubSequenceVector(s, start, length));
        ASSERT_NE(nullptr, pSub);
        ASSERT_EQ(static_cast<size_t>(length), pSub->size());
        for (int i = 0; i < length; ++i) {
          EXPECT_EQ(pSeq->GetNucleotideAt(s, start + i), (*pSub)[i]);
        }
      }
    }
  }
}

struct RangeCase {
  strand_modes strand;
  int start;
  int length;
  std::string message;
};

TEST(SequenceObject, SubSequenceOutsideSequenceWarnsAndReturnsNull) {
  auto pSeq = MakeSequence("ACGTTGCAAC", ">s1");
  // The message shows the length, then start<->start+length. The refused cases are a negative
  // start or length, or an end past 10. In the last case, the printed end 4294967294 shows the sum
  // is formed without wrapping to a negative int.
  const RangeCase cases[] = {
      {minus_strand, 8, 3, "Warning: start not within range of the sequence s1: 10 = 8<->11\n"},
      {plus_strand, -1, 2, "Warning: start not within range of the sequence s1: 10 = -1<->1\n"},
      {plus_strand, 10, 1, "Warning: start not within range of the sequence s1: 10 = 10<->11\n"},
      {plus_strand, 11, 0, "Warning: start not within range of the sequence s1: 10 = 11<->11\n"},
      {plus_strand, 2, -1, "Warning: start not within range of the sequence s1: 10 = 2<->1\n"},
      {plus_strand, 2147483647, 2147483647,
       "Warning: start not within range of the sequence s1: 10 = 2147483647<->4294967294\n"},
  };
  for (const RangeCase& c : cases) {
    testing::internal::CaptureStderr();
    std::unique_ptr<Sequence> pSub(pSeq->GetSubSequenceVector(c.strand, c.start, c.length));
    EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, pSub);
  }
}

TEST(SequenceObject, LowerCaseEqualsUpperCase) {
  auto pLower = MakeSequence("acgt");
  auto pUpper = MakeSequence("ACGT");
  // Case makes no difference on either strand.
  EXPECT_EQ(Codes(*pUpper, plus_strand), Codes(*pLower, plus_strand));
  EXPECT_EQ(Codes(*pUpper, minus_strand), Codes(*pLower, minus_strand));
}

}  // namespace
