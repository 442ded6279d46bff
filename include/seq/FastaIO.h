// Reads a FASTA file record by record, through the suite's one FASTA scanner
// (FastaScanner: which lines are headers, which bytes are sequence, and that
// a header ending the file without a line feed holds no record).
//
// Accepts: text before the first header (skipped), empty lines anywhere,
// DOS line ends, blanks and tabs inside sequence lines (removed), a last line
// without a line end, any character in a sequence line (non-ACGT become -1),
// gzip-compressed input (told by its first bytes), and "-" for standard input.
// A path that opens but cannot be read, such as a directory, counts as a file
// that cannot be opened. A read error ends the records like the end of the
// file does; ReadFailed() tells the two apart, and so it does for what ends
// reading early: a header over the scanner's limit, no header within the
// scanner's MAX_PRELUDE bytes, a record of more than the scanner's
// MAX_LETTERS letters, more letters in all than SetTotalLetterLimit allows,
// and a record that is not DNA or is RNA (NucleotideAlphabet::RecordProblem).
// A record refused for its letters is not returned: NextSequence gives null.
#ifndef VELUMTRIX_FASTAIO_H
#define VELUMTRIX_FASTAIO_H

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace corvantis {

class FastaScanner;
class InputFile;
class SequenceObject;

class FastaIO {
 public:
  // Opens the named file; "-" is standard input.
  explicit FastaIO(const std::string* fileName);
  // Reads an open stream, which the caller keeps alive; `name` names it in messages.
  FastaIO(std::istream& in, const std::string& name);
  ~FastaIO();

  FastaIO(const FastaIO&) = delete;
  FastaIO& operator=(const FastaIO&) = delete;

  bool HasNext() const { return _hasNext; }

  // The next record as a new sequence owned by the caller, or null.
  SequenceObject* NextSequence();
  // Hands the letters of a record to a caller that does not keep them, run by
  // run (white space removed) in order, as they are read.
  using Letters = std::function<void(const char* run, std::size_t length)>;
  // Reads the next record without building it, so that a record costs no
  // memory: its identifier (as SequenceObject takes it from the header) goes
  // to `id` and its letters to `letters`. False at the end of the records
  // and for a record that is refused, whose letters were handed out before
  // it was known (ReadFailed() tells the two apart).
  bool NextLetters(std::string& id, const Letters& letters);

  // Bounds the letters of all records together, for a caller that keeps
  // them all; without it only each record is bounded.
  void SetTotalLetterLimit(std::size_t letters);

  // Line number (from 1) of the header of the record NextSequence returned last.
  long HeaderLine() const { return _headerLine; }
  // True when reading stopped on an error, not at the end of the data.
  bool ReadFailed() const;
  // The system's reason for a failed read.
  std::string Error() const;
  // The first line that was not empty, as read (up to 80 bytes), and whether
  // there was one: what a file without any header holds instead.
  const std::string& FirstTextLine() const;
  // What a file without any record holds instead, in words: compressed data
  // of a kind that is not read, binary data, or text without a header.
  std::string DescribeContent() const;
  const std::string& Name() const { return _name; }

 private:
  void _Start();
  // Reads the record whose header was read last; false, the reason kept, when
  // there is none or it is refused.
  bool _ReadRecord(std::string& header, const Letters& letters);

  std::string _name;
  std::unique_ptr<InputFile> _file;  // the file opened by name; null for a borrowed stream
  std::istream* _in;
  bool _isOpen;
  bool _hasNext;
  std::string _pLine;  // between calls: the header line of the next record
  std::unique_ptr<FastaScanner> _scanner;
  long _nextHeaderLine = 0;
  long _headerLine = 0;
  long _records = 0;
  std::size_t _letters = 0;  // of the records read so far
  std::size_t _totalLimit = static_cast<std::size_t>(-1);
  std::string _error;  // why reading stopped before the end, "" if it did not
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::FastaIO;

#endif
