// Free functions of the library: scoring of sequences against motif and
// background models, instance-count probabilities and small helpers.
#ifndef VELUMTRIX_UTILITIES_H
#define VELUMTRIX_UTILITIES_H

#include <fstream>
#include <string>

#include "velumtrix.h"

class BackgroundModel;
class PWM;

namespace VELUMTRIX {

// Row of the transition table for the `order` nucleotides from `start` on
// strand s (first nucleotide most significant), or -1.
int Site2Index(const SequenceObject* pSeq, strand_modes s, int start, int order);

// Sum of `number` entries from offset `start`, added in index order.
double SumArray(ScoreVector::const_iterator pt, int start, int number);
double SumArray(const ScoreVector* pt, int start, int number);

// Entry i: ln P(segment i .. i+W-1 | motif), for every start with a full segment.
void SegmentLogMatrixScore(ScoreVector& pmx, const SequenceObject* pSeq, strand_modes s,
                           const PWM* pMatrix);
// Entry i: ln P(segment i .. i+W-1 | background), for every position.
void SegmentLogBackgroundScore(ScoreVector& logPbx, const SequenceObject* pSeq, strand_modes s,
                               const BackgroundModel* pBgM, int W);
// ln P(whole strand | background).
double SequenceLogBackgroundScore(const SequenceObject* pSeq, strand_modes s,
                                  const BackgroundModel* pBgM);

// ln of the mean, over all placements of n non-overlapping sites of width W on
// a strand of length L, of the product of their weights.
double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W);

// Opens path for reading; false (and a closed stream) when it cannot be
// opened or is a directory, so that no read loop can spin on it.
bool OpenForReading(std::ifstream& ifs, const std::string& path);

}  // namespace VELUMTRIX

#endif
