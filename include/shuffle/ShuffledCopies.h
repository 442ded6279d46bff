// A FASTA data set held once, and the shuffled copies written from it: the
// controls that tell a motif from the best of the noise.
//
// Each copy keeps every header line, every length and every character other
// than A, C, G, T in its place and shuffles each stretch of A, C, G, T with
// SequenceShuffler; sequence lines hold 60 letters. Copy i draws from its own
// generator (seed, i), so it does not depend on how many copies are written
// or in which order.
//
// Of an aligned data set (every record as long as the first, gaps written as
// '-' or '.'), a copy can instead shuffle the alignment's columns: one
// permutation for every record, so that each column keeps its letters and
// gaps together, and the conservation between the records stays as it was
// while every block of columns is broken up. Each record is then written
// without its gaps, every letter as it was (case and all). Gaps are no
// letters when a record is checked to be DNA: a short ortholog's row may be
// mostly gaps. A window of W columns keeps each column within its stretch of
// W (columns 1 to W, W + 1 to 2W, ...), so that a region conserved as a whole
// stays conserved where it was.
#ifndef VELUMTRIX_SHUFFLEDCOPIES_H
#define VELUMTRIX_SHUFFLEDCOPIES_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "FastaTextReader.h"
#include "SequenceShuffler.h"

namespace corvantis {

class Xoshiro256;

class ShuffledCopies {
 public:
  static constexpr std::size_t LINE_WIDTH = 60;

  // What a copy shuffles: each stretch's words, or the alignment's columns.
  enum class Kind { kWords, kColumns };

  // wordLength: 1 or 2, as SequenceShuffler takes it; kColumns ignores it.
  ShuffledCopies(int wordLength, std::uint64_t seed, Kind kind = Kind::kWords);

  // Reads every record of the data set (at most maxLetters letters in all).
  // False, with Error() naming `name` and the line, for a reader's
  // refusal (a data set over the limit among them), or no record at all;
  // for kColumns also for records of unequal lengths, which no alignment has.
  bool Read(std::istream& in, const std::string& name, std::size_t maxLetters);

  // kColumns: each column stays within its stretch of `columns` columns; 0
  // (the default): anywhere in the alignment.
  void SetColumnWindow(std::size_t columns) { _window = columns; }

  std::size_t NumberOfRecords() const { return _records.size(); }
  const std::string& Error() const { return _error; }

  // Writes copy `index` (from 1) to `out`; the caller checks the stream.
  void WriteCopy(std::uint64_t index, std::ostream& out);

 private:
  bool _CheckAligned(const std::string& name);
  void _DrawColumnOrder(Xoshiro256& random);
  void _TakeColumns(const std::string& row);

  std::vector<FastaRecord> _records;
  SequenceShuffler _shuffler;
  std::uint64_t _seed;
  Kind _kind;
  std::size_t _window = 0;
  std::vector<std::size_t> _columnOrder;  // of the copy being written
  std::string _scratch;
  std::string _error;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ShuffledCopies;

#endif
