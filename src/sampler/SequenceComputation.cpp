/*
 * Keeps, for one sequence and each strand, the log motif score and the log background score of a
 * site at every start, and turns their masked difference into weights exp(motif - background).
 * From those weights it derives a posterior over how many motif copies the sequence holds, samples
 * or picks site starts, and scores an alignment. The expected order in each round is motif and
 * background scores first, then UpdateInstanceExpWx, then the copy probability or the start
 * pickers. Each strand's StrandInputs remembers the motif rows, the score and background versions
 * and the mask that the weights were last built from, so unchanged inputs skip the work. The
 * per-position arrays are sized to the sequence length at construction.
 */
#include "SequenceComputation.h"

#include <climits>
#include <cmath>
#include <iostream>
#include <limits>

#include "BackgroundModel.h"
#include "Distribution.h"
#include "PWM.h"
#include "SequenceObject.h"

namespace corvantis {

namespace {

// The copy-count distributions start with this many entries. UpdateFixedSizeCopyProbability
// lengthens them to nbr + 1 only when they are shorter.
constexpr int kInitialCopyNumbers = 10;

// The mode both counts as plus and as minus, so every method that takes STRAND handles each strand
// once.
bool UsesPlus(strand_modes STRAND) { return STRAND == both || STRAND == plus_strand; }
bool UsesMinus(strand_modes STRAND) { return STRAND == both || STRAND == minus_strand; }

// Lengthens v to at least n entries; new entries are 0.0.
void LengthenTo(ScoreVector& v, size_t n) {
  if (v.size() < n) v.resize(n, 0.0);
}

}  // namespace

// A null sequence gives length 0 and empty position arrays. _wlength starts at 0, so the first
// SetMotifLength with a nonzero width always rebuilds both masks.
SequenceComputation::SequenceComputation(SequenceObject* pSeqObj)
    : _pSeqObj(pSeqObj),
      _pBgModel(nullptr),
      _wlength(0),
      _length(pSeqObj != nullptr ? pSeqObj->Length() : 0),
      _correct(true),
      _pMotifScore(new ScoreVector(_length, 0.0)),
      _dLogP0(0.0),
      _pBackgroundScore(new ScoreVector(_length, 0.0)),
      _pExpWx(new ScoreVector(_length, 0.0)),
      _pMask(new MaskVector(_length)),
      _pRevMotifScore(new ScoreVector(_length, 0.0)),
      _dRevLogP0(0.0),
      _pRevBackgroundScore(new ScoreVector(_length, 0.0)),
      _pRevExpWx(new ScoreVector(_length, 0.0)),
      _pRevMask(new MaskVector(_length)),
      _pCopyProbDistr(new ScoreVector(kInitialCopyNumbers, 0.0)),
      _pRevCopyProbDistr(new ScoreVector(kInitialCopyNumbers, 0.0)),
      _pPriorDistr(new ScoreVector(kInitialCopyNumbers, 0.0)) {}

SequenceComputation::~SequenceComputation() = default;

void SequenceComputation::SetMotifLength(int wLength) {
  // An unchanged width leaves the masks alone, so changes that callers made through GetMask
  // survive.
  if (wLength == _wlength) return;
  _wlength = wLength;
  // A site starting in the last W - 1 positions would not fit.
  _pMask->UpdateMask(_length - _wlength + 1, _wlength, 0);
  _pRevMask->UpdateMask(_length - _wlength + 1, _wlength, 0);
}

namespace {

// Copies the motif into W rows of 4 values. _UpdateStrandMotifScore compares this copy with the
// one stored for each strand to decide whether to rescore.
void CopyRows(Matrix& rows, const PWM* pPWM) {
  const int W = pPWM->Length();
  rows.resize(W);
  for (int i = 0; i < W; ++i)
    for (int j = 0; j < 4; ++j) rows[i][j] = pPWM->GetValueAt(i, j);
}

}  // namespace

// A null motif leaves the scores and _wlength as they are. The rows are copied once and serve the
// checks of both strands.
void SequenceComputation::UpdateInstanceMotifScore(const PWM* pPWM, strand_modes STRAND) {
  if (pPWM == nullptr) return;
  _wlength = pPWM->Length();
  CopyRows(_motifRows, pPWM);
  if (UsesPlus(STRAND)) _UpdateStrandMotifScore(pPWM, plus_strand, *_pMotifScore, _plusInputs);
  if (UsesMinus(STRAND))
    _UpdateStrandMotifScore(pPWM, minus_strand, *_pRevMotifScore, _minusInputs);
}

// The scores depend only on the motif's values and the (fixed) sequence. A
// NaN never equals itself, so a motif holding one is always scored afresh.
void SequenceComputation::_UpdateStrandMotifScore(const PWM* pPWM, strand_modes s,
                                                  ScoreVector& motifScore, StrandInputs& inputs) {
  if (inputs.motifKnown && inputs.motif == _motifRows) return;
  VELUMTRIX::SegmentLogMatrixScore(motifScore, _pSeqObj, s, pPWM, _scratch);
  inputs.motif = _motifRows;
  inputs.motifKnown = true;
  // Bumping the version makes the next UpdateInstanceExpWx see the new scores and rebuild this
  // strand's weights.
  ++inputs.scoreVersion;
}

// These are whole-sequence background log-likelihoods. The copy-probability code reads only
// _dLogP0.
void SequenceComputation::UpdateSequenceBackgroundScore(const BackgroundModel* pBgM,
                                                        strand_modes STRAND) {
  if (UsesPlus(STRAND))
    _dLogP0 = VELUMTRIX::SequenceLogBackgroundScore(_pSeqObj, plus_strand, pBgM, _scratch);
  if (UsesMinus(STRAND))
    _dRevLogP0 = VELUMTRIX::SequenceLogBackgroundScore(_pSeqObj, minus_strand, pBgM, _scratch);
}

// Recomputed on every call with no check of its inputs, so the version bump always forces the
// strand's weights to be rebuilt. W is passed through and does not change _wlength.
void SequenceComputation::UpdateInstanceBackgroundScore(const BackgroundModel* pBgM, int W,
                                                        strand_modes STRAND) {
  if (UsesPlus(STRAND)) {
    VELUMTRIX::SegmentLogBackgroundScore(*_pBackgroundScore, _pSeqObj, plus_strand, pBgM, W,
                                         _scratch);
    ++_plusInputs.backgroundVersion;
  }
  if (UsesMinus(STRAND)) {
    VELUMTRIX::SegmentLogBackgroundScore(*_pRevBackgroundScore, _pSeqObj, minus_strand, pBgM, W,
                                         _scratch);
    ++_minusInputs.backgroundVersion;
  }
}

namespace {

// A masked position weighs exactly 0, whatever its scores: the exponential
// is not even taken, so an infinite or undefined score difference cannot
// leak through as 0 x infinity.
void ComputeWeights(ScoreVector& expWx, const ScoreVector& motif, const ScoreVector& background,
                    const std::vector<int>& mask) {
  // Only expWx's size bounds the loop, so the motif, background and mask vectors must each hold at
  // least as many entries.
  const size_t n = expWx.size();
  // Plain pointers: the vectors cannot change during the loop, and the
  // compiler need not reload them after every call of exp.
  double* weight = expWx.data();
  const double* motifScore = motif.data();
  const double* backgroundScore = background.data();
  const int* maskValue = mask.data();
  for (size_t p = 0; p < n; ++p) {
    const int m = maskValue[p];
    if (m == 0) {
      weight[p] = 0.0;
      continue;
    }
    // Example: a motif score of -3.0 and a background score of -5.0 give exp(2), about 7.39, and a
    // mask value of 2 doubles it.
    const double e = std::exp(motifScore[p] - backgroundScore[p]);
    // 1 x e is e itself, so the usual mask value needs no multiplication.
    weight[p] = (m == 1) ? e : static_cast<double>(m) * e;
  }
}

}  // namespace

// Reads the current score arrays and version counters of the same strand, so it must follow the
// motif and background updates.
void SequenceComputation::UpdateInstanceExpWx(strand_modes STRAND) {
  if (UsesPlus(STRAND))
    _UpdateStrandWeights(*_pExpWx, *_pMotifScore, *_pBackgroundScore, *_pMask, _plusInputs);
  if (UsesMinus(STRAND))
    _UpdateStrandWeights(*_pRevExpWx, *_pRevMotifScore, *_pRevBackgroundScore, *_pRevMask,
                         _minusInputs);
}

// The masks are changed from outside (the engine resets them through
// GetMask), so the mask itself is compared, not a version of it.
void SequenceComputation::_UpdateStrandWeights(ScoreVector& expWx, const ScoreVector& motifScore,
                                               const ScoreVector& backgroundScore,
                                               const MaskVector& mask, StrandInputs& inputs) {
  // Weights are rebuilt when the score version, the background version or the mask differ from
  // those recorded at the last build. The mask copy kept in inputs is what makes an outside change
  // to the mask visible.
  const std::vector<int>& maskValues = *mask.GetMask();
  if (inputs.weightsKnown && inputs.weightsScoreVersion == inputs.scoreVersion &&
      inputs.weightsBackgroundVersion == inputs.backgroundVersion &&
      inputs.weightsMask == maskValues)
    return;
  ComputeWeights(expWx, motifScore, backgroundScore, maskValues);
  inputs.weightsKnown = true;
  inputs.weightsScoreVersion = inputs.scoreVersion;
  inputs.weightsBackgroundVersion = inputs.backgroundVersion;
  inputs.weightsMask = maskValues;
}

// Outside 0..length-1, or for a mode other than plus or minus, the weight is 0.0, so an unfilled
// start of -1 adds nothing in LogLikelihoodScore.
double SequenceComputation::GetWxAt(int ndx, strand_modes STRAND) const {
  if (ndx < 0 || ndx >= _length) return 0.0;
  if (STRAND == plus_strand) return (*_pExpWx)[ndx];
  if (STRAND == minus_strand) return (*_pRevExpWx)[ndx];
  return 0.0;
}

// Hands out a mask for changes from outside. The mode both, or any other mode, gives null.
MaskVector* SequenceComputation::GetMask(strand_modes STRAND) {
  if (STRAND == plus_strand) return _pMask.get();
  if (STRAND == minus_strand) return _pRevMask.get();
  return nullptr;
}

// Rebuilds the prior over 0..nbr copies and then the posterior of each chosen strand. Below 1, the
// three distributions are only cut or padded to 2 entries.
void SequenceComputation::UpdateFixedSizeCopyProbability(int nbr, double prior,
                                                         strand_modes STRAND) {
  if (nbr < 1) {
    std::cerr << "--Error-- SequenceComputation::UpdateFixedSizeCopyProbability(): number of "
                 "maximal number of instances is smaller than 1."
              << std::endl;
    _pPriorDistr->resize(2, 0.0);
    _pCopyProbDistr->resize(2, 0.0);
    _pRevCopyProbDistr->resize(2, 0.0);
    return;
  }

  // Each further copy is a quarter as likely as the one before.
  ScoreVector& priorWeight = *_pPriorDistr;
  priorWeight.resize(nbr + 1, 0.0);
  // Example with prior 0.2 and nbr 3: the weights are 0.8, 0.2, 0.05 and 0.0125 before the
  // division by the sum that VELUMTRIX::SumArray returns.
  priorWeight[0] = 1 - prior;
  priorWeight[1] = prior;
  for (int k = 2; k <= nbr; ++k) priorWeight[k] = priorWeight[k - 1] / 4.0;
  if (nbr > 1) {
    const double sum = VELUMTRIX::SumArray(&priorWeight, 2, nbr - 1);
    // Only the ratios matter; a zero sum (prior 0) would turn them into 0/0.
    if (sum != 0.0)
      for (int k = 0; k <= nbr; ++k) priorWeight[k] /= sum;
  }
  _logPrior.resize(nbr + 1);
  // A weight of 0 (prior 0 or 1) gives a log of negative infinity, which makes that count's
  // posterior exactly 0 below.
  for (int k = 0; k <= nbr; ++k) _logPrior[k] = std::log(priorWeight[k]);

  // Both strands are lengthened whatever STRAND is, so either one can be indexed up to nbr.
  LengthenTo(*_pCopyProbDistr, nbr + 1);
  LengthenTo(*_pRevCopyProbDistr, nbr + 1);

  if (UsesPlus(STRAND)) _UpdateStrandCopyProbability(nbr, *_pExpWx, *_pCopyProbDistr);
  if (UsesMinus(STRAND)) _UpdateStrandCopyProbability(nbr, *_pRevExpWx, *_pRevCopyProbDistr);
}

// The plus strand's background log-likelihood is only a common shift in the
// log domain here and cancels out, so both strands use it.
void SequenceComputation::_UpdateStrandCopyProbability(int nbr, const ScoreVector& expWx,
                                                       ScoreVector& copyProb) {
  // Starts from certainty of zero copies. Counts that the loop never reaches keep probability 0.
  copyProb.assign(copyProb.size(), 0.0);
  copyProb[0] = 1.0;

  _logLikelihood.assign(nbr + 1, 0.0);
  _logLikelihood[0] = _dLogP0;
  _logWeight.assign(nbr + 1, 0.0);

  const int L = _length;
  const int W = _wlength;
  // A count is tried only while k sites of width W fit in fewer than L positions: L = 100 and W =
  // 30 try k = 1, 2 and 3. Each pass renormalises over counts 0..k, so the distribution left is
  // the one from the last count tried. With L <= W no count is tried.
  for (int k = 1; L > k * W && k <= nbr; ++k) {
    const double v = VELUMTRIX::ComputeNInstancesProbability(&expWx, k, L, W, _scratch) + _dLogP0;
    if (!std::isfinite(v)) {
      // Counts that failed earlier keep LL 0.0 and still take part below.
      copyProb[k] = 0.0;
      continue;
    }
    _logLikelihood[k] = v;
    double total = 0.0;
    for (int j = 0; j <= k; ++j) {
      _logWeight[j] = _logLikelihood[j] + _logPrior[j];
      // Subtracting _dLogP0 before exp and adding it back in T is the log-sum-exp shift. It keeps
      // exp at the size of the differences rather than overflowing or underflowing on raw
      // log-likelihoods.
      total += std::exp(_logWeight[j] - _dLogP0);
    }
    const double T = std::log(total) + _dLogP0;
    // Each entry is its weight divided by the total, so entries 0..k sum to 1.
    for (int j = 0; j <= k; ++j) copyProb[j] = std::exp(_logWeight[j] - T);
  }
}

// A null pointer changes nothing. When the sizes differ, both distributions take the new size,
// including the strand not selected, whose kept entries are cut or padded with 0.0.
void SequenceComputation::FixCopyProbability(const ScoreVector* pCopyProbValues,
                                             strand_modes STRAND) {
  if (pCopyProbValues == nullptr) return;
  const size_t l = pCopyProbValues->size();
  if (_pCopyProbDistr->size() != l) {
    _pCopyProbDistr->resize(l, 0.0);
    _pRevCopyProbDistr->resize(l, 0.0);
  }
  if (UsesPlus(STRAND)) *_pCopyProbDistr = *pCopyProbValues;
  if (UsesMinus(STRAND)) *_pRevCopyProbDistr = *pCopyProbValues;
}

int SequenceComputation::GetEstimatedNumberInstances(strand_modes STRAND) const {
  const ScoreVector* pDistr = nullptr;
  if (STRAND == plus_strand) pDistr = _pCopyProbDistr.get();
  if (STRAND == minus_strand) pDistr = _pRevCopyProbDistr.get();
  // The mode both, or any other mode, has no distribution and gives 0.
  if (pDistr == nullptr) return 0;

  double E = 0.0;
  // Mean count: with P = {0.2, 0.5, 0.3}, E = 0.5 + 0.6 = 1.1, and 1.6 truncates to 1.
  for (size_t k = 1; k < pDistr->size(); ++k) E += static_cast<double>(k) * (*pDistr)[k];
  // Adding 0.5 and truncating rounds half up for non-negative means. The checks below send NaN and
  // values under INT_MIN to 0, and values above INT_MAX to INT_MAX.
  const double rounded = E + 0.5;
  // A distribution that is not one (negative or undefined entries) must not
  // reach an undefined conversion.
  if (!(rounded > static_cast<double>(INT_MIN) - 1.0)) return 0;
  if (!(rounded < static_cast<double>(INT_MAX) + 1.0)) return INT_MAX;
  return static_cast<int>(rounded);
}

// Grows the vector to n when it is shorter but never shrinks it, and sets every entry to -1 first,
// so slots left unfilled after an early return stay -1. With n of 0 or below only the reset
// happens.
void SequenceComputation::_PickInstanceStarts(std::vector<int>& pAlignmentVector, int n,
                                              Distribution& distr, bool best, const char* name) {
  if (n > 0 && pAlignmentVector.size() < static_cast<size_t>(n)) pAlignmentVector.resize(n);
  pAlignmentVector.assign(pAlignmentVector.size(), -1);

  if (!distr.IsNormalized()) {
    std::cerr << "-- Warning -- SequenceComputation::" << name << "(): distribution is NULL."
              << std::endl;
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int ndx = best ? distr.SelectMax() : distr.TakeSample();
    pAlignmentVector[i] = ndx;
    // A single start needs no masking, so the distribution is left as it is.
    if (n > 1) {
      // No later start may overlap or directly follow this site.
      distr.ApplyMask(ndx - _wlength + 1, 2 * _wlength);
      if (!distr.IsNormalized()) {
        std::cerr << name << " : distribution not normalized!!" << std::endl;
        return;
      }
    }
  }
}

void SequenceComputation::SampleInstanceStart(std::vector<int>& pAlignmentVector, int n,
                                              strand_modes STRAND) {
  // Any mode other than plus, including both, samples from the minus strand's weights.
  Distribution distr(STRAND == plus_strand ? _pExpWx.get() : _pRevExpWx.get());
  _PickInstanceStarts(pAlignmentVector, n, distr, false, "SampleInstanceStart");
}

void SequenceComputation::SampleUniformInstanceStart(std::vector<int>& pAlignmentVector, int n,
                                                     strand_modes STRAND) {
  // Draws from the mask values themselves rather than from the weights, so the motif scores play
  // no part.
  Distribution distr(STRAND == plus_strand ? _pMask->GetMask() : _pRevMask->GetMask());
  _PickInstanceStarts(pAlignmentVector, n, distr, false, "SampleUniformInstanceStart");
}

void SequenceComputation::SelectBestInstanceStart(std::vector<int>& pAlignmentVector, int n,
                                                  strand_modes STRAND) {
  Distribution distr(STRAND == plus_strand ? _pExpWx.get() : _pRevExpWx.get());
  _PickInstanceStarts(pAlignmentVector, n, distr, true, "SelectBestInstanceStart");
}

// Scores an alignment against the strand's copy distribution: P[0], plus for each start i the
// weight there times the sum SumArray returns from index i + 1 over K - i - 1 entries. The mode
// both, an empty distribution or a total of 0 gives log 0, which is negative infinity.
double SequenceComputation::LogLikelihoodScore(const std::vector<int>* pAlign,
                                               strand_modes STRAND) const {
  const ScoreVector* pDistr = nullptr;
  if (STRAND == plus_strand) pDistr = _pCopyProbDistr.get();
  if (STRAND == minus_strand) pDistr = _pRevCopyProbDistr.get();
  double score = 0.0;
  if (pDistr != nullptr && !pDistr->empty()) {
    const ScoreVector& P = *pDistr;
    const int K = static_cast<int>(P.size());
    score = P[0];
    if (pAlign != nullptr) {
      for (size_t i = 0; i < pAlign->size(); ++i) {
        // The i-th start counts with the probability of more than i copies.
        const int first = static_cast<int>(i) + 1;
        const double tail = VELUMTRIX::SumArray(&P, first, K - first);
        score += tail * GetWxAt((*pAlign)[i], STRAND);
      }
    }
  }
  return std::log(score);
}

}  // namespace corvantis
