#include "MotifRefinement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "MotifGrouping.h"
#include "NucleotideAlphabet.h"
#include "PValueTable.h"
#include "PWM.h"
#include "velumtrix.h"

namespace corvantis {

namespace {

constexpr unsigned char kUnknown = NucleotideAlphabet::OTHER;
const double kMinusInfinity = -std::numeric_limits<double>::infinity();

// A site while it is refined: its 0-based start on the forward strand (a
// widened site may begin or end outside its sequence) and its strand.
struct Site {
  bool present = false;
  int start = 0;
  char strand = '+';

  bool operator==(const Site& o) const {
    return present == o.present && (!present || (start == o.start && strand == o.strand));
  }
};

// The letter that motif column j of a site `width` wide reads; kUnknown
// outside the sequence.
unsigned char LetterAt(const RefinementData& data, int i, const Site& s, int width, int j) {
  const int length = data.Length(i);
  const int p = s.strand == '+' ? s.start + j : length - s.start - width + j;
  if (p < 0 || p >= length) return kUnknown;
  return s.strand == '+' ? data.Forward(i)[p] : data.Reverse(i)[p];
}

// Adds (sign 1) or removes (sign -1) the letters of a site to the counts.
void Count(std::vector<std::array<int, 4>>& counts, const RefinementData& data, int i,
           const Site& s, int sign) {
  if (!s.present) return;
  const int width = static_cast<int>(counts.size());
  for (int j = 0; j < width; ++j) {
    const unsigned char c = LetterAt(data, i, s, width, j);
    if (c != kUnknown) counts[j][c] += sign;
  }
}

// The counts of the sites' letters, column by column.
std::vector<std::array<int, 4>> CountSites(const RefinementData& data,
                                           const std::vector<Site>& sites, int width) {
  std::vector<std::array<int, 4>> counts(width, std::array<int, 4>{0, 0, 0, 0});
  for (int i = 0; i < data.Size(); ++i) Count(counts, data, i, sites[i], 1);
  return counts;
}

// The site p-value: the tail of the grid scores' distribution at the
// window's grid score (PValueTable), on a grid of GRID_STEPS steps over the
// summed column ranges, each column's lowest letter on 0.
double TailOnGrid(const std::vector<std::array<double, 4>>& logOdds, const std::array<double, 4>& q,
                  const std::vector<int>& window) {
  const std::size_t width = logOdds.size();
  double range = 0.0;
  for (const std::array<double, 4>& column : logOdds) {
    range += *std::max_element(column.begin(), column.end()) -
             *std::min_element(column.begin(), column.end());
  }
  if (!(range > 0.0)) return 1.0;  // every window scores the same
  const double step = range / MotifRefinement::GRID_STEPS;
  std::vector<std::array<std::int32_t, 4>> steps(width);
  std::int64_t threshold = 0;
  for (std::size_t j = 0; j < width; ++j) {
    const double low = *std::min_element(logOdds[j].begin(), logOdds[j].end());
    for (int k = 0; k < 4; ++k) {
      steps[j][k] = static_cast<std::int32_t>(std::lround((logOdds[j][k] - low) / step));
    }
    threshold += steps[j][window[j]];
  }
  if (threshold <= 0) return 1.0;  // every window reaches it
  return PValueTable(steps, q, step).PValueAt(threshold);
}

// The run's sites, one per sequence: the one with the highest weight.
std::vector<Site> OneSitePerSequence(const ReportedRun& run, const RefinementData& data) {
  std::vector<Site> sites(data.Size());
  std::vector<double> weight(data.Size(), kMinusInfinity);
  for (const ReportedSite& s : run.sites) {
    const int i = data.IndexOf(s.sequence);
    if (i < 0) continue;
    if (sites[i].present && !(s.score > weight[i])) continue;
    sites[i] = Site{true, s.first - 1, s.strand == '-' ? '-' : '+'};
    weight[i] = s.score;
  }
  return sites;
}

enum class Trim { kNothingSignificant, kSame, kChanged };

// The smoothed letter frequencies of a column, as ColumnBits has them.
std::array<double, 4> Frequencies(const std::array<int, 4>& counts,
                                  const std::array<double, 4>& b) {
  const double n = counts[0] + counts[1] + counts[2] + counts[3];
  std::array<double, 4> f;
  for (int k = 0; k < 4; ++k) f[k] = (counts[k] + 0.5 * b[k]) / (n + 0.5);
  return f;
}

// Columns [from, from + width) of counts: smoothed frequencies, their
// log-odds in bits against b, and each column's information.
struct ColumnStats {
  std::vector<std::array<double, 4>> f;
  std::vector<std::array<double, 4>> bits;
  std::vector<double> info;
};

ColumnStats StatsOf(const std::vector<std::array<int, 4>>& counts, const std::array<double, 4>& b,
                    int from, int width) {
  ColumnStats c;
  c.f.resize(width);
  c.bits.resize(width);
  c.info.resize(width);
  for (int j = 0; j < width; ++j) {
    c.f[j] = Frequencies(counts[from + j], b);
    for (int k = 0; k < 4; ++k) c.bits[j][k] = std::log2(c.f[j][k] / b[k]);
    c.info[j] = MotifRefinement::ColumnBits(counts[from + j], b);
  }
  return c;
}

// Cuts columns [left, right) of counts to the part symmetric about its
// centre of symmetry, when the core reads nearly the same on its other strand
// (the reverse complement's expected log-odds under the core at least
// SYMMETRY_RATIO of the core's own) and the cut keeps enough information.
void CutToSymmetricPart(const std::vector<std::array<int, 4>>& counts,
                        const std::array<double, 4>& b, int& left, int& right) {
  const int width = right - left;
  const ColumnStats c = StatsOf(counts, b, left, width);
  double all = 0.0;
  for (int j = 0; j < width; ++j) all += c.info[j];
  // axis: twice the centre, so that centres between two columns count too.
  double bestCross = kMinusInfinity;
  int first = 0;
  int last = width - 1;
  for (int axis = 0; axis <= 2 * (width - 1); ++axis) {
    const int lo = std::max(0, axis - (width - 1));
    const int hi = axis - lo;
    if (hi - lo + 1 < MotifRefinement::MIN_WIDTH) continue;
    double cross = 0.0;
    for (int j = lo; j <= hi; ++j) {
      for (int k = 0; k < 4; ++k) cross += c.f[axis - j][3 - k] * c.bits[j][k];
    }
    if (cross > bestCross) {
      bestCross = cross;
      first = lo;
      last = hi;
    }
  }
  if (first == 0 && last == width - 1) return;
  double own = 0.0;
  for (int j = first; j <= last; ++j) own += c.info[j];
  if (!(own > 0.0) || bestCross < MotifRefinement::SYMMETRY_RATIO * own) return;
  if (own < (1.0 - MotifRefinement::SYMMETRY_LOSS) * all) return;
  right = left + last + 1;
  left += first;
}

// Widens the sites by WIDEN on each side and drops the edge columns without
// significant information (then, with symmetric, cuts a palindrome's core to
// its symmetric part). When fewer than MIN_WIDTH columns would stay, the
// sites are kept as they were.
Trim WidenAndTrim(const RefinementData& data, const std::array<double, 4>& b, bool symmetric,
                  std::vector<Site>& sites, int& width) {
  const int widen = MotifRefinement::WIDEN;
  const int wide = width + 2 * widen;
  std::vector<std::array<int, 4>> counts(wide, std::array<int, 4>{0, 0, 0, 0});
  std::vector<Site> widened = sites;
  for (int i = 0; i < data.Size(); ++i) {
    widened[i].start -= widen;
    Count(counts, data, i, widened[i], 1);
  }
  auto weak = [&](int j) {
    const std::array<int, 4>& c = counts[j];
    return !(MotifRefinement::ColumnBits(c, b) >
             MotifRefinement::KeepBits(c[0] + c[1] + c[2] + c[3]));
  };
  int left = 0;
  int right = wide;
  while (left < right && weak(left)) ++left;
  while (right > left && weak(right - 1)) --right;
  if (right - left < MotifRefinement::MIN_WIDTH) return Trim::kNothingSignificant;
  if (symmetric) CutToSymmetricPart(counts, b, left, right);
  if (left == widen && right == wide - widen) return Trim::kSame;
  for (Site& s : widened) s.start += s.strand == '+' ? left : wide - right;
  sites.swap(widened);
  width = right - left;
  return Trim::kChanged;
}

// The log-odds (nats) of the matrix of counts (pseudo-count 1 b) against a
// sequence's letter frequencies q; table adds -infinity for unknown letters.
void FillLogOdds(const std::vector<std::array<int, 4>>& counts, const std::array<double, 4>& b,
                 const std::array<double, 4>& q, std::vector<std::array<double, 4>>& logOdds,
                 std::vector<std::array<double, 5>>& table) {
  for (std::size_t j = 0; j < counts.size(); ++j) {
    const double letters = counts[j][0] + counts[j][1] + counts[j][2] + counts[j][3];
    for (int k = 0; k < 4; ++k) {
      logOdds[j][k] = std::log((counts[j][k] + b[k]) / (letters + 1.0) / q[k]);
      table[j][k] = logOdds[j][k];
    }
    table[j][kUnknown] = kMinusInfinity;
  }
}

double WindowScore(const std::vector<std::array<double, 5>>& table,
                   const std::vector<unsigned char>& x, int p) {
  double s = 0.0;
  for (std::size_t j = 0; j < table.size(); ++j) s += table[j][x[p + j]];
  return s;
}

// The outcome of choosing zero or one site per sequence.
struct SiteChoice {
  std::vector<double> siteP;
  std::vector<double> sequenceP;
  std::vector<double> score;
  int passes = 0;
};

// At most MAX_PASSES passes: each sequence's best window under the matrix of
// the other sequences' sites, kept when its sequence p-value is small enough
// (the root's always).
SiteChoice ChooseSites(const RefinementData& data, const std::array<double, 4>& b, int root,
                       int width, std::vector<Site>& sites) {
  const int n = data.Size();
  std::vector<std::array<int, 4>> counts = CountSites(data, sites, width);
  SiteChoice result;
  result.siteP.assign(n, 1.0);
  result.sequenceP.assign(n, 1.0);
  result.score.assign(n, 0.0);
  std::vector<std::array<double, 5>> table(width);  // log-odds per letter code, unknown last
  std::vector<std::array<double, 4>> logOdds(width);
  std::vector<int> window(width);
  long changes = 0;
  std::vector<long> seen(n, -1);  // changes already taken into account by sequence i
  for (int pass = 1; pass <= MotifRefinement::MAX_PASSES; ++pass) {
    result.passes = pass;
    const long before = changes;
    for (int i = 0; i < n; ++i) {
      if (seen[i] == changes) continue;  // nothing changed since its last look
      Count(counts, data, i, sites[i], -1);
      const int length = data.Length(i);
      const std::array<double, 4>& q = data.CompositionOf(i);
      FillLogOdds(counts, b, q, logOdds, table);
      double best = kMinusInfinity;
      int bestAt = -1;
      char bestStrand = '+';
      for (char strand : {'+', '-'}) {
        const std::vector<unsigned char>& x = strand == '+' ? data.Forward(i) : data.Reverse(i);
        for (int p = 0; p + width <= length; ++p) {
          const double s = WindowScore(table, x, p);
          if (s > best) {
            best = s;
            bestAt = p;
            bestStrand = strand;
          }
        }
      }
      Site chosen;
      result.siteP[i] = result.sequenceP[i] = 1.0;
      if (bestAt >= 0) {
        const std::vector<unsigned char>& x = bestStrand == '+' ? data.Forward(i) : data.Reverse(i);
        for (int j = 0; j < width; ++j) window[j] = x[bestAt + j];
        result.siteP[i] = TailOnGrid(logOdds, q, window);
        result.sequenceP[i] = MotifRefinement::SequenceP(result.siteP[i], length, width);
        result.score[i] = best;
        if (result.sequenceP[i] < MotifRefinement::KEEP_P || i == root) {
          chosen = Site{true, bestStrand == '+' ? bestAt : length - bestAt - width, bestStrand};
        }
      }
      if (!(chosen == sites[i])) {
        sites[i] = chosen;
        ++changes;
      }
      Count(counts, data, i, sites[i], 1);
      seen[i] = changes;
    }
    if (changes == before) break;
  }
  return result;
}

// The shift at which the motif's columns best repeat themselves (the
// expected log-odds of the shifted columns under the first ones, over their
// own) with a box of at least MIN_BOX columns, and that ratio; -1 for none.
std::pair<int, double> RepeatShift(const ColumnStats& c) {
  const int width = static_cast<int>(c.f.size());
  std::pair<int, double> best = {-1, 0.0};
  for (int d = MotifRefinement::MIN_SHIFT; width - d >= MotifRefinement::MIN_BOX; ++d) {
    double cross = 0.0;
    double own = 0.0;
    for (int j = 0; j + d < width; ++j) {
      for (int k = 0; k < 4; ++k) cross += c.f[j + d][k] * c.bits[j][k];
      own += c.info[j];
    }
    if (own > 0.0 && cross / own > best.second) best = {d, cross / own};
  }
  return best;
}

// A motif that spans two copies of a box (tandem or overlapping arrays)
// repeats its columns at a shift: its sites are cut to the copy with more
// information. False when the columns do not repeat.
bool CutToRepeatedBox(const RefinementData& data, const std::array<double, 4>& b,
                      std::vector<Site>& sites, int& width) {
  const ColumnStats c = StatsOf(CountSites(data, sites, width), b, 0, width);
  const auto [shift, ratio] = RepeatShift(c);
  if (shift < 0 || ratio < MotifRefinement::BOX_RATIO) return false;
  const int box = width - shift;
  double left = 0.0;
  double right = 0.0;
  for (int j = 0; j < box; ++j) {
    left += c.info[j];
    right += c.info[j + shift];
  }
  const int offset = left >= right ? 0 : shift;
  for (Site& s : sites) {
    if (s.present) s.start += s.strand == '+' ? offset : width - offset - box;
  }
  width = box;
  return true;
}

// A further site of a sequence that already holds one.
struct ExtraSite {
  int sequence = 0;
  Site site;
  double siteP = 1.0;
  double sequenceP = 1.0;
  double score = 0.0;
};

bool OverlapsTooMuch(const Site& a, const Site& b, int width) {
  const int overlap = std::min(a.start, b.start) + width - std::max(a.start, b.start);
  return overlap > MotifRefinement::MAX_OVERLAP;
}

// The further sites of every sequence that holds a site: its best windows
// under the matrix of the other sequences' sites, taken by score while their
// sequence p-value stays below EXTRA_P and they overlap the sequence's chosen
// windows by at most MAX_OVERLAP, up to MAX_SITES in all.
std::vector<ExtraSite> FindExtraSites(const RefinementData& data, const std::array<double, 4>& b,
                                      int width, const std::vector<Site>& sites) {
  const int n = data.Size();
  std::vector<std::array<int, 4>> counts = CountSites(data, sites, width);
  std::vector<std::array<double, 5>> table(width);
  std::vector<std::array<double, 4>> logOdds(width);
  std::vector<int> window(width);
  std::vector<double> scores;  // forward windows, then reverse ones
  std::vector<Site> chosen;
  std::vector<ExtraSite> extra;
  for (int i = 0; i < n; ++i) {
    if (!sites[i].present) continue;
    const int length = data.Length(i);
    const int positions = length - width + 1;
    if (positions <= 0) continue;
    Count(counts, data, i, sites[i], -1);
    const std::array<double, 4>& q = data.CompositionOf(i);
    FillLogOdds(counts, b, q, logOdds, table);
    scores.resize(2 * positions);
    for (int p = 0; p < positions; ++p) {
      scores[p] = WindowScore(table, data.Forward(i), p);
      scores[positions + p] = WindowScore(table, data.Reverse(i), p);
    }
    chosen.assign(1, sites[i]);
    while (static_cast<int>(chosen.size()) < MotifRefinement::MAX_SITES) {
      int best = -1;
      for (int w = 0; w < 2 * positions; ++w) {
        if (!(scores[w] > kMinusInfinity) || (best >= 0 && !(scores[w] > scores[best]))) continue;
        const Site s =
            w < positions ? Site{true, w, '+'} : Site{true, length - (w - positions) - width, '-'};
        const bool apart = std::none_of(chosen.begin(), chosen.end(), [&](const Site& c) {
          return OverlapsTooMuch(s, c, width);
        });
        if (apart) best = w;
      }
      if (best < 0) break;
      const bool forward = best < positions;
      const std::vector<unsigned char>& x = forward ? data.Forward(i) : data.Reverse(i);
      const int at = forward ? best : best - positions;
      for (int j = 0; j < width; ++j) window[j] = x[at + j];
      ExtraSite e;
      e.sequence = i;
      e.site = Site{true, forward ? at : length - at - width, forward ? '+' : '-'};
      e.siteP = TailOnGrid(logOdds, q, window);
      e.sequenceP = MotifRefinement::SequenceP(e.siteP, length, width);
      e.score = scores[best];
      if (!(e.sequenceP < MotifRefinement::EXTRA_P)) break;
      chosen.push_back(e.site);
      extra.push_back(e);
    }
    Count(counts, data, i, sites[i], 1);
  }
  return extra;
}

const ReportedSite* SiteIn(const RefinedMotif& motif, const std::string& sequence) {
  for (const RefinedSite& s : motif.sites) {
    if (s.site.sequence == sequence) return &s.site;
  }
  return nullptr;
}

}  // namespace

void RefinementData::Add(const std::string& id, const std::string& letters) {
  _index.emplace(id, static_cast<int>(_ids.size()));
  _ids.push_back(id);
  std::vector<unsigned char> forward(letters.size());
  std::array<double, 4> counts = {1.0, 1.0, 1.0, 1.0};
  for (std::size_t p = 0; p < letters.size(); ++p) {
    forward[p] = NucleotideAlphabet::CompactCode(letters[p]);
    if (forward[p] != kUnknown) {
      counts[forward[p]] += 1.0;
      counts[3 - forward[p]] += 1.0;  // the other strand's letter
    }
  }
  std::vector<unsigned char> reverse(forward.rbegin(), forward.rend());
  for (unsigned char& c : reverse) {
    if (c != kUnknown) c = static_cast<unsigned char>(3 - c);
  }
  double total = 0.0;
  for (int k = 0; k < 4; ++k) {
    _counts[k] += counts[k] - 1.0;
    total += counts[k];
  }
  for (double& c : counts) c /= total;
  _forward.push_back(std::move(forward));
  _reverse.push_back(std::move(reverse));
  _composition.push_back(counts);
}

int RefinementData::IndexOf(const std::string& id) const {
  auto found = _index.find(id);
  return found == _index.end() ? -1 : found->second;
}

std::array<double, 4> RefinementData::Composition() const {
  std::array<double, 4> b;
  double total = 0.0;
  for (int k = 0; k < 4; ++k) total += _counts[k] + 1.0;  // no letter of frequency 0
  for (int k = 0; k < 4; ++k) b[k] = (_counts[k] + 1.0) / total;
  return b;
}

std::string MotifRefinement::RootOf(const std::string& motifID) {
  const std::string prefix = "block_";
  const std::size_t last = motifID.rfind('_');
  if (motifID.compare(0, prefix.size(), prefix) != 0 || last == std::string::npos ||
      last < prefix.size() || last + 1 == motifID.size()) {
    return "";
  }
  for (std::size_t p = last + 1; p < motifID.size(); ++p) {
    if (motifID[p] < '0' || motifID[p] > '9') return "";
  }
  return motifID.substr(prefix.size(), last - prefix.size());
}

double MotifRefinement::SiteP(const std::vector<std::array<double, 4>>& logOdds,
                              const std::array<double, 4>& q, const std::vector<int>& window) {
  return TailOnGrid(logOdds, q, window);
}

double MotifRefinement::SequenceP(double pi, int length, int width) {
  const double windows = 2.0 * (length - width + 1);
  if (windows <= 0.0 || pi >= 1.0) return 1.0;
  return -std::expm1(windows * std::log1p(-pi));
}

double MotifRefinement::ColumnBits(const std::array<int, 4>& counts,
                                   const std::array<double, 4>& b) {
  const double n = counts[0] + counts[1] + counts[2] + counts[3];
  double bits = 0.0;
  for (int k = 0; k < 4; ++k) {
    const double f = (counts[k] + 0.5 * b[k]) / (n + 0.5);
    if (f > 0.0 && b[k] > 0.0) bits += f * std::log2(f / b[k]);
  }
  return bits;
}

double MotifRefinement::KeepBits(int n) {
  if (n <= 0) return std::numeric_limits<double>::infinity();
  return CHI2_3_95 / (2.0 * n * std::log(2.0));
}

std::optional<RefinedMotif> MotifRefinement::SecondBlock(const ReportedRun& run,
                                                         const RefinedMotif& first,
                                                         const std::string& rootID,
                                                         const RefinementData& data) {
  if (rootID.empty()) return std::nullopt;
  // A sequence counts when the run placed a site on the first motif's site and
  // another one elsewhere: sites the refinement merely moved away from are no block.
  std::set<std::string> all;
  std::set<std::string> onFirst;
  std::vector<const ReportedSite*> elsewhere;
  for (const ReportedSite& site : run.sites) {
    all.insert(site.sequence);
    const bool kept =
        std::any_of(first.sites.begin(), first.sites.end(),
                    [&](const RefinedSite& f) { return MotifGrouping::SitesMatch(f.site, site); });
    if (kept) {
      onFirst.insert(site.sequence);
    } else {
      elsewhere.push_back(&site);
    }
  }
  ReportedRun rest = run;
  rest.sites.clear();
  std::set<std::string> both;
  for (const ReportedSite* site : elsewhere) {
    if (!onFirst.count(site->sequence)) continue;
    rest.sites.push_back(*site);
    both.insert(site->sequence);
  }
  if (!both.count(rootID) || both.size() < 2 || 2 * both.size() < all.size()) return std::nullopt;
  RefinedMotif second = Refine(rest, rootID, data, Rules::ForOrthologs());
  const ReportedSite* root = SiteIn(second, rootID);
  const ReportedSite* firstRoot = SiteIn(first, rootID);
  if (!root || (firstRoot && MotifGrouping::SitesMatch(*root, *firstRoot))) return std::nullopt;
  second.matrix.id += ".2";
  return second;
}

RefinedMotif MotifRefinement::Refine(const ReportedRun& run, const std::string& rootID,
                                     const RefinementData& data, const Rules& rules) {
  RefinedMotif result;
  const int n = data.Size();
  const std::array<double, 4> b = data.Composition();
  const int root = rootID.empty() ? -1 : data.IndexOf(rootID);
  std::vector<Site> sites = OneSitePerSequence(run, data);
  int width = run.Width();
  SiteChoice choice;
  for (int round = 1; round <= ROUNDS; ++round) {
    const Trim trim = WidenAndTrim(data, b, rules.symmetricTrim, sites, width);
    // The chosen sites already span exactly their significant columns.
    if (round > 1 && trim != Trim::kChanged) break;
    result.trimmed = result.trimmed || trim != Trim::kNothingSignificant;
    choice = ChooseSites(data, b, root, width, sites);
    result.passes += choice.passes;
  }
  if (rules.repeatedBox && CutToRepeatedBox(data, b, sites, width)) {
    choice = ChooseSites(data, b, root, width, sites);
    result.passes += choice.passes;
  }
  std::vector<ExtraSite> extra;
  if (rules.extraSites) extra = FindExtraSites(data, b, width, sites);
  for (int i = 0; i < n; ++i) result.T -= std::log(choice.sequenceP[i]);
  result.sequenceP = choice.sequenceP;

  // The root's site reads on the + strand.
  if (root >= 0 && sites[root].present && sites[root].strand == '-') {
    auto turn = [](Site& s) { s.strand = s.strand == '+' ? '-' : '+'; };
    for (Site& s : sites) turn(s);
    for (ExtraSite& e : extra) turn(e.site);
  }
  auto add = [&](int i, const Site& s, double siteP, double sequenceP, double score) {
    RefinedSite r;
    r.site.sequence = data.ID(i);
    r.site.first = s.start + 1;
    r.site.last = s.start + width;
    r.site.strand = s.strand;
    r.site.score = score;
    for (int j = 0; j < width; ++j) r.site.text += "ACGTN"[LetterAt(data, i, s, width, j)];
    r.siteP = siteP;
    r.sequenceP = sequenceP;
    result.sites.push_back(r);
  };
  Counts final(width, std::array<int, 4>{0, 0, 0, 0});
  std::size_t next = 0;  // extra sites come sequence by sequence
  for (int i = 0; i < n; ++i) {
    if (!sites[i].present) continue;
    const std::size_t first = result.sites.size();
    add(i, sites[i], choice.siteP[i], choice.sequenceP[i], choice.score[i]);
    Count(final, data, i, sites[i], 1);
    for (; next < extra.size() && extra[next].sequence == i; ++next) {
      const ExtraSite& e = extra[next];
      add(i, e.site, e.siteP, e.sequenceP, e.score);
      Count(final, data, i, e.site, 1);
    }
    std::sort(
        result.sites.begin() + first, result.sites.end(),
        [](const RefinedSite& a, const RefinedSite& c) { return a.site.first < c.site.first; });
  }

  const double pseudo[4] = {0.5 * b[0], 0.5 * b[1], 0.5 * b[2], 0.5 * b[3]};
  PWM matrix(width, final, pseudo);
  result.matrix = MotifMatrix::FromPWM(matrix);
  result.matrix.id = run.id;
  result.matrix.sites = static_cast<int>(result.sites.size());
  return result;
}

}  // namespace corvantis
