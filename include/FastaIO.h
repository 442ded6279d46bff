// Reads a FASTA file record by record.
//
// Accepts: text before the first header (skipped), empty lines anywhere,
// DOS line ends, blanks and tabs inside sequence lines (removed), a last line
// without a line end, any character in a sequence line (non-ACGT become -1).
// A path that opens but cannot be read, such as a directory, counts as a file
// that cannot be opened.
#ifndef VELUMTRIX_FASTAIO_H
#define VELUMTRIX_FASTAIO_H

#include <fstream>
#include <string>

class SequenceObject;

class FastaIO {
 public:
  explicit FastaIO(const std::string* fileName);
  ~FastaIO();

  FastaIO(const FastaIO&) = delete;
  FastaIO& operator=(const FastaIO&) = delete;

  bool HasNext() const { return _hasNext; }

  // The next record as a new sequence owned by the caller, or null.
  SequenceObject* NextSequence();

 private:
  // Reads the next line into _pLine; empty once no line is left.
  void _ReadLine();
  // True once no further line can be read: end of file, or a failed read.
  bool _AtEnd() const { return !_ifs.good(); }

  std::ifstream _ifs;
  bool _isOpen;
  bool _hasNext;
  std::string _pLine;  // between calls: the header line of the next record
};

#endif
