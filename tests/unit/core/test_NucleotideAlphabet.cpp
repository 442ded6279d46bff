/*
 * Checks NucleotideAlphabet's byte tables and predicates against independent reference sets, its
 * complement on codes and on letters, and how LetterCounts feeds RecordProblem. All 256 byte
 * values are checked through the char-taking functions and through the tables indexed by unsigned
 * char, so the two views must agree. Counts can be built in several Add calls. RecordProblem reads
 * only the summed counts and returns null for DNA or one of two fixed messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NucleotideAlphabet.h"

namespace {

// Byte 0 is excluded explicitly because strchr finds the terminator of set when asked for '\0',
// which would otherwise make NUL a member of every set.
bool In(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Reference code built without the class: A or a gives 0, C 1, G 2, T 3, anything else -1. So 'g'
// gives 2 and 'U' gives -1.
int ReferenceCode(char c) {
  const char* const upper = "ACGT";
  const char* const lower = "acgt";
  for (int i = 0; i < 4; ++i) {
    if (c == upper[i] || c == lower[i]) return i;
  }
  return -1;
}

// Counts a whole string in one Add call, the baseline that the piecewise counts are compared with.
NucleotideAlphabet::LetterCounts CountsOf(const std::string& letters) {
  NucleotideAlphabet::LetterCounts counts;
  counts.Add(letters.data(), letters.size());
  return counts;
}

TEST(NucleotideAlphabet, EveryByteHasTheCodeAndClassesOfItsLetter) {
  // c is the signed char passed to the functions and u the unsigned index into the tables, so
  // bytes above 127 check both readings of the same value.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const unsigned char u = static_cast<unsigned char>(b);
    const int code = ReferenceCode(c);
    EXPECT_EQ(code, NucleotideAlphabet::Code(c)) << b;
    EXPECT_EQ(code, NucleotideAlphabet::CodeTable()[u]) << b;
    // CompactCode gives OTHER where Code gives -1; for 'T' both give 3.
    EXPECT_EQ(code < 0 ? NucleotideAlphabet::OTHER : code, NucleotideAlphabet::CompactCode(c)) << b;
    EXPECT_EQ(NucleotideAlphabet::CompactCode(c), NucleotideAlphabet::CompactTable()[u]) << b;
    EXPECT_EQ(In(" \t\n\r\f", c), NucleotideAlphabet::IsSpace(c)) << b;
    EXPECT_EQ(In("ACGTUNacgtun", c), NucleotideAlphabet::IsNucleotide(c)) << b;
    EXPECT_EQ(In("ACGTUNRYKMSWBDHVacgtunrykmswbdhv", c), NucleotideAlphabet::IsIupac(c)) << b;
    // Only U and u are uracil; the expectations above give them no code but count them as
    // nucleotides.
    EXPECT_EQ(In("Uu", c), NucleotideAlphabet::UracilTable()[u]) << b;
    EXPECT_EQ(NucleotideAlphabet::IsSpace(c), NucleotideAlphabet::SpaceTable()[u]) << b;
    EXPECT_EQ(NucleotideAlphabet::IsNucleotide(c), NucleotideAlphabet::NucleotideTable()[u]) << b;
    EXPECT_EQ(NucleotideAlphabet::IsIupac(c), NucleotideAlphabet::IupacTable()[u]) << b;
  }
}

TEST(NucleotideAlphabet, ComplementPairsAWithTAndCWithG) {
  // Over the codes 0..3 the complement is 3 - code (0 with 3, 1 with 2), and every code outside
  // that range gives -1.
  EXPECT_EQ(3, NucleotideAlphabet::Complement(0));
  EXPECT_EQ(2, NucleotideAlphabet::Complement(1));
  EXPECT_EQ(1, NucleotideAlphabet::Complement(2));
  EXPECT_EQ(0, NucleotideAlphabet::Complement(3));
  for (int code : {-1, 4, 100, -7}) EXPECT_EQ(-1, NucleotideAlphabet::Complement(code)) << code;
}

TEST(NucleotideAlphabet, ComplementOfEveryLetterAndItsPartnerCaseKept) {
  // from and to pair up by index. Case is kept, ambiguity letters map to their partners (R with Y,
  // K with M, B with V, D with H), and N, S, W, '-' and '.' map to themselves.
  const std::string from = "ACGTRYKMBVDHNSWacgtrykmbvdhnsw-.";
  const std::string to = "TGCAYRMKVBHDNSWtgcayrmkvbhdnsw-.";
  for (std::size_t i = 0; i < from.size(); ++i) {
    EXPECT_EQ(to[i], NucleotideAlphabet::Complement(from[i])) << from[i];
    // Complementing twice must give back the original letter, so every pair in the table has to be
    // symmetric.
    EXPECT_EQ(from[i], NucleotideAlphabet::Complement(NucleotideAlphabet::Complement(from[i])));
  }
}

// The letter complement and the code complement never disagree.
TEST(NucleotideAlphabet, ComplementOfALetterHasTheComplementOfItsCode) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // For bytes without a code both sides must be -1; for example 'N' complements to 'N', whose
    // code is -1, the same as Complement(-1).
    EXPECT_EQ(NucleotideAlphabet::Complement(NucleotideAlphabet::Code(c)),
              NucleotideAlphabet::Code(NucleotideAlphabet::Complement(c)))
        << b;
  }
}

TEST(NucleotideAlphabet, RecordProblemTellsDnaFromProteinAndRna) {
  const char* const notDna =
      "is not DNA: most of its letters are not A, C, G, T or N and some are no nucleotide code "
      "at all";
  const char* const rna = "is RNA (it holds U), which is not read: write T for U to read it as DNA";
  const struct {
    const char* letters;
    const char* problem;  // null: DNA
  } cases[] = {
      {"", nullptr},           {"ACGTNacgtn", nullptr},
      {"RYKMSWBDHV", nullptr},                          // only ambiguity codes: still DNA
      {"ACXX", nullptr},                                // half the letters are nucleotides
      {"ACXXX", notDna},       {"MKVLLPEEQW", notDna},  // protein
      {"ACGU", rna},           {"acgu", rna},
      {"MKVLLPEEQU", notDna},  // not DNA comes before RNA
  };
  for (const auto& c : cases) {
    // The cases show that a not-DNA verdict needs both fewer than half nucleotides and at least
    // one letter outside IUPAC, which is why the ambiguity-only case passes. That check is made
    // before the RNA check.
    const char* problem = NucleotideAlphabet::RecordProblem(CountsOf(c.letters));
    if (c.problem == nullptr) {
      EXPECT_EQ(nullptr, problem) << c.letters;
    } else {
      // ASSERT ends the test before EXPECT_STREQ could be handed a null result.
      ASSERT_NE(nullptr, problem) << c.letters;
      EXPECT_STREQ(c.problem, problem) << c.letters;
    }
  }
}

TEST(NucleotideAlphabet, LetterCountsAddUpAcrossPiecesAndClear) {
  NucleotideAlphabet::LetterCounts pieces;
  // After both pieces there are 7 letters; nucleotides are A, C, G, U and n (5, R not included);
  // foreign is x (1); uracil is U (1).
  pieces.Add("ACGU", 4);
  pieces.Add("xRn", 3);
  const NucleotideAlphabet::LetterCounts whole = CountsOf("ACGUxRn");
  EXPECT_EQ(7u, pieces.letters);
  EXPECT_EQ(5u, pieces.nucleotides);
  EXPECT_EQ(1u, pieces.foreign);
  EXPECT_EQ(1u, pieces.uracil);
  EXPECT_EQ(whole.letters, pieces.letters);
  EXPECT_EQ(whole.nucleotides, pieces.nucleotides);
  EXPECT_EQ(whole.foreign, pieces.foreign);
  EXPECT_EQ(whole.uracil, pieces.uracil);
  // The counters are unsigned, so a sum of 0 proves each one was cleared.
  pieces.Clear();
  EXPECT_EQ(0u, pieces.letters + pieces.nucleotides + pieces.foreign + pieces.uracil);
}

}  // namespace
