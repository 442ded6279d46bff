// The prefilter of the motif comparison: an index of the targets' seeds,
// runs of `seed` consecutive columns on either strand, each column reduced to
// the nearest of 14 directions of a centred probability column (the four
// letters, the six pairs of letters, the four triples). Columns that spread
// less than `minSpread` (the length of the centred column; 0 for a uniform
// one) are too weak to call and end a seed.
//
// A query reaches a target when `hits` of its seeds fall on one diagonal of
// the target (one strand and offset), which for hits = 2 is at least seed + 1
// consecutive matching columns or two separate seeds in line. A query column
// matches its own direction and every direction it correlates with at least
// `expand`, so that a column near the border of two directions finds both.
// Targets narrower than a seed are always reached, and a query narrower than
// a seed reaches every target.
#ifndef VELUMTRIX_COLUMNINDEX_H
#define VELUMTRIX_COLUMNINDEX_H

#include <array>
#include <cstdint>
#include <vector>

namespace corvantis {

class ColumnIndex {
 public:
  static constexpr int DIRECTIONS = 14;
  static constexpr int MAX_SEED = 4;

  using Columns = std::vector<std::array<double, 4>>;

  // The direction nearest to a centred column; -1 for one that spreads less
  // than minSpread.
  static int Direction(const std::array<double, 4>& column, double minSpread);

  // Indexes every target: forward[t] and reverse[t] are its centred columns
  // on each strand. seed: 1 to MAX_SEED.
  ColumnIndex(const std::vector<Columns>& forward, const std::vector<Columns>& reverse, int seed,
              double expand, double minSpread, int hits);

  // Per thread: what one query's search has seen, kept between queries.
  struct Slot {
    std::int32_t diagonal = 0;
    std::int32_t count = 0;
  };
  struct Scratch {
    std::vector<std::uint32_t> seen;     // per target: the stamp of its first hit
    std::vector<std::uint32_t> reached;  // per target: the stamp when reached
    std::vector<Slot> diagonals;         // per target: the diagonals hit
    std::uint32_t stamp = 0;
  };

  // The targets the query reaches, ascending. `seen` is the caller's scratch
  // of one entry per target, all 0 before the first call and kept between calls.
  void Candidates(const Columns& query, std::vector<int>& targets, Scratch& scratch) const;

 private:
  int _seed;
  double _expand;
  double _minSpread;
  static constexpr int kStrandStep = 1024;  // above any width
  static constexpr int kDiagonalSlots = 4;
  struct Posting {
    std::int32_t target;
    std::int32_t place;  // strand * kStrandStep + first column of the seed
  };

  int _hits;
  std::size_t _targetCount;
  std::vector<std::uint32_t> _first;  // per seed key: where its postings begin
  std::vector<Posting> _postings;
  std::vector<std::int32_t> _narrow;  // targets without a seed
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ColumnIndex;

#endif
