// Compares motifs the way Tomtom does: every query against every target, at
// every offset where at least min(minOverlap, query width, target width)
// columns overlap, on both strands of the target. An alignment scores the sum
// of the Pearson correlations of its aligned columns.
//
// Statistics: each alignment's p-value comes from the exact null of its run
// of query columns (AlignmentNull), built from the targets' own columns; the
// pair keeps its best alignment (smallest p, then highest score), whose p is
// corrected for the number m of alignments tried, 1 - (1 - p)^m. E = p times
// the number of targets; q-values by Benjamini and Hochberg over all targets
// of one query (targets the prefilter passes over count as p = 1).
#ifndef VELUMTRIX_MOTIFCOMPARER_H
#define VELUMTRIX_MOTIFCOMPARER_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AlignmentNull.h"
#include "ColumnIndex.h"
#include "MotifMatrix.h"

namespace corvantis {

struct CompareMatch {
  int target = -1;       // index in the target list
  int offset = 0;        // the query column facing the target's first column (may be < 0)
  bool reverse = false;  // the target reverse-complemented
  int overlap = 0;       // aligned columns
  double score = 0.0;    // sum of the aligned columns' correlations
  double p = 1.0;
  double E = 1.0;
  double q = 1.0;
};

class MotifComparer {
 public:
  using Columns = std::vector<std::array<double, 4>>;

  struct Options {
    int minOverlap = 5;
    double evalue = 10.0;   // matches with a larger E are left out
    bool prefilter = true;  // false: every pair is compared in full
    // Below this many query-target pairs CompareAll aligns every pair in
    // full: the prefilter only pays, and only then leaves out weak matches,
    // on large sets.
    double prefilterPairs = 1e6;
    int threads = 1;
    // The prefilter's settings (ColumnIndex), chosen for recall against the
    // full comparison on generated motif sets (docs/performance.md).
    int seed = 4;
    double expand = 0.7;
    double minSpread = 0.25;
    int hits = 2;
  };

  // The widest motif compared: a query's null holds a table for every run of
  // its columns, some W^3 / 6 x 40 numbers (14 MB at this width).
  static constexpr int MAX_WIDTH = 64;

  // Target columns (each also on the other strand) the null is built from:
  // all of them up to this number, else this many taken at even steps.
  static constexpr std::size_t NULL_COLUMNS = 2500;

  // Keeps a reference to `targets`, which must outlive the comparer.
  MotifComparer(const std::vector<MotifMatrix>& targets, const Options& options);
  ~MotifComparer();

  MotifComparer(const MotifComparer&) = delete;
  MotifComparer& operator=(const MotifComparer&) = delete;

  // Per query, its matches with E <= evalue, by p, then in target order. The
  // same for any number of threads. progress, when given, is called from
  // the calling thread with the number of queries done so far.
  std::vector<std::vector<CompareMatch>> CompareAll(
      const std::vector<MotifMatrix>& queries,
      const std::function<void(std::size_t)>& progress = nullptr) const;

  // Buffers one thread reuses from query to query.
  struct Workspace {
    AlignmentNull null;
    std::vector<int> candidates;
    ColumnIndex::Scratch index;
    std::vector<double> scores;
    std::vector<int> bins;
    std::vector<CompareMatch> matches;
  };
  // One query, through the prefilter whenever it is on.
  std::vector<CompareMatch> Compare(const MotifMatrix& query, Workspace& workspace) const;

  // CompareAll of this many queries goes through the prefilter.
  bool Prefilters(std::size_t queries) const;

  // Pairs aligned in full so far (the prefilter passes over the others).
  long long AlignedPairs() const { return _alignedPairs.load(); }

  // Each column centred and scaled to length 1, so that the Pearson
  // correlation of two columns is their dot product; a uniform column is 0.
  static Columns Standardised(const MotifMatrix& m);
  // Each column minus its mean.
  static Columns Centred(const MotifMatrix& m);
  // The columns of the other strand, in its reading order.
  static Columns OtherStrand(const Columns& columns);

 private:
  std::vector<CompareMatch> _Compare(const MotifMatrix& query, bool prefilter,
                                     Workspace& workspace) const;
  // The best alignment of the query with target t; p corrected for the alignments tried.
  CompareMatch _Align(const Columns& query, int t, Workspace& workspace) const;

  const std::vector<MotifMatrix>& _targets;
  Options _options;
  std::vector<Columns> _forward;
  std::vector<Columns> _reverse;
  Columns _nullColumns;
  int _narrowestTarget = 0;
  std::unique_ptr<ColumnIndex> _index;
  mutable std::atomic<long long> _alignedPairs{0};
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CompareMatch;
using corvantis::MotifComparer;

#endif
