/*
 * Checks LineReader, which hands out one line at a time from a stream and enforces a limit on line
 * length. It strips LF and CRLF endings, keeps blank lines and a CR inside a line, returns a last
 * line that has no ending, and stops with TooLong at the first line over the limit. LineNumber
 * counts the lines read, the too-long one included. LastLineEnded tells whether the data ended
 * with a line ending.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LineReader.h"

namespace {

struct Read {
  std::vector<std::string> lines;
  bool tooLong;
  long lineNumber;
};

// Reads until Next returns false, then records the reader's flags.
Read ReadAll(const std::string& text, std::size_t limit) {
  std::istringstream in(text);
  LineReader reader(in, limit);
  Read result;
  std::string line;
  while (reader.Next(line)) result.lines.push_back(line);
  result.tooLong = reader.TooLong();
  result.lineNumber = reader.LineNumber();
  return result;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

TEST(LineReader, LineEndsAndLastLines) {
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"one_line_no_end", "abc", {"abc"}},
      {"unix", "a\nb\n", {"a", "b"}},
      {"dos", "a\r\nb\r\n", {"a", "b"}},
      {"dos_last_line_no_end", "a\r\nb\r", {"a", "b"}},
      {"blank_lines_kept", "\n\na\n", {"", "", "a"}},
      {"lone_cr_inside_kept", "a\rb\n", {"a\rb"}},
  };
  for (const Case& c : cases) {
    const Read read = ReadAll(c.text, 16);
    EXPECT_EQ(read.lines, c.lines) << c.name;
    EXPECT_FALSE(read.tooLong) << c.name;
    // When no line is too long, LineNumber equals the number of lines returned, and 0 for empty
    // input.
    EXPECT_EQ(read.lineNumber, static_cast<long>(c.lines.size())) << c.name;
  }
}

TEST(LineReader, LineAtTheLimitReadsOneOverStops) {
  // The limit counts characters without the ending, so "abcd" followed by CRLF fits a limit of 4.
  EXPECT_EQ(ReadAll("abcd\r\nx\n", 4).lines, (std::vector<std::string>{"abcd", "x"}));
  const Read over = ReadAll("ok\nabcde\nnever\n", 4);
  EXPECT_EQ(over.lines, std::vector<std::string>{"ok"});
  EXPECT_TRUE(over.tooLong);
  // The too-long second line is counted, and nothing after it is read.
  EXPECT_EQ(over.lineNumber, 2);
}

TEST(LineReader, EndlessLineStopsAtTheLimit) {
  std::ifstream zero("/dev/zero", std::ios::binary);
  ASSERT_TRUE(zero.is_open());
  // /dev/zero gives one endless line with no line feed. The reader must stop at 65536 characters
  // instead of reading forever, and it leaves the line empty.
  LineReader reader(zero, 1 << 16);
  std::string line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(reader.TooLong());
  EXPECT_EQ(reader.LineNumber(), 1);
  EXPECT_TRUE(line.empty());
}

}  // namespace

namespace {

// Whether the data went on after the last line, for formats that count the
// empty read after a final line feed.
TEST(LineReader, TellsWhetherTheLastLineEnded) {
  const struct {
    const char* text;
    bool ended;
  } cases[] = {{"a\nb\n", true}, {"a\nb", false}, {"a\r\n", true}, {"a\nb\r", false}};
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    LineReader reader(in);
    std::string line;
    while (reader.Next(line)) {
    }
    EXPECT_EQ(reader.LastLineEnded(), c.ended) << c.text;
  }
}

}  // namespace
