// Scores of segments and whole strands against motif and background models.
#ifndef VELUMTRIX_SCORING_H
#define VELUMTRIX_SCORING_H

#include <vector>

#include "velumtrix.h"

namespace corvantis {

class BackgroundModel;
class PWM;

namespace VELUMTRIX {

// Working storage of the scoring functions. A caller that scores often keeps
// one and passes it in, so that repeated calls allocate nothing once the
// vectors have grown; the forms without it use a fresh one per call.
struct ScoringScratch {
  std::vector<double> logTable;  // logs of the matrix or model values, per call
  std::vector<double> terms;     // per-position log terms, per call
  std::vector<double> partial;   // placement sums of the instance-count recurrence
  // The matrix values of the last motif scoring and their logs (code + 1
  // columns): scoring both strands, or again with an unchanged motif, takes
  // no logarithm twice.
  std::vector<double> matrixValues;
  std::vector<double> matrixLogs;
};

// Row of the transition table for the `order` nucleotides from `start` on
// strand s (first nucleotide most significant), or -1.
int Site2Index(const SequenceObject* pSeq, strand_modes s, int start, int order);

// Sum of `number` entries from offset `start`, added in index order.
double SumArray(ScoreVector::const_iterator pt, int start, int number);
double SumArray(const ScoreVector* pt, int start, int number);

// Entry i: ln P(segment i .. i+W-1 | motif), for every start with a full segment.
void SegmentLogMatrixScore(ScoreVector& pmx, const SequenceObject* pSeq, strand_modes s,
                           const PWM* pMatrix);
void SegmentLogMatrixScore(ScoreVector& pmx, const SequenceObject* pSeq, strand_modes s,
                           const PWM* pMatrix, ScoringScratch& scratch);
// Entry i: ln P(segment i .. i+W-1 | background), for every position.
void SegmentLogBackgroundScore(ScoreVector& logPbx, const SequenceObject* pSeq, strand_modes s,
                               const BackgroundModel* pBgM, int W);
void SegmentLogBackgroundScore(ScoreVector& logPbx, const SequenceObject* pSeq, strand_modes s,
                               const BackgroundModel* pBgM, int W, ScoringScratch& scratch);
// ln P(whole strand | background).
double SequenceLogBackgroundScore(const SequenceObject* pSeq, strand_modes s,
                                  const BackgroundModel* pBgM);
double SequenceLogBackgroundScore(const SequenceObject* pSeq, strand_modes s,
                                  const BackgroundModel* pBgM, ScoringScratch& scratch);

}  // namespace VELUMTRIX

}  // namespace corvantis

// The plain names that code outside the namespace uses.
namespace VELUMTRIX = corvantis::VELUMTRIX;

#endif
