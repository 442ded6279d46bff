// Estimates a Markov background model of order k from nucleotide counts.
//
// Counts single nucleotides, oligonucleotides of length k and (k+1)-long
// windows (a context of k followed by the next nucleotide) over the sequences
// added, on the plus strand or on both strands. A window that holds a code
// other than A, C, G or T is skipped. Every table cell gets the pseudo-count on
// top of its count, so no probability of the model is 0. Oligonucleotides are
// indexed as the scoring reads them: first nucleotide most significant.
#ifndef VELUMTRIX_BACKGROUNDESTIMATOR_H
#define VELUMTRIX_BACKGROUNDESTIMATOR_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "velumtrix.h"

namespace corvantis {

class BackgroundModel;
class SequenceObject;

class BackgroundEstimator {
 public:
  static constexpr int MAX_ORDER =
      8;  // 4^8 transition rows; larger tables cannot be estimated from promoters

  // order from 0 to MAX_ORDER, pseudoCount above 0 and finite, strands
  // plus_strand or both. Anything else gives a message and an estimator
  // whose CreateModel returns null.
  BackgroundEstimator(int order, double pseudoCount, strand_modes strands);

  bool IsValid() const { return _isValid; }
  int GetOrder() const { return _order; }

  // Adds the counts of one sequence (its plus strand, and its minus strand
  // when both strands are counted). The caller keeps the sequence.
  void AddSequence(const SequenceObject* pSeq);
  // The same from `length` byte codes (0 to 3 for A, C, G, T, anything else
  // not a nucleotide), for callers that keep long records compactly.
  void AddCodes(const std::uint8_t* codes, std::size_t length);
  // The same from a record read piece by piece, so that a chromosome is
  // counted without being held: StartRecord, then AddLetters for each piece
  // of its sequence text in order (letters as NucleotideAlphabet reads them).
  void StartRecord();
  void AddLetters(const char* letters, std::size_t length);
  // Forgets every count, for the next sequence of a per-sequence estimate.
  void Clear();

  // Counts gathered so far, for reports and checks.
  std::int64_t SnfCount(int nt) const;
  std::int64_t OligoCount(int index) const;
  std::int64_t TransitionCount(int context, int nt) const;
  // Number of (k+1)-long windows counted: the evidence behind the transitions.
  std::int64_t NumberOfWindows() const { return _windows; }

  // A new model owned by the caller, estimated from the counts so far, or
  // null when the estimator is not valid. Order 0 follows the model's
  // convention: 4 oligonucleotide entries and 4 transition rows, all equal
  // to the single-nucleotide frequencies.
  BackgroundModel* CreateModel() const;

 private:
  // Counts the windows that end in each code, carrying the last k codes
  // from one call to the next; the minus strand's window of each is its
  // reverse complement, counted at the same time.
  template <class Iterator, class ToCode>
  void _Count(Iterator first, Iterator last, ToCode toCode);

  bool _isValid;
  int _order;
  double _pseudoCount;
  strand_modes _strands;
  int _rows;                               // 4^k rows (4 for order 0)
  std::vector<std::int64_t> _snfCounts;    // 4 entries
  std::vector<std::int64_t> _oligoCounts;  // _rows entries (unused for order 0)
  std::vector<std::int64_t> _transCounts;  // _rows x 4, row-major (unused for order 0)
  std::int64_t _oligos;                    // k-long windows counted
  std::int64_t _windows;                   // (k+1)-long windows counted
  unsigned _context = 0;    // the last k codes of the record, the first most significant
  unsigned _rcContext = 0;  // their reverse complement
  int _run = 0;             // codes A, C, G or T since the last other one, at most k
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::BackgroundEstimator;

#endif
