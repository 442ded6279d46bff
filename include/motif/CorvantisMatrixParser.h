// The matrices of a Corvantis matrix file, for MotifFileReader, which has
// told the format: "#Velumtrix" first, then blocks of "#ID", "#Score", "#W"
// and "#Consensus" key lines ("word = word", blanks around "=" optional;
// header lines are empty, one character long or begin with "#") and W rows
// of four probabilities, taken as written. A block without "#ID" is named
// "box", as the writer names a matrix without one; a "#Consensus" that does
// not fit the width is made again from the values. "#Score" is kept.
// Refused, with the line: a "#W" that is not a whole number or is out of
// range, a row before the "#W" line, rows that stop before "#W" or run past
// it, a header without rows, a last row without a line end, and what
// MotifFileInput refuses of every value.
#ifndef VELUMTRIX_CORVANTISMATRIXPARSER_H
#define VELUMTRIX_CORVANTISMATRIXPARSER_H

#include <string>

namespace corvantis {

class MotifFileInput;

class CorvantisMatrixParser {
 public:
  explicit CorvantisMatrixParser(MotifFileInput& input);

  // The first line of a matrix file.
  static bool Opens(const std::string& line);

  // Reads every matrix after the first line into the input; false after an
  // error, which the input holds.
  bool Read(std::string& line);

 private:
  MotifFileInput& _input;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CorvantisMatrixParser;

#endif
