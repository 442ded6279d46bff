/*
 * Groups reported runs whose sites overlap on the same sequences, then ranks the groups.
 * GroupAndRank visits runs from highest to lowest ll and puts each into the first group whose
 * representative it matches (RunsMatch, built on MatchedShare and SitesMatch). If no group
 * matches, the run founds a new one. Groups are then scored, sorted and annotated with per-site
 * support and the mean letter entropy of their representative's sites.
 */
#include "MotifGrouping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numeric>

namespace corvantis {

bool MotifGrouping::SitesMatch(const ReportedSite& a, const ReportedSite& b) {
  if (a.sequence != b.sequence) return false;
  // Closed intervals on the same sequence: [10,20] and [20,30] share position 20 and match.
  return std::min(a.last, b.last) >= std::max(a.first, b.first);
}

double MotifGrouping::MatchedShare(const ReportedRun& a, const ReportedRun& b) {
  // Share of a's sites that overlap any site of b; each site of a counts at most once, thanks to
  // the break.
  if (a.sites.empty()) return 0.0;
  int matched = 0;
  for (const ReportedSite& site : a.sites) {
    for (const ReportedSite& other : b.sites) {
      if (SitesMatch(site, other)) {
        ++matched;
        break;
      }
    }
  }
  return static_cast<double>(matched) / static_cast<double>(a.sites.size());
}

bool MotifGrouping::RunsMatch(const ReportedRun& a, const ReportedRun& b) {
  const double ab = MatchedShare(a, b);
  const double ba = MatchedShare(b, a);
  // Either direction may carry the larger share, so a short run inside a long one can still match.
  return std::max(ab, ba) >= MAJOR_SHARE && std::min(ab, ba) >= MINOR_SHARE;
}

double MotifGrouping::LetterEntropy(const std::string& text) {
  double counts[4] = {0, 0, 0, 0};
  double total = 0.0;
  for (char c : text) {
    const char* at = std::strchr("ACGT", std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating '\0', so a NUL character must be skipped explicitly.
    // Letters other than ACGT are ignored.
    if (!at || c == '\0') continue;
    counts[at - "ACGT"] += 1.0;
    total += 1.0;
  }
  double entropy = 0.0;
  for (double n : counts) {
    // Entropy in bits, from 0 to 2: "AACC" gives 1. Text with no ACGT letter gives 0.
    if (n > 0.0) entropy -= n / total * std::log2(n / total);
  }
  return entropy;
}

namespace {

double MeanSiteEntropy(const ReportedRun& run) {
  // A run without sites gets the highest entropy four letters allow.
  if (run.sites.empty()) return 2.0;
  double sum = 0.0;
  for (const ReportedSite& site : run.sites) sum += MotifGrouping::LetterEntropy(site.text);
  return sum / static_cast<double>(run.sites.size());
}

// For each site of the representative, the number of members with an overlapping site; the
// representative counts itself when it is a member.
std::vector<int> SiteSupport(const std::vector<ReportedRun>& runs, const MotifGroup& group) {
  const ReportedRun& representative = runs[group.Representative()];
  std::vector<int> support(representative.sites.size(), 0);
  for (std::size_t i = 0; i < representative.sites.size(); ++i) {
    for (int member : group.members) {
      for (const ReportedSite& site : runs[member].sites) {
        if (MotifGrouping::SitesMatch(representative.sites[i], site)) {
          ++support[i];
          break;
        }
      }
    }
  }
  return support;
}

}  // namespace

std::vector<MotifGroup> MotifGrouping::GroupAndRank(const std::vector<ReportedRun>& runs) {
  std::vector<int> byLL(runs.size());
  std::iota(byLL.begin(), byLL.end(), 0);
  // The stable sort keeps runs with equal ll in input order.
  std::stable_sort(byLL.begin(), byLL.end(),
                   [&runs](int a, int b) { return runs[a].ll > runs[b].ll; });

  std::vector<MotifGroup> groups;
  for (int run : byLL) {
    // First fit: a run is compared only with each group's representative, never with the other
    // members.
    auto home = std::find_if(groups.begin(), groups.end(), [&](const MotifGroup& g) {
      return RunsMatch(runs[g.Representative()], runs[run]);
    });
    if (home == groups.end()) {
      groups.emplace_back();
      home = groups.end() - 1;
    }
    home->members.push_back(run);
  }
  for (MotifGroup& g : groups) g.score = g.Support() * runs[g.Representative()].ic;

  // Ties on score fall to the representative's ll, then to its order.
  std::stable_sort(groups.begin(), groups.end(), [&runs](const MotifGroup& a, const MotifGroup& b) {
    if (a.score != b.score) return a.score > b.score;
    const ReportedRun& ra = runs[a.Representative()];
    const ReportedRun& rb = runs[b.Representative()];
    if (ra.ll != rb.ll) return ra.ll > rb.ll;
    return ra.order < rb.order;
  });
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i].rank = static_cast<int>(i) + 1;
    groups[i].siteSupport = SiteSupport(runs, groups[i]);
    groups[i].siteEntropy = MeanSiteEntropy(runs[groups[i].Representative()]);
    groups[i].lowComplexity = groups[i].siteEntropy < LOW_COMPLEXITY_BITS;
  }
  return groups;
}

}  // namespace corvantis
