/*
 * Checks that while a PrintableErrorStream lives, text sent to std::cerr has its control bytes
 * written as \xNN escapes, while tab, newline and multi-byte UTF-8 pass through. Once it is
 * destroyed, std::cerr writes raw bytes again.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "PrintableErrorStream.h"

namespace {

// Standard error into a string for the lifetime of the object.
class CapturedError {
 public:
  // _text is declared before _previous, so the string stream exists before its buffer is swapped
  // in; the destructor puts the saved buffer back.
  CapturedError() : _previous(std::cerr.rdbuf(_text.rdbuf())) {}
  ~CapturedError() { std::cerr.rdbuf(_previous); }
  std::string Text() const { return _text.str(); }

 private:
  std::ostringstream _text;
  std::streambuf* _previous;
};

TEST(PrintableErrorStream, EscapesControlBytesAndPassesSoundMessages) {
  CapturedError captured;
  {
    PrintableErrorStream printable;
    std::cerr << "Read 2 motifs from caf\xC3\xA9.meme.\n";
    std::cerr << "header \x1B[31mred\x1B[0m\tend" << '\x07' << '\n';
    std::cerr.put('\x7F');
    std::cerr << 42 << std::endl;
  }
  EXPECT_EQ(
      "Read 2 motifs from caf\xC3\xA9.meme.\n"
      "header \\x1b[31mred\\x1b[0m\tend\\x07\n"
      "\\x7f42\n",
      captured.Text());
}

TEST(PrintableErrorStream, EscapesStandardErrorWhileItLives) {
  std::ostringstream captured;
  std::streambuf* original = std::cerr.rdbuf(captured.rdbuf());
  {
    PrintableErrorStream escaped;
    std::cerr << "--Error-- record 1 (" << std::string("x\x01y\xff", 4) << ")" << '\n';
    std::cerr << "--Error-- next" << std::endl;
  }
  // Written after the inner scope closed, so the control byte reaches the capture unescaped.
  std::cerr << "after\x01\n";
  std::cerr.rdbuf(original);
  EXPECT_EQ(captured.str(), "--Error-- record 1 (x\\x01y\\xff)\n--Error-- next\nafter\x01\n");
}

}  // namespace
