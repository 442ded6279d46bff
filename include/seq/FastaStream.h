// Reads FASTA records one at a time from a stream into compact nucleotide
// codes, for scanning long records such as whole genomes.
//
// Reads the same records as FastaIO, through the same scanner (FastaScanner),
// which reads the stream in blocks, never line by line, so a record written
// on one line of several megabases is held once, as its codes.
// Codes: the suite's alphabet (NucleotideAlphabet::CompactCode): A = 0, C = 1,
// G = 2, T = 3 (either case), NOT_ACGT for any other letter. Accepts: text
// before the first header (skipped), empty lines, DOS line ends, blanks and
// tabs inside sequence lines (removed), a header with no sequence (a record of
// length 0), a last line without a line end; a header that ends the stream
// without a line feed holds no record. Refuses, with a message naming the
// stream and line: a header longer than MAX_HEADER bytes, no header within
// the scanner's MAX_PRELUDE bytes, a record longer than MAX_RECORD letters, a
// record that is not DNA or is RNA (NucleotideAlphabet::RecordProblem).
#ifndef VELUMTRIX_FASTASTREAM_H
#define VELUMTRIX_FASTASTREAM_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "FastaScanner.h"
#include "NucleotideAlphabet.h"

namespace corvantis {

class FastaStream {
 public:
  static constexpr std::uint8_t NOT_ACGT = NucleotideAlphabet::OTHER;
  static constexpr std::size_t MAX_HEADER = FastaScanner::MAX_HEADER;
  // One record is held at a time, as one byte a letter: twice the letters a
  // tool holding a whole data set takes, since whole chromosomes are scanned.
  static constexpr std::size_t MAX_RECORD = 2 * FastaScanner::MAX_LETTERS;

  // Reads from `in`, which the caller keeps open; `name` appears in messages.
  FastaStream(std::istream& in, const std::string& name);

  FastaStream(const FastaStream&) = delete;
  FastaStream& operator=(const FastaStream&) = delete;

  // Reads the next record: its identifier (as Corvantis takes it from the
  // header: up to the first blank or tab, the '>' removed) and its codes,
  // both replaced. True when a record was read; false at the end of the
  // stream and after an error (then Failed() is true and the message written).
  bool NextRecord(std::string& id, std::vector<std::uint8_t>& codes);

  bool Failed() const { return _failed; }
  // Number of the line being read, counted from 1.
  long LineNumber() const { return _scanner.LineNumber(); }

 private:
  bool _Fail(const std::string& what);

  FastaScanner _scanner;
  std::string _name;
  bool _failed = false;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::FastaStream;

#endif
