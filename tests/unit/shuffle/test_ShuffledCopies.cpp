#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ShuffledCopies.h"
#include "TestSupport.h"

namespace {

const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/shuffle/";

// The committed copy was written by the program with --seed 7 and -k 2.
TEST(ShuffledCopies, CopyOneOfSeedSevenIsTheCommittedOne) {
  std::istringstream in(testsupport::ReadFile(kData + "mixed_stretches.fa"));
  ShuffledCopies copies(2, 7);
  ASSERT_TRUE(copies.Read(in, "mixed_stretches.fa", 1 << 20)) << copies.ErrorText();
  std::ostringstream out;
  copies.WriteCopy(1, out);
  EXPECT_EQ(out.str(), testsupport::ReadFile(kData + "expected/mixed_stretches_seed7_copy1.fa"));
}

TEST(ShuffledCopies, CopiesDependOnTheirIndexOnly) {
  std::istringstream in(">a x\nACGTACGTTTGACCA\nNNacgtacgta\n>b\nGGGATTTACA\n");
  ShuffledCopies copies(1, 99);
  ASSERT_TRUE(copies.Read(in, "t.fa", 1 << 20));
  std::ostringstream second, first, secondAgain;
  copies.WriteCopy(2, second);
  copies.WriteCopy(1, first);
  copies.WriteCopy(2, secondAgain);
  EXPECT_EQ(second.str(), secondAgain.str());
  EXPECT_NE(first.str(), second.str());
  EXPECT_EQ(first.str().substr(0, 5), ">a x\n");
}

TEST(ShuffledCopies, RefusesWhatCannotBeCopied) {
  const struct {
    std::string text;
    std::size_t limit;
    std::string error;
  } cases[] = {
      {"ACGT\n", 100, "no sequence could be read from the FASTA file t.fa"},
      {">a\nACGT\n>b\nACGTACGT\n", 8,
       "record at line 3 of t.fa brings the letters read to more than 8, the most that are read"},
      {">p\nMEEPQSDPSVEPPLSQETFSDLWKLL\n", 100,
       "record 1 (p) at line 1 of t.fa is not DNA: most of its letters are not A, C, G, T or N and "
       "some are no nucleotide code at all"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    ShuffledCopies copies(2, 1);
    EXPECT_FALSE(copies.Read(in, "t.fa", c.limit));
    EXPECT_EQ(copies.ErrorText(), c.error);
  }
}

}  // namespace
