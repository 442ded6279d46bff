// Scans nucleotide codes for the windows where a motif scores at or above a
// threshold against a Markov background, on one or both strands.
//
// The score of a window is ln P(letters | motif) - ln P(letters | background):
// the motif term of each position and the background term of each position on
// the window's strand (ScanBackground), the background context reaching
// before the window. Windows holding a letter other than A, C, G, T are
// skipped. A record is scanned in chunks of positions; the tables each chunk
// needs are kept between calls, so scanning allocates nothing once they have
// grown. The motif terms are summed four positions per look-up.
#ifndef VELUMTRIX_MOTIFSCANNER_H
#define VELUMTRIX_MOTIFSCANNER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "velumtrix.h"

class PWM;
class PValueTable;
class ScanBackground;

class MotifScanner {
 public:
  static constexpr int MAX_WIDTH = 300;

  struct Hit {
    std::int64_t start;   // 0-based first position on the plus strand
    strand_modes strand;  // plus_strand or minus_strand
    double score;
    double pValue;
  };

  // The motif must be 1 to MAX_WIDTH wide with values above 0; the caller
  // keeps it, the scanner copies what it needs.
  explicit MotifScanner(const PWM& motif);

  MotifScanner(const MotifScanner&) = delete;
  MotifScanner& operator=(const MotifScanner&) = delete;

  int Width() const { return _width; }

  // Calls report for every window of codes[0 .. length) whose p-value
  // (pValues, from its score) is at most maxPValue, in order of position,
  // the plus strand first. strands: plus_strand or both.
  void Scan(const std::uint8_t* codes, std::int64_t length, const ScanBackground& background,
            const PValueTable& pValues, double maxPValue, strand_modes strands,
            const std::function<void(const Hit&)>& report);

 private:
  // Fills the tables of the positions first .. last - 1.
  void _Prepare(const std::uint8_t* codes, std::int64_t length, std::int64_t first,
                std::int64_t last, const ScanBackground& background);

  int _width;
  int _groups;                       // look-ups per window: ceil(W / 4)
  std::vector<double> _logMotif;     // W x 4: ln of the motif values
  std::vector<double> _plusGroups;   // _groups x 256, by the 4 letters at a group's start
  std::vector<double> _minusGroups;  // the same for the reverse complement of the motif
  // Chunk tables, relative to the chunk's first position.
  std::vector<double> _plusPrefix;       // sums of the plus-strand background terms
  std::vector<double> _minusPrefix;      // sums of the minus-strand background terms
  std::vector<std::int32_t> _badPrefix;  // counts of letters other than A, C, G, T
  std::vector<std::uint8_t> _words;      // the 4 letters from each position, 2 bits each
};

#endif
