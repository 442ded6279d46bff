// A motif's matrix as the report exports it: probabilities of A, C, G and T
// per position, with the identifier, consensus and number of sites.
#ifndef VELUMTRIX_MOTIFMATRIX_H
#define VELUMTRIX_MOTIFMATRIX_H

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class PWM;

struct MotifMatrix {
  // Added to every probability of a motif read from a file before each
  // position is normalised again, so that a letter the file gives 0 is
  // unlikely rather than impossible where the motif is scored.
  static constexpr double SMOOTHING = 0.0001;

  std::string id;
  std::string consensus;
  std::vector<std::array<double, 4>> rows;  // one per position: A, C, G, T
  int sites = 0;                            // number of sites the matrix was made from
  std::string name;  // the file's name for the motif (JASPAR, MEME); empty when none

  int Width() const { return static_cast<int>(rows.size()); }

  // Identifier, consensus and values of pM.
  static MotifMatrix FromPWM(PWM& pM);
  // The matrix to score with: SMOOTHING added to every value, each position
  // normalised again. Its identifier is not set.
  std::unique_ptr<PWM> SmoothedPWM() const;
  // The same motif read on the other strand.
  MotifMatrix ReverseComplement() const;
  // Counts per row that sum to `sites` (at least 1): each probability times
  // sites, rounded by largest remainders so that every row keeps the sum.
  std::vector<std::array<int, 4>> Counts() const;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifMatrix;

#endif
