#include "BackgroundModel.h"

#include <iostream>

namespace corvantis {

namespace {

// 4^15 is the largest power of four an int holds; larger orders cannot be
// indexed, and no caller could hand over tables that big anyway.
const int kLargestOrder = 15;

}  // namespace

BackgroundModel::BackgroundModel(int order, const double* const* pTrans, const double* pFreq,
                                 const double* pSnf)
    : _order(-1), _length(0) {
  if (order < 0) {
    std::cerr << "--Error-- BackgroundModel::BackgroundModel -> order should be greater than 0"
              << std::endl;
    return;
  }
  if (order > kLargestOrder) {
    std::cerr << "--Error-- BackgroundModel::BackgroundModel -> order " << order << " is too large"
              << std::endl;
    return;
  }
  _order = order;
  _length = (order == 0) ? 4 : (1 << (2 * order));

  // A missing table reads as zeros rather than being dereferenced.
  _snf.assign(4, 0.0);
  if (pSnf != nullptr) _snf.assign(pSnf, pSnf + 4);

  _oligoFrequencyMatrix.assign(_length, 0.0);
  if (pFreq != nullptr) _oligoFrequencyMatrix.assign(pFreq, pFreq + _length);

  _transitionMatrix.assign(_length, {0.0, 0.0, 0.0, 0.0});
  if (pTrans != nullptr) {
    for (int i = 0; i < _length; ++i) {
      if (pTrans[i] == nullptr) continue;
      for (int j = 0; j < 4; ++j) _transitionMatrix[i][j] = pTrans[i][j];
    }
  }
}

BackgroundModel* BackgroundModel::SetOrganism(std::string* pOrganism) {
  _organism.reset(pOrganism);
  return this;
}

BackgroundModel* BackgroundModel::SetFileName(std::string* pFile) {
  _pFile.reset(pFile);
  return this;
}

}  // namespace corvantis
