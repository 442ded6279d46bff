// What every motif read from a motif file must be, whatever the bytes were.
#ifndef CORVANTIS_FUZZ_MOTIFCHECKS_H
#define CORVANTIS_FUZZ_MOTIFCHECKS_H

#include <array>
#include <cmath>

#include "FuzzSupport.h"
#include "MotifFileInput.h"
#include "MotifMatrix.h"

namespace corvantis::fuzz {

// A named table of probabilities of an allowed width whose positions sum to
// 1, with a consensus of its width.
inline void CheckMotif(const MotifMatrix& m) {
  FUZZ_CHECK(m.Width() > 0 && m.Width() <= MotifFileInput::MAX_WIDTH,
             "a width the reader should refuse");
  FUZZ_CHECK(!m.id.empty(), "a motif without an identifier");
  FUZZ_CHECK(static_cast<int>(m.consensus.size()) == m.Width(), "a consensus of another width");
  for (const std::array<double, 4>& row : m.rows) {
    double sum = 0.0;
    for (double value : row) {
      FUZZ_CHECK(std::isfinite(value) && value >= 0.0 && value <= 1.0 + 1e-3,
                 "a probability outside [0, 1]");
      sum += value;
    }
    FUZZ_CHECK(std::fabs(sum - 1.0) <= MotifFileInput::SUM_TOLERANCE + 1e-12,
               "a position that does not sum to 1");
  }
}

}  // namespace corvantis::fuzz

#endif
