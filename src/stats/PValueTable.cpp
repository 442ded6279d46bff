#include "PValueTable.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "PWM.h"
#include "ScanBackground.h"

namespace corvantis {

namespace {

const std::size_t kBlock = 1024;    // cells of a row filled at a time
const std::size_t kMaxSources = 4;  // words that lead into a context: one per letter before it

std::int32_t OnGrid(double value, double resolution) {
  return static_cast<std::int32_t>(std::llround(value / resolution));
}

}  // namespace

PValueTable::PValueTable(const PWM& motif, const ScanBackground& background)
    : _width(motif.Length()),
      _order(background.Order()),
      _nullOrder(background.Order() <= MAX_EXACT_ORDER ? background.Order() : 0),
      _resolution(RESOLUTION) {
  const int W = _width;
  std::vector<double> logMotif(static_cast<std::size_t>(W) * 4);
  for (int j = 0; j < W; ++j)
    for (int a = 0; a < 4; ++a) logMotif[j * 4 + a] = std::log(motif.GetValueAt(j, a));

  // The span of the null's scores sets the grid: one point per resolution
  // unit, and rounding adds at most one point per term.
  const std::size_t words = std::size_t(1) << (2 * (_order + 1));
  const double* logWord = background.LogWord();
  double nullLow = 0.0, nullHigh = 0.0;  // of the background terms the null uses
  if (FellBack()) {
    const auto bounds = std::minmax_element(background.LogSnf().begin(), background.LogSnf().end());
    nullLow = *bounds.first;
    nullHigh = *bounds.second;
  } else {
    const auto bounds = std::minmax_element(logWord, logWord + words);
    nullLow = *bounds.first;
    nullHigh = *bounds.second;
  }
  double span = 0.0;
  for (int j = 0; j < W; ++j) {
    const auto bounds = std::minmax_element(&logMotif[j * 4], &logMotif[j * 4] + 4);
    span += (*bounds.second - *bounds.first) + (nullHigh - nullLow);
  }
  const double contexts = static_cast<double>(std::size_t(1) << (2 * _nullOrder));
  const double cells = (span / _resolution + 2.0 * W + 1.0) * contexts;
  // Both the table's memory and the work of filling it (4 W passes over its
  // cells) stay bounded; a coarser grid is the price.
  const double work = 4.0 * W * cells;
  const double coarser = std::max(std::ceil(cells / static_cast<double>(MAX_CELLS)),
                                  std::ceil(work / static_cast<double>(MAX_WORK)));
  if (coarser > 1.0) _resolution *= coarser;

  _motifTerms.resize(logMotif.size());
  for (std::size_t i = 0; i < logMotif.size(); ++i)
    _motifTerms[i] = OnGrid(logMotif[i], _resolution);
  _wordTerms.resize(words);
  _wordTermsReverse.resize(words);
  for (std::size_t w = 0; w < words; ++w) {
    _wordTerms[w] = OnGrid(logWord[w], _resolution);
    _wordTermsReverse[w] = OnGrid(background.LogWordReverse()[w], _resolution);
  }
  for (int a = 0; a < 4; ++a) _snfTerms[a] = OnGrid(background.LogSnf()[a], _resolution);
  _Distribute(background);
}

PValueTable::PValueTable(const std::vector<std::array<std::int32_t, 4>>& terms,
                         const std::array<double, 4>& q, double resolution)
    : _width(static_cast<int>(terms.size())), _order(0), _nullOrder(0), _resolution(resolution) {
  _motifTerms.reserve(terms.size() * 4);
  for (const std::array<std::int32_t, 4>& row : terms) {
    _motifTerms.insert(_motifTerms.end(), row.begin(), row.end());
  }
  _wordTerms.assign(4, 0);
  _wordTermsReverse.assign(4, 0);
  _Distribute({1.0}, {q.begin(), q.end()}, _wordTerms);
}

// The k letters before the window start from the model's k-letter word
// frequencies.
void PValueTable::_Distribute(const ScanBackground& background) {
  const std::size_t C = std::size_t(1) << (2 * _nullOrder);  // contexts

  // The null's probabilities and background terms, by context and letter.
  std::vector<double> start(C), transition(C * 4);
  std::vector<std::int32_t> backgroundTerm(C * 4);
  if (FellBack()) {
    const std::array<double, 4>& snf = background.Snf();
    const double total = snf[0] + snf[1] + snf[2] + snf[3];
    start[0] = 1.0;
    for (int a = 0; a < 4; ++a) {
      transition[a] = snf[a] / total;
      backgroundTerm[a] = _snfTerms[a];
    }
  } else {
    double total = 0.0;
    for (std::size_t c = 0; c < C; ++c) total += background.ContextFrequency(c);
    for (std::size_t c = 0; c < C; ++c) {
      start[c] = background.ContextFrequency(c) / total;
      double row = 0.0;
      for (int a = 0; a < 4; ++a) row += background.Transition(c * 4 + a);
      for (int a = 0; a < 4; ++a) {
        transition[c * 4 + a] = background.Transition(c * 4 + a) / row;
        backgroundTerm[c * 4 + a] = _wordTerms[c * 4 + a];
      }
    }
  }
  _Distribute(start, transition, backgroundTerm);
}

// Dynamic programming over (grid score, the last k letters), column by
// column.
void PValueTable::_Distribute(const std::vector<double>& start,
                              const std::vector<double>& transition,
                              const std::vector<std::int32_t>& backgroundTerm) {
  const int W = _width;
  const std::size_t C = start.size();  // contexts
  std::vector<std::int32_t> low(W), high(W);
  std::int64_t bins = 1;
  for (int j = 0; j < W; ++j) {
    for (std::size_t w = 0; w < C * 4; ++w) {
      const std::int32_t term = _motifTerms[j * 4 + (w & 3)] - backgroundTerm[w];
      low[j] = w == 0 ? term : std::min(low[j], term);
      high[j] = w == 0 ? term : std::max(high[j], term);
    }
    _minScore += low[j];
    bins += high[j] - low[j];
  }

  const std::size_t B = static_cast<std::size_t>(bins);
  // Every cell a column reads was written by the column before it, and the
  // last column writes them all: the rows need no clearing.
  Cells current = _NewCells(C * B), next = _NewCells(C * B);
  for (std::size_t c = 0; c < C; ++c) current[c * B] = start[c];
  std::vector<std::vector<Source>> sources(C);
  std::size_t used = 1;  // grid points reached so far
  for (int j = 0; j < W; ++j) {
    const std::size_t reach = used + static_cast<std::size_t>(high[j] - low[j]);
    for (std::size_t target = 0; target < C; ++target) {
      _SourcesOf(target, j, transition, backgroundTerm, low[j], sources[target]);
      for (Source& source : sources[target]) source.from = &current[source.context * B];
    }
    // The (up to) four contexts that share their first k - 1 letters read
    // the same rows, at offsets a column's span apart: filled side by side,
    // block by block, they find those rows in the second-level cache.
    const std::size_t sharing = std::min<std::size_t>(C, 4);
    for (std::size_t group = 0; group < C; group += sharing) {
      for (std::size_t first = 0; first < reach; first += kBlock) {
        const std::size_t last = std::min(reach, first + kBlock);
        for (std::size_t target = group; target < group + sharing; ++target)
          _Column(sources[target], used, first, last, &next[target * B]);
      }
    }
    current.swap(next);
    used = reach;
  }
  // Summed from the top, so that the small tail probabilities keep their digits.
  _tail.assign(B, 0.0);
  double sum = 0.0;
  for (std::size_t i = B; i-- > 0;) {
    for (std::size_t c = 0; c < C; ++c) sum += current[c * B + i];
    _tail[i] = sum;
  }
}

// Room for n cells, uncleared. Large rows are asked for in huge pages where
// the system gives them on request: the table touches every page once, and
// thousands of page faults would cost more than filling them.
PValueTable::Cells PValueTable::_NewCells(std::size_t n) {
  const std::size_t huge = std::size_t(1) << 21;
  // A table smaller than one huge page is made often (a site's p-value) and
  // would pay for clearing the whole page.
  if (n * sizeof(double) < huge) {
    void* room = std::malloc(n * sizeof(double));
    if (!room) throw std::bad_alloc();
    return Cells(static_cast<double*>(room));
  }
  const std::size_t bytes = (n * sizeof(double) + huge - 1) / huge * huge;
  void* room = std::aligned_alloc(huge, bytes);
  if (!room) throw std::bad_alloc();  // as new[] would
#ifdef MADV_HUGEPAGE
  madvise(room, bytes, MADV_HUGEPAGE);  // a hint: refused, the pages are small
#endif
  return Cells(static_cast<double*>(room));
}

// The cells of the next column that a context's words lead to, in the
// order the sum of each cell adds them: by the previous context, then by the
// letter (the same order as a pass over the previous column would take).
void PValueTable::_SourcesOf(std::size_t target, int j, const std::vector<double>& transition,
                             const std::vector<std::int32_t>& backgroundTerm, std::int32_t low,
                             std::vector<Source>& sources) const {
  const std::size_t C = std::size_t(1) << (2 * _nullOrder);
  sources.clear();
  for (std::size_t c = 0; c < C; ++c) {
    for (int a = 0; a < 4; ++a) {
      const std::size_t w = c * 4 + a;
      if (w % C != target || transition[w] == 0.0) continue;
      const std::size_t shift =
          static_cast<std::size_t>(_motifTerms[j * 4 + a] - backgroundTerm[w] - low);
      sources.push_back(Source{c, nullptr, transition[w], shift});
    }
  }
}

// Cells first .. last - 1 of one context's row of the next column. Each
// cell adds its sources' products in the sources' order, the first product
// written rather than added to 0.0 (0.0 + x is x), so one pass over the
// cells gives the same sums as one pass per source. The cells are cut where
// a source's reach begins or ends, and each piece sums the sources that
// reach it. Wider vector registers, where the processor has them, change no
// result: each cell's products and sums stay the same. (GCC only, and not
// under the address or thread sanitizer, which the run-time choice can run
// before.)
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void PValueTable::_Column(const std::vector<Source>& sources, std::size_t used, std::size_t first,
                          std::size_t last, double* to) {
  // Source s adds to the cells s.shift .. s.shift + used - 1.
  std::array<std::size_t, 2 * kMaxSources + 2> cuts;
  std::size_t n = 0;
  cuts[n++] = first;
  cuts[n++] = last;
  for (const Source& source : sources) {
    cuts[n++] = std::min(last, std::max(first, source.shift));
    cuts[n++] = std::min(last, std::max(first, source.shift + used));
  }
  std::sort(cuts.begin(), cuts.begin() + n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t begin = cuts[i], end = cuts[i + 1];
    if (begin == end) continue;
    std::array<const double*, kMaxSources> from;
    std::array<double, kMaxSources> p;
    std::size_t reaching = 0;
    for (const Source& source : sources) {
      if (source.shift > begin || begin >= source.shift + used) continue;
      from[reaching] = source.from - source.shift;
      p[reaching++] = source.probability;
    }
    switch (reaching) {
      case 0:
        std::fill(to + begin, to + end, 0.0);
        break;
      case 1:
        for (std::size_t t = begin; t < end; ++t) to[t] = from[0][t] * p[0];
        break;
      case 2:
        for (std::size_t t = begin; t < end; ++t) to[t] = from[0][t] * p[0] + from[1][t] * p[1];
        break;
      case 3:
        for (std::size_t t = begin; t < end; ++t)
          to[t] = from[0][t] * p[0] + from[1][t] * p[1] + from[2][t] * p[2];
        break;
      default:
        for (std::size_t t = begin; t < end; ++t)
          to[t] = from[0][t] * p[0] + from[1][t] * p[1] + from[2][t] * p[2] + from[3][t] * p[3];
        break;
    }
  }
}

double PValueTable::PValueAt(std::int64_t score) const {
  const std::int64_t top = static_cast<std::int64_t>(_tail.size()) - 1;
  const std::int64_t i = std::min(top, std::max<std::int64_t>(0, score - _minScore));
  // Rounding can lift the sum a little above 1; a tail too small for a
  // double is still not 0.
  return std::max(std::numeric_limits<double>::min(), std::min(1.0, _tail[i]));
}

std::int64_t PValueTable::ScoreFloor(double pValue) const {
  // The p-values fall with the score: the first grid score at or below pValue.
  std::int64_t first = 0, last = static_cast<std::int64_t>(_tail.size());
  while (first < last) {
    const std::int64_t middle = first + (last - first) / 2;
    if (PValueAt(_minScore + middle) <= pValue) {
      last = middle;
    } else {
      first = middle + 1;
    }
  }
  // Scores off the table take the p-value of its nearest end.
  if (first == 0) return std::numeric_limits<std::int64_t>::min();
  if (first == static_cast<std::int64_t>(_tail.size()))
    return std::numeric_limits<std::int64_t>::max();
  return _minScore + first;
}

}  // namespace corvantis
