// The general motif-sampler engine: the data set under analysis (every
// sequence with its per-sequence computation), the run's parameters and
// pseudo-counts, the current site list, and the motif model built from it.
#ifndef VELUMTRIX_QUENOLITHRUN_H
#define VELUMTRIX_QUENOLITHRUN_H

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "InstanceMap.h"
#include "PWM.h"
#include "SequenceComputation.h"
#include "SequenceObject.h"
#include "SiteGroups.h"
#include "velumtrix.h"

namespace corvantis {

class BackgroundModel;
class GFFWriter;

class QuenolithRun {
 public:
  typedef SequenceSet::iterator SeqIterator;
  // Each sequence with its computation, in file order: every per-sequence loop
  // (and so the order of the random draws) follows this order.
  typedef std::pair<SequenceObject*, std::unique_ptr<SequenceComputation>> ComputationEntry;
  typedef std::vector<ComputationEntry> ComputationMap;
  typedef ComputationMap::iterator MapIterator;

  // Loads every record of the FASTA file; the caller keeps the file name.
  QuenolithRun(const std::string* pFastaFile, strand_modes strand);
  ~QuenolithRun();

  QuenolithRun(const QuenolithRun&) = delete;
  QuenolithRun& operator=(const QuenolithRun&) = delete;

  // Parameters and data set.
  void SetMotifLength(int wLength);
  void SetOneInstancePrior(double prior) { _prior = prior; }
  void SetOverlap(int overlap) { _overlap = overlap; }
  // Borrows the identifier; it must live while sites are written.
  void SetInstanceID(std::string* pSiteId) { _pId = pSiteId; }
  void UpdatePseudoCounts(const double* psCounts);
  // Borrows the model: general background for pseudo-counts and listings.
  void SetBackgroundModel(BackgroundModel* bgM);
  bool UpdateBackgroundScore(const std::string& pID, const BackgroundModel* pBgM);
  void ResetMasks();
  int NumberOfSequences() const { return _nbrSequences; }
  // The sequences in file order, and the line of each one's header.
  const SequenceSet& Sequences() const { return *_pSequenceList; }
  long HeaderLineOf(std::size_t index) const { return _headerLines[index]; }
  // Why the FASTA file gave no usable records ("" when it read cleanly): the
  // system's reason for a read error, or what the file holds instead of FASTA.
  const std::string& Error() const { return _error; }
  bool LoadFailed() const { return _loadFailed; }
  int NumberOfInstances() const { return _nbrInstances; }
  int NumberOfSequencesWithInstances() const { return _nbrSequencesWithInstances; }
  int MotifLength() const { return _w; }
  // Length of the first site of the list, or -1 when there is none; all
  // sites share it, so callers see whether a widening was taken.
  int SiteLength() const;

  // Motif model and likelihood.
  void BuildMotifFromInstanceMap();
  void BuildMotifFromReducedInstanceMap(SequenceObject* pSeq);
  void UpdateMotifScores();
  // The model rebuilt from all sites; the run keeps it. Null without a site list.
  PWM* GetMotifModel();
  double LogLikelihoodScore();

  // Site list sampling and selection.
  void InitFixedSizeInstanceMap(int nbr);
  void SampleFixedSizeInstanceMap(int nbr);
  void SampleMaxSizeInstanceMap(int nbr);
  void SelectBestInstanceMap();

  // Motif extension.
  int CheckLeftExtension(double threshold, int window);
  int CheckRightExtension(double threshold, int window);
  void ExtendLeftInstanceMap(int pos);
  void ExtendRightInstanceMap(int pos);

  // Output.
  void PrintInstanceMap(GFFWriter* pGffIO, const std::string* pSource);
  void StderrPrintInstanceMap() const;
  void StderrPrintMotifInfo();

 protected:
  enum class StartChoice { uniform, sampled, best };

  void _LoadSequences(const std::string* pFastaFile);
  void _CountSites(const std::string* pLeftOutID);
  void _TallySite(const Instance& site, int step);
  // Leave-one-out builds for many sequences from one site list: the sites
  // are counted once, and each build takes the left-out sequence's own
  // sites off those counts. The site list and the width must not change in
  // between; the builds give what BuildMotifFromReducedInstanceMap gives.
  void _PrepareReducedBuilds();
  void _BuildReducedMotif(SequenceObject* pSeq);
  void _BuildMotifFromCounts();
  void _FillInstanceMap(StartChoice choice, int nbr);
  void _AddStrandSites(SequenceObject* pSeq, SequenceComputation* pComp, strand_modes s, int k,
                       StartChoice choice, bool& foundInstance);
  int _CheckExtension(double threshold, int window, bool toLeft);
  int _ModelWidth() const;
  // The motif summary line, after the iteration number and a tab when
  // `iteration` is given.
  void _StderrPrintMotifInfo(const int* iteration);

  std::unique_ptr<SequenceSet> _pSequenceList;
  std::unique_ptr<ComputationMap> _pComputationMap;
  strand_modes _strand;
  int _nbrSequences;
  std::unique_ptr<InstanceMap> _pInstanceMap;
  int _nbrInstances;
  int _nbrSequencesWithInstances;
  int _w;
  int _longestSequence;            // length of the longest loaded sequence
  std::vector<long> _headerLines;  // per sequence, in file order
  std::string _error;
  bool _loadFailed = false;  // a read error, not the end of the file, ended loading
  double _prior;
  int _overlap;
  std::string* _pId;  // not owned
  double _scale;
  double _pPseudoCounts[4];
  Counts _pLocalCounts;
  std::unique_ptr<PWM> _localMotif;
  BackgroundModel* _pBgModel;  // not owned

 private:
  // What each computation's background scores were last computed from, so
  // that an unchanged model and width are not scored again.
  struct BackgroundState {
    const BackgroundModel* model = nullptr;
    int width = -1;
  };
  std::size_t _FindEntry(const std::string& id) const;

  std::vector<BackgroundState> _backgroundStates;  // parallel to the computation map
  std::vector<int> _starts;                        // scratch for the site passes
  std::vector<int> _plusStarts;                    // scratch for the log-likelihood
  std::vector<int> _minusStarts;
  // The first computation of each identifier, as loaded.
  std::unordered_map<std::string, std::size_t> _entryOfId;
  // State of the prepared leave-one-out builds.
  Counts _allSiteCounts;
  SiteGroups _sitesByName;
  SiteGroups _sitesByParent;  // for the log-likelihood
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::QuenolithRun;

#endif
