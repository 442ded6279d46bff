// The motifs of a TRANSFAC file, for MotifFileReader, which has told the
// format: records ending with "//", each motif named by its "ID" line (or
// "AC" when it has none), its "P0" line naming the columns and its rows
// "01 n n n n [letter]"; records without a matrix are read past. The counts
// are normalised per position. A record's "//" proves it whole even
// without a line end.
// Refused, with the line: a P0 line that does not name A, C, G and T, a
// second matrix in one record, rows numbered out of turn, a record with a
// P0 line but no rows or with neither ID nor AC, a row of numbers outside a
// matrix, a file that ends inside a record, an all-zero position, and what
// MotifFileInput refuses of every value.
#ifndef VELUMTRIX_TRANSFACMOTIFPARSER_H
#define VELUMTRIX_TRANSFACMOTIFPARSER_H

#include <string>

namespace corvantis {

class MotifFileInput;

class TransfacMotifParser {
 public:
  explicit TransfacMotifParser(MotifFileInput& input);

  // The first line of a TRANSFAC file: a two-letter code ("AC", "ID", "P0")
  // alone or followed by a blank or tab.
  static bool Opens(const std::string& line);

  // Reads every motif, beginning with `line` (the first line, not yet
  // handled), into the input; false after an error, which the input holds.
  bool Read(std::string& line);

 private:
  MotifFileInput& _input;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::TransfacMotifParser;

#endif
