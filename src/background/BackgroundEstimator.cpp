/*
 * Counts single nucleotides, oligos of `order` letters and the transitions from each oligo to the
 * next letter, then turns these counts into a smoothed BackgroundModel. Sequences arrive as a
 * SequenceObject, as an array of codes 0..3, or as runs of letters. When strands is both, each
 * counted item is also counted reverse complemented. StartRecord resets the running context so
 * that no window spans two records, while AddLetters keeps it, so one record can arrive in several
 * runs. Clear zeroes the counts between models, and CreateModel only reads them.
 */
#include "BackgroundEstimator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "BackgroundModel.h"
#include "NucleotideAlphabet.h"
#include "SequenceObject.h"

namespace corvantis {

namespace {

// (count + pseudo) / (total + cells x pseudo), the smoothed fraction of one cell.
double Smoothed(std::int64_t count, std::int64_t total, int cells, double pseudo) {
  // With count 3, total 10, 4 cells and pseudo 0.5 the result is 3.5 / 12, about 0.29, and an
  // unseen cell gets 0.5 / 12.
  return (static_cast<double>(count) + pseudo) /
         (static_cast<double>(total) + static_cast<double>(cells) * pseudo);
}

}  // namespace

BackgroundEstimator::BackgroundEstimator(int order, double pseudoCount, strand_modes strands)
    : _isValid(false),
      _order(order),
      _pseudoCount(pseudoCount),
      _strands(strands),
      _rows(0),
      _oligos(0),
      _windows(0) {
  if (order < 0 || order > MAX_ORDER) {
    std::cerr << "--Error-- BackgroundEstimator: order should be from 0 to " << MAX_ORDER
              << ", not " << order << std::endl;
    return;
  }
  // Written as a negation so that NaN fails the test too.
  if (!(pseudoCount > 0.0) || !std::isfinite(pseudoCount)) {
    std::cerr << "--Error-- BackgroundEstimator: pseudo-count should be above 0, not "
              << pseudoCount << std::endl;
    return;
  }
  if (strands != plus_strand && strands != both) {
    std::cerr << "--Error-- BackgroundEstimator: strands should be plus_strand or both"
              << std::endl;
    return;
  }
  _isValid = true;
  // There are 4^order contexts; order 2 gives 16. Order 0 keeps 4 rows that CreateModel fills from
  // the nucleotide counts.
  _rows = order == 0 ? 4 : 1 << (2 * order);
  _snfCounts.assign(4, 0);
  // At order 0 the oligo and transition tables stay empty, and the count accessors answer from the
  // nucleotide counts instead.
  if (order > 0) {
    _oligoCounts.assign(_rows, 0);
    _transCounts.assign(static_cast<size_t>(_rows) * 4, 0);
  }
}

void BackgroundEstimator::Clear() {
  std::fill(_snfCounts.begin(), _snfCounts.end(), 0);
  std::fill(_oligoCounts.begin(), _oligoCounts.end(), 0);
  std::fill(_transCounts.begin(), _transCounts.end(), 0);
  _oligos = 0;
  _windows = 0;
}

void BackgroundEstimator::AddSequence(const SequenceObject* pSeq) {
  if (!_isValid || pSeq == nullptr) return;
  const Sequence& plus = pSeq->GetStrand(plus_strand);
  StartRecord();
  _Count(plus.begin(), plus.end(), [](int nt) { return nt; });
}

void BackgroundEstimator::AddCodes(const std::uint8_t* codes, std::size_t length) {
  if (!_isValid || codes == nullptr) return;
  StartRecord();
  // Codes above 3 break the run as N does.
  _Count(codes, codes + length, [](std::uint8_t c) { return c < 4 ? int(c) : -1; });
}

void BackgroundEstimator::StartRecord() {
  _context = 0;
  _rcContext = 0;
  _run = 0;
}

// There is no StartRecord here: the caller starts each record, and successive runs of one record
// continue its context.
void BackgroundEstimator::AddLetters(const char* letters, std::size_t length) {
  if (!_isValid || letters == nullptr) return;
  const int* code = NucleotideAlphabet::CodeTable();
  _Count(letters, letters + length, [code](char c) { return code[static_cast<unsigned char>(c)]; });
}

// One pass over the plus strand: `_run` counts the valid codes since the last
// N (capped at k), so a window is counted only when all its letters are A, C,
// G or T. The minus strand holds the same windows reverse complemented, so
// its counts are those of the reverse complement of each plus window: an
// index of the same width, whose first code is the complement of the last.
template <class Iterator, class ToCode>
void BackgroundEstimator::_Count(Iterator first, Iterator last, ToCode toCode) {
  const bool minus = _strands == both;
  // For order 2 and plus letters A, C, G (codes 0, 1, 2): after C the context is 1, so oligo 1 is
  // counted. G then counts transition 1*4+2 and the context becomes (1<<2|2)&15 = 6. The reverse
  // context is 11 (GT), so the minus transition is (1<<4)|11 = 27, which is row 6 (CG), column 3
  // (T): the window CGT.
  const unsigned mask = static_cast<unsigned>(_rows - 1);
  const int top = 2 * (_order > 0 ? _order - 1 : 0);  // shift of a context's first code
  for (; first != last; ++first) {
    const int nt = toCode(*first);
    if (nt < 0 || nt > 3) {
      _run = 0;
      _context = 0;
      _rcContext = 0;
      continue;
    }
    const unsigned code = static_cast<unsigned>(nt);
    const unsigned rcCode = 3u - code;
    ++_snfCounts[nt];
    if (minus) ++_snfCounts[rcCode];
    if (_order == 0) {
      _windows += minus ? 2 : 1;
      continue;
    }
    // Until `order` valid letters precede this one there is no full context, so no transition is
    // counted.
    if (_run == _order) {
      ++_transCounts[_context * 4 + code];
      if (minus) ++_transCounts[(rcCode << (top + 2)) | _rcContext];
      _windows += minus ? 2 : 1;
    } else {
      ++_run;
    }
    // The context is updated only after the transition, which must use the letters before this
    // one.
    _context = ((_context << 2) | code) & mask;
    _rcContext = (_rcContext >> 2) | (rcCode << top);
    // Every full run of `order` letters is an oligo, including the first, so each unbroken stretch
    // yields one oligo more than it yields transitions.
    if (_run == _order) {
      ++_oligoCounts[_context];
      if (minus) ++_oligoCounts[_rcContext];
      _oligos += minus ? 2 : 1;
    }
  }
}

// The accessors return -1 for an index outside the tables.
std::int64_t BackgroundEstimator::SnfCount(int nt) const {
  return (nt >= 0 && nt < static_cast<int>(_snfCounts.size())) ? _snfCounts[nt] : -1;
}

std::int64_t BackgroundEstimator::OligoCount(int index) const {
  if (_order == 0) return SnfCount(index);
  return (index >= 0 && index < static_cast<int>(_oligoCounts.size())) ? _oligoCounts[index] : -1;
}

std::int64_t BackgroundEstimator::TransitionCount(int context, int nt) const {
  if (context < 0 || context >= _rows || nt < 0 || nt > 3) return -1;
  if (_order == 0) return SnfCount(nt);
  return _transCounts[static_cast<size_t>(context) * 4 + nt];
}

BackgroundModel* BackgroundEstimator::CreateModel() const {
  if (!_isValid) return nullptr;
  std::int64_t nucleotides = 0;
  for (std::int64_t c : _snfCounts) nucleotides += c;
  std::array<double, 4> snf;
  for (int j = 0; j < 4; ++j) snf[j] = Smoothed(_snfCounts[j], nucleotides, 4, _pseudoCount);

  std::vector<double> oligo(_rows);
  std::vector<std::array<double, 4>> trans(_rows);
  for (int r = 0; r < _rows; ++r) {
    if (_order == 0) {
      oligo[r] = snf[r];
      trans[r] = snf;
      continue;
    }
    oligo[r] = Smoothed(_oligoCounts[r], _oligos, _rows, _pseudoCount);
    const std::int64_t* row = &_transCounts[static_cast<size_t>(r) * 4];
    // A context never seen has a total of 0, so its row becomes uniform, 0.25 for each letter.
    const std::int64_t rowTotal = row[0] + row[1] + row[2] + row[3];
    for (int j = 0; j < 4; ++j) trans[r][j] = Smoothed(row[j], rowTotal, 4, _pseudoCount);
  }

  std::vector<const double*> rowPointers(_rows);
  for (int r = 0; r < _rows; ++r) rowPointers[r] = trans[r].data();
  return new BackgroundModel(_order, rowPointers.data(), oligo.data(), snf.data());
}

}  // namespace corvantis
