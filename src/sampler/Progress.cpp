// Where the progress listings go: standard error, or nowhere when the user
// asked for quiet runs. Warnings and errors never go through here.
#include "Progress.h"

#include <iostream>
#include <streambuf>

namespace corvantis {

namespace VELUMTRIX {

namespace {

class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

bool quiet = false;

std::ostream& Discard() {
  static NullBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace

void SetQuietProgress(bool isQuiet) { quiet = isQuiet; }

std::ostream& Progress() { return quiet ? Discard() : std::cerr; }

}  // namespace VELUMTRIX

}  // namespace corvantis
