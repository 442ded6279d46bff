/*
 * Holds a position weight matrix: rows of four probabilities in ACGT order, with the matrix
 * length, pseudo-counts, an optional ID and a consensus string. Both constructors and
 * RebuildMatrix go through _Build, which adds the pseudo-counts to each row, normalises the row
 * and recomputes the consensus. The two scores are computed from these normalised rows.
 */
#include "PWM.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace corvantis {

namespace {

const char kNucleotides[] = "ACGT";
// Two-base codes, indexed by 2a + b - 1 for the codes a < b of the pair.
const char kPairSymbols[] = "mrwsy.k";
const double kDominant = 0.66;
const double kStrong = 0.33;

// The largest value (the first one on ties) picks a single base when it is above 0.66. Otherwise,
// if the second largest exceeds 0.33, the two largest pick a two-base symbol; failing both, the
// result is 'n'. For 0.5 0.4 0.05 0.05 the pair is A and C, giving index 2*0+1-1 = 0.
char ConsensusSymbol(const std::array<double, 4>& row) {
  double m1 = 0.0, m2 = 0.0;
  int i1 = 0, i2 = 0;
  for (int j = 0; j < 4; ++j) {
    if (row[j] > m1) {
      m2 = m1;
      i2 = i1;
      m1 = row[j];
      i1 = j;
    } else if (row[j] > m2) {
      m2 = row[j];
      i2 = j;
    }
  }
  if (m1 > kDominant) return kNucleotides[i1];
  if (m2 > kStrong && i1 != i2) {
    const int a = std::min(i1, i2);
    const int b = std::max(i1, i2);
    // The six possible pairs give the indices 0, 1, 2, 3, 4 and 6.
    return kPairSymbols[2 * a + b - 1];
  }
  return 'n';
}

}  // namespace

// Rows beyond the end of the table count as zeros and a missing pseudo-count
// array as zeros, so that a short table cannot be read out of range.
template <class Table>
void PWM::_Build(int W, const Table& table, const double* snf) {
  if (W < 0) W = 0;
  if (W != _length || _pMatrix.size() != static_cast<std::size_t>(W)) {
    // Storage is reset only when the width changes; otherwise the rows are overwritten in place.
    _pMatrix.assign(W, {0.0, 0.0, 0.0, 0.0});
    _length = W;
  }
  for (int j = 0; j < 4; ++j) _pPseudo[j] = (snf != nullptr) ? snf[j] : 0.0;

  for (int i = 0; i < _length; ++i) {
    double weight[4];
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) {
      const double count =
          (static_cast<std::size_t>(i) < table.size()) ? static_cast<double>(table[i][j]) : 0.0;
      weight[j] = count + _pPseudo[j];
      sum += weight[j];
    }
    // A row 3 1 0 0 with pseudo-counts of 1 becomes 4 2 1 1 over 8, that is 0.5 0.25 0.125 0.125.
    for (int j = 0; j < 4; ++j) _pMatrix[i][j] = weight[j] / sum;
  }
  _ComputeConsensus();
}

PWM::PWM(int W, const Counts& pC, const double* snf) : _length(0), _score(0.0) {
  _Build(W, pC, snf);
}

PWM::PWM(int W, const Matrix& pM, const double* snf) : _length(0), _score(0.0) {
  _Build(W, pM, snf);
}

PWM* PWM::RebuildMatrix(int W, const Counts& pC, const double* snf) {
  _Build(W, pC, snf);
  return this;
}

void PWM::_ComputeConsensus() {
  auto consensus = std::make_unique<std::string>(_length, 'n');
  for (int i = 0; i < _length; ++i) (*consensus)[i] = ConsensusSymbol(_pMatrix[i]);
  _consensus = std::move(consensus);
}

double PWM::GetValueAt(int i, int j) const {
  if (i >= 0 && i < _length && j >= 0 && j <= 3) return _pMatrix[i][j];
  std::cerr << "Error\n PWM::GetValueAt() Trying to access index out of range: index = " << i << ","
            << j << std::endl;
  // -1.0 marks an out-of-range index, a value no normalised probability can take.
  return -1.0;
}

std::string* PWM::GetConsensus() {
  // Computed on demand when no consensus is held.
  if (!_consensus) _ComputeConsensus();
  return _consensus.get();
}

PWM* PWM::SetConsensus(const std::string* cons) {
  // A string of the wrong length is ignored, and the consensus is recomputed from the rows.
  if (cons != nullptr && cons->size() == static_cast<std::size_t>(_length)) {
    _consensus = std::make_unique<std::string>(*cons);
  } else {
    _ComputeConsensus();
  }
  return this;
}

// A zero entry adds nothing (the limit of p ln p), instead of 0 x -inf = nan.
double PWM::ConsensusScore() const {
  if (_length == 0) return 0.0;
  const double ln2 = std::log(2.0);
  double score = 0.0;
  for (int i = 0; i < _length; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double p = _pMatrix[i][j];
      if (p != 0.0) score += p * std::log(p) / ln2;
    }
  }
  // The result is 2 minus the mean entropy in bits over positions, so a uniform row adds 0 and a
  // row with one base at 1 adds 2.
  return score / _length + 2.0;
}

double PWM::InformationContent(const double* snf) const {
  if (snf == nullptr) {
    std::cerr << "--Error-- PWM::InformationContent(): no background frequencies given"
              << std::endl;
    return -1.0;
  }
  if (_length == 0) return 0.0;
  const double ln2 = std::log(2.0);
  double logSnf[4];
  for (int j = 0; j < 4; ++j) logSnf[j] = std::log(snf[j]);
  double score = 0.0;
  for (int i = 0; i < _length; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double p = _pMatrix[i][j];
      // Each position contributes its Kullback–Leibler divergence in bits from the background, and
      // the result averages over positions; with a background of 0.25 for each base, the row 1 0 0
      // 0 gives 2.
      if (p != 0.0) score += p * (std::log(p) - logSnf[j]) / ln2;
    }
  }
  return score / _length;
}

PWM* PWM::SetID(const std::string* id) {
  if (id == nullptr) {
    _id.reset();
  } else {
    _id = std::make_unique<std::string>(*id);
  }
  return this;
}

}  // namespace corvantis
