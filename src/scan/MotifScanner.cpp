#include "MotifScanner.h"

#include <algorithm>
#include <cmath>

#include "PValueTable.h"

namespace {

const std::int64_t kChunk = 1 << 14;  // windows per chunk: the tables stay in cache
const int kGroupLetters = 4;
const int kGroupWords = 256;

}  // namespace

MotifScanner::MotifScanner(const PValueTable& table)
    : _pTable(&table),
      _width(table.Width()),
      _groups((table.Width() + kGroupLetters - 1) / kGroupLetters),
      _tested(static_cast<std::size_t>(table.MaxScore() - table.MinScore() + 1), 0) {
  const int W = _width;
  const std::int32_t* motifTerms = table.MotifTerms();
  // Minus strand: position p of the window, read on the plus strand, meets
  // motif row W - 1 - p with the complement of its letter.
  _plusGroups.assign(static_cast<std::size_t>(_groups) * kGroupWords, 0);
  _minusGroups.assign(static_cast<std::size_t>(_groups) * kGroupWords, 0);
  for (int g = 0; g < _groups; ++g) {
    for (int word = 0; word < kGroupWords; ++word) {
      std::int32_t plus = 0, minus = 0;
      for (int t = 0; t < kGroupLetters; ++t) {
        const int p = g * kGroupLetters + t;
        if (p >= W) break;  // a short last group ignores the letters past the window
        const int a = (word >> (2 * (kGroupLetters - 1 - t))) & 3;
        plus += motifTerms[p * 4 + a];
        minus += motifTerms[(W - 1 - p) * 4 + (3 - a)];
      }
      _plusGroups[g * kGroupWords + word] = plus;
      _minusGroups[g * kGroupWords + word] = minus;
    }
  }
}

// One pass over the positions from k before `first` to 3 (or k) past `last`,
// carrying the 2-bit codes of the last letters and the number of A, C, G, T
// in a row. Each position gets its plus-strand term when its own letter
// arrives, its minus-strand term k letters later (its context follows it on
// the plus strand) and its 4-letter word 3 letters later. Positions past the
// end of the record read as letters other than A, C, G, T.
void MotifScanner::_Prepare(const std::uint8_t* codes, std::int64_t length, std::int64_t first,
                            std::int64_t last) {
  const PValueTable& table = *_pTable;
  const int k = table.Order();
  const std::size_t n = static_cast<std::size_t>(last - first);
  _plusPrefix.resize(n + 1);
  _minusPrefix.resize(n + 1);
  _badPrefix.resize(n + 1);
  _words.resize(n);
  _plusPrefix[0] = _minusPrefix[0] = 0;
  _badPrefix[0] = 0;

  const std::int32_t* wordTerms = table.WordTerms();
  const std::int32_t* wordTermsReverse = table.WordTermsReverse();
  const std::array<std::int32_t, 4>& snfTerms = table.SnfTerms();
  const std::uint32_t wordMask = (std::uint32_t(1) << (2 * (k + 1))) - 1;
  const int lookahead = std::max(k, kGroupLetters - 1);

  std::uint32_t recent = 0;  // 2 bits per letter, the latest lowest
  int run = 0;               // A, C, G, T in a row up to the current position
  for (std::int64_t q = std::max<std::int64_t>(0, first - k); q < last + lookahead; ++q) {
    const std::uint8_t x = q < length ? codes[q] : 4;
    const bool acgt = x < 4;
    recent = (recent << 2) | (acgt ? x : 0u);
    run = acgt ? run + 1 : 0;
    const bool fullContext = run > k;

    if (q >= first && q < last) {
      const std::size_t i = static_cast<std::size_t>(q - first);
      const std::int32_t term =
          fullContext ? wordTerms[recent & wordMask] : (acgt ? snfTerms[x] : 0);
      _plusPrefix[i + 1] = _plusPrefix[i] + term;
      _badPrefix[i + 1] = _badPrefix[i] + (acgt ? 0 : 1);
    }
    const std::int64_t back = q - k;  // the position whose minus-strand context ends here
    if (back >= first && back < last) {
      const std::size_t i = static_cast<std::size_t>(back - first);
      const std::uint8_t y = codes[back];
      const std::int32_t term =
          fullContext ? wordTermsReverse[recent & wordMask] : (y < 4 ? snfTerms[3 - y] : 0);
      _minusPrefix[i + 1] = _minusPrefix[i] + term;
    }
    const std::int64_t wordStart = q - (kGroupLetters - 1);
    if (wordStart >= first && wordStart < last) {
      _words[static_cast<std::size_t>(wordStart - first)] =
          static_cast<std::uint8_t>(recent & 0xff);
    }
  }
}

void MotifScanner::Scan(const std::uint8_t* codes, std::int64_t length, double maxPValue,
                        strand_modes strands, const std::function<void(const Hit&)>& report) {
  const int W = _width;
  if (length < W) return;
  const PValueTable& table = *_pTable;
  if (maxPValue != _floorPValue) {  // found once per threshold, not once per record
    _floor = table.ScoreFloor(maxPValue);
    _floorPValue = maxPValue;
  }
  const std::int64_t floor = _floor;
  const std::int64_t minScore = table.MinScore();
  const std::int64_t top = static_cast<std::int64_t>(_tested.size()) - 1;
  std::uint64_t* tested = _tested.data();
  const std::int64_t windows = length - W + 1;
  const bool minus = strands != plus_strand;
  const std::int32_t* plusGroups = _plusGroups.data();
  const std::int32_t* minusGroups = _minusGroups.data();

  for (std::int64_t chunk = 0; chunk < windows; chunk += kChunk) {
    const std::int64_t count = std::min(kChunk, windows - chunk);
    _Prepare(codes, length, chunk, chunk + count + W - 1);
    const std::int64_t* plusPrefix = _plusPrefix.data();
    const std::int64_t* minusPrefix = _minusPrefix.data();
    const std::int32_t* bad = _badPrefix.data();
    const std::uint8_t* words = _words.data();

    for (std::int64_t t = 0; t < count; ++t) {
      if (bad[t + W] != bad[t]) continue;
      const std::uint8_t* word = words + t;
      std::int64_t plusMotif = 0, minusMotif = 0;
      for (int g = 0; g < _groups; ++g) {
        plusMotif += plusGroups[g * kGroupWords + word[g * kGroupLetters]];
        minusMotif += minusGroups[g * kGroupWords + word[g * kGroupLetters]];
      }
      const std::int64_t plusScore = plusMotif - (plusPrefix[t + W] - plusPrefix[t]);
      ++tested[std::min(top, std::max<std::int64_t>(0, plusScore - minScore))];
      if (plusScore >= floor) {
        const double p = table.PValueAt(plusScore);
        if (p <= maxPValue) report(Hit{chunk + t, plus_strand, plusScore, p});
      }
      if (!minus) continue;
      const std::int64_t minusScore = minusMotif - (minusPrefix[t + W] - minusPrefix[t]);
      ++tested[std::min(top, std::max<std::int64_t>(0, minusScore - minScore))];
      if (minusScore >= floor) {
        const double p = table.PValueAt(minusScore);
        if (p <= maxPValue) report(Hit{chunk + t, minus_strand, minusScore, p});
      }
    }
  }
}
