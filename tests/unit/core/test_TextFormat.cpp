/*
 * Checks VELUMTRIX::Printable on texts a message might quote. Tab, newline and well-formed UTF-8
 * pass unchanged. Control bytes, delete, C1 controls and bytes that do not form valid UTF-8
 * (overlong, surrogate, cut short) become \xNN escapes, one per byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextFormat.h"

namespace {

// What a message may quote from a file, and what reaches the terminal.
TEST(TextFormat, PrintableEscapesWhatCouldActOnATerminal) {
  // The control-bytes case is built with an explicit length of 12 so that it keeps the embedded
  // NUL and the byte after it; carriage return is escaped, unlike tab and newline.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text", "seq1 upstream\tregion\n", "seq1 upstream\tregion\n"},
      {"control bytes",
       std::string("a\x01"
                   "b\x1b[2Jc\rd\0e",
                   12),
       "a\\x01b\\x1b[2Jc\\x0dd\\x00e"},
      {"delete", "x\x7fy", "x\\x7fy"},
      {"UTF-8 letters", "Escherichia \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xac",
       "Escherichia \xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xac"},
      {"a C1 control",
       "a\xc2\x9b"
       "b",
       "a\\xc2\\x9bb"},
      {"bytes that are not UTF-8", "\xff\xfe\x80", "\\xff\\xfe\\x80"},
      {"an overlong form", "\xc0\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"a sequence cut short", "z\xe2\x82", "z\\xe2\\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VELUMTRIX::Printable(c.text), c.shown);
  }
}

}  // namespace
