// Groups the runs of one Corvantis invocation that found the same motif and
// ranks the groups, best first.
//
// Two sites match when they lie in the same sequence and share at least one
// position, whatever their strands: runs started at a short width settle on
// different windows of a longer motif, and a stricter overlap split such a
// motif's runs into several groups. Two runs match when at
// least 40% of the sites of one and at least 20% of the sites of the other
// match a site of the other run. The asymmetry lets a run that placed extra
// sites (Corvantis may place one per strand in each sequence) still join.
//
// Runs are taken in order of decreasing ll (ties: earlier run first); each
// joins the first group, in order of creation, whose representative (its
// first run, so the one with the best ll) it matches, or founds a new group.
// Groups are ranked by support times the representative's ic (ties: better
// representative ll, then earlier representative): a motif that many runs
// find and whose columns stand out from the background. ic is per column, so
// unlike ll it does not favour wide sites or many weak ones; on planted data
// this put the planted motif first more often than the best single ll and
// than the summed ll did (docs/report.md).
//
// A group is flagged as low-complexity when the letters of its
// representative's sites carry on average less than 1.2 bits of entropy
// (e.g. poly-A or dinucleotide repeats): on planted data such groups
// recurred among the wrongly top-ranked ones and almost never were the
// planted motif. The flag does not change the rank.
#ifndef VELUMTRIX_MOTIFGROUPING_H
#define VELUMTRIX_MOTIFGROUPING_H

#include <string>
#include <vector>

#include "MotifGroup.h"
#include "ReportedRun.h"

namespace corvantis {

class MotifGrouping {
 public:
  // The groups of runs, ranked; empty for no run.
  static std::vector<MotifGroup> GroupAndRank(const std::vector<ReportedRun>& runs);

  static bool SitesMatch(const ReportedSite& a, const ReportedSite& b);
  static bool RunsMatch(const ReportedRun& a, const ReportedRun& b);
  // The share of a's sites that match some site of b (0 for a without sites).
  static double MatchedShare(const ReportedRun& a, const ReportedRun& b);

  static constexpr double MAJOR_SHARE = 0.4;  // of the better-matched run
  static constexpr double MINOR_SHARE = 0.2;  // of the other run
  static constexpr double LOW_COMPLEXITY_BITS = 1.2;

  // Shannon entropy in bits of the letters A, C, G, T of text (others ignored).
  static double LetterEntropy(const std::string& text);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifGrouping;

#endif
