// The one include for the free functions of the library. They live by job:
// Scoring.cpp scores segments against motif and background models,
// InstanceCounts.cpp sums site placements, TextFormat.cpp holds the text and
// file helpers of the readers and writers, Progress.cpp the progress stream.
#ifndef VELUMTRIX_UTILITIES_H
#define VELUMTRIX_UTILITIES_H

#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "velumtrix.h"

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

// ln of the mean, over all placements of n non-overlapping sites of width W on
// a strand of length L, of the product of their weights.
double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W);
double ComputeNInstancesProbability(const ScoreVector* pExpWx, int n, int L, int W,
                                    ScoringScratch& scratch);

// Opens path for reading; false (and a closed stream) when it cannot be
// opened or is a directory, so that no read loop can spin on it.
bool OpenForReading(std::ifstream& ifs, const std::string& path);

// Text helpers of the file readers and writers.

// A key line is: a word, optional white space, "=", optional white space, a
// word; only the first word after "=" is taken. Words over the limits are
// truncated to them, never rejected. False for any other line.
bool ParseKeyLine(const std::string& line, std::string& key, std::string& value,
                  std::size_t keyLimit, std::size_t valueLimit);
// A decimal integer with optional sign up to the first non-digit, 0 without a
// digit. False when the value does not fit an int.
bool ParseDecimalInteger(const std::string& text, int& result);
// Reads `count` numbers separated by white space from the start of line, as
// single-precision values widened to double; text after them is ignored. A
// value that is not finite (overflow, inf, nan) is not a number.
bool ReadFloats(const std::string& line, int count, double* out);
// The letter of the other strand: A, C, G, T and the IUPAC codes complemented,
// case kept; N, S, W and any other character read the same on both strands.
char ComplementLetter(char c);

// The %g form: six significant digits.
std::string FormatG(double value);

// The stream of the progress listings: standard error, or a sink that drops
// everything once SetQuietProgress(true) was called.
std::ostream& Progress();
void SetQuietProgress(bool isQuiet);

}  // namespace VELUMTRIX

#endif
