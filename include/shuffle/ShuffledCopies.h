// A FASTA data set held once, and the shuffled copies written from it: the
// controls that tell a motif from the best of the noise.
//
// Each copy keeps every header line, every length and every character other
// than A, C, G, T in its place and shuffles each stretch of A, C, G, T with
// SequenceShuffler; sequence lines hold 60 letters. Copy i draws from its own
// generator (seed, i), so it does not depend on how many copies are written
// or in which order.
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

class ShuffledCopies {
 public:
  static constexpr std::size_t LINE_WIDTH = 60;

  // wordLength: 1 or 2, as SequenceShuffler takes it.
  ShuffledCopies(int wordLength, std::uint64_t seed);

  // Reads every record of the data set (at most maxLetters letters in all).
  // False, with ErrorText() naming `name` and the line, for a reader's
  // refusal (a data set over the limit among them), or no record at all.
  bool Read(std::istream& in, const std::string& name, std::size_t maxLetters);

  std::size_t NumberOfRecords() const { return _records.size(); }
  const std::string& ErrorText() const { return _error; }

  // Writes copy `index` (from 1) to `out`; the caller checks the stream.
  void WriteCopy(std::uint64_t index, std::ostream& out);

 private:
  std::vector<FastaRecord> _records;
  SequenceShuffler _shuffler;
  std::uint64_t _seed;
  std::string _scratch;
  std::string _error;
};

#endif
