// The distribution of a motif's log-odds score over random windows of a
// Markov background, computed exactly by dynamic programming on an integer
// grid, and the grid terms a scanner sums to score a window on that grid.
//
// Every term of a score is rounded to a whole number of resolution units
// before it is summed: the motif term ln m(j, a) and the background term
// ln P(a | the k letters before it), each on its own. A window's grid score
// is the sum of its rounded terms, and the table is the exact distribution of
// the same sums, so a window's p-value is exactly the table's tail at its grid
// score ("at or above": ties count), and a p-value threshold and a grid-score
// threshold select the same windows.
//
// The null model draws the k letters before the window from the model's
// k-letter word frequencies and every letter after them from its
// transitions, so the context that the score reads is part of the null.
// This holds for orders up to MAX_EXACT_ORDER; a model of higher order is
// scored with its own transitions, but its null is the order-0 one of its
// single-nucleotide frequencies (FellBack() says so). A window whose context
// holds fewer than k letters A, C, G, T (the start of a record, a letter
// other than A, C, G, T) is scored as the scanner does and placed on the same
// table; a grid score outside the table's range takes the nearest end.
//
// The resolution is RESOLUTION nats, coarser only when the table would need
// more than MAX_CELLS cells (grid points times contexts) or more than
// MAX_WORK cell updates to fill.
#ifndef VELUMTRIX_PVALUETABLE_H
#define VELUMTRIX_PVALUETABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace corvantis {

class PWM;
class ScanBackground;

class PValueTable {
 public:
  static constexpr double RESOLUTION = 0.0001;
  static constexpr std::size_t MAX_CELLS = std::size_t(1) << 22;
  static constexpr std::size_t MAX_WORK = std::size_t(1) << 27;  // cell updates
  static constexpr int MAX_EXACT_ORDER = 2;

  // The motif must hold values above 0, the background be valid; both are
  // only read.
  PValueTable(const PWM& motif, const ScanBackground& background);
  // The same distribution for grid terms given whole, one row of 4 (A, C,
  // G, T) per column in units of `resolution`, under independent letters of
  // frequencies q (above 0 or 0, summing to 1); no background term is
  // subtracted. Order 0; no word terms.
  PValueTable(const std::vector<std::array<std::int32_t, 4>>& terms, const std::array<double, 4>& q,
              double resolution);

  PValueTable(const PValueTable&) = delete;
  PValueTable& operator=(const PValueTable&) = delete;

  int Width() const { return _width; }
  int Order() const { return _order; }          // of the background's transitions
  int NullOrder() const { return _nullOrder; }  // of the null the table was made for
  bool FellBack() const { return _nullOrder != _order; }
  double Resolution() const { return _resolution; }

  // Grid terms, in resolution units. Motif: W rows of 4 (A, C, G, T).
  const std::int32_t* MotifTerms() const { return _motifTerms.data(); }
  // Indexed as ScanBackground::LogWord and LogWordReverse.
  const std::int32_t* WordTerms() const { return _wordTerms.data(); }
  const std::int32_t* WordTermsReverse() const { return _wordTermsReverse.data(); }
  // Of a letter without its full context: its single-nucleotide frequency.
  const std::array<std::int32_t, 4>& SnfTerms() const { return _snfTerms; }

  // The range of grid scores the table holds, lowest and highest.
  std::int64_t MinScore() const { return _minScore; }
  std::int64_t MaxScore() const { return _minScore + static_cast<std::int64_t>(_tail.size()) - 1; }
  // P(grid score of a random window >= score): above 0, at most 1.
  double PValueAt(std::int64_t score) const;
  // The lowest grid score whose p-value is at most pValue: the lowest int64
  // when every score's is, the highest when none is.
  std::int64_t ScoreFloor(double pValue) const;
  // A grid score in nats.
  double Score(std::int64_t score) const { return static_cast<double>(score) * _resolution; }

 private:
  // A context of the previous column and the letter that leads from it.
  struct Source {
    std::size_t context;
    const double* from;  // its row of the previous column
    double probability;  // of the letter after the context
    std::size_t shift;   // grid points the letter's term moves a score up
  };

  struct FreeCells {
    void operator()(double* cells) const { std::free(cells); }
  };
  using Cells = std::unique_ptr<double[], FreeCells>;
  static Cells _NewCells(std::size_t n);

  void _Distribute(const ScanBackground& background);
  // start: the null's probability of each context before the window;
  // transition and backgroundTerm: by context and letter.
  void _Distribute(const std::vector<double>& start, const std::vector<double>& transition,
                   const std::vector<std::int32_t>& backgroundTerm);
  void _SourcesOf(std::size_t target, int j, const std::vector<double>& transition,
                  const std::vector<std::int32_t>& backgroundTerm, std::int32_t low,
                  std::vector<Source>& sources) const;
  static void _Column(const std::vector<Source>& sources, std::size_t used, std::size_t first,
                      std::size_t last, double* to);

  int _width;
  int _order;
  int _nullOrder;
  double _resolution;
  std::vector<std::int32_t> _motifTerms;
  std::vector<std::int32_t> _wordTerms;
  std::vector<std::int32_t> _wordTermsReverse;
  std::array<std::int32_t, 4> _snfTerms{};
  std::int64_t _minScore = 0;
  std::vector<double> _tail;  // _tail[i] = P(grid score >= _minScore + i)
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::PValueTable;

#endif
