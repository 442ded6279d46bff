// Turns a group's representative run into the motif the report shows, from
// the sequences of the data set:
//
// 1. One site per sequence: the one with the highest weight. This drops the
//    copy Corvantis keeps on the root's other strand and the second strand of
//    a palindromic site, which blend the motif with its reverse complement.
// 2. Widen every site by WIDEN positions on each side (letters outside the
//    sequence are not counted), then drop edge columns whose information is
//    not significant: a column stays when its relative entropy against the
//    set's letter frequencies b exceeds CHI2_3_95 / (2 n ln 2) bits, n its
//    number of letters, with frequencies (count + 0.5 b) / (n + 0.5). Runs
//    start at a fixed width and usually cover part of a longer motif. When
//    fewer than MIN_WIDTH columns would stay, the sites keep their width.
// 3. At most MAX_PASSES passes over the sequences in file order, each sequence
//    in turn: the matrix of the other sequences' current sites (pseudo-count
//    1 b), every window on both strands scored in log-odds against the
//    sequence's own letter frequencies, the best window taken. Its site
//    p-value pi is exact for the scores rounded to a grid (the window's too,
//    so equal scores count as reaching it); the sequence p-value is
//    1 - (1 - pi)^(2 (L - W + 1)). The window is kept when that is below
//    KEEP_P; the root always keeps its best window. A pass that changes
//    nothing ends the refinement.
// 4. Steps 2 and 3 once more from the chosen sites (ROUNDS in all), unless
//    widening and trimming leaves them as they are: the first trim judged
//    the run's sites, and the columns beside the sites chosen in step 3 are
//    often significant where they were not beside the run's.
// 5. T = sum over all sequences of -ln p, from each sequence's last pass.
// 6. A repeated box (Rules::repeatedBox): a motif whose columns repeat at a
//    shift of at least MIN_SHIFT (the shifted columns' expected log-odds
//    under the first at least BOX_RATIO of their own information), leaving a
//    box of at least MIN_BOX columns, spans two boxes of a tandem or
//    overlapping array; its sites are cut to the better-informed box and
//    chosen again as in step 3, so that step 7 finds the other boxes.
// 7. Further sites (Rules::extraSites): real sites come in pairs and arrays,
//    so each sequence that holds a site is scanned once more with the matrix
//    of the other sequences' sites, and its next best windows are taken while
//    their sequence p-value stays below EXTRA_P, each overlapping the
//    sequence's chosen windows by at most MAX_OVERLAP letters, at most
//    MAX_SITES per sequence. They enter the matrix, not T.
//
// Symmetric sites (Rules::symmetricTrim, on request): after each trim of
// step 2, a core that matches its own reverse complement (SYMMETRY_RATIO) is
// cut to the part symmetric about its centre of symmetry, unless that loses
// more than SYMMETRY_LOSS of its information; a trim judged column by column
// keeps a flank on one side and cuts the palindrome's other arm.
//
// The result reads so that the root's site lies on the + strand.
#ifndef VELUMTRIX_MOTIFREFINEMENT_H
#define VELUMTRIX_MOTIFREFINEMENT_H

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RefinedMotif.h"
#include "ReportedRun.h"

namespace corvantis {

// The sequences of one data set, as letter codes (A 0, C 1, G 2, T 3, any
// other letter 4) on both strands.
class RefinementData {
 public:
  void Add(const std::string& id, const std::string& letters);

  int Size() const { return static_cast<int>(_ids.size()); }
  // The index of the sequence, or -1.
  int IndexOf(const std::string& id) const;
  const std::string& ID(int i) const { return _ids[i]; }
  int Length(int i) const { return static_cast<int>(_forward[i].size()); }
  const std::vector<unsigned char>& Forward(int i) const { return _forward[i]; }
  const std::vector<unsigned char>& Reverse(int i) const { return _reverse[i]; }
  // Letter frequencies of the whole set over both strands (b).
  std::array<double, 4> Composition() const;
  // Letter frequencies of one sequence over both strands, with one
  // pseudo-count per letter so that none is 0.
  const std::array<double, 4>& CompositionOf(int i) const { return _composition[i]; }

 private:
  std::vector<std::string> _ids;
  std::map<std::string, int> _index;  // the first sequence of each identifier
  std::vector<std::vector<unsigned char>> _forward;
  std::vector<std::vector<unsigned char>> _reverse;  // reverse complement
  std::vector<std::array<double, 4>> _composition;
  std::array<double, 4> _counts = {0.0, 0.0, 0.0, 0.0};  // both strands, whole set
};

class MotifRefinement {
 public:
  // The rules beyond steps 1 to 5. Orthologs share every conserved block, so
  // neither further sites nor boxes help there (ForOrthologs). The symmetric
  // cut gained on train batches only (docs/report.md), so it is asked for.
  struct Rules {
    bool extraSites = true;
    bool repeatedBox = true;
    bool symmetricTrim = false;

    static Rules ForOrthologs() { return Rules{false, false, false}; }
  };

  // The refined motif of run. rootID names the root sequence (empty: none);
  // every site of run must lie in a sequence of data.
  static RefinedMotif Refine(const ReportedRun& run, const std::string& rootID,
                             const RefinementData& data, const Rules& rules);
  // Orthologs share several conserved blocks, and a run may place a site on
  // two of them in every sequence, of which one site per sequence keeps one.
  // In the sequences where the run placed a site on a site of `first` (its
  // refined motif) and another one elsewhere, those other sites, refined on
  // their own and named <id>.2, when they hold the root's and cover at least
  // half of the run's sequences, and their refined root site does not come
  // back onto the first motif's; none otherwise.
  static std::optional<RefinedMotif> SecondBlock(const ReportedRun& run, const RefinedMotif& first,
                                                 const std::string& rootID,
                                                 const RefinementData& data);

  // The root sequence named in a Corvantis motif identifier block_<root>_<n>;
  // empty when the identifier has another form.
  static std::string RootOf(const std::string& motifID);

  // pi: the chance that a window of independent letters drawn with
  // frequencies q scores at least as high as `window` (codes 0..3 per
  // column) under `logOdds`, both scored on a grid of GRID_STEPS steps over
  // the summed column ranges.
  static double SiteP(const std::vector<std::array<double, 4>>& logOdds,
                      const std::array<double, 4>& q, const std::vector<int>& window);
  // The chance that the best of the 2 (length - width + 1) windows of a
  // sequence reaches a site p-value of pi.
  static double SequenceP(double pi, int length, int width);
  // Relative entropy in bits of (counts + 0.5 b) / (n + 0.5) against b.
  static double ColumnBits(const std::array<int, 4>& counts, const std::array<double, 4>& b);
  // The information a column of n letters needs to stay after widening.
  static double KeepBits(int n);

  static constexpr int WIDEN = 6;
  static constexpr int MIN_WIDTH = 6;
  static constexpr int MAX_PASSES = 3;
  static constexpr int ROUNDS = 2;
  // Measured against 0.05, which dropped real sites of long sequences (docs/report.md).
  static constexpr double KEEP_P = 0.2;
  static constexpr double CHI2_3_95 = 7.814727903251178;  // 95% quantile, 3 degrees of freedom
  static constexpr int GRID_STEPS = 2000;
  // Chosen on train batches: the largest that kept one-site sets level.
  static constexpr double EXTRA_P = 0.02;
  static constexpr int MAX_OVERLAP = 7;
  static constexpr int MAX_SITES = 4;
  static constexpr double BOX_RATIO = 0.5;
  static constexpr int MIN_BOX = 8;
  static constexpr int MIN_SHIFT = 3;  // shorter repeats are runs of one or two letters
  static constexpr double SYMMETRY_RATIO = 0.5;
  static constexpr double SYMMETRY_LOSS = 0.2;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifRefinement;
using corvantis::RefinementData;

#endif
