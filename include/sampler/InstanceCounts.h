// Sums over the placements of a number of sites on one strand.
#ifndef VELUMTRIX_INSTANCECOUNTS_H
#define VELUMTRIX_INSTANCECOUNTS_H

#include "Scoring.h"
#include "velumtrix.h"

namespace corvantis {

namespace VELUMTRIX {

// ln of the mean, over all placements of n non-overlapping sites of width W on
// a strand of length L, of the product of their weights.
double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W);
double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W,
                                    ScoringScratch& scratch);

}  // namespace VELUMTRIX

}  // namespace corvantis

// The plain names that code outside the namespace uses.
namespace VELUMTRIX = corvantis::VELUMTRIX;

#endif
