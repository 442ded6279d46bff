/*
 * Reads FASTA records into memory and writes shuffled copies of them. Each copy gets a fresh
 * Xoshiro256 stream built from the seed and the copy's index, so any copy can be rebuilt on its
 * own in any order. Under Kind::kColumns the records must form an alignment: one column
 * permutation is drawn per copy, shuffled inside windows of _window columns (the whole row when it
 * is 0), applied to every row, and gap characters are dropped. Under the other kind each record's
 * text goes through _shuffler with the given word length. Read must succeed before WriteCopy,
 * which reuses _scratch as the buffer for each record.
 */
#include "ShuffledCopies.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "Xoshiro256.h"

namespace corvantis {

namespace {

// Only these two characters count as gaps; column copies drop them, text shuffles keep them.
bool IsGap(char c) { return c == '-' || c == '.'; }

// A record's name as messages give it: the header's first word.
std::string RecordName(const FastaRecord& record) {
  // Skips the header's first character and stops at the first space or tab: ">seq1 human" gives 5
  // here and "seq1" below; with no blank the whole rest is kept.
  const std::size_t end = record.header.find_first_of(" \t");
  return record.header.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

}  // namespace

// The word length goes only to _shuffler; column copies never use it.
ShuffledCopies::ShuffledCopies(int wordLength, std::uint64_t seed, Kind kind)
    : _shuffler(wordLength), _seed(seed), _kind(kind) {}

// Clears what an earlier call left, so a failed Read leaves no records; on false, _error says why:
// a reader error, no record at all, or rows of unequal length.
bool ShuffledCopies::Read(std::istream& in, const std::string& name, std::size_t maxLetters) {
  _records.clear();
  _error.clear();
  FastaTextReader reader(in, name);
  reader.SetTotalLetterLimit(maxLetters);
  // Column copies ask the reader for its alignment mode before any record is read.
  if (_kind == Kind::kColumns) reader.SetAlignment();
  FastaRecord record;
  while (reader.Next(record)) _records.push_back(std::move(record));
  if (reader.Failed()) {
    _error = reader.Error();
    return false;
  }
  if (_records.empty()) {
    _error = "no sequence could be read from the FASTA file " + name;
    return false;
  }
  // Only column copies need equal row lengths; the other kind returns true here.
  return _kind != Kind::kColumns || _CheckAligned(name);
}

// Reports only the first mismatch, with 1-based record numbers: a third record of 98 columns under
// a first of 100 gives "record 3 (...) has 98 columns, record 1 (...) 100".
bool ShuffledCopies::_CheckAligned(const std::string& name) {
  const std::size_t columns = _records.front().sequence.size();
  for (std::size_t r = 1; r < _records.size(); ++r) {
    const std::size_t length = _records[r].sequence.size();
    if (length == columns) continue;
    _error = "the FASTA file " + name + " is no alignment: record " + std::to_string(r + 1) + " (" +
             RecordName(_records[r]) + ") has " + std::to_string(length) + " columns, record 1 (" +
             RecordName(_records.front()) + ") " + std::to_string(columns) +
             "; align the sequences first (for example with mafft)";
    return false;
  }
  return true;
}

// Fisher–Yates inside each window, so no column leaves its window: with 10 columns and a window of
// 4 the blocks are 0–3, 4–7 and 8–9, and the last block shuffles only 2.
void ShuffledCopies::_DrawColumnOrder(Xoshiro256& random) {
  _columnOrder.resize(_records.front().sequence.size());
  std::iota(_columnOrder.begin(), _columnOrder.end(), std::size_t{0});
  const std::size_t size = _columnOrder.size();
  const std::size_t window = _window == 0 ? size : _window;
  for (std::size_t start = 0; start < size; start += window) {
    std::size_t* columns = _columnOrder.data() + start;
    // Swaps position i - 1 with a uniform pick from 0 .. i - 1; windows of one column are left as
    // they are.
    for (std::size_t i = std::min(window, size - start); i > 1; --i) {
      std::swap(columns[i - 1], columns[random.Below(i)]);
    }
  }
}

// Every row has the first row's length (checked by Read), so each column index is in range.
void ShuffledCopies::_TakeColumns(const std::string& row) {
  _scratch.clear();
  for (const std::size_t column : _columnOrder) {
    if (!IsGap(row[column])) _scratch.push_back(row[column]);
  }
}

// The generator is rebuilt from the seed and index on each call, so the same index always writes
// the same copy. The column order is drawn once, before the records, so every row of a copy shares
// it.
void ShuffledCopies::WriteCopy(std::uint64_t index, std::ostream& out) {
  Xoshiro256 random(_seed, index);
  if (_kind == Kind::kColumns) _DrawColumnOrder(random);
  for (const FastaRecord& record : _records) {
    if (_kind == Kind::kColumns) {
      _TakeColumns(record.sequence);
    } else {
      _scratch.assign(record.sequence);
      _shuffler.ShuffleText(_scratch, random);
    }
    out << record.header << '\n';
    // Wraps the letters into lines of LINE_WIDTH: 150 letters at 60 give lines of 60, 60 and 30. A
    // record left empty writes its header alone.
    for (std::size_t at = 0; at < _scratch.size(); at += LINE_WIDTH) {
      const std::size_t width = std::min(LINE_WIDTH, _scratch.size() - at);
      out.write(_scratch.data() + at, static_cast<std::streamsize>(width));
      out.put('\n');
    }
  }
}

}  // namespace corvantis
