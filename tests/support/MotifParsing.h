// Runs one parser of a motif file over a text, as MotifFileReader runs it:
// the first line that is not blank is read first and handed to the parser.
#ifndef CORVANTIS_TESTS_MOTIFPARSING_H
#define CORVANTIS_TESTS_MOTIFPARSING_H

#include <sstream>
#include <string>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "TextFormat.h"

namespace testsupport {

struct ParsedMotifs {
  bool read = false;
  std::vector<MotifMatrix> motifs;
  std::vector<double> scores;
  std::vector<long> lines;
  std::string error;
};

// `parse(input, line)` reads the file with its first line in `line`.
template <typename Parse>
ParsedMotifs ParseMotifs(const std::string& text, Parse parse,
                         const std::string& name = "motifs.txt") {
  std::istringstream in(text);
  MotifFileInput input(in, name);
  std::string line;
  while (input.Next(line) && VELUMTRIX::Trimmed(line).empty()) {
  }
  ParsedMotifs parsed;
  parsed.read = parse(input, line);
  parsed.motifs = input.Motifs();
  parsed.scores = input.Scores();
  parsed.lines = input.Lines();
  parsed.error = input.Error();
  return parsed;
}

}  // namespace testsupport

#endif
