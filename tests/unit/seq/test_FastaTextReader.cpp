/*
 * Tests FastaTextReader, which returns each record's full header line and its sequence letters
 * through Next, and reports refusals through Failed and Error. ReadAll collects records until Next
 * returns false and requires that reading ended without a failure. The tests cover the line forms
 * that are accepted, the line count, a per-record byte limit given to the constructor, and a total
 * letter limit set with SetTotalLetterLimit.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FastaTextReader.h"

namespace {

std::vector<FastaRecord> ReadAll(const std::string& text) {
  std::istringstream in(text);
  FastaTextReader reader(in, "test.fa");
  std::vector<FastaRecord> records;
  FastaRecord record;
  while (reader.Next(record)) records.push_back(record);
  // Error is streamed into the message, so an unexpected refusal shows its text.
  EXPECT_FALSE(reader.Failed()) << reader.Error();
  return records;
}

TEST(FastaTextReader, KeepsHeaderLineAndEveryLetterAsWritten) {
  const auto records = ReadAll(">s1 some words\there\nacGTNn\nRYK-*x\n>s2\nAC\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].header, ">s1 some words\there");
  // Letters are kept exactly as written, including case and characters such as '-', '*' and 'x';
  // only line ends are removed.
  EXPECT_EQ(records[0].sequence, "acGTNnRYK-*x");
  EXPECT_EQ(records[1].header, ">s2");
  EXPECT_EQ(records[1].sequence, "AC");
}

TEST(FastaTextReader, ToleratesTheSameLineFormsAsFastaIO) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> headers;
    std::vector<std::string> sequences;
  };
  // '\r' is dropped from both header and sequence lines. A header makes a record only when a line
  // feed follows it: a final ">b\n" gives an empty record, while a final ">b" gives none. A file
  // with no header yields no records and no failure.
  const std::vector<Case> cases = {
      {"text_before_first_header", "junk\nmore\n>a\nAC\n", {">a"}, {"AC"}},
      {"dos_line_ends", ">a x\r\nAC\r\nGT\r\n", {">a x"}, {"ACGT"}},
      {"blank_lines_and_inner_blanks", ">a\n\nA C\tG\n\n", {">a"}, {"ACG"}},
      {"last_line_without_line_end", ">a\nAC\n>b\nGT", {">a", ">b"}, {"AC", "GT"}},
      {"empty_record", ">a\n>b\nAC\n", {">a", ">b"}, {"", "AC"}},
      {"last_header_with_line_end", ">a\nAC\n>b\n", {">a", ">b"}, {"AC", ""}},
      {"last_header_without_line_end", ">a\nAC\n>b", {">a"}, {"AC"}},
      {"no_header", "ACGT\n", {}, {}},
      {"empty_file", "", {}, {}},
  };
  for (const Case& c : cases) {
    const auto records = ReadAll(c.text);
    std::vector<std::string> headers, sequences;
    for (const FastaRecord& record : records) {
      headers.push_back(record.header);
      sequences.push_back(record.sequence);
    }
    EXPECT_EQ(headers, c.headers) << c.name;
    EXPECT_EQ(sequences, c.sequences) << c.name;
  }
}

TEST(FastaTextReader, CountsLines) {
  std::istringstream in(">a\nAC\n\n>b\nGT\n");
  FastaTextReader reader(in, "test.fa");
  FastaRecord record;
  ASSERT_TRUE(reader.Next(record));
  EXPECT_EQ(reader.LineNumber(), 4);  // the next header has been read
  ASSERT_TRUE(reader.Next(record));
  EXPECT_FALSE(reader.Next(record));
  EXPECT_EQ(reader.LineNumber(), 6);  // after the last line feed
}

}  // namespace

namespace {

TEST(FastaTextReader, RecordOverTheLimitStopsReadingWithTheLine) {
  std::istringstream in(">a\nACGT\n>b\nACGTACGT\nACGT\n>c\nA\n");
  FastaTextReader reader(in, "big.fa", 10);
  FastaRecord record;
  ASSERT_TRUE(reader.Next(record));
  EXPECT_EQ(record.sequence, "ACGT");
  EXPECT_FALSE(reader.Next(record));
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Error(), "record at line 3 of big.fa is longer than 10 bytes");
  EXPECT_FALSE(reader.Next(record));
}

TEST(FastaTextReader, EndlessLineIsRefusedAtTheLimit) {
  std::istringstream in(">a\n" + std::string(100, 'A'));
  FastaTextReader reader(in, "endless.fa", 50);
  FastaRecord record;
  EXPECT_FALSE(reader.Next(record));
  EXPECT_EQ(reader.Error(), "record at line 1 of endless.fa is longer than 50 bytes");
}

// A caller that keeps every record bounds their letters together, white
// space and headers not counted: the record that crosses the bound is
// refused as it is read.
TEST(FastaTextReader, TotalLetterLimitRefusesTheRecordThatCrossesIt) {
  std::istringstream in(">a long header\nACGT ACGT\n>b\nACGT\nACGT\n>c\nA\n");
  FastaTextReader reader(in, "three.fa");
  // Record a adds 8 letters, since the blank and the header are not counted; b would bring the
  // total to 16, over 12, so b is refused.
  reader.SetTotalLetterLimit(12);
  FastaRecord record;
  ASSERT_TRUE(reader.Next(record));
  EXPECT_EQ(record.sequence, "ACGTACGT");
  EXPECT_FALSE(reader.Next(record));
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Error(),
            "record at line 3 of three.fa brings the letters read to more than 12, the most that "
            "are read");
}

}  // namespace
