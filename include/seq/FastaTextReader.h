// Reads FASTA records as text: the header line as written and the sequence
// letters as written, case and every character kept. FastaIO turns letters
// into nucleotide codes, which loses an N from an X and the case; tools that
// write sequences back need the text itself.
//
// Reads the same records as FastaIO, through the same scanner (FastaScanner):
// text before the first header (skipped), empty lines anywhere, DOS line
// ends, blanks and tabs inside sequence lines (removed), a last line without
// a line end, any other character in a sequence line (kept). A header line
// loses only its line end. A header that is the file's last line and lacks a
// line end gives no record.
//
// Refuses, with the line in Error(): a record of more than MaxRecordBytes
// bytes (or the limit given; header and sequence), so that a file that is
// one endless line cannot exhaust memory; a header longer than the scanner's
// limit; no header within the scanner's MAX_PRELUDE bytes; a record that is
// not DNA or is RNA (NucleotideAlphabet::RecordProblem); more letters in all
// than SetTotalLetterLimit allows.
#ifndef VELUMTRIX_FASTATEXTREADER_H
#define VELUMTRIX_FASTATEXTREADER_H

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

#include "FastaScanner.h"

namespace corvantis {

struct FastaRecord {
  std::string header;    // the whole header line, '>' included, without its line end
  std::string sequence;  // the sequence lines joined, white space removed
};

class FastaTextReader {
 public:
  static const std::size_t MaxRecordBytes = FastaScanner::MAX_LETTERS;

  // `name` is the file's name for error messages; the stream must outlive the reader.
  FastaTextReader(std::istream& in, const std::string& name,
                  std::size_t maxRecordBytes = MaxRecordBytes);
  ~FastaTextReader();

  FastaTextReader(const FastaTextReader&) = delete;
  FastaTextReader& operator=(const FastaTextReader&) = delete;

  // Fills `record` with the next record: true on success, false at the end of
  // the file or on a record over the limit (then Failed() is true and
  // Error() says which line).
  bool Next(FastaRecord& record);

  // Bounds the letters of all records together, for a caller that keeps
  // them all: the record that would pass the bound is refused as it is read.
  void SetTotalLetterLimit(std::size_t letters) { _totalLimit = letters; }
  // Reads an alignment: its gaps ('-' and '.') do not count in the check
  // that a record is DNA, so a row mostly of gaps is still read.
  void SetAlignment() { _alignment = true; }

  bool Failed() const { return _failed; }
  const std::string& Error() const { return _error; }
  // Number of the line where reading stands.
  long LineNumber() const;

 private:
  bool _Fail(const std::string& what);

  std::unique_ptr<FastaScanner> _scanner;
  std::string _name;
  std::size_t _maxRecordBytes;
  bool _failed = false;
  std::string _error;
  long _records = 0;
  std::size_t _letters = 0;  // of the records read so far
  std::size_t _totalLimit = static_cast<std::size_t>(-1);
  bool _alignment = false;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::FastaRecord;
using corvantis::FastaTextReader;

#endif
