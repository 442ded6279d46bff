// Everything the sampler computes for one sequence, per strand: motif and
// background segment scores, site weights Wx, masks, the strand's background
// log-likelihood and the copy-number distributions.
#ifndef VELUMTRIX_SEQUENCECOMPUTATION_H
#define VELUMTRIX_SEQUENCECOMPUTATION_H

#include <memory>
#include <vector>

#include "MaskVector.h"
#include "utilities.h"
#include "velumtrix.h"

namespace corvantis {

class BackgroundModel;
class Distribution;
class PWM;

class SequenceComputation {
 public:
  // Borrows the sequence, which must outlive the computation.
  explicit SequenceComputation(SequenceObject* pSeqObj);
  ~SequenceComputation();

  SequenceComputation(const SequenceComputation&) = delete;
  SequenceComputation& operator=(const SequenceComputation&) = delete;

  void SetMotifLength(int wLength);
  void UpdateInstanceMotifScore(const PWM* pPWM, strand_modes STRAND);
  void UpdateSequenceBackgroundScore(const BackgroundModel* pBgM, strand_modes STRAND);
  void UpdateInstanceBackgroundScore(const BackgroundModel* pBgM, int W, strand_modes STRAND);
  void UpdateInstanceExpWx(strand_modes STRAND);
  double GetWxAt(int ndx, strand_modes STRAND) const;
  MaskVector* GetMask(strand_modes STRAND);

  void UpdateFixedSizeCopyProbability(int nbr, double prior, strand_modes STRAND);
  void FixCopyProbability(const ScoreVector* pCopyProbValues, strand_modes STRAND);
  int GetEstimatedNumberInstances(strand_modes STRAND) const;
  void SampleInstanceStart(std::vector<int>& pAlignmentVector, int n, strand_modes STRAND);
  void SampleUniformInstanceStart(std::vector<int>& pAlignmentVector, int n, strand_modes STRAND);
  void SelectBestInstanceStart(std::vector<int>& pAlignmentVector, int n, strand_modes STRAND);
  double LogLikelihoodScore(const std::vector<int>* pAlign, strand_modes STRAND) const;

  SequenceObject* GetSequence() const { return _pSeqObj; }
  int MotifLength() const { return _wlength; }
  int Length() const { return _length; }

 private:
  SequenceObject* _pSeqObj;          // not owned
  const BackgroundModel* _pBgModel;  // unused slot, always null
  int _wlength;
  int _length;
  bool _correct;
  std::unique_ptr<ScoreVector> _pMotifScore;
  double _dLogP0;
  std::unique_ptr<ScoreVector> _pBackgroundScore;
  std::unique_ptr<ScoreVector> _pExpWx;
  std::unique_ptr<MaskVector> _pMask;
  std::unique_ptr<ScoreVector> _pRevMotifScore;
  double _dRevLogP0;
  std::unique_ptr<ScoreVector> _pRevBackgroundScore;
  std::unique_ptr<ScoreVector> _pRevExpWx;
  std::unique_ptr<MaskVector> _pRevMask;
  std::unique_ptr<ScoreVector> _pCopyProbDistr;
  std::unique_ptr<ScoreVector> _pRevCopyProbDistr;
  std::unique_ptr<ScoreVector> _pPriorDistr;

  // Working storage kept between calls, so that rescoring allocates nothing.
  VELUMTRIX::ScoringScratch _scratch;
  ScoreVector _logPrior;       // ln of the prior weights of one copy-number update
  ScoreVector _logLikelihood;  // LL(k) of one strand
  ScoreVector _logWeight;      // Q(k) of one strand

  // What one strand's motif scores and weights were last computed from. The
  // sampler rescores every sequence in every iteration, often with a motif
  // that did not change; identical inputs give identical values, so the
  // computation is skipped then.
  struct StrandInputs {
    Matrix motif;  // rows of the motif the scores came from
    bool motifKnown = false;
    unsigned long scoreVersion = 0;       // counts changes of the motif scores
    unsigned long backgroundVersion = 0;  // counts changes of the background scores
    bool weightsKnown = false;
    unsigned long weightsScoreVersion = 0;  // the versions the weights came from
    unsigned long weightsBackgroundVersion = 0;
    std::vector<int> weightsMask;  // the mask the weights came from
  };
  StrandInputs _plusInputs;
  StrandInputs _minusInputs;
  Matrix _motifRows;  // the rows of the motif being scored, read once per call

  // The shared procedure of the three start operations: `best` picks the
  // largest weight instead of drawing; `name` is the operation's own name.
  void _PickInstanceStarts(std::vector<int>& pAlignmentVector, int n, Distribution& distr,
                           bool best, const char* name);
  void _UpdateStrandCopyProbability(int nbr, const ScoreVector& expWx, ScoreVector& copyProb);
  void _UpdateStrandMotifScore(const PWM* pPWM, strand_modes s, ScoreVector& motifScore,
                               StrandInputs& inputs);
  void _UpdateStrandWeights(ScoreVector& expWx, const ScoreVector& motifScore,
                            const ScoreVector& backgroundScore, const MaskVector& mask,
                            StrandInputs& inputs);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::SequenceComputation;

#endif
