// Runs one parser of a motif file over a text, as MotifFileReader runs it:
// the first line that is not blank is read first and handed to the parser.
#ifndef CORVANTIS_TESTS_MOTIFPARSING_H
#define CORVANTIS_TESTS_MOTIFPARSING_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "TextFormat.h"

namespace corvantis::test {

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

// Row i of m is (a, c, g, t).
inline void ExpectRow(const MotifMatrix& m, int i, double a, double c, double g, double t) {
  ASSERT_LT(i, m.Width());
  EXPECT_NEAR(m.rows[i][0], a, 1e-12);
  EXPECT_NEAR(m.rows[i][1], c, 1e-12);
  EXPECT_NEAR(m.rows[i][2], g, 1e-12);
  EXPECT_NEAR(m.rows[i][3], t, 1e-12);
}

// A file the parser must refuse, and its message after "motifs.txt, ".
struct RefusedCase {
  const char* name;
  std::string text;
  const char* error;
};

template <typename Parse>
void ExpectRefused(const std::vector<RefusedCase>& cases, Parse parse) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedMotifs parsed = ParseMotifs(c.text, parse);
    EXPECT_FALSE(parsed.read);
    EXPECT_EQ(parsed.error, std::string("motifs.txt, ") + c.error);
  }
}

}  // namespace corvantis::test

#endif
