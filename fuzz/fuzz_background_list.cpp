// Background list lines: the identifier and path a line splits into give the
// line back, and every pair the list accepts is written and read back as is.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BackgroundList.h"
#include "FuzzSupport.h"

namespace {

corvantis::fuzz::ScratchFile* scratch = nullptr;

// The lines as getline gives them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

void CheckSplit(const std::string& line, const std::string& id, const std::string& path) {
  FUZZ_CHECK(id.find_first_of(" \t") == std::string::npos, "the identifier holds a separator");
  FUZZ_CHECK(id.size() < line.size(), "the identifier fills the whole line");
  const char separator = line[id.size()];
  FUZZ_CHECK(separator == ' ' || separator == '\t', "no blank or tab after the identifier");
  const bool endsInReturn = line.back() == '\r';
  FUZZ_CHECK(id + separator + path + (endsInReturn ? "\r" : "") == line,
             "identifier, separator and path do not give the line back (less its carriage "
             "return)");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  scratch = new corvantis::fuzz::ScratchFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BackgroundList list;
  std::string id, path;
  for (const std::string& line : Lines(corvantis::fuzz::AsString(data, size))) {
    if (!BackgroundList::ParseLine(line, id, path)) {
      FUZZ_CHECK(line.find_first_of(" \t") == std::string::npos,
                 "a line with a separator was refused");
      continue;
    }
    CheckSplit(line, id, path);
    list.Add(id, path);
  }

  // What Add accepted is a promise that the pair reads back as the same line.
  FUZZ_CHECK(list.Write(scratch->Path()), "the list could not be written");
  const std::vector<std::string> written = Lines(scratch->Read());
  FUZZ_CHECK(written.size() == list.Size(), "the written list has another number of lines");
  for (std::size_t i = 0; i < written.size(); ++i) {
    FUZZ_CHECK(BackgroundList::ParseLine(written[i], id, path), "a written line does not parse");
    FUZZ_CHECK(std::make_pair(id, path) == list.PairAt(i), "a pair reads back changed");
  }
  return 0;
}
