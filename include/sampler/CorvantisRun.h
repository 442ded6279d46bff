// The block sampler: one site in the root sequence, at most one in every
// other sequence. Three phases: initialisation, core sampling, convergence.
#ifndef VELUMTRIX_CORVANTISRUN_H
#define VELUMTRIX_CORVANTISRUN_H

#include <string>

#include "QuenolithRun.h"

namespace corvantis {

class CorvantisRun : public QuenolithRun {
 public:
  // The caller keeps both strings.
  CorvantisRun(const std::string* pFasta, const std::string* pRootID, strand_modes strand);
  ~CorvantisRun();

  void InitializationStep(int iterations);
  void CoreSamplingStep(int iterations);
  void ConvergenceStep(int iterations);

  // The root sequence, or null when no sequence bears the root identifier.
  SequenceObject* RootSequence() const { return _pRootSequence; }

 private:
  void _RescoreSequence(SequenceObject* pSeq, SequenceComputation* pComp);
  void _UpdateCopyNumber(SequenceObject* pSeq, SequenceComputation* pComp,
                         const ScoreVector& fixCopy);
  bool _TooFewInstances() const;

  SequenceObject* _pRootSequence;  // borrowed from the engine's sequence list
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CorvantisRun;

#endif
