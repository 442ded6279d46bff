// A Markov background model of order k over A, C, G, T.
#ifndef VELUMTRIX_BACKGROUNDMODEL_H
#define VELUMTRIX_BACKGROUNDMODEL_H

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class BackgroundModel {
 public:
  // Copies the tables: pTrans holds 4^order rows of 4 (4 rows for order 0),
  // pFreq as many entries, pSnf 4. A negative order gives an empty model
  // (order -1, no tables) and a message.
  BackgroundModel(int order, const double* const* pTrans, const double* pFreq, const double* pSnf);
  ~BackgroundModel() = default;

  BackgroundModel(const BackgroundModel&) = delete;
  BackgroundModel& operator=(const BackgroundModel&) = delete;

  int GetOrder() const { return _order; }
  // Number of transition rows and oligonucleotide entries.
  int NumberOfRows() const { return _length; }
  std::string* GetOrganism() const { return _organism.get(); }
  std::string* GetFileName() const { return _pFile.get(); }

  // The model's own 4 frequencies (not a copy); null for an empty model.
  double* GetSNF() { return _snf.empty() ? nullptr : _snf.data(); }
  const double* GetSNF() const { return _snf.empty() ? nullptr : _snf.data(); }

  // Table values, or -1.0 for an index out of range (no message).
  double GetSnfValueAt(int i) const {
    return (i >= 0 && i < static_cast<int>(_snf.size())) ? _snf[i] : -1.0;
  }
  double GetTransitionMatrixValueAt(int i, int j) const {
    return (i >= 0 && i < _length && j >= 0 && j <= 3) ? _transitionMatrix[i][j] : -1.0;
  }
  double GetOligoFrequencyValueAt(int i) const {
    return (i >= 0 && i < _length) ? _oligoFrequencyMatrix[i] : -1.0;
  }

  // Takes ownership of the string.
  BackgroundModel* SetOrganism(std::string* pOrganism);
  // Takes ownership of the string: the name of the sequence set estimated from.
  BackgroundModel* SetFileName(std::string* pFile);

 private:
  int _order;
  int _length;
  std::unique_ptr<std::string> _organism;
  std::unique_ptr<std::string> _pFile;
  std::vector<double> _snf;
  std::vector<double> _oligoFrequencyMatrix;
  std::vector<std::array<double, 4>> _transitionMatrix;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::BackgroundModel;

#endif
