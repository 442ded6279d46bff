// Sequences, motif matrices and background models with random content, for
// tests and benchmarks of the scoring code. mt19937 is fully specified, so
// the values are the same on every platform.
#ifndef CORVANTIS_TESTS_MODELSUPPORT_H
#define CORVANTIS_TESTS_MODELSUPPORT_H

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BackgroundModel.h"
#include "PWM.h"
#include "SequenceObject.h"

namespace corvantis::test {

inline std::unique_ptr<SequenceObject> MakeSequence(const std::string& text) {
  return std::unique_ptr<SequenceObject>(new SequenceObject(&text));
}

inline std::string RandomText(int length, unsigned seed) {
  std::mt19937 gen(seed);
  std::string text;
  for (int i = 0; i < length; ++i) text += "ACGT"[gen() % 4];
  return text;
}

// A matrix of the given rows, normalised with the pseudo-count `pseudo` per cell.
inline std::unique_ptr<PWM> MakePWM(const Matrix& rows, double pseudo = 0.0) {
  const double pseudoCounts[4] = {pseudo, pseudo, pseudo, pseudo};
  return std::unique_ptr<PWM>(new PWM(static_cast<int>(rows.size()), rows, pseudoCounts));
}

inline std::unique_ptr<PWM> RandomPWM(int W, unsigned seed, double pseudo = 0.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> uniform(0.05, 1.0);
  Matrix rows(W);
  for (auto& row : rows)
    for (double& v : row) v = uniform(gen);
  return MakePWM(rows, pseudo);
}

// A model of the given order with random transition rows that sum to 1 and
// the given single-nucleotide frequencies; `zeroCell` >= 0 sets that
// transition cell (row x 4 + column) to 0.0.
inline std::unique_ptr<BackgroundModel> RandomModel(int order, unsigned seed,
                                                    const std::array<double, 4>& snf,
                                                    int zeroCell = -1) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> uniform(0.05, 1.0);
  const int rows = order == 0 ? 4 : 1 << (2 * order);
  std::vector<std::vector<double>> trans(rows, std::vector<double>(4));
  std::vector<const double*> rowPointers;
  for (auto& row : trans) {
    double sum = 0.0;
    for (double& v : row) sum += (v = uniform(gen));
    for (double& v : row) v /= sum;
    rowPointers.push_back(row.data());
  }
  if (zeroCell >= 0) trans[zeroCell / 4][zeroCell % 4] = 0.0;
  std::vector<double> freq(rows, 1.0 / rows);
  return std::unique_ptr<BackgroundModel>(
      new BackgroundModel(order, rowPointers.data(), freq.data(), snf.data()));
}

}  // namespace corvantis::test

#endif
