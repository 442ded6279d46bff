// Scans nucleotide codes for the windows of one motif whose p-value against
// one background is at or below a threshold, on one or both strands, and
// counts every window it tests by its grid score.
//
// A window's score is the sum of its grid terms (PValueTable): the motif
// term of each position minus the background term of each position on the
// window's strand, the background context reaching before the window. Windows
// holding a letter other than A, C, G, T are skipped and not counted. A
// record is scanned in chunks of positions; the tables each chunk needs are
// kept between calls, so scanning allocates nothing once they have grown, and
// a short record costs little more than its letters. The motif terms are
// summed four positions per look-up.
#ifndef VELUMTRIX_MOTIFSCANNER_H
#define VELUMTRIX_MOTIFSCANNER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "velumtrix.h"

namespace corvantis {

class PValueTable;

class MotifScanner {
 public:
  static constexpr int MAX_WIDTH = 300;

  struct Hit {
    std::int64_t start;   // 0-based first position on the plus strand
    strand_modes strand;  // plus_strand or minus_strand
    std::int64_t score;   // grid score (PValueTable::Score gives nats)
    double pValue;
  };

  // The table's motif must be 1 to MAX_WIDTH wide; the caller keeps the
  // table for the scanner's lifetime.
  explicit MotifScanner(const PValueTable& table);

  MotifScanner(const MotifScanner&) = delete;
  MotifScanner& operator=(const MotifScanner&) = delete;

  int Width() const { return _width; }
  const PValueTable& Table() const { return *_pTable; }

  // Calls report for every window of codes[0 .. length) whose p-value is at
  // most maxPValue, in order of position, the plus strand first; counts every
  // window tested. strands: plus_strand or both.
  void Scan(const std::uint8_t* codes, std::int64_t length, double maxPValue, strand_modes strands,
            const std::function<void(const Hit&)>& report);
  // The same for the windows starting at from .. to - 1 only (0-based, cut
  // to the record), scored with the record's letters around them.
  void ScanWindows(const std::uint8_t* codes, std::int64_t length, std::int64_t from,
                   std::int64_t to, double maxPValue, strand_modes strands,
                   const std::function<void(const Hit&)>& report);

  // Windows tested so far, one count per grid score of the table from its
  // MinScore() (scores off the table at its nearest end).
  std::vector<std::uint64_t> Tested() const;

 private:
  // Fills the tables of the positions first .. last - 1.
  void _Prepare(const std::uint8_t* codes, std::int64_t length, std::int64_t first,
                std::int64_t last);
  // Counts and reports the windows chunk .. chunk + count - 1 from the tables.
  void _ScanChunk(std::int64_t chunk, std::int64_t count, double maxPValue, bool minus,
                  const std::function<void(const Hit&)>& report);

  const PValueTable* _pTable;
  int _width;
  int _groups;  // look-ups per window: ceil(W / 4)
  // _groups x 256, by the 4 letters at a group's start: the group's highest
  // sum less its sum for the word, on the plus strand in the low 32 bits and
  // for the reverse complement of the motif in the high 32, so that one
  // look-up and one addition serve both strands. Neither half's total over a
  // window can carry into the other: the table's grid bounds it (below 2^23).
  std::vector<std::uint64_t> _groupsBelowTop;
  std::vector<std::uint64_t> _noGroup = std::vector<std::uint64_t>(256, 0);  // adds nothing
  std::int64_t _plusTop = 0;   // the highest motif sum of a window on the plus strand
  std::int64_t _minusTop = 0;  // and on the minus strand
  // Background terms by the k + 1 letters up to a position (minus strand:
  // from it), then those of a letter without its full context, by its code.
  std::vector<std::int32_t> _plusTerms;
  std::vector<std::int32_t> _minusTerms;
  // The counts, 16 bits each to halve the cache they take in the scan's
  // inner loop; each time one wraps to 0, _wrapped counts it.
  std::vector<std::uint16_t> _tested;
  std::vector<std::uint64_t> _wrapped;
  double _floorPValue = -1.0;  // the threshold _floor was found for
  std::int64_t _floor = 0;
  // Chunk tables, by position from the chunk's first; the sums up to it.
  std::vector<std::int64_t> _plusPrefix;   // of the plus-strand background terms
  std::vector<std::int64_t> _minusPrefix;  // of the minus-strand ones, k positions back
  std::vector<std::int32_t> _badPrefix;    // of letters other than A, C, G, T
  std::vector<std::uint8_t> _words;        // the 4 letters up to it, 2 bits each
  // A block of windows: how far each one's motif sums fall below the tops.
  std::vector<std::uint64_t> _belowTop;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifScanner;

#endif
