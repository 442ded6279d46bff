/*
 * Tests FastaStream, whose NextRecord gives each record as an identifier and a vector of
 * nucleotide codes, and which writes refusals to stderr under the stream's name. The first test
 * fixes the identifier rule and the code values. The second checks that each refusal prints
 * exactly one message, sets Failed and ends all further reading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FastaStream.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// The code expected for every letter other than A, C, G and T, including N and the other ambiguity
// letters.
const std::uint8_t N = FastaStream::NOT_ACGT;

TEST(FastaStream, RecordsAsIdentifiersAndCompactCodes) {
  std::istringstream in("junk\n>chr1 description\nACgt NRy\r\n\n>chr2\tx\n>chr3\nTTTT");
  FastaStream stream(in, "genome.fa");
  std::string id;
  std::vector<std::uint8_t> codes;
  ASSERT_TRUE(stream.NextRecord(id, codes));
  // The identifier ends at the first blank or tab, so "chr2\tx" gives "chr2".
  EXPECT_EQ("chr1", id);
  // Case is ignored, so "ACgt" gives 0 to 3; the blank and '\r' are dropped; N, R and y each give
  // NOT_ACGT.
  EXPECT_EQ(std::vector<std::uint8_t>({0, 1, 2, 3, N, N, N}), codes);
  ASSERT_TRUE(stream.NextRecord(id, codes));
  EXPECT_EQ("chr2", id);
  EXPECT_TRUE(codes.empty());
  ASSERT_TRUE(stream.NextRecord(id, codes));
  EXPECT_EQ("chr3", id);
  EXPECT_EQ(std::vector<std::uint8_t>({3, 3, 3, 3}), codes);
  EXPECT_FALSE(stream.NextRecord(id, codes));
  EXPECT_FALSE(stream.Failed());
}

TEST(FastaStream, RefusalsNameTheStreamAndLineAndEndTheRecords) {
  const struct {
    std::string content;
    std::string message;
  } cases[] = {
      {">p1\nMKVLLPEEQWRT\n>ok\nACGT\n",
       "--Error-- in.fa, line 3: record 'p1' is not DNA: most of its letters are not A, C, G, T or "
       "N and some are no nucleotide code at all\n"},
      {">ok\nAC\n>r1\nACGU\n",
       "--Error-- in.fa, line 5: record 'r1' is RNA (it holds U), which is not read: write T for U "
       "to read it as DNA\n"},
      {">" + std::string(FastaScanner::MAX_HEADER + 1, 'h') + "\nAC\n",
       "--Error-- in.fa, line 1: header longer than 1048576 bytes\n"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.content);
    FastaStream stream(in, "in.fa");
    std::string id;
    std::vector<std::uint8_t> codes;
    CaptureStderr();
    int records = 0;
    while (stream.NextRecord(id, codes)) ++records;
    EXPECT_EQ(c.message, GetCapturedStderr());
    EXPECT_TRUE(stream.Failed());
    EXPECT_FALSE(stream.NextRecord(id, codes));
    // Only the case that starts with ">ok" yields one record before its refusal. In the other
    // cases the first record is refused, so a refused record is never returned.
    EXPECT_EQ(c.content.compare(0, 3, ">ok") == 0 ? 1 : 0, records);
  }
}

}  // namespace
