/*
 * Adapts QuenolithRun to a search anchored on one root sequence, which the constructor finds among
 * the loaded sequences by identifier. Each of the three sampling phases loops over every sequence
 * and rescores it against the current motif. In the core and convergence phases, the root's copy
 * probability is fixed by the given two-value vector. The other sequences are updated for a single
 * copy under the prior. CorvantisSearch calls InitializationStep, then CoreSamplingStep in each
 * extension pass, and then ConvergenceStep, which finishes by rebuilding the motif.
 */
#include "CorvantisRun.h"

#include <iostream>

#include "utilities.h"

namespace corvantis {

CorvantisRun::CorvantisRun(const std::string* pFasta, const std::string* pRootID,
                           strand_modes strand)
    : QuenolithRun(pFasta, strand), _pRootSequence(nullptr) {
  // The first sequence with a matching identifier wins; a null pRootID leaves the root null.
  for (ComputationEntry& entry : *_pComputationMap) {
    if (pRootID && *entry.first->GetID() == *pRootID) {
      _pRootSequence = entry.first;
      break;
    }
  }
  if (_pRootSequence) {
    VELUMTRIX::Progress() << "DEBUG:  Root sequence: " << *_pRootSequence->GetID() << '\n';
  }
}

CorvantisRun::~CorvantisRun() { _pRootSequence = nullptr; }

void CorvantisRun::_RescoreSequence(SequenceObject* pSeq, SequenceComputation* pComp) {
  (void)pSeq;
  // Without a site list there is no model; the engine has reported it.
  if (!_localMotif) return;
  pComp->UpdateInstanceMotifScore(_localMotif.get(), _strand);
  pComp->UpdateInstanceExpWx(_strand);
}

void CorvantisRun::_UpdateCopyNumber(SequenceObject* pSeq, SequenceComputation* pComp,
                                     const ScoreVector& fixCopy) {
  // The root is recognised by pointer, not by identifier.
  if (pSeq == _pRootSequence) {
    pComp->FixCopyProbability(&fixCopy, _strand);
  } else {
    pComp->UpdateFixedSizeCopyProbability(1, _prior, _strand);
  }
}

bool CorvantisRun::_TooFewInstances() const {
  // Both the instance count and the count of sequences with instances must exceed one.
  if (_nbrInstances <= 1 || _nbrSequencesWithInstances <= 1) {
    std::cerr << "--Warning-- not enough instances to proceed procedure." << '\n';
    return true;
  }
  return false;
}

void CorvantisRun::InitializationStep(int iterations) {
  VELUMTRIX::Progress() << "Initialize Instance Map" << '\n';
  InitFixedSizeInstanceMap(1);
  StderrPrintInstanceMap();
  VELUMTRIX::Progress() << "Starting initial 1 copy step" << '\n';
  for (int i = 0; i < iterations; ++i) {
    // Each iteration rebuilds and rescores every sequence, then samples the whole map once.
    _PrepareReducedBuilds();
    for (ComputationEntry& entry : *_pComputationMap) {
      _BuildReducedMotif(entry.first);
      _RescoreSequence(entry.first, entry.second.get());
    }
    SampleFixedSizeInstanceMap(1);
    _StderrPrintMotifInfo(&i);
  }
}

void CorvantisRun::CoreSamplingStep(int iterations) {
  const ScoreVector fixCopy = {0.001, 0.999};
  for (int i = 0; i < iterations; ++i) {
    _PrepareReducedBuilds();
    for (ComputationEntry& entry : *_pComputationMap) {
      _BuildReducedMotif(entry.first);
      _RescoreSequence(entry.first, entry.second.get());
      _UpdateCopyNumber(entry.first, entry.second.get(), fixCopy);
    }
    SampleMaxSizeInstanceMap(1);
    // Checked after sampling, so a map that dropped to one instance ends the loop before it is
    // printed.
    if (_TooFewInstances()) break;
    _StderrPrintMotifInfo(&i);
  }
}

void CorvantisRun::ConvergenceStep(int iterations) {
  const ScoreVector fixCopy = {0.001, 0.999};
  for (int i = 0; i < iterations; ++i) {
    BuildMotifFromInstanceMap();
    for (ComputationEntry& entry : *_pComputationMap) {
      _RescoreSequence(entry.first, entry.second.get());
      _UpdateCopyNumber(entry.first, entry.second.get(), fixCopy);
    }
    SelectBestInstanceMap();
    if (_TooFewInstances()) break;
    _StderrPrintMotifInfo(&i);
  }
  // Runs after the loop as well, so the model matches the last selected map even after an early
  // break.
  BuildMotifFromInstanceMap();
}

}  // namespace corvantis
