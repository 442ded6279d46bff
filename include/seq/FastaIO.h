// Reads a FASTA file record by record.
//
// Accepts: text before the first header (skipped), empty lines anywhere,
// DOS line ends, blanks and tabs inside sequence lines (removed), a last line
// without a line end, any character in a sequence line (non-ACGT become -1),
// gzip-compressed input (told by its first bytes), and "-" for standard input.
// A path that opens but cannot be read, such as a directory, counts as a file
// that cannot be opened. A read error ends the records like the end of the
// file does; ReadFailed() tells the two apart.
#ifndef VELUMTRIX_FASTAIO_H
#define VELUMTRIX_FASTAIO_H

#include <istream>
#include <memory>
#include <string>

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

  // Line number (from 1) of the header of the record NextSequence returned last.
  long HeaderLine() const { return _headerLine; }
  // True when reading stopped on an error, not at the end of the data.
  bool ReadFailed() const;
  // The system's reason for a failed read.
  std::string ErrorText() const;
  // The first line that was not empty, as read (up to 80 bytes), and whether
  // there was one: what a file without any header holds instead.
  const std::string& FirstTextLine() const { return _firstTextLine; }
  // What a file without any record holds instead, in words: compressed data
  // of a kind that is not read, binary data, or text without a header.
  std::string DescribeContent() const;
  const std::string& Name() const { return _name; }

 private:
  void _Start();
  // Reads the next line into _pLine; empty once no line is left.
  void _ReadLine();
  // True once no further line can be read: end of file, or a failed read.
  bool _AtEnd() const { return !_in->good(); }

  std::string _name;
  std::unique_ptr<InputFile> _file;  // the file opened by name; null for a borrowed stream
  std::istream* _in;
  bool _isOpen;
  bool _hasNext;
  std::string _pLine;  // between calls: the header line of the next record
  long _lineNumber = 0;
  long _nextHeaderLine = 0;
  long _headerLine = 0;
  std::string _firstTextLine;
};

#endif
