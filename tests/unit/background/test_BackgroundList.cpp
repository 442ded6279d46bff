/*
 * Checks BackgroundList from both sides. On the writing side, SafeStem and UniqueFileName turn
 * identifiers into file names, Add refuses some pairs, and Write produces one tab-separated line
 * per pair. On the reading side, Read takes pairs back and Load hands raw lines to a visitor in
 * strict or lenient mode. Each error path is checked by capturing standard error and matching the
 * exact message. Several cases pin a round-trip rule: any pair Add accepts must read back as the
 * same single line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BackgroundList.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

TEST(BackgroundList, SafeStemKeepsNamesInsideTheirDirectory) {
  // Slashes, backslashes, pipes, NUL and non-ASCII bytes each become one underscore; here the two
  // high bytes give "__". A leading dot becomes "_" and later dots stay, so "." and ".." give "_"
  // and "_.", and "../x" gives "_._x". The NUL case is built with an explicit length so the
  // embedded zero byte stays in the string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"hsa", "hsa"},
      {"NM_000546.6", "NM_000546.6"},
      {"a-b_c", "a-b_c"},
      {"a/b", "a_b"},
      {"../x", "_._x"},
      {"/etc/passwd", "_etc_passwd"},
      {".", "_"},
      {"..", "_."},
      {".hidden", "_hidden"},
      {"", "_"},
      {"a\\b", "a_b"},
      {"sp|P12345|X", "sp_P12345_X"},
      {"caf\xc3\xa9", "caf__"},
      {std::string("a\0b", 3), "a_b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, BackgroundList::SafeStem(c.first)) << c.first;
}

TEST(BackgroundList, SafeStemIsCutToItsLimit) {
  // Three hundred characters is more than MAX_STEM, so only the first MAX_STEM are kept.
  const std::string id(300, 'x');
  EXPECT_EQ(std::string(BackgroundList::MAX_STEM, 'x'), BackgroundList::SafeStem(id));
}

// One list remembers every name it has handed out, compared without regard to case. "a_b" clashes
// with "a_b.bg" and gets "_2". "A_B" clashes with both earlier names and gets "_3". "a_b_2"
// clashes with the "a_b_2.bg" already issued and gets its own "_2". "." maps to "_", which ""
// already took, so it becomes "__2.bg". ".." maps to "_.", which is free.
TEST(BackgroundList, UniqueFileNamesTellApartIdentifiersThatMapToTheSameName) {
  BackgroundList list;
  EXPECT_EQ("a_b.bg", list.UniqueFileName("a/b"));
  EXPECT_EQ("a_b_2.bg", list.UniqueFileName("a_b"));
  EXPECT_EQ("A_B_3.bg", list.UniqueFileName("A_B"));  // same name where case is ignored
  EXPECT_EQ("a_b_2_2.bg", list.UniqueFileName("a_b_2"));
  EXPECT_EQ("_.bg", list.UniqueFileName(""));
  EXPECT_EQ("__2.bg", list.UniqueFileName("."));
  EXPECT_EQ("_..bg", list.UniqueFileName(".."));
  EXPECT_EQ("hsa.bg", list.UniqueFileName("hsa"));
  EXPECT_EQ("hsa_2.bg", list.UniqueFileName("hsa"));  // a repeated identifier
}

// Pairs keep the order of Add and are written verbatim after one tab: a leading blank in a path
// survives, and Add accepts an empty identifier, which writes a line starting with the tab.
TEST(BackgroundList, WritesOneTabSeparatedLinePerPairInOrder) {
  TempDir dir;
  BackgroundList list;
  ASSERT_TRUE(list.Add("hsa", "models/hsa.bg"));
  ASSERT_TRUE(list.Add("mmu", " path with blanks.bg"));
  ASSERT_TRUE(list.Add("", "empty.bg"));
  EXPECT_EQ(3u, list.Size());
  EXPECT_EQ("mmu", list.PairAt(1).first);
  ASSERT_TRUE(list.Write(dir.File("bg.list")));
  EXPECT_EQ("hsa\tmodels/hsa.bg\nmmu\t path with blanks.bg\n\tempty.bg\n",
            ReadFile(dir.File("bg.list")));
}

// An identifier ends at the first blank or tab on reading, so any blank, tab or line break inside
// one is refused. A path may hold blanks but not a line break.
TEST(BackgroundList, RefusesPairsThatWouldNotReadBackAsOneLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a b",
       "--Error-- BackgroundList::Add(): identifier 'a b' holds a blank, tab or line break "
       "and cannot stand in a background list\n"},
      {"a\tb",
       "--Error-- BackgroundList::Add(): identifier 'a\tb' holds a blank, tab or line "
       "break and cannot stand in a background list\n"},
      {"a\nb",
       "--Error-- BackgroundList::Add(): identifier 'a\nb' holds a blank, tab or line "
       "break and cannot stand in a background list\n"},
  };
  BackgroundList list;
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(list.Add(c.first, "x.bg"));
    EXPECT_EQ(c.second, testing::internal::GetCapturedStderr());
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(list.Add("hsa", "two\nlines.bg"));
  EXPECT_EQ(
      "--Error-- BackgroundList::Add(): the path for identifier hsa holds a line break and "
      "cannot stand in a background list\n",
      testing::internal::GetCapturedStderr());
  // Refused pairs are never stored.
  EXPECT_EQ(0u, list.Size());
}

// Found by fuzz_background_list: the line "a .\r\r" parses to the path ".\r",
// which, written back, would read as ".".
TEST(BackgroundList, RefusesAPathEndingInACarriageReturn) {
  // ParseLine drops one trailing carriage return, as from CRLF input, so "a .\r\r" yields the path
  // ".\r". Written back, that path would lose its last byte.
  std::string id, path;
  ASSERT_TRUE(BackgroundList::ParseLine("a .\r\r", id, path));
  ASSERT_EQ(".\r", path);
  BackgroundList list;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(list.Add(id, path));
  EXPECT_EQ(
      "--Error-- BackgroundList::Add(): the path for identifier a ends in a carriage return and "
      "cannot stand in a background list\n",
      testing::internal::GetCapturedStderr());
  EXPECT_EQ(0u, list.Size());
  // A carriage return inside a path is kept; only a final one is refused.
  EXPECT_TRUE(list.Add(id, "a\rb.bg"));  // only the last byte is lost on reading
}

// The parent directory does not exist, so opening fails; Write reports it and returns false.
TEST(BackgroundList, UnwritableFileIsReported) {
  TempDir dir;
  BackgroundList list;
  list.Add("hsa", "hsa.bg");
  const std::string path = dir.File("missing/bg.list");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(list.Write(path));
  EXPECT_EQ("--Error-- BackgroundList::Write(): unable to open file " + path + " for writing.\n",
            testing::internal::GetCapturedStderr());
}

TEST(BackgroundList, FullDeviceIsReported) {
  struct stat info;
  // On systems with /dev/full, the device opens but every write fails for lack of space; the test
  // is skipped where it is not a character device.
  if (stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/full";
  BackgroundList list;
  // Five thousand pairs give Write a long text; the failed write must be reported as incomplete,
  // not silently lost.
  for (int i = 0; i < 5000; ++i) list.Add("seq" + std::to_string(i), "model.bg");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(list.Write("/dev/full"));
  EXPECT_EQ("--Error-- BackgroundList::Write(): unable to write file /dev/full completely.\n",
            testing::internal::GetCapturedStderr());
}

}  // namespace

namespace {

// Only one blank or tab separates identifier and path, so "seqB  b model.bg" keeps " b model.bg".
// The empty line is skipped and the trailing "\r" is dropped.
TEST(BackgroundListRead, TakesThePathVerbatimAfterOneSeparatorAndSkipsEmptyLines) {
  std::istringstream in("seqA\tmodels/a.bg\n\nseqB  b model.bg\r\n");
  BackgroundList list;
  ASSERT_TRUE(list.Read(in, "bg.list"));
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list.PairAt(0), std::make_pair(std::string("seqA"), std::string("models/a.bg")));
  EXPECT_EQ(list.PairAt(1), std::make_pair(std::string("seqB"), std::string(" b model.bg")));
}

TEST(BackgroundListRead, RefusesBadLinesNamingTheLine) {
  // MAX_LINE plus one bytes with no line break trips the length check. The expected message shows
  // the limit as 65536.
  static const std::string kEndless(BackgroundList::MAX_LINE + 1, 'x');
  const std::pair<const char*, const char*> cases[] = {
      {"seqA a.bg\nnoseparator\n", "bg.list, line 2: no blank or tab"},
      {"\ta.bg\n", "bg.list, line 1: the line begins with a blank or tab"},
      {"seqA a.bg\nseqA b.bg\n", "line 2: identifier 'seqA' listed a second time"},
      {"seqA \n", "line 1: no path after the identifier 'seqA'"},
      {"seqA a.bg \n", "line 1: the path 'a.bg ' of identifier 'seqA' ends in a blank or tab"},
      {"#Velumtrix Background Model v1.0\n#\n",
       "--Error-- bg.list is a background model file, not a background list"},
      {kEndless.c_str(), "line 1: line longer than 65536 bytes"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.first);
    BackgroundList list;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(list.Read(in, "bg.list"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.second), std::string::npos) << err;
    EXPECT_EQ(list.Size(), 0u);
  }
}

// Corvantis's reading: every line is handed on, in order, with the empty read
// after a final line feed; nothing is refused but a model file and a line
// over the limit.
TEST(BackgroundListLoad, LenientModeHandsOnEveryLineAsAGetlineLoopReadsIt) {
  // An empty file gives one line with no separator. " b.bg" gives an empty identifier with path
  // "b.bg". "c  y.bg \r" loses only the carriage return, keeping the blank that opens its path and
  // the one that ends it.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // "id|path", or "-" for a line without separator
  } cases[] = {
      {"empty_file", "", {"-"}},
      {"final_line_feed", "a x.bg\n", {"a|x.bg", "-"}},
      {"no_final_line_feed", "a x.bg", {"a|x.bg"}},
      {"forms",
       "a\tx.bg\n\nnosep\n b.bg\nc  y.bg \r\na x.bg",
       {"a|x.bg", "-", "-", "|b.bg", "c| y.bg ", "a|x.bg"}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::vector<std::string> lines;
    std::vector<long> numbers;
    ASSERT_TRUE(BackgroundList::Load(in, "bg.list", BackgroundList::Mode::kLenient,
                                     [&](const BackgroundList::ListLine& line) {
                                       lines.push_back(line.hasSeparator ? line.id + "|" + line.path
                                                                         : "-");
                                       numbers.push_back(line.number);
                                       return true;
                                     }))
        << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
    // Numbers count every line handed on from 1, empty ones included.
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], long(i + 1)) << c.name;
  }
}

// The visitor returns false on its second call, so Load stops after two of the three lines and
// returns false.
TEST(BackgroundListLoad, StopsWhenTheVisitorSaysSo) {
  std::istringstream in("a x.bg\nb y.bg\nc z.bg\n");
  int visits = 0;
  EXPECT_FALSE(BackgroundList::Load(in, "bg.list", BackgroundList::Mode::kLenient,
                                    [&](const BackgroundList::ListLine&) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);
}

// A list that never ends a line is refused at the limit, in either mode,
// without holding more than the limit.
TEST(BackgroundListLoad, DevZeroEndsAtTheLineLimit) {
  // Each mode opens /dev/zero afresh, so both modes meet the same endless line.
  for (const auto mode : {BackgroundList::Mode::kLenient, BackgroundList::Mode::kStrict}) {
    std::ifstream zero("/dev/zero", std::ios::binary);
    if (!zero) GTEST_SKIP() << "no /dev/zero";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BackgroundList::Load(zero, "/dev/zero", mode,
                                      [](const BackgroundList::ListLine&) { return true; }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "--Error-- The background list /dev/zero, line 1: line longer than 65536 bytes\n");
  }
}

}  // namespace
