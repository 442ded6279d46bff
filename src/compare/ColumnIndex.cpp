/*
 * Builds a seed index over target motif columns so that a query can skip targets sharing no
 * similar run of columns. Each column is reduced to its nearest centred direction. Each window of
 * _seed columns on either strand becomes a key in base DIRECTIONS, and its postings are stored
 * together and located through _first. Candidates widens each query column to nearby directions,
 * looks up every key their combinations form, and counts hits per target along diagonals in a
 * reusable Scratch.
 */
#include "ColumnIndex.h"

#include <algorithm>
#include <cmath>

namespace corvantis {

namespace {

// Unit vectors, centred: a letter, a pair of letters, a triple of letters.
std::array<std::array<double, 4>, ColumnIndex::DIRECTIONS> MakeDirections() {
  // Yields fourteen vectors (four single letters, six pairs, four triples): each letter indicator
  // minus size/4, so it sums to zero like a centred column, scaled to unit length.
  std::array<std::array<double, 4>, ColumnIndex::DIRECTIONS> directions;
  int d = 0;
  for (int size = 1; size <= 3; ++size) {
    for (int mask = 1; mask < 16; ++mask) {
      int members = 0;
      for (int j = 0; j < 4; ++j) members += (mask >> j) & 1;
      if (members != size) continue;
      std::array<double, 4> v;
      double norm = 0.0;
      for (int j = 0; j < 4; ++j) {
        v[j] = ((mask >> j) & 1 ? 1.0 : 0.0) - size / 4.0;
        norm += v[j] * v[j];
      }
      norm = std::sqrt(norm);
      for (int j = 0; j < 4; ++j) v[j] /= norm;
      directions[d++] = v;
    }
  }
  return directions;
}

const std::array<std::array<double, 4>, ColumnIndex::DIRECTIONS> kDirections = MakeDirections();

double Dot(const std::array<double, 4>& x, const std::array<double, 4>& y) {
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + x[3] * y[3];
}

int KeyCount(int seed) {
  int keys = 1;
  for (int l = 0; l < seed; ++l) keys *= ColumnIndex::DIRECTIONS;
  return keys;
}

}  // namespace

int ColumnIndex::Direction(const std::array<double, 4>& column, double minSpread) {
  // A column shorter than minSpread, NaN or zero gets no direction; ties go to the lower index.
  if (!(std::sqrt(Dot(column, column)) >= minSpread) || Dot(column, column) == 0.0) return -1;
  int best = 0;
  double bestDot = Dot(column, kDirections[0]);
  for (int d = 1; d < DIRECTIONS; ++d) {
    const double dot = Dot(column, kDirections[d]);
    if (dot > bestDot) {
      best = d;
      bestDot = dot;
    }
  }
  return best;
}

ColumnIndex::ColumnIndex(const std::vector<Columns>& forward, const std::vector<Columns>& reverse,
                         int seed, double expand, double minSpread, int hits)
    : _seed(std::min(std::max(seed, 1), MAX_SEED)),
      _expand(expand),
      _minSpread(minSpread),
      _hits(std::max(1, hits)),
      _targetCount(forward.size()) {
  const int SEED = _seed;
  const int keys = KeyCount(SEED);
  std::vector<std::vector<Posting>> lists(static_cast<std::size_t>(keys));
  std::vector<int> directions;
  for (std::size_t t = 0; t < forward.size(); ++t) {
    // A target narrower than the seed forms no window, so it is kept in _narrow and handed to
    // every query.
    if (static_cast<int>(forward[t].size()) < SEED) {
      _narrow.push_back(static_cast<std::int32_t>(t));
      continue;
    }
    for (int strand = 0; strand < 2; ++strand) {
      directions.clear();
      for (const std::array<double, 4>& column : strand == 0 ? forward[t] : reverse[t]) {
        directions.push_back(Direction(column, _minSpread));
      }
      for (std::size_t j = 0; j + SEED <= directions.size(); ++j) {
        int key = 0;
        bool usable = true;
        for (int l = 0; l < SEED; ++l) {
          usable = usable && directions[j + l] >= 0;
          // The window's directions are read as digits in base DIRECTIONS, first column most
          // significant; a window with an undefined column is dropped.
          key = key * DIRECTIONS + (directions[j + l] < 0 ? 0 : directions[j + l]);
        }
        if (!usable) continue;
        // The place packs strand and window start as strand * kStrandStep + j, which Candidates
        // takes apart again.
        lists[static_cast<std::size_t>(key)].push_back(
            {static_cast<std::int32_t>(t), static_cast<std::int32_t>(strand * kStrandStep + j)});
      }
    }
  }
  // The postings of key k lie in _postings from _first[k] up to _first[k + 1], in order of target,
  // strand and position.
  _first.assign(static_cast<std::size_t>(keys) + 1, 0);
  std::size_t total = 0;
  for (int k = 0; k < keys; ++k) {
    _first[k] = static_cast<std::uint32_t>(total);
    total += lists[k].size();
  }
  _first[keys] = static_cast<std::uint32_t>(total);
  _postings.reserve(total);
  for (const std::vector<Posting>& list : lists) {
    _postings.insert(_postings.end(), list.begin(), list.end());
  }
}

void ColumnIndex::Candidates(const Columns& query, std::vector<int>& targets,
                             Scratch& scratch) const {
  const int SEED = _seed;
  targets.clear();
  // The scratch follows the target count; stamps mark the entries that belong to this query, so
  // nothing is cleared between queries.
  if (scratch.seen.size() != _targetCount) {
    scratch.seen.assign(_targetCount, 0);
    scratch.diagonals.assign(_targetCount * kDiagonalSlots, Slot());
    scratch.stamp = 0;
  }
  if (++scratch.stamp == 0) {  // the stamps wrapped around: start afresh
    std::fill(scratch.seen.begin(), scratch.seen.end(), 0);
    scratch.stamp = 1;
  }
  const std::uint32_t stamp = scratch.stamp;
  std::vector<std::uint32_t>& seen = scratch.seen;
  std::vector<std::uint32_t>& reached = scratch.reached;
  if (reached.size() != _targetCount) reached.assign(_targetCount, 0);
  auto reach = [&](std::int32_t t) {
    if (reached[t] != stamp) {
      reached[t] = stamp;
      targets.push_back(t);
    }
  };
  // A seed hit on target t along one diagonal (strand and offset); the
  // target is reached once one diagonal holds _hits hits, or once its hits
  // spread over more diagonals than are kept.
  auto hit = [&](std::int32_t t, int diagonal) {
    if (_hits == 1) return reach(t);
    Slot* slots = &scratch.diagonals[static_cast<std::size_t>(t) * kDiagonalSlots];
    if (seen[t] != stamp) {
      seen[t] = stamp;
      for (int k = 0; k < kDiagonalSlots; ++k) slots[k] = Slot();
    }
    for (int k = 0; k < kDiagonalSlots; ++k) {
      if (slots[k].count == 0) {
        slots[k].diagonal = diagonal;
        slots[k].count = 1;
        return;
      }
      if (slots[k].diagonal == diagonal) {
        if (++slots[k].count >= _hits) reach(t);
        return;
      }
    }
    reach(t);
  };
  for (std::int32_t t : _narrow) reach(t);
  // A query shorter than the seed has no window, so every target becomes a candidate.
  if (static_cast<int>(query.size()) < SEED) {
    for (std::size_t t = 0; t < _targetCount; ++t) reach(static_cast<std::int32_t>(t));
  } else {
    // The directions each query column may match.
    std::vector<std::vector<int>> near(query.size());
    for (std::size_t i = 0; i < query.size(); ++i) {
      const int own = Direction(query[i], _minSpread);
      if (own < 0) continue;
      const double norm = std::sqrt(Dot(query[i], query[i]));
      for (int d = 0; d < DIRECTIONS; ++d) {
        // Directions are unit vectors, so this keeps the column's own direction and every
        // direction whose cosine with the column reaches _expand.
        if (d == own || Dot(query[i], kDirections[d]) >= _expand * norm) near[i].push_back(d);
      }
    }
    std::array<int, MAX_SEED> choice;
    for (std::size_t i = 0; i + SEED <= query.size(); ++i) {
      bool usable = true;
      for (int l = 0; l < SEED; ++l) usable = usable && !near[i + l].empty();
      if (!usable) continue;
      choice.fill(0);
      // Walks every combination of near directions with the last column turning fastest: columns
      // that allow 2, 3 and 1 directions look up 6 keys.
      for (;;) {
        int key = 0;
        for (int l = 0; l < SEED; ++l) key = key * DIRECTIONS + near[i + l][choice[l]];
        for (std::uint32_t e = _first[key]; e < _first[key + 1]; ++e) {
          const Posting& posting = _postings[e];
          const int strand = posting.place / kStrandStep;
          const int j = posting.place % kStrandStep;
          // i - j is the offset of query against target, so the seeds of one alignment share a
          // diagonal; the strand term gives each strand its own diagonal numbers.
          hit(posting.target, strand * 2 * kStrandStep + static_cast<int>(i) - j + kStrandStep);
        }
        int l = SEED - 1;
        while (l >= 0 && ++choice[l] == static_cast<int>(near[i + l].size())) choice[l--] = 0;
        if (l < 0) break;
      }
    }
  }
  // Returns the candidates in ascending target order.
  std::sort(targets.begin(), targets.end());
}

}  // namespace corvantis
