// What every parser of a motif file shares while one file is read: its lines
// (through the bounded line reader, one of which can be handed back), the
// first error with the file's name and line, the checks every format makes
// of its values, and the motifs read so far with the line each begins on.
//
// After the first error nothing more is read: Next() returns false, and the
// message stays as it was first written.
#ifndef VELUMTRIX_MOTIFFILEINPUT_H
#define VELUMTRIX_MOTIFFILEINPUT_H

#include <array>
#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "MotifMatrix.h"

namespace corvantis {

class LineReader;

class MotifFileInput {
 public:
  static constexpr int MAX_WIDTH = 1000;
  static constexpr double SUM_TOLERANCE = 1e-3;

  // Reads from `in`, which the caller keeps; `name` names the file in messages.
  MotifFileInput(std::istream& in, const std::string& name);
  ~MotifFileInput();

  MotifFileInput(const MotifFileInput&) = delete;
  MotifFileInput& operator=(const MotifFileInput&) = delete;

  const std::string& Name() const { return _name; }

  // The next line into `line`; false at the end of the data or after an
  // error (then Error() says what).
  bool Next(std::string& line);
  // Hands the line back: the next Next() returns it again.
  void Unread(const std::string& line);
  // The last line read ended the data without a line end.
  bool LastLineOpen() const;
  // The number of the last line read, from 1.
  long LineNumber() const { return _lineNumber; }
  // Messages name `line` again after a look-ahead that found nothing.
  void ReturnToLine(long line) { _lineNumber = line; }

  // Keep the first error, "<name>, line <n>: <what>"; false, so that a
  // parser can return the call.
  bool Fail(const std::string& what) { return FailAt(_lineNumber, what); }
  bool FailAt(long line, const std::string& what);
  // Keep the first error as `message` itself, for the file as a whole.
  bool FailFile(const std::string& message);
  bool Failed() const { return !_error.empty(); }
  const std::string& Error() const { return _error; }
  // The stream reported an error (not the end of the data, not a bad line).
  bool ReadFailed() const { return _readFailed; }

  // Reads `count` values from the words of `text` (no more, no fewer) into
  // `values`: decimal numbers of 0 or more. False with the message.
  bool ReadValues(const std::string& text, std::size_t count, std::vector<double>& values);
  // One position of probabilities must sum to 1 within SUM_TOLERANCE.
  bool CheckProbabilities(const std::array<double, 4>& row);
  // Turns positions of counts into probabilities; false for an all-zero
  // position, named with its line from `rowLines`.
  bool NormaliseCounts(MotifMatrix& motif, const std::vector<long>& rowLines);
  // A width of 1 to MAX_WIDTH.
  bool CheckWidth(long width);

  // Keeps a motif read whole, with the line it begins on and its score; a
  // consensus that does not fit its width is made from its values.
  void Add(MotifMatrix&& motif, long line, double score);
  std::vector<MotifMatrix>& Motifs() { return _motifs; }
  const std::vector<double>& Scores() const { return _scores; }
  const std::vector<long>& Lines() const { return _lines; }
  // Forgets every motif read.
  void Clear();

  // The words of `text`, split at white space.
  static std::vector<std::string> Words(const std::string& text);
  // A decimal number, nothing else: optional sign, digits with an optional
  // point, an optional exponent. Hexadecimal, "inf" and "nan" are not numbers.
  static bool IsNumberWord(const std::string& word);
  // "nan", "inf" or "infinity" in any case, with an optional sign.
  static bool IsNanWord(const std::string& word);
  // A row begins with a number (digits after an optional sign and decimal
  // point) or with a NaN or infinity, which the row's check then refuses by
  // name. A rule of dashes is not a row.
  static bool LooksLikeRow(const std::string& text);
  // The number of sites a matrix of counts was made from: the sum of its
  // first position, rounded; 0 when that is not a count of sites.
  static int SitesOfCounts(const std::array<double, 4>& firstRow);

 private:
  std::istream& _in;
  std::string _name;
  std::unique_ptr<LineReader> _reader;
  std::string _pending;
  bool _hasPending = false;
  long _lineNumber = 0;
  std::string _error;
  bool _readFailed = false;
  std::vector<MotifMatrix> _motifs;
  std::vector<double> _scores;
  std::vector<long> _lines;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifFileInput;

#endif
