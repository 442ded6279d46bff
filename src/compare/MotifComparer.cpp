/*
 * Compares query motifs against a fixed set of targets by ungapped alignment of columns scored as
 * correlations. The constructor standardises every target on both strands, samples null columns
 * for AlignmentNull and, if asked, builds a ColumnIndex on centred columns. _Compare builds the
 * null for one query, picks candidate targets, aligns each through _Align, then adds q-values and
 * filters by E. CompareAll spreads the queries over threads, each with its own Workspace.
 */
#include "MotifComparer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#include "BenjaminiHochberg.h"
#include "ColumnIndex.h"

namespace corvantis {

MotifComparer::Columns MotifComparer::Centred(const MotifMatrix& m) {
  Columns columns(m.rows.size());
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const std::array<double, 4>& row = m.rows[i];
    const double mean = (row[0] + row[1] + row[2] + row[3]) / 4.0;
    for (int j = 0; j < 4; ++j) columns[i][j] = row[j] - mean;
  }
  return columns;
}

// Centred and scaled to unit length, so the dot product of two columns is their correlation in
// [-1, 1]; a flat column becomes zeros and scores 0 against anything.
MotifComparer::Columns MotifComparer::Standardised(const MotifMatrix& m) {
  Columns columns(m.rows.size());
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const std::array<double, 4>& row = m.rows[i];
    const double mean = (row[0] + row[1] + row[2] + row[3]) / 4.0;
    std::array<double, 4> centred;
    double norm = 0.0;
    for (int j = 0; j < 4; ++j) {
      centred[j] = row[j] - mean;
      norm += centred[j] * centred[j];
    }
    norm = std::sqrt(norm);
    for (int j = 0; j < 4; ++j) columns[i][j] = norm > 1e-9 ? centred[j] / norm : 0.0;
  }
  return columns;
}

MotifComparer::Columns MotifComparer::OtherStrand(const Columns& columns) {
  Columns other(columns.rbegin(), columns.rend());
  // Reversing the column order and swapping entries j and 3 - j in each column gives the other
  // strand.
  for (std::array<double, 4>& column : other) std::reverse(column.begin(), column.end());
  return other;
}

MotifComparer::MotifComparer(const std::vector<MotifMatrix>& targets, const Options& options)
    : _targets(targets), _options(options) {
  _options.minOverlap = std::max(1, _options.minOverlap);
  _options.threads = std::max(1, _options.threads);
  std::size_t total = 0;
  _narrowestTarget = targets.empty() ? 1 : targets[0].Width();
  for (const MotifMatrix& target : targets) {
    _forward.push_back(Standardised(target));
    _reverse.push_back(OtherStrand(_forward.back()));
    total += target.rows.size();
    _narrowestTarget = std::min(_narrowestTarget, target.Width());
  }
  // The null: every target column, or NULL_COLUMNS of them at even steps,
  // each with its complement so that both strands are represented.
  const std::size_t taken = std::min(total, NULL_COLUMNS);
  std::size_t next = 0, seenColumns = 0, k = 0;
  for (const Columns& target : _forward) {
    for (const std::array<double, 4>& column : target) {
      if (k < taken && seenColumns == next) {
        _nullColumns.push_back(column);
        _nullColumns.push_back({column[3], column[2], column[1], column[0]});
        ++k;
        // Picks columns at even steps: with 10 columns and 4 to take, columns 0, 2, 5 and 7.
        next = k * total / taken;
      }
      ++seenColumns;
    }
  }
  if (_options.prefilter) {
    std::vector<Columns> forward, reverse;
    for (const MotifMatrix& target : targets) {
      // The index gets centred but unscaled columns, so the minSpread of ColumnIndex can still
      // tell flat columns from sharp ones.
      forward.push_back(Centred(target));
      reverse.push_back(OtherStrand(forward.back()));
    }
    _index.reset(new ColumnIndex(forward, reverse, _options.seed, _options.expand,
                                 _options.minSpread, _options.hits));
  }
}

MotifComparer::~MotifComparer() = default;

CompareMatch MotifComparer::_Align(const Columns& query, int t, Workspace& ws) const {
  const int Wq = static_cast<int>(query.size());
  const int Wt = static_cast<int>(_forward[t].size());
  // Overlaps need at least m columns, capped by both widths so that narrow motifs still align.
  const int m = std::min(_options.minOverlap, std::min(Wq, Wt));
  CompareMatch best;
  best.target = t;
  double bestP = 2.0;
  ws.scores.resize(static_cast<std::size_t>(Wq) * Wt);
  ws.bins.resize(static_cast<std::size_t>(Wq) * Wt);
  for (int strand = 0; strand < 2; ++strand) {
    const Columns& target = strand == 0 ? _forward[t] : _reverse[t];
    for (int i = 0; i < Wq; ++i) {
      const std::array<double, 4>& q = query[i];
      for (int j = 0; j < Wt; ++j) {
        const std::array<double, 4>& c = target[j];
        const double s = q[0] * c[0] + q[1] * c[1] + q[2] * c[2] + q[3] * c[3];
        ws.scores[static_cast<std::size_t>(i) * Wt + j] = s;
        ws.bins[static_cast<std::size_t>(i) * Wt + j] = AlignmentNull::Bin(s);
      }
    }
    // Query column i faces target column i - d; d runs over every placement that overlaps at least
    // m columns.
    for (int d = -(Wt - m); d <= Wq - m; ++d) {
      const int a = std::max(0, d);
      const int b = std::min(Wq, d + Wt);
      double score = 0.0;
      int K = 0;
      for (int i = a; i < b; ++i) {
        const std::size_t cell = static_cast<std::size_t>(i) * Wt + (i - d);
        score += ws.scores[cell];
        K += ws.bins[cell];
      }
      // m is at least the minLength given to ws.null.Build, so every run tested here has a
      // survival table.
      const double p = ws.null.Survival(a, b, K);
      if (p < bestP || (p == bestP && score > best.score)) {
        bestP = p;
        best.offset = d;
        best.reverse = strand == 1;
        best.overlap = b - a;
        best.score = score;
      }
    }
  }
  const double alignments = 2.0 * (Wq + Wt - 2 * m + 1);
  // Corrects for the 2 * (Wq + Wt - 2m + 1) alignments tried as 1 - (1 - p)^n, using expm1 and
  // log1p so that tiny p stay accurate. Widths 10 and 10 with m 6 give n = 18, and p 0.01 becomes
  // about 0.165.
  best.p = bestP >= 1.0 ? 1.0 : -std::expm1(alignments * std::log1p(-bestP));
  // E scales by all targets, whether they were compared or not.
  best.E = best.p * static_cast<double>(_targets.size());
  return best;
}

std::vector<CompareMatch> MotifComparer::Compare(const MotifMatrix& query, Workspace& ws) const {
  // Uses the index whenever it exists, without the pair-count threshold that Prefilters applies.
  return _Compare(query, _index != nullptr, ws);
}

bool MotifComparer::Prefilters(std::size_t queries) const {
  // The index is used only when it was built and the count of query-target pairs reaches
  // prefilterPairs.
  return _index && static_cast<double>(queries) * static_cast<double>(_targets.size()) >=
                       _options.prefilterPairs;
}

std::vector<CompareMatch> MotifComparer::_Compare(const MotifMatrix& query, bool prefilter,
                                                  Workspace& ws) const {
  const Columns columns = Standardised(query);
  const int Wq = static_cast<int>(columns.size());
  std::vector<CompareMatch>& matches = ws.matches;
  matches.clear();
  if (Wq == 0 || _targets.empty()) return matches;
  // The null depends on the query's columns, so it is rebuilt for each query.
  ws.null.Build(columns, _nullColumns,
                std::min(_options.minOverlap, std::min(Wq, _narrowestTarget)));

  if (prefilter) {
    _index->Candidates(Centred(query), ws.candidates, ws.index);
  } else {
    ws.candidates.resize(_targets.size());
    for (std::size_t t = 0; t < _targets.size(); ++t) ws.candidates[t] = static_cast<int>(t);
  }
  for (int t : ws.candidates) matches.push_back(_Align(columns, t, ws));
  _alignedPairs += static_cast<long long>(ws.candidates.size());

  // Sorting by p, then by target, gives a fixed order whichever thread ran the query.
  std::sort(matches.begin(), matches.end(), [](const CompareMatch& x, const CompareMatch& y) {
    return x.p < y.p || (x.p == y.p && x.target < y.target);
  });
  // Benjamini-Hochberg over every target; those not compared count as p = 1.
  BenjaminiHochberg qValues;
  for (const CompareMatch& match : matches) qValues.Add(match.p, 1);
  qValues.Add(1.0, _targets.size() - matches.size());
  qValues.Finish();
  for (CompareMatch& match : matches) match.q = qValues.QValue(match.p);
  // Filtering after the q-values keeps them computed over every target; !(E <= evalue) also drops
  // a NaN E.
  matches.erase(std::remove_if(matches.begin(), matches.end(),
                               [&](const CompareMatch& x) { return !(x.E <= _options.evalue); }),
                matches.end());
  // Returns a copy of the workspace vector, so later reuse of the workspace leaves this result
  // unchanged.
  return matches;
}

std::vector<std::vector<CompareMatch>> MotifComparer::CompareAll(
    const std::vector<MotifMatrix>& queries,
    const std::function<void(std::size_t)>& progress) const {
  std::vector<std::vector<CompareMatch>> results(queries.size());
  std::atomic<std::size_t> next(0), done(0);
  const bool prefilter = Prefilters(queries.size());
  auto work = [&](bool tell) {
    Workspace workspace;
    // next hands each query index to exactly one thread, so each results[k] has a single writer.
    for (std::size_t k = next++; k < queries.size(); k = next++) {
      results[k] = _Compare(queries[k], prefilter, workspace);
      const std::size_t finished = ++done;
      // Only the calling thread reports progress, giving the count finished by all threads.
      if (tell && progress) progress(finished);
    }
  };
  // No more threads than queries, and the calling thread counts as one of them.
  const int threads = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(_options.threads), queries.size()));
  std::vector<std::thread> pool;
  for (int k = 1; k < threads; ++k) {
    try {
      pool.emplace_back(work, false);
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: fewer do the same work
    }
  }
  work(true);
  for (std::thread& thread : pool) thread.join();
  return results;
}

}  // namespace corvantis
