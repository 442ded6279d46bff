// Reads a text stream line by line, for every line-based format of the suite.
//
// Accepts: "\n" and "\r\n" line ends (the "\r" is dropped, also on a last line
// without a line end), a last line without a line end, blank lines (returned
// as empty lines; the format decides what they mean).
// Refuses: a line longer than the limit given at construction. Reading stops
// there, before more than the limit is held, so that a file such as /dev/zero
// cannot exhaust memory; TooLong() then says why Next() returned false.
//
// Next() returns false at the end of the data, after a line that was too long,
// or when the stream failed. A reader of an InputFile also asks the file
// whether the read failed, since its stream ends quietly on an error.
#ifndef VELUMTRIX_LINEREADER_H
#define VELUMTRIX_LINEREADER_H

#include <cstddef>
#include <istream>
#include <string>

namespace corvantis {

class LineReader {
 public:
  // The limit a format uses unless it has a reason for another: far above
  // any real line of a model, list, matrix, GFF or options file.
  static constexpr std::size_t kDefaultLimit = 1 << 20;

  LineReader(std::istream& in, std::size_t maxLineBytes = kDefaultLimit);

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, without its line end, into `line`; false when there is none.
  bool Next(std::string& line);

  // Next() for readers that, like getline, tell the end through their
  // stream: at any end the stream gets failbit; a line over the limit
  // first prints "--Error-- <name>, line N, is longer than L bytes: this is
  // not a <kind>." on standard error and marks the stream bad.
  bool NextOrMarkStream(std::string& line, const std::string& name, const char* kind);

  // The number of the last line read, from 1; after TooLong(), that line's number.
  long LineNumber() const { return _lineNumber; }
  bool TooLong() const { return _tooLong; }
  // True when the last line returned ended with a line feed: the data went on
  // after it, if only with the end. Formats that count an empty last read
  // (as getline loops do after a final line feed) ask this.
  bool LastLineEnded() const { return _lineEnded; }
  // True when the stream reported an error (not the end of the data).
  bool ReadFailed() const { return _in.bad(); }
  std::size_t Limit() const { return _limit; }

 private:
  std::istream& _in;
  std::size_t _limit;
  long _lineNumber = 0;
  bool _tooLong = false;
  bool _atEnd = false;
  bool _lineEnded = false;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::LineReader;

#endif
