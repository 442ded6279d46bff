// Runs that found the same motif, as grouped and ranked by MotifGrouping.
#ifndef VELUMTRIX_MOTIFGROUP_H
#define VELUMTRIX_MOTIFGROUP_H

#include <optional>
#include <vector>

#include "RefinedMotif.h"

namespace corvantis {

struct MotifGroup {
  int rank = 0;              // 1 for the best group
  std::vector<int> members;  // indexes of the runs, best ll first; members[0] is the representative
  double score = 0.0;        // the ranking score: support times the representative's ic
  // For each site of the representative, in its order: how many members
  // (the representative included) placed a site overlapping it.
  std::vector<int> siteSupport;
  double siteEntropy = 2.0;  // mean over the representative's sites of their letters' entropy, bits
  bool lowComplexity = false;  // siteEntropy below MotifGrouping::LOW_COMPLEXITY_BITS
  // Against shuffled controls (ControlComparison); absent without controls,
  // and z also when the controls' best values have no spread.
  std::optional<double> pValue;
  std::optional<double> zScore;
  // With the sequences (-f): the motif refined from the representative's
  // sites, and with controls the Gumbel tail of its T.
  std::optional<RefinedMotif> refined;
  std::optional<double> pGumbel;
  // For each refined site: how many members placed a site overlapping it.
  std::vector<int> refinedSiteSupport;
  // Refined from the representative's sites that its first group's motif left
  // out: a second conserved block of orthologs.
  bool secondBlock = false;
  // With --upstream or --start-codon: every refined site lies at its gene's start
  // (ReportBuilder::AtGeneStart), so the group is ranked after all others.
  bool atGeneStart = false;

  int Representative() const { return members.front(); }
  int Support() const { return static_cast<int>(members.size()); }
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifGroup;

#endif
