// The probability of n non-overlapping sites on a strand, summed over all
// their placements.
#include "InstanceCounts.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

namespace corvantis {

namespace VELUMTRIX {

double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W) {
  ScoringScratch scratch;
  return ComputeNInstancesProbability(pExpWx, n, L, W, scratch);
}

double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W,
                                    ScoringScratch& scratch) {
  const double none = -std::numeric_limits<double>::infinity();
  const int ll = L - W + 1;
  const int lw = L - n * W + 1;
  if (n < 1 || W < 1 || pExpWx == nullptr) {
    std::cerr
        << "--Error-- ComputeNInstancesProbability(): needs a weight vector, n >= 1 and W >= 1."
        << std::endl;
    return none;
  }
  if (lw <= 1) {
    std::cerr << "Warning\n CopyProbability: sequence too short: " << L << " < " << n << "x" << W
              << std::endl;
    return none;
  }
  if (static_cast<int>(pExpWx->size()) < ll) {
    std::cerr << "--Error-- ComputeNInstancesProbability(): weight vector shorter than " << ll
              << " entries." << std::endl;
    return none;
  }

  double C = std::log(static_cast<double>(lw));
  for (int i = 2; i <= n; ++i)
    C += std::log(static_cast<double>(L - n * W + i)) - std::log(static_cast<double>(i));

  const double* weight = pExpWx->data();
  std::vector<double>& S = scratch.partial;
  S.assign(weight + (n - 1) * W, weight + (n - 1) * W + lw);
  // Earlier sites from the last to the first: S(t) becomes the total weight of
  // the placements of this and all later sites with this site at offset t.
  for (int k = n - 1; k >= 1; --k) {
    const double* w = weight + (k - 1) * W;
    double P = S[lw - 1];
    S[lw - 1] = P * w[lw - 1];
    for (int t = lw - 2; t >= 0; --t) {
      P = P + S[t];
      S[t] = P * w[t];
    }
  }

  double sum = 0.0;
  for (int t = 0; t < lw; ++t) sum += S[t];
  if (sum == 0.0) return none;
  return std::log(sum) - C;
}

}  // namespace VELUMTRIX

}  // namespace corvantis
