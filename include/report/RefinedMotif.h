// A group's motif after refinement (MotifRefinement): at most one site per
// sequence that counts in T, and up to a few further ones, each with its
// p-values, and the group statistic T.
#ifndef VELUMTRIX_REFINEDMOTIF_H
#define VELUMTRIX_REFINEDMOTIF_H

#include <string>
#include <vector>

#include "MotifMatrix.h"
#include "ReportedRun.h"

namespace corvantis {

struct RefinedSite {
  // Forward-strand coordinates as in the GFF; text read on the site's strand;
  // score: the window's log-odds (nats) against its sequence's own letter
  // frequencies, under the matrix of the other sequences' sites.
  ReportedSite site;
  double siteP = 1.0;      // chance that a random window scores at least as high
  double sequenceP = 1.0;  // chance that the best of the sequence's windows does
};

struct RefinedMotif {
  std::vector<RefinedSite> sites;  // in the order of the data set's sequences, then by position
  std::vector<double> sequenceP;   // one per sequence of the data set, in its order
  double T = 0.0;                  // sum over the sequences of -ln sequenceP
  MotifMatrix matrix;              // the representative's id; probabilities of the final sites
  bool trimmed = false;            // widened and trimmed (false: the run's own width kept)
  int passes = 0;                  // passes of site choice made

  int Width() const { return matrix.Width(); }
  // The sequences that hold a site.
  int Sequences() const {
    int count = 0;
    for (std::size_t i = 0; i < sites.size(); ++i) {
      count += i == 0 || sites[i].site.sequence != sites[i - 1].site.sequence;
    }
    return count;
  }
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::RefinedMotif;
using corvantis::RefinedSite;

#endif
