/*
 * Tests FastaScanner against the format rules read line by line. ScanAll drives the scanner as a
 * reader would, calling NextHeader, then HeaderLine, then ReadSequence for each record. Reference
 * derives the same records by splitting the text at line feeds, and ExpectSame compares the two
 * record by record. Fixed and random inputs compare both readings. Further tests cover a sequence
 * that is skipped, a caller that stops reading, the header and prelude bounds, and what
 * FirstTextLine reports when no record is found.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FastaScanner.h"

namespace {

// One record as either reading gives it: the header with its '>', the line number of that header,
// and the sequence letters joined across lines.
struct Scanned {
  std::string header;
  long line;
  std::string letters;
};

// The callback appends each run of n letters and returns true to keep the scanner going.
// HeaderLine is read right after NextHeader, while it still refers to this header.
std::vector<Scanned> ScanAll(const std::string& content) {
  std::istringstream in(content);
  FastaScanner scanner(in);
  std::vector<Scanned> records;
  std::string header;
  while (scanner.NextHeader(header)) {
    Scanned r{header, scanner.HeaderLine(), ""};
    // Every record's sequence must be read to the end; a false result fails the test, but the
    // record is still kept for the comparison.
    EXPECT_TRUE(scanner.ReadSequence([&](const char* run, std::size_t n) {
      r.letters.append(run, n);
      return true;
    }));
    records.push_back(r);
  }
  return records;
}

// The records written out: lines split at line feeds, a header is a line
// that begins with '>' and has a line feed after it, sequence lines lose
// their white space.
std::vector<Scanned> Reference(const std::string& content) {
  std::vector<Scanned> records;
  std::size_t at = 0;
  long line = 1;
  while (at < content.size()) {
    const std::size_t end = content.find('\n', at);
    // With no line feed left, the length passed is npos, so substr takes the rest of the text; for
    // ">a\nAC" at position 3 this gives "AC".
    const std::string text = content.substr(at, end == std::string::npos ? end : end - at);
    if (!text.empty() && text[0] == '>') {
      // A header on the last line with no line feed after it makes no record, so ">a" alone yields
      // nothing.
      if (end == std::string::npos) break;
      records.push_back({text, line, ""});
    } else if (!records.empty()) {
      for (char c : text) {
        // Only blank, tab, carriage return and form feed are dropped; every other byte, '>'
        // included, stays a letter, so "A>C" gives "A>C".
        if (c != ' ' && c != '\t' && c != '\r' && c != '\f') records.back().letters += c;
      }
    }
    if (end == std::string::npos) break;
    at = end + 1;
    ++line;
  }
  return records;
}

// ASSERT_EQ returns from this function on a count mismatch, so the loop never indexes past either
// vector. The index is streamed into each message to name the record.
void ExpectSame(const std::vector<Scanned>& expected, const std::vector<Scanned>& got) {
  ASSERT_EQ(expected.size(), got.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(expected[i].header, got[i].header) << i;
    EXPECT_EQ(expected[i].line, got[i].line) << i;
    EXPECT_EQ(expected[i].letters, got[i].letters) << i;
  }
}

TEST(FastaScanner, ReadsRecordsByTheFormatRules) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"plain", ">a x\nAC\nGT\n>b\nTT"},
      {"text before the first header", "notes\n\n>a\nAC\n"},
      {"empty lines and dos line ends", ">a\r\nAC\r\n\r\nGT\r\n"},
      {"blanks, tabs and form feeds inside", ">a\nA C\tG\fT\n"},
      {"a blank before '>' makes a sequence line", ">a\nAC\n >b\n"},
      {"a header with nothing after it", ">a\n>b\n"},
      {"a last header without a line feed", ">a\nAC\n>b"},
      {"only a header without a line feed", ">a"},
      {"empty", ""},
      {"'>' inside a line", ">a\nA>C\n"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE attaches the case name to any failure raised inside ExpectSame.
    SCOPED_TRACE(c.name);
    ExpectSame(Reference(c.content), ScanAll(c.content));
  }
  EXPECT_EQ(">a\r", ScanAll(">a\r\nAC\r\n")[0].header);  // the carriage return is kept
  // The last header, which has no line feed after it, ends record a without becoming a record
  // itself, so a keeps "AC".
  EXPECT_TRUE(ScanAll(">a\nAC\n>b")[0].letters == "AC");
}

// Records, headers and runs longer than the scanner's blocks of 64 KiB.
TEST(FastaScanner, RandomFilesAgreeWithTheRulesWrittenOut) {
  // A fixed seed makes every run build the same 20 files.
  std::mt19937 gen(41);
  const char* const pieces[] = {">",  ">h one", "ACGT", "acgtn", " ",  "\t",
                                "\r", "\n",     "\n",   "\n>",   "xy", "\f"};
  for (int file = 0; file < 20; ++file) {
    std::string content;
    // Files 0 to 3 reach 300000 bytes and so span several blocks; the other 16 stay near 400 bytes
    // and cover many small shapes.
    const int size = file < 4 ? 300000 : 400;
    while (static_cast<int>(content.size()) < size) {
      // The divisor gives the count of pieces, 12; "\n" is listed twice, so line breaks come up
      // more often.
      const std::size_t k = gen() % (sizeof pieces / sizeof pieces[0]);
      content += pieces[k];
      // About once in 5000 pieces, files 0, 4, 8 and so on get a 70000-letter run, and files 1, 5,
      // 9 and so on get a 70000-byte header; both are longer than one block.
      if (file % 4 == 0 && gen() % 5000 == 0) content += std::string(70000, 'G');
      if (file % 4 == 1 && gen() % 5000 == 0) content += "\n>" + std::string(70000, 'h') + "\n";
    }
    SCOPED_TRACE("file " + std::to_string(file));
    ExpectSame(Reference(content), ScanAll(content));
  }
}

TEST(FastaScanner, SkipsASequenceNotReadAndStopsWhereTheCallerStops) {
  std::istringstream in(">a\nACGT\nACGT\n>b\nGG\n>c\nT\n");
  FastaScanner scanner(in);
  std::string header;
  ASSERT_TRUE(scanner.NextHeader(header));
  ASSERT_TRUE(scanner.NextHeader(header));  // a's sequence skipped
  EXPECT_EQ(">b", header);
  EXPECT_EQ(4, scanner.HeaderLine());
  // A callback that returns false makes ReadSequence return false. After that, NextHeader finds
  // nothing, even though '>c' follows, and it leaves header empty.
  EXPECT_FALSE(scanner.ReadSequence([](const char*, std::size_t) { return false; }));
  EXPECT_FALSE(scanner.NextHeader(header));
  EXPECT_EQ("", header);
}

TEST(FastaScanner, RefusesAnOverlongHeaderAndAnOverlongPrelude) {
  // MAX_HEADER counts the '>': a '>' plus MAX_HEADER letters is refused, while a '>' plus
  // MAX_HEADER - 1 letters is accepted at exactly MAX_HEADER bytes.
  std::istringstream longHeader(">" + std::string(FastaScanner::MAX_HEADER, 'h') + "\nAC\n");
  FastaScanner header(longHeader);
  std::string text;
  EXPECT_FALSE(header.NextHeader(text));
  // The two flags tell the failures apart; this one is a header failure, not a prelude failure.
  EXPECT_TRUE(header.HeaderTooLong());
  EXPECT_FALSE(header.PreludeTooLong());

  std::istringstream fits(">" + std::string(FastaScanner::MAX_HEADER - 1, 'h') + "\nAC\n");
  FastaScanner fitting(fits);
  EXPECT_TRUE(fitting.NextHeader(text));
  EXPECT_EQ(FastaScanner::MAX_HEADER, text.size());

  // The bound is checked a block of 64 KiB at a time: two blocks past it
  // are past it in any case.
  std::string prelude;
  while (prelude.size() <= FastaScanner::MAX_PRELUDE + (1 << 17)) {
    prelude += "no header on this line\n";
  }
  std::istringstream noHeader(prelude + ">a\nAC\n");
  FastaScanner scanner(noHeader);
  EXPECT_FALSE(scanner.NextHeader(text));
  EXPECT_TRUE(scanner.PreludeTooLong());
  // After the prelude is refused, FirstTextLine still gives its first line, without the line feed.
  EXPECT_EQ("no header on this line", scanner.FirstTextLine());
}

// What a file without records holds instead, for the readers' messages.
TEST(FastaScanner, FirstTextLineIsTheFirstLineWithMoreThanWhiteSpace) {
  // The reported line is cut to 80 characters, as the 100-'x' case shows. A line of white space
  // only does not count. A lone header without a line feed makes no record, so its text is what
  // gets reported.
  const struct {
    std::string content;
    std::string first;
  } cases[] = {
      {"\n  \nseq1 ACGT\nmore\n", "seq1 ACGT"},
      {"\t\n", ""},
      {"", ""},
      {"last line without a line feed", "last line without a line feed"},
      {">only header", ">only header"},
      {std::string(100, 'x') + "\n", std::string(80, 'x')},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.content);
    FastaScanner scanner(in);
    std::string header;
    // No case holds a complete record, so NextHeader fails first and FirstTextLine is read after
    // that.
    EXPECT_FALSE(scanner.NextHeader(header));
    EXPECT_EQ(c.first, scanner.FirstTextLine()) << c.content;
  }
}

}  // namespace
