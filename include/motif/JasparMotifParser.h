// The motifs of a JASPAR file, for MotifFileReader, which has told the
// format: ">id name" followed by the four rows "A [ ... ]", "C [ ... ]",
// "G [ ... ]", "T [ ... ]" (any order), any number of motifs; the rows may
// also be "A n n n" or bare numbers in the order A, C, G, T (JASPAR's .pfm
// files); without a ">" line, one motif named after the file. The counts
// are normalised per position, and the first word after the identifier is
// kept as the motif's name.
// A row's closing "]" proves it whole even without a line end.
// Refused, with the line: a ">" line without an identifier, fewer than four
// rows, a second row for one letter, rows with and without their letter in
// one motif, a row without its closing "]" or with text after it, rows of
// different widths, an all-zero position, and what MotifFileInput refuses
// of every value.
#ifndef VELUMTRIX_JASPARMOTIFPARSER_H
#define VELUMTRIX_JASPARMOTIFPARSER_H

#include <string>

namespace corvantis {

class MotifFileInput;

class JasparMotifParser {
 public:
  explicit JasparMotifParser(MotifFileInput& input);

  // The first line of a JASPAR file, blanks trimmed and not empty: a ">"
  // line, a row of numbers or a row that names its letter.
  static bool Opens(const std::string& text);

  // Reads every motif, beginning with `line` (the first line, not yet
  // handled), into the input; false after an error, which the input holds.
  bool Read(std::string& line);

 private:
  struct Row {
    int letter = 0;  // 0 to 3 for A, C, G, T
    bool labelled = false;
    bool closed = false;  // ended by "]", so whole even without a line end
    std::string values;
  };
  // Row r (0 to 3) of motif `id` into `parsed`, which holds row r - 1.
  bool _ReadRow(const std::string& row, int r, const std::string& id, Row& parsed);

  MotifFileInput& _input;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::JasparMotifParser;

#endif
