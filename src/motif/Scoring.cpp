// Scoring of sequence segments against motif and background models.
#include "Scoring.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

#include "BackgroundModel.h"
#include "PWM.h"
#include "SequenceObject.h"

namespace corvantis {

namespace VELUMTRIX {

namespace {

// Probabilities that stand in where no real one is available.
const double kLogMatrixFallback = std::log(0.001);
const double kLogBackgroundFallback = std::log(0.25);

// Columns of a log table: the first serves a code of -1, the others A, C, G, T,
// so that a code indexes its column as code + 1 without a branch.
constexpr int kColumns = 5;

// The strand's codes, or null for a strand value that reads no nucleotides.
const Sequence* StrandCodes(const SequenceObject* pSeq, strand_modes s) {
  if (s != plus_strand && s != minus_strand) return nullptr;
  return &pSeq->GetStrand(s);
}

int CodeAt(const Sequence* codes, int pos) {
  if (codes == nullptr || pos < 0 || pos >= static_cast<int>(codes->size())) return -1;
  return (*codes)[pos];
}

// Site2Index without the argument checks. An index too large for an int
// cannot be a table row (no model has that many); it counts as none.
int OligoIndex(const Sequence* codes, int start, int order) {
  int64_t index = 0;
  for (int j = 0; j < order; ++j) {
    const int nt = CodeAt(codes, start + j);
    if (nt == -1) return -1;
    index = index * 4 + nt;
    if (index > INT_MAX) return -1;
  }
  return static_cast<int>(index);
}

// ln of a single-nucleotide frequency per code + 1, with the background
// fallback for -1 codes and missing values.
void FillLogSnf(double (&logSnf)[kColumns], const BackgroundModel* pBgM) {
  logSnf[0] = kLogBackgroundFallback;
  for (int nt = 0; nt < 4; ++nt) {
    const double p = pBgM->GetSnfValueAt(nt);
    logSnf[nt + 1] = (p == -1.0) ? kLogBackgroundFallback : std::log(p);
  }
}

// ln of transition values for one scoring rule: `missing[nt]` replaces a
// value of -1.0. The logs of the whole table are taken once per call when
// the table is not larger than the strand; otherwise each position takes its
// own, so that a call never costs more logarithms than positions.
class TransitionLogs {
 public:
  TransitionLogs(const BackgroundModel* pBgM, const double* missing, int positions,
                 std::vector<double>& table)
      : _pBgM(pBgM), _missing(missing), _rows(pBgM->NumberOfRows()), _table(table) {
    _tabulated = static_cast<int64_t>(_rows) * 4 <= positions;
    if (!_tabulated) return;
    _table.resize(static_cast<size_t>(_rows) * 4);
    for (int r = 0; r < _rows; ++r)
      for (int nt = 0; nt < 4; ++nt) _table[r * 4 + nt] = Direct(r, nt);
  }

  // row >= 0 and 0 <= nt <= 3.
  double At(int row, int nt) const {
    if (_tabulated && row < _rows) return _table[row * 4 + nt];
    return Direct(row, nt);
  }

 private:
  double Direct(int row, int nt) const {
    const double p = _pBgM->GetTransitionMatrixValueAt(row, nt);
    return (p == -1.0) ? _missing[nt] : std::log(p);
  }

  const BackgroundModel* _pBgM;
  const double* _missing;
  int _rows;
  bool _tabulated;
  std::vector<double>& _table;
};

// Sum of the W position terms of the segment at start, one at a time in
// position order; positions past the end of the strand count the fallback.
double SegmentSum(const std::vector<double>& terms, int length, int start, int W) {
  const int end = start + W;
  const int inside = end < length ? end : length;
  double v = 0.0;
  for (int j = start; j < inside; ++j) v += terms[j];
  for (int j = inside < start ? start : inside; j < end; ++j) v += kLogBackgroundFallback;
  return v;
}

}  // namespace

int Site2Index(const SequenceObject* pSeq, strand_modes s, int start, int order) {
  if (order < 0) {
    std::cerr << "Error: Site2index   order set to value smaller than 0, returning -1."
              << std::endl;
    return -1;
  }
  if (start < 0) {
    std::cerr << "Error: Site2index   start set to value smaller than 0, returning -1."
              << std::endl;
    return -1;
  }
  if (pSeq == nullptr) return order == 0 ? 0 : -1;
  return OligoIndex(StrandCodes(pSeq, s), start, order);
}

double SumArray(ScoreVector::const_iterator pt, int start, int number) {
  double sum = 0.0;
  for (int k = 0; k < number; ++k) sum += *(pt + start + k);
  return sum;
}

double SumArray(const ScoreVector* pt, int start, int number) {
  if (pt == nullptr) return 0.0;
  return SumArray(pt->cbegin(), start, number);
}

void SegmentLogMatrixScore(ScoreVector& pmx, const SequenceObject* pSeq, strand_modes s,
                           const PWM* pMatrix) {
  ScoringScratch scratch;
  SegmentLogMatrixScore(pmx, pSeq, s, pMatrix, scratch);
}

void SegmentLogMatrixScore(ScoreVector& pmx, const SequenceObject* pSeq, strand_modes s,
                           const PWM* pMatrix, ScoringScratch& scratch) {
  if (pSeq == nullptr || pMatrix == nullptr) return;
  const int W = pMatrix->Length();
  const int length = pSeq->Length();
  if (W < 0 || length < W) return;
  const int Lw = length - W + 1;
  const int written = Lw < static_cast<int>(pmx.size()) ? Lw : static_cast<int>(pmx.size());

  // A NaN never equals itself, so a matrix holding one always gets fresh logs.
  std::vector<double>& values = scratch.matrixValues;
  std::vector<double>& logs = scratch.matrixLogs;
  const size_t cells = static_cast<size_t>(W) * 4;
  bool sameMatrix = values.size() == cells && logs.size() == static_cast<size_t>(W) * kColumns;
  values.resize(cells);
  for (int j = 0; j < W; ++j)
    for (int nt = 0; nt < 4; ++nt) {
      const double value = pMatrix->GetValueAt(j, nt);
      if (!(value == values[j * 4 + nt])) sameMatrix = false;
      values[j * 4 + nt] = value;
    }
  if (!sameMatrix) {
    logs.resize(static_cast<size_t>(W) * kColumns);
    for (int j = 0; j < W; ++j) {
      logs[j * kColumns] = kLogMatrixFallback;
      for (int nt = 0; nt < 4; ++nt) {
        const double value = values[j * 4 + nt];
        logs[j * kColumns + nt + 1] = (value == -1.0) ? kLogMatrixFallback : std::log(value);
      }
    }
  }

  const Sequence* codes = StrandCodes(pSeq, s);
  if (codes == nullptr) {
    for (int i = 0; i < written; ++i) {
      double v = 0.0;
      for (int j = 0; j < W; ++j) v += kLogMatrixFallback;
      pmx[i] = v;
    }
    return;
  }
  const int* nt = codes->data();
  const double* table = logs.data();
  // Four starts at a time, each with its own sum in position order: the same
  // additions as one start after the other, with more of them in flight.
  int i = 0;
  for (; i + 4 <= written; i += 4) {
    double v0 = 0.0, v1 = 0.0, v2 = 0.0, v3 = 0.0;
    const int* segment = nt + i;
    for (int j = 0; j < W; ++j) {
      const double* row = table + j * kColumns + 1;
      v0 += row[segment[j]];
      v1 += row[segment[j + 1]];
      v2 += row[segment[j + 2]];
      v3 += row[segment[j + 3]];
    }
    pmx[i] = v0;
    pmx[i + 1] = v1;
    pmx[i + 2] = v2;
    pmx[i + 3] = v3;
  }
  for (; i < written; ++i) {
    double v = 0.0;
    const int* segment = nt + i;
    for (int j = 0; j < W; ++j) v += table[j * kColumns + segment[j] + 1];
    pmx[i] = v;
  }
}

void SegmentLogBackgroundScore(ScoreVector& logPbx, const SequenceObject* pSeq, strand_modes s,
                               const BackgroundModel* pBgM, int W) {
  ScoringScratch scratch;
  SegmentLogBackgroundScore(logPbx, pSeq, s, pBgM, W, scratch);
}

void SegmentLogBackgroundScore(ScoreVector& logPbx, const SequenceObject* pSeq, strand_modes s,
                               const BackgroundModel* pBgM, int W, ScoringScratch& scratch) {
  if (pSeq == nullptr || pBgM == nullptr) return;
  const int order = pBgM->GetOrder();
  const int length = pSeq->Length();
  // An empty model (negative order) has nothing to score with.
  if (order < 0 || !(order < length && W <= length && W >= order)) return;
  const int Lw = length - W + 1;
  const int written =
      length < static_cast<int>(logPbx.size()) ? length : static_cast<int>(logPbx.size());

  double logSnf[kColumns];
  FillLogSnf(logSnf, pBgM);
  const TransitionLogs logTrans(pBgM, logSnf + 1, length, scratch.logTable);
  const Sequence* codes = StrandCodes(pSeq, s);

  // A position's term does not depend on the segment it is part of: the
  // single-nucleotide rule below `order`, the segment Markov rule from there.
  std::vector<double>& terms = scratch.terms;
  terms.resize(length);
  for (int j = 0; j < length; ++j) {
    const int nt = CodeAt(codes, j);
    if (j < order || nt == -1) {
      terms[j] = logSnf[nt + 1];
      continue;
    }
    const int content = OligoIndex(codes, j - order, order);
    terms[j] = (content == -1) ? kLogBackgroundFallback : logTrans.At(content, nt);
  }

  for (int i = 0; i < written; ++i) {
    if (i >= order && i >= Lw) {
      logPbx[i] = W * kLogBackgroundFallback;
    } else {
      logPbx[i] = SegmentSum(terms, length, i, W);
    }
  }
}

double SequenceLogBackgroundScore(const SequenceObject* pSeq, strand_modes s,
                                  const BackgroundModel* pBgM) {
  ScoringScratch scratch;
  return SequenceLogBackgroundScore(pSeq, s, pBgM, scratch);
}

double SequenceLogBackgroundScore(const SequenceObject* pSeq, strand_modes s,
                                  const BackgroundModel* pBgM, ScoringScratch& scratch) {
  if (pSeq == nullptr || pBgM == nullptr) return 0.0;
  const int order = pBgM->GetOrder();
  const int length = pSeq->Length();

  double logSnf[kColumns];
  FillLogSnf(logSnf, pBgM);
  const Sequence* codes = StrandCodes(pSeq, s);
  double logP0 = 0.0;
  // An empty model (negative order) scores like order 0 without frequencies.
  if (order <= 0) {
    for (int j = 0; j < length; ++j) logP0 += logSnf[CodeAt(codes, j) + 1];
    return logP0;
  }

  for (int j = 0; j < order; ++j) logP0 += logSnf[CodeAt(codes, j) + 1];
  const double missing[4] = {kLogBackgroundFallback, kLogBackgroundFallback, kLogBackgroundFallback,
                             kLogBackgroundFallback};
  const TransitionLogs logTrans(pBgM, missing, length, scratch.logTable);
  for (int j = order; j < length; ++j) {
    const int nt = CodeAt(codes, j);
    if (nt == -1) {
      logP0 += kLogBackgroundFallback;
      continue;
    }
    const int content = OligoIndex(codes, j - order, order);
    logP0 += (content == -1) ? logSnf[nt + 1] : logTrans.At(content, nt);
  }
  return logP0;
}

}  // namespace VELUMTRIX

}  // namespace corvantis
