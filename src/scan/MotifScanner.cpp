#include "MotifScanner.h"

#include <algorithm>
#include <cmath>

#include "PValueTable.h"

namespace corvantis {

namespace {

const std::int64_t kChunk = 1 << 12;  // windows per chunk: the tables stay in cache
const int kGroupLetters = 4;
const int kGroupWords = 256;
const std::int64_t kBlock = 256;  // windows scored before they are counted
const int kOtherTerms = 8;        // after the words: a letter's term without its context

// One more window at count i. (A function, not a lambda: captured by
// reference, the loop's locals would be read from memory at every window.)
inline void CountAt(std::uint16_t* tested, std::uint64_t* wrapped, std::int64_t i) {
  if (++tested[i] == 0) ++wrapped[i];
}

}  // namespace

MotifScanner::MotifScanner(const PValueTable& table)
    : _pTable(&table),
      _width(table.Width()),
      _groups((table.Width() + kGroupLetters - 1) / kGroupLetters),
      _tested(static_cast<std::size_t>(table.MaxScore() - table.MinScore() + 1), 0),
      _wrapped(_tested.size(), 0) {
  const int W = _width;
  const std::int32_t* motifTerms = table.MotifTerms();
  // Minus strand: position p of the window, read on the plus strand, meets
  // motif row W - 1 - p with the complement of its letter.
  std::vector<std::int32_t> plus(kGroupWords), minus(kGroupWords);
  _groupsBelowTop.assign(static_cast<std::size_t>(_groups) * kGroupWords, 0);
  for (int g = 0; g < _groups; ++g) {
    for (int word = 0; word < kGroupWords; ++word) {
      plus[word] = minus[word] = 0;
      for (int t = 0; t < kGroupLetters; ++t) {
        const int p = g * kGroupLetters + t;
        if (p >= W) break;  // a short last group ignores the letters past the window
        const int a = (word >> (2 * (kGroupLetters - 1 - t))) & 3;
        plus[word] += motifTerms[p * 4 + a];
        minus[word] += motifTerms[(W - 1 - p) * 4 + (3 - a)];
      }
    }
    const std::int32_t plusTop = *std::max_element(plus.begin(), plus.end());
    const std::int32_t minusTop = *std::max_element(minus.begin(), minus.end());
    _plusTop += plusTop;
    _minusTop += minusTop;
    for (int word = 0; word < kGroupWords; ++word) {
      _groupsBelowTop[g * kGroupWords + word] = static_cast<std::uint64_t>(plusTop - plus[word]) |
                                                static_cast<std::uint64_t>(minusTop - minus[word])
                                                    << 32;
    }
  }
  // A letter without its full context: its single-nucleotide term; one other
  // than A, C, G, T: none.
  const std::size_t words = std::size_t(1) << (2 * (table.Order() + 1));
  _plusTerms.assign(table.WordTerms(), table.WordTerms() + words);
  _minusTerms.assign(table.WordTermsReverse(), table.WordTermsReverse() + words);
  _plusTerms.resize(words + kOtherTerms, 0);
  _minusTerms.resize(words + kOtherTerms, 0);
  for (int a = 0; a < 4; ++a) {
    _plusTerms[words + a] = table.SnfTerms()[a];
    _minusTerms[words + a] = table.SnfTerms()[3 - a];
  }
  _belowTop.resize(kBlock);
}

// One pass over the positions from k before `first` to 3 (or k) past `last`,
// carrying the 2-bit codes of the last letters, their codes as read (3 bits
// each, to tell a letter other than A, C, G, T) and the number of A, C, G, T
// in a row. At position q it stores, without a branch, the running sums up to
// q of the plus-strand terms, of the minus-strand terms of the positions up
// to q - k (a context follows its letter on the plus strand) and of the
// letters other than A, C, G, T, and the word of the 4 letters up to q; the
// tables are read from the right offsets. A letter without its full context
// takes its single-nucleotide term, one that is not A, C, G, T the term 0:
// both sit past the 4^(k+1) words in the term tables. Positions past the end
// of the record read as letters other than A, C, G, T.
void MotifScanner::_Prepare(const std::uint8_t* codes, std::int64_t length, std::int64_t first,
                            std::int64_t last) {
  const int k = _pTable->Order();
  const int lookahead = std::max(k, kGroupLetters - 1);
  const std::size_t stored = static_cast<std::size_t>(last - first + lookahead);
  _plusPrefix.resize(stored + 1);
  _minusPrefix.resize(stored + 1);
  _badPrefix.resize(stored + 1);
  _words.resize(stored);
  std::int64_t* plusPrefix = _plusPrefix.data();
  std::int64_t* minusPrefix = _minusPrefix.data();
  std::int32_t* badPrefix = _badPrefix.data();
  std::uint8_t* words = _words.data();
  const std::int32_t* plusTerms = _plusTerms.data();
  const std::int32_t* minusTerms = _minusTerms.data();
  const std::uint32_t wordMask = (std::uint32_t(1) << (2 * (k + 1))) - 1;
  const std::uint32_t lastWords = wordMask + 1;  // the single-nucleotide terms start here

  std::uint32_t recent = 0;  // 2 bits per letter, the latest lowest
  std::uint32_t read = 0;    // 3 bits per letter as read, the latest lowest
  int run = 0;               // A, C, G, T in a row up to the current position
  std::int64_t q = std::max<std::int64_t>(0, first - k);
  auto advance = [&](std::uint8_t x) {
    const bool acgt = x < 4;
    recent = (recent << 2) | (acgt ? x : 0u);
    read = (read << 3) | (acgt ? x : 4u);
    run = acgt ? run + 1 : 0;
  };
  for (; q < first; ++q) advance(codes[q]);

  std::int64_t plusSum = 0, minusSum = 0;
  std::int32_t badSum = 0;
  plusPrefix[0] = minusPrefix[0] = 0;
  badPrefix[0] = 0;
  const std::int64_t end = last + lookahead;
  for (std::size_t i = 0; q < end; ++q, ++i) {
    const std::uint8_t x = q < length ? codes[q] : 4;
    advance(x);
    const bool full = run > k;
    const std::uint32_t y = (read >> (3 * k)) & 7;  // the letter k positions back
    plusSum += plusTerms[full ? recent & wordMask : lastWords + x];
    minusSum += minusTerms[full ? recent & wordMask : lastWords + y];
    badSum += x < 4 ? 0 : 1;
    plusPrefix[i + 1] = plusSum;
    minusPrefix[i + 1] = minusSum;
    badPrefix[i + 1] = badSum;
    words[i] = static_cast<std::uint8_t>(recent & 0xff);
  }
}

std::vector<std::uint64_t> MotifScanner::Tested() const {
  std::vector<std::uint64_t> counts(_tested.begin(), _tested.end());
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += _wrapped[i] << 16;
  return counts;
}

void MotifScanner::Scan(const std::uint8_t* codes, std::int64_t length, double maxPValue,
                        strand_modes strands, const std::function<void(const Hit&)>& report) {
  ScanWindows(codes, length, 0, length - _width + 1, maxPValue, strands, report);
}

void MotifScanner::ScanWindows(const std::uint8_t* codes, std::int64_t length, std::int64_t from,
                               std::int64_t to, double maxPValue, strand_modes strands,
                               const std::function<void(const Hit&)>& report) {
  const int W = _width;
  from = std::max<std::int64_t>(0, from);
  to = std::min(to, length - W + 1);
  if (from >= to) return;
  const PValueTable& table = *_pTable;
  if (maxPValue != _floorPValue) {  // found once per threshold, not once per record
    _floor = table.ScoreFloor(maxPValue);
    _floorPValue = maxPValue;
  }
  for (std::int64_t chunk = from; chunk < to; chunk += kChunk) {
    const std::int64_t count = std::min(kChunk, to - chunk);
    _Prepare(codes, length, chunk, chunk + count + W - 1);
    _ScanChunk(chunk, count, maxPValue, strands != plus_strand, report);
  }
}

// The motif sums of a block of windows first, then their scores, counts and
// hits: short loops each keep their own state in registers.
void MotifScanner::_ScanChunk(std::int64_t chunk, std::int64_t count, double maxPValue, bool minus,
                              const std::function<void(const Hit&)>& report) {
  const PValueTable& table = *_pTable;
  const int W = _width;
  const int groups = _groups;
  const int k = table.Order();
  const std::int64_t floor = _floor;
  const std::int64_t minScore = table.MinScore();
  const std::int64_t top = static_cast<std::int64_t>(_tested.size()) - 1;
  const std::int64_t plusTop = _plusTop, minusTop = _minusTop;
  std::uint16_t* tested = _tested.data();
  std::uint64_t* wrapped = _wrapped.data();
  const std::uint64_t* groupsBelowTop = _groupsBelowTop.data();
  const std::int64_t* plusPrefix = _plusPrefix.data();
  const std::int64_t* minusPrefix = _minusPrefix.data() + k;  // sums up to k positions back
  const std::int32_t* bad = _badPrefix.data();
  const std::uint8_t* words = _words.data() + (kGroupLetters - 1);  // the 4 letters from each
  std::uint64_t* belowTop = _belowTop.data();

  // Groups four or two at a time; an odd one out, or else a table of zeros,
  // comes first.
  const int paired = groups - groups % 2;
  const std::uint64_t* last = groups % 2 ? groupsBelowTop + paired * kGroupWords : _noGroup.data();

  for (std::int64_t block = 0; block < count; block += kBlock) {
    const std::int64_t size = std::min(kBlock, count - block);
    // Without an odd group the table of zeros reads any word of the window.
    const std::uint8_t* lastWord = words + block + (groups % 2 ? paired * kGroupLetters : 0);
    for (std::int64_t b = 0; b < size; ++b) belowTop[b] = last[lastWord[b]];
    int g = 0;
    for (; g + 4 <= paired; g += 4) {
      const std::uint64_t* group = groupsBelowTop + g * kGroupWords;
      const std::uint8_t* word = words + block + g * kGroupLetters;
      for (std::int64_t b = 0; b < size; ++b) {
        belowTop[b] += group[word[b]] + group[kGroupWords + word[b + kGroupLetters]] +
                       group[2 * kGroupWords + word[b + 2 * kGroupLetters]] +
                       group[3 * kGroupWords + word[b + 3 * kGroupLetters]];
      }
    }
    if (g < paired) {
      const std::uint64_t* group = groupsBelowTop + g * kGroupWords;
      const std::uint8_t* word = words + block + g * kGroupLetters;
      for (std::int64_t b = 0; b < size; ++b)
        belowTop[b] += group[word[b]] + group[kGroupWords + word[b + kGroupLetters]];
    }
    for (std::int64_t b = 0; b < size; ++b) {
      const std::int64_t t = block + b;
      if (bad[t + W] != bad[t]) continue;
      const std::int64_t plusScore =
          plusTop - std::int64_t(belowTop[b] & 0xffffffffu) + plusPrefix[t] - plusPrefix[t + W];
      CountAt(tested, wrapped, std::min(top, std::max<std::int64_t>(0, plusScore - minScore)));
      if (plusScore >= floor) {
        const double p = table.PValueAt(plusScore);
        if (p <= maxPValue) report(Hit{chunk + block + b, plus_strand, plusScore, p});
      }
      if (!minus) continue;
      const std::int64_t minusScore =
          minusTop - std::int64_t(belowTop[b] >> 32) + minusPrefix[t] - minusPrefix[t + W];
      CountAt(tested, wrapped, std::min(top, std::max<std::int64_t>(0, minusScore - minScore)));
      if (minusScore >= floor) {
        const double p = table.PValueAt(minusScore);
        if (p <= maxPValue) report(Hit{chunk + block + b, minus_strand, minusScore, p});
      }
    }
  }
}

}  // namespace corvantis
