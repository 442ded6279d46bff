/*
 * Converts a motif's probability rows: copying them from a PWM, building a smoothed PWM, forming
 * the reverse complement and giving integer counts per position.
 */
#include "MotifMatrix.h"

#include <algorithm>
#include <cmath>

#include "NucleotideAlphabet.h"
#include "PWM.h"

namespace corvantis {

MotifMatrix MotifMatrix::FromPWM(PWM& pM) {
  MotifMatrix m;
  if (pM.GetID()) m.id = *pM.GetID();
  if (const std::string* cons = pM.GetConsensus()) m.consensus = *cons;
  m.rows.resize(pM.Length());
  for (int i = 0; i < pM.Length(); ++i) {
    for (int j = 0; j < 4; ++j) m.rows[i][j] = pM.GetValueAt(i, j);
  }
  return m;
}

std::unique_ptr<PWM> MotifMatrix::SmoothedPWM() const {
  // Every cell gets SMOOTHING added before the PWM renormalises each row.
  const double pseudo[4] = {SMOOTHING, SMOOTHING, SMOOTHING, SMOOTHING};
  return std::make_unique<PWM>(Width(), rows, pseudo);
}

MotifMatrix MotifMatrix::ReverseComplement() const {
  MotifMatrix rc = *this;
  std::reverse(rc.rows.begin(), rc.rows.end());
  for (std::array<double, 4>& row : rc.rows) std::reverse(row.begin(), row.end());  // A<->T, C<->G
  // The consensus letters are reversed and complemented like the rows.
  rc.consensus.assign(consensus.rbegin(), consensus.rend());
  for (char& c : rc.consensus) c = NucleotideAlphabet::Complement(c);
  return rc;
}

std::vector<std::array<int, 4>> MotifMatrix::Counts() const {
  // Each row is split into n = max(1, sites) counts by largest remainder. With sites 3, the row
  // 0.5 0.3 0.2 0 gives exact values 1.5 0.9 0.6 0, floors 1 0 0 0 and remainders 0.5 0.9 0.6 0,
  // so C and then G get the two missing counts, giving 1 1 1 0.
  const int n = std::max(1, sites);
  std::vector<std::array<int, 4>> counts(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    double total = 0.0;
    for (double p : rows[i]) total += p;
    std::array<double, 4> remainder;
    int assigned = 0;
    for (int j = 0; j < 4; ++j) {
      // An all-zero row is split evenly, n / 4 each.
      const double exact = total > 0.0 ? rows[i][j] / total * n : n / 4.0;
      counts[i][j] = static_cast<int>(std::floor(exact));
      remainder[j] = exact - counts[i][j];
      assigned += counts[i][j];
    }
    for (; assigned < n; ++assigned) {
      const int j = static_cast<int>(std::max_element(remainder.begin(), remainder.end()) -
                                     remainder.begin());  // earliest of equal remainders
      ++counts[i][j];
      // A used remainder is spent, so no base gets two of the leftover counts.
      remainder[j] = -1.0;
    }
  }
  return counts;
}

}  // namespace corvantis
