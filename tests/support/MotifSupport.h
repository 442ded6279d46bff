// Random motif matrices for tests of the motif comparison, from a generator
// of their own so that the motifs do not depend on the standard library's
// distributions.
#ifndef CORVANTIS_TESTS_MOTIFSUPPORT_H
#define CORVANTIS_TESTS_MOTIFSUPPORT_H

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MotifMatrix.h"

namespace corvantis::test {

class Random {
 public:
  explicit Random(std::uint64_t seed) : _state(seed * 2654435761u + 1) {}
  double Uniform() {
    _state ^= _state << 13;
    _state ^= _state >> 7;
    _state ^= _state << 17;
    return static_cast<double>(_state >> 11) / 9007199254740992.0;
  }
  int Below(int n) { return static_cast<int>(Uniform() * n); }

 private:
  std::uint64_t _state;
};

// A motif made of `sites` sites around a random consensus, each letter kept
// with probability `conservation`.
inline MotifMatrix RandomMotif(Random& random, const std::string& id, int width, int sites,
                               double conservation) {
  MotifMatrix m;
  m.id = id;
  for (int i = 0; i < width; ++i) {
    const int consensus = random.Below(4);
    std::array<double, 4> row = {0.0, 0.0, 0.0, 0.0};
    for (int s = 0; s < sites; ++s) {
      row[random.Uniform() < conservation ? consensus : random.Below(4)] += 1.0 / sites;
    }
    m.rows.push_back(row);
  }
  return m;
}

inline std::vector<MotifMatrix> RandomDatabase(int count, std::uint64_t seed) {
  Random random(seed);
  std::vector<MotifMatrix> motifs;
  for (int k = 0; k < count; ++k) {
    motifs.push_back(RandomMotif(random, "random" + std::to_string(k), 8 + random.Below(13),
                                 10 + random.Below(21), 0.6));
  }
  return motifs;
}

// Random motifs as a random matrix is usually drawn: every position uniform
// on the simplex of probabilities (Dirichlet with all parameters 1).
inline std::vector<MotifMatrix> DirichletDatabase(int count, std::uint64_t seed) {
  Random random(seed);
  std::vector<MotifMatrix> motifs;
  for (int k = 0; k < count; ++k) {
    MotifMatrix m;
    m.id = "random" + std::to_string(k);
    const int width = 8 + random.Below(13);
    for (int i = 0; i < width; ++i) {
      std::array<double, 4> row;
      double total = 0.0;
      for (double& v : row) total += (v = -std::log(1.0 - random.Uniform()));
      for (double& v : row) v /= total;
      m.rows.push_back(row);
    }
    motifs.push_back(m);
  }
  return motifs;
}

}  // namespace corvantis::test

#endif
