// A position weight matrix: W rows of probabilities of A, C, G, T, with a
// consensus string, an identifier and a score.
#ifndef VELUMTRIX_PWM_H
#define VELUMTRIX_PWM_H

#include <memory>
#include <string>

#include "velumtrix.h"

namespace corvantis {

class PWM {
 public:
  // From W rows of counts plus the 4 pseudo-counts in snf.
  PWM(int W, const Counts& pC, const double* snf);
  // From W rows of non-negative values plus the 4 pseudo-counts in snf.
  PWM(int W, const Matrix& pM, const double* snf);
  ~PWM() = default;

  PWM(const PWM&) = delete;
  PWM& operator=(const PWM&) = delete;

  // Rebuilds in place, reshaping to W rows; identifier and score are kept.
  PWM* RebuildMatrix(int W, const Counts& pC, const double* snf);

  // Probability at row i, nucleotide j, or -1.0 and a message when out of range.
  double GetValueAt(int i, int j) const;

  std::string* GetConsensus();
  // Kept when it has exactly W characters, else the consensus is recomputed.
  PWM* SetConsensus(const std::string* cons);

  double ConsensusScore() const;
  double InformationContent(const double* snf) const;

  PWM* SetID(const std::string* id);  // stores a copy
  std::string* GetID() const { return _id.get(); }
  PWM* SetScore(double sc) {
    _score = sc;
    return this;
  }
  double Score() const { return _score; }
  int Length() const { return _length; }

 private:
  // Reshapes to W rows, keeps the pseudo-counts, normalises every row of
  // table (Counts or Matrix) plus pseudo-counts and recomputes the consensus.
  template <class Table>
  void _Build(int W, const Table& table, const double* snf);
  void _ComputeConsensus();

  int _length;
  Matrix _pMatrix;
  double _pPseudo[4];
  double _score;
  std::unique_ptr<std::string> _id;
  std::unique_ptr<std::string> _consensus;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::PWM;

#endif
