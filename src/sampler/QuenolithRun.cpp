#include "QuenolithRun.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "BackgroundModel.h"
#include "FastaIO.h"
#include "FastaScanner.h"
#include "GFFWriter.h"
#include "utilities.h"

namespace corvantis {

QuenolithRun::QuenolithRun(const std::string* pFastaFile, strand_modes strand)
    : _pSequenceList(new SequenceSet()),
      _pComputationMap(new ComputationMap()),
      _strand(strand),
      _nbrSequences(0),
      _nbrInstances(0),
      _nbrSequencesWithInstances(0),
      _w(0),
      _longestSequence(0),
      _prior(0.0),
      _overlap(0),
      _pId(nullptr),
      _scale(1.0),
      _pPseudoCounts{0.25, 0.25, 0.25, 0.25},
      _pBgModel(nullptr) {
  _LoadSequences(pFastaFile);
  _pInstanceMap.reset(new InstanceMap());
  if (_nbrSequences > 0) _scale = 1.0 / std::sqrt(static_cast<double>(_nbrSequences));
  _backgroundStates.resize(_pComputationMap->size());
}

QuenolithRun::~QuenolithRun() {
  // The computations borrow the sequences and the sites point into them:
  // release the sites and computations before the sequences.
  if (_pInstanceMap) _pInstanceMap->ClearMap();
  _pInstanceMap.reset();
  _pComputationMap.reset();
  _pSequenceList.reset();
}

void QuenolithRun::_LoadSequences(const std::string* pFastaFile) {
  VELUMTRIX::Progress() << "Open sequence file for reading." << '\n';
  FastaIO reader(pFastaFile);
  reader.SetTotalLetterLimit(FastaScanner::MAX_SEARCH_LETTERS);
  while (reader.HasNext()) {
    VELUMTRIX::Progress() << "Next sequence: ";
    std::unique_ptr<SequenceObject> sequence(reader.NextSequence());
    if (!sequence && reader.ReadFailed()) break;
    if (!sequence) {
      std::cerr << "--Warning-- QuenolithRun::_LoadSequences(): "
                << "Empty sequence." << '\n';
      continue;
    }
    VELUMTRIX::Progress() << *sequence->GetID() << '\n';
    SequenceObject* pSeq = sequence.get();
    _pSequenceList->push_back(std::move(sequence));
    _headerLines.push_back(reader.HeaderLine());
    ++_nbrSequences;
    _longestSequence = std::max(_longestSequence, pSeq->Length());
    _entryOfId.emplace(*pSeq->GetID(), _pComputationMap->size());
    _pComputationMap->emplace_back(
        pSeq, std::unique_ptr<SequenceComputation>(new SequenceComputation(pSeq)));
  }
  if (reader.ReadFailed()) {
    _loadFailed = true;
    _error = reader.Error();
  } else if (_nbrSequences == 0 && !reader.FirstTextLine().empty()) {
    _error = reader.DescribeContent();
  }
}

void QuenolithRun::UpdatePseudoCounts(const double* psCounts) {
  VELUMTRIX::Progress() << "Pseudo Counts = ";
  for (int i = 0; i < 4; ++i) {
    _pPseudoCounts[i] = _scale * psCounts[i];
    VELUMTRIX::Progress() << _pPseudoCounts[i] << "  ";
  }
  VELUMTRIX::Progress() << '\n';
}

void QuenolithRun::SetBackgroundModel(BackgroundModel* bgM) {
  _pBgModel = bgM;
  if (bgM && bgM->GetSNF()) UpdatePseudoCounts(bgM->GetSNF());
}

bool QuenolithRun::UpdateBackgroundScore(const std::string& pID, const BackgroundModel* pBgM) {
  const std::size_t i = _FindEntry(pID);
  if (i == _pComputationMap->size()) return false;
  ComputationEntry& entry = (*_pComputationMap)[i];
  BackgroundState& state = _backgroundStates[i];
  // The scores depend only on the model and the width: skip an identical rescoring.
  if (state.model != pBgM || state.width != _w) {
    entry.second->UpdateInstanceBackgroundScore(pBgM, _w, _strand);
    entry.second->UpdateSequenceBackgroundScore(pBgM, _strand);
    state.model = pBgM;
    state.width = _w;
  }
  return true;
}

// The first computation whose sequence bears `id`, or the number of
// computations when none does. The identifiers can be changed through the
// sequences, so an index entry is trusted only while it still matches.
std::size_t QuenolithRun::_FindEntry(const std::string& id) const {
  const auto found = _entryOfId.find(id);
  if (found != _entryOfId.end() && *(*_pComputationMap)[found->second].first->GetID() == id) {
    return found->second;
  }
  for (std::size_t i = 0; i < _pComputationMap->size(); ++i) {
    if (*(*_pComputationMap)[i].first->GetID() == id) return i;
  }
  return _pComputationMap->size();
}

void QuenolithRun::SetMotifLength(int wLength) {
  if (wLength < 1) {
    std::cerr << "--Error-- QuenolithRun::SetMotifLength(): Trying to set motif length to value "
                 "smaller than 1"
              << '\n';
    _localMotif.reset();
    return;
  }
  if (wLength != _w) {
    _w = wLength;
    _pLocalCounts.assign(_ModelWidth(), {0, 0, 0, 0});
  }
  for (ComputationEntry& entry : *_pComputationMap) entry.second->SetMotifLength(wLength);
}

void QuenolithRun::ResetMasks() {
  for (ComputationEntry& entry : *_pComputationMap) {
    const int length = entry.first->Length();
    for (strand_modes s : {plus_strand, minus_strand}) {
      MaskVector* mask = entry.second->GetMask(s);
      mask->ResetMask();
      mask->UpdateMask(length - _w + 1, _w - 1, 0);
    }
  }
}

// No site can be longer than the longest sequence, so a wider motif holds
// only pseudo-counts in its extra rows and is never reported: it is kept one
// row wider than the longest sequence instead of being allocated (and
// rebuilt every iteration) at a width the user may have set to millions.
int QuenolithRun::_ModelWidth() const { return std::min(_w, _longestSequence + 1); }

int QuenolithRun::SiteLength() const {
  if (!_pInstanceMap) return -1;
  for (const std::unique_ptr<Instance>& site : *_pInstanceMap) {
    if (site) return site->Length();
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Motif model and likelihood

void QuenolithRun::_CountSites(const std::string* pLeftOutID) {
  for (std::array<int, 4>& row : _pLocalCounts) row = {0, 0, 0, 0};
  for (const std::unique_ptr<Instance>& site : *_pInstanceMap) {
    if (!site) {
      if (pLeftOutID) {
        std::cerr << "--Warning-- QuenolithRun::BuildMotifFromReducedInstanceMap(): found empty "
                     "instance."
                  << '\n';
      }
      continue;
    }
    if (pLeftOutID && site->PrintSeqName() && *site->PrintSeqName() == *pLeftOutID) continue;
    _TallySite(*site, 1);
  }
}

// Adds `step` to the count of each of the site's nucleotides, at its motif
// position. A site shorter than the motif counts only the positions it has.
void QuenolithRun::_TallySite(const Instance& site, int step) {
  const Sequence* codes = site.Site();
  if (!codes) return;
  const int positions = std::min(_ModelWidth(), static_cast<int>(codes->size()));
  for (int i = 0; i < positions; ++i) {
    const int n = (*codes)[i];
    if (n >= 0 && n <= 3) _pLocalCounts[i][n] += step;
  }
}

void QuenolithRun::_PrepareReducedBuilds() {
  if (!_pInstanceMap) return;
  _CountSites(nullptr);
  _allSiteCounts = _pLocalCounts;
  _sitesByName.Regroup(_pInstanceMap.get(), SiteGroups::Key::sequenceName);
}

// Counts are whole numbers, so taking sites off the full counts gives
// exactly the counts of the remaining sites. The list holds no empty entry
// (InstanceMap refuses null), so no warning of the full pass can be due.
void QuenolithRun::_BuildReducedMotif(SequenceObject* pSeq) {
  if (!_pInstanceMap) {
    BuildMotifFromReducedInstanceMap(pSeq);
    return;
  }
  _pLocalCounts = _allSiteCounts;
  for (const Instance* site : _sitesByName.Of(*pSeq->GetID())) _TallySite(*site, -1);
  _BuildMotifFromCounts();
}

void QuenolithRun::_BuildMotifFromCounts() {
  if (_localMotif) {
    _localMotif->RebuildMatrix(_ModelWidth(), _pLocalCounts, _pPseudoCounts);
  } else {
    _localMotif.reset(new PWM(_ModelWidth(), _pLocalCounts, _pPseudoCounts));
  }
}

void QuenolithRun::BuildMotifFromInstanceMap() {
  if (!_pInstanceMap) {
    std::cerr << "--Error-- QuenolithRun::MotifFromInstanceMap  Trying to make motif model from "
                 "empty instance map, returning NULL Pointer."
              << '\n';
    _localMotif.reset();
    return;
  }
  _CountSites(nullptr);
  _BuildMotifFromCounts();
}

void QuenolithRun::BuildMotifFromReducedInstanceMap(SequenceObject* pSeq) {
  const std::string* leftOutID = pSeq->GetID();
  if (!_pInstanceMap) {
    std::cerr << "--Error-- QuenolithRun::MotifFromInstanceMap():  Trying to make motif model from "
                 "empty instance map."
              << '\n';
    _localMotif.reset();
    return;
  }
  _CountSites(leftOutID);
  _BuildMotifFromCounts();
}

void QuenolithRun::UpdateMotifScores() {
  if (!_localMotif) BuildMotifFromInstanceMap();
  for (ComputationEntry& entry : *_pComputationMap) {
    if (!_localMotif) continue;
    entry.second->UpdateInstanceMotifScore(_localMotif.get(), _strand);
    entry.second->UpdateInstanceExpWx(_strand);
  }
}

PWM* QuenolithRun::GetMotifModel() {
  BuildMotifFromInstanceMap();
  return _localMotif.get();
}

double QuenolithRun::LogLikelihoodScore() {
  _sitesByParent.Regroup(_pInstanceMap.get(), SiteGroups::Key::parentIdentifier);
  double ll = 0.0;
  for (ComputationEntry& entry : *_pComputationMap) {
    _plusStarts.clear();
    _minusStarts.clear();
    for (const Instance* site : _sitesByParent.Of(*entry.first->GetID())) {
      if (site->Strand() == plus_strand) _plusStarts.push_back(site->Start());
      if (site->Strand() == minus_strand) _minusStarts.push_back(site->Start());
    }
    if (_strand == both || _strand == plus_strand) {
      ll += entry.second->LogLikelihoodScore(&_plusStarts, plus_strand);
    }
    if (_strand == both || _strand == minus_strand) {
      ll += entry.second->LogLikelihoodScore(&_minusStarts, minus_strand);
    }
  }
  return ll;
}

// ---------------------------------------------------------------------------
// Site list sampling and selection

void QuenolithRun::InitFixedSizeInstanceMap(int nbr) {
  if (nbr < 1) {
    std::cerr << "--Error-- QuenolithRun::InitFixedSizeInstanceMap(): negative number of instances "
                 "asked for."
              << '\n';
    _pInstanceMap.reset();
    return;
  }
  _FillInstanceMap(StartChoice::uniform, nbr);
}

void QuenolithRun::SampleFixedSizeInstanceMap(int nbr) {
  if (nbr < 1) {
    _pInstanceMap.reset();
    return;
  }
  _FillInstanceMap(StartChoice::sampled, nbr);
}

void QuenolithRun::SampleMaxSizeInstanceMap(int nbr) {
  if (nbr < 1) {
    std::cerr
        << "--Error-- QuenolithRun::SampleMaxSizeInstanceMap() maximal number of motif should "
           "be greater than 1."
        << '\n';
    _pInstanceMap.reset();
    return;
  }
  _FillInstanceMap(StartChoice::sampled, -nbr);
}

void QuenolithRun::SelectBestInstanceMap() { _FillInstanceMap(StartChoice::best, 1); }

// nbr > 0: that many sites per strand; nbr < 0 (sampled only): the strand's
// estimated copy number, at most -nbr. The best choice always takes the
// estimated copy number.
void QuenolithRun::_FillInstanceMap(StartChoice choice, int nbr) {
  const bool estimated = choice == StartChoice::best || nbr < 0;
  const int bound = nbr < 0 ? -nbr : nbr;
  _starts.assign(bound, -1);
  if (_pInstanceMap) {
    _pInstanceMap->ClearMap();
  } else {
    _pInstanceMap.reset(new InstanceMap());
  }
  _nbrInstances = 0;
  _nbrSequencesWithInstances = 0;

  for (ComputationEntry& entry : *_pComputationMap) {
    bool foundInstance = false;
    SequenceComputation* comp = entry.second.get();
    for (strand_modes s : {plus_strand, minus_strand}) {
      if (s == plus_strand && !(_strand == plus_strand || _strand == both)) continue;
      if (s == minus_strand && !(_strand == minus_strand || _strand == both)) continue;
      int k = bound;
      if (estimated) {
        const int e = comp->GetEstimatedNumberInstances(s);
        if (e <= 0) {
          // Selection moves straight on to the next sequence, even from the plus strand.
          if (choice == StartChoice::best) break;
          continue;
        }
        k = choice == StartChoice::best ? e : std::min(e, bound);
      }
      _AddStrandSites(entry.first, comp, s, k, choice, foundInstance);
    }
  }
}

void QuenolithRun::_AddStrandSites(SequenceObject* pSeq, SequenceComputation* pComp, strand_modes s,
                                   int k, StartChoice choice, bool& foundInstance) {
  switch (choice) {
    case StartChoice::uniform:
      pComp->SampleUniformInstanceStart(_starts, k, s);
      break;
    case StartChoice::sampled:
      pComp->SampleInstanceStart(_starts, k, s);
      break;
    case StartChoice::best:
      if (static_cast<int>(_starts.size()) < k) _starts.resize(k, -1);
      pComp->SelectBestInstanceStart(_starts, k, s);
      break;
  }
  for (int j = 0; j < k; ++j) {
    const int start = _starts[j];
    if (start == -1) continue;
    Instance* site = new Instance(pSeq, s, start, _w);
    site->SetScore(pComp->GetWxAt(start, s));
    ++_nbrInstances;
    if (!foundInstance) {
      ++_nbrSequencesWithInstances;
      foundInstance = true;
    }
    _pInstanceMap->AddInstance(site);
  }
}

// ---------------------------------------------------------------------------
// Motif extension

namespace {

// Information content in bits of one column of counts: 2 plus the four terms,
// the terms summed first in nucleotide order.
double ColumnInformationContent(const std::array<double, 4>& v) {
  const double sum = v[0] + v[1] + v[2] + v[3];
  const double logSum = std::log(sum);
  const double log2 = std::log(2.0);
  double terms = 0.0;
  for (int n = 0; n < 4; ++n) terms += (v[n] / sum) * (std::log(v[n]) - logSum) / log2;
  return 2.0 + terms;
}

}  // namespace

int QuenolithRun::CheckLeftExtension(double threshold, int window) {
  return _CheckExtension(threshold, window, true);
}

int QuenolithRun::CheckRightExtension(double threshold, int window) {
  return _CheckExtension(threshold, window, false);
}

int QuenolithRun::_CheckExtension(double threshold, int window, bool toLeft) {
  double score = 2.0;
  int pos = 1;
  bool getOut = false;
  if (window < 1) return 0;
  std::vector<std::array<double, 4>> vACGT(window);
  const bool noSites = !_pInstanceMap || _pInstanceMap->begin() == _pInstanceMap->end();
  while (!getOut && score > threshold) {
    for (std::array<double, 4>& row : vACGT) row = {0.05, 0.05, 0.05, 0.05};
    if (_pInstanceMap) {
      for (const std::unique_ptr<Instance>& site : *_pInstanceMap) {
        if (getOut) break;
        if (!site || !site->ParentSequence()) continue;
        const SequenceObject* seq = site->ParentSequence();
        for (int w = 0; w < window; ++w) {
          const int p = toLeft ? site->Start() - pos - w : site->Start() + site->Length() + pos + w;
          if (p < 0 || p >= seq->Length()) {
            getOut = true;
            break;
          }
          const int b = seq->GetNucleotideAt(site->Strand(), p);
          if (b == -1) {
            getOut = true;
            break;
          }
          vACGT[w][b] += 1.0;
        }
      }
    }
    if (getOut) {
      --pos;
      break;
    }
    score = 0.0;
    for (const std::array<double, 4>& row : vACGT) score += ColumnInformationContent(row);
    score /= window;
    // Without sites nothing ever leaves a sequence; stop rather than widen for ever.
    if (score > threshold && !noSites) {
      ++pos;
    } else {
      --pos;
      getOut = true;
    }
  }
  return pos;
}

void QuenolithRun::ExtendLeftInstanceMap(int pos) {
  if (pos > 0 && _pInstanceMap) _pInstanceMap->ExtendLeft(pos);
}

void QuenolithRun::ExtendRightInstanceMap(int pos) {
  if (pos > 0 && _pInstanceMap) _pInstanceMap->ExtendRight(pos);
}

// ---------------------------------------------------------------------------
// Output

void QuenolithRun::PrintInstanceMap(GFFWriter* pGffIO, const std::string* pSource) {
  if (!_pInstanceMap || !pGffIO) return;
  for (const std::unique_ptr<Instance>& site : *_pInstanceMap) {
    if (!site) continue;
    site->SetID(_pId);
    pGffIO->WriteInstance(site.get(), pSource);
  }
}

namespace {

// Standard error is unbuffered: every piece written to it is a system call of
// its own. A listing is therefore put together first, with the formatting
// standard error has, and written in one piece; the bytes are the same.
void FormatLike(std::ostringstream& text, const std::ostream& target) {
  text.flags(target.flags());
  text.precision(target.precision());
  text.fill(target.fill());
}

void WriteOut(std::ostringstream& text) {
  VELUMTRIX::Progress() << text.str();
  text.str(std::string());
}

}  // namespace

void QuenolithRun::StderrPrintInstanceMap() const {
  static const char* const kRule = "-----------------------------------------------------------";
  std::ostringstream text;
  FormatLike(text, std::cerr);
  text << '\n' << kRule << '\n';
  if (_pInstanceMap) {
    for (const std::unique_ptr<Instance>& site : *_pInstanceMap) {
      if (!site) continue;
      text << '\t' << (site->PrintSeqName() ? *site->PrintSeqName() : std::string()) << '\t'
           << (site->PrintSite() ? *site->PrintSite() : std::string()) << '\t' << site->Start()
           << '\t' << static_cast<int>(site->Strand()) << '\n';
    }
  }
  text << kRule << "\n\n";
  WriteOut(text);
}

void QuenolithRun::StderrPrintMotifInfo() { _StderrPrintMotifInfo(nullptr); }

void QuenolithRun::_StderrPrintMotifInfo(const int* iteration) {
  std::ostringstream line;
  FormatLike(line, std::cerr);
  if (iteration) line << *iteration << '\t';
  if (_nbrInstances == 0) {
    line << "Warning: No instances in InstanceMap.\n";
    WriteOut(line);
    return;
  }
  // Without a site list the build reports that, after what the line holds so far.
  if (!_pInstanceMap) WriteOut(line);
  BuildMotifFromInstanceMap();
  if (!_localMotif) {
    line << "Warning: Unable to build motif from current instance map." << '\n';
    WriteOut(line);
    return;
  }
  line << *_localMotif->GetConsensus() << '\t' << _nbrSequencesWithInstances << '\t'
       << _nbrInstances << "\tscore: " << _localMotif->ConsensusScore();
  if (_pBgModel && _pBgModel->GetSNF()) {
    line << "  " << _localMotif->InformationContent(_pBgModel->GetSNF());
  }
  line << "  " << LogLikelihoodScore() << '\n';
  WriteOut(line);
}

}  // namespace corvantis
