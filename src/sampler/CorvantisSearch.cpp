/*
 * Drives a complete Corvantis search over a FASTA file rooted at one sequence. SearchAll opens the
 * outputs, creates the run and checks its records, and loads a background model for every sequence
 * from the list. Only then does it perform the requested runs, stopping at the first one that
 * fails, and it closes the outputs only when all succeeded. Each run resets width and masks,
 * samples an initial one-copy motif, and widens it in up to three passes of extension and core
 * sampling. It then converges and writes a GFF block and, if asked, a matrix when more than one
 * instance in more than one sequence remains. The run borrows the background models that the
 * search keeps.
 */
#include "CorvantisSearch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>

#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "CorvantisOutputs.h"
#include "CorvantisRun.h"
#include "GFFWriter.h"
#include "InputFile.h"
#include "PWM.h"
#include "Progress.h"
#include "ProgressBar.h"
#include "SequenceObject.h"

namespace corvantis {

namespace {

// Widening is judged over this many flanking columns, and one pass adds at
// most this many positions on a side; at most this many passes per run.
const int kExtensionWindow = 5;
const int kLargestExtension = 20;
const int kExtensionPasses = 3;
// Iteration counts for InitializationStep, for CoreSamplingStep in each extension pass, and for
// ConvergenceStep.
const int kInitializationIterations = 15;
const int kCoreIterations = 10;
const int kConvergenceIterations = 5;

std::string Formatted(const char* format, double value) {
  char text[64];
  // Used with %1.2f and %5.2f, which fit easily in 64 bytes for ordinary scores.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A model that could not be read because a relative path missed its file.
bool IsUnreadableRelativePath(const std::string& path) {
  // A path starting with '/' is absolute and never counts; access tests readability from the
  // current folder.
  return !path.empty() && path[0] != '/' && access(path.c_str(), R_OK) != 0;
}

// Lists are often written in another folder; the open errors alone do not say
// where their paths were looked for.
void ExplainRelativePaths(const std::string& listName) {
  std::cerr << "--Warning-- The model paths in " << listName
            << " are read relative to the current folder, not to the list's folder; run from "
               "the folder they were written for or give absolute paths."
            << '\n';
}

}  // namespace

CorvantisSearch::CorvantisSearch(const Parameters& parameters) : _parameters(parameters) {}

// The run borrows the models: it goes first.
CorvantisSearch::~CorvantisSearch() { _pMainRunner.reset(); }

bool CorvantisSearch::CreateRun() {
  const Parameters& p = _parameters;
  VELUMTRIX::Progress() << "Create Quenolith run." << '\n';
  // The run is given pointers into _parameters, which this object keeps for its whole lifetime.
  _pMainRunner = std::make_unique<CorvantisRun>(&p.fastaFile, &p.rootID, p.bStrand);
  CorvantisRun& run = *_pMainRunner;
  run.SetMotifLength(p.wLength);
  run.SetOneInstancePrior(p.priorValue);
  run.SetOverlap(0);
  run.UpdatePseudoCounts(p.pPseudo.data());
  // A read failure is reported first; zero sequences with an error text means the input was not
  // FASTA, while zero sequences without one falls through to the count check.
  if (run.LoadFailed()) {
    std::cerr << "--Error-- Reading " << p.fastaFile << " failed: " << run.Error() << "." << '\n';
    return false;
  }
  if (run.NumberOfSequences() == 0 && !run.Error().empty()) {
    std::cerr << "--Error-- " << p.fastaFile << " is not a FASTA file: " << run.Error() << "."
              << '\n';
    return false;
  }
  if (run.NumberOfSequences() <= 1) {
    std::cerr << "Error\n Too few sequences in fasta file, there should be at least 2 sequences."
              << '\n';
    return false;
  }
  if (!run.RootSequence()) {
    std::cerr << "--Error-- Root sequence " << p.rootID << " not found in " << p.fastaFile << "."
              << '\n';
    return false;
  }
  // The checks short-circuit, so only the first problem found is reported.
  return _RecordsAreUsable() && _IdentifiersAreUnique() && _RootHoldsWidth();
}

// A record without letters or without an identifier cannot hold a site nor
// be told apart in the list and the GFF output.
bool CorvantisSearch::_RecordsAreUsable() const {
  const SequenceSet& sequences = _pMainRunner->Sequences();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    const SequenceObject& sequence = *sequences[i];
    const std::string& id = *sequence.GetID();
    // The identifier is tested first, so a record with both problems reports the empty identifier.
    const char* problem = id.empty()               ? "has an empty identifier"
                          : sequence.Length() == 0 ? "has no sequence letters"
                                                   : nullptr;
    if (problem == nullptr) continue;
    // Records count from 1 in the message.
    std::cerr << "--Error-- Record " << i + 1 << " (" << (id.empty() ? "no identifier" : id)
              << ") of " << _parameters.fastaFile << ", line " << _pMainRunner->HeaderLineOf(i)
              << ", " << problem << "." << '\n';
    return false;
  }
  return true;
}

bool CorvantisSearch::_IdentifiersAreUnique() const {
  std::set<std::string> seen;
  for (const auto& sequence : _pMainRunner->Sequences()) {
    if (seen.insert(*sequence->GetID()).second) continue;
    std::cerr << "--Error-- Sequence identifier " << *sequence->GetID()
              << " occurs more than once in " << _parameters.fastaFile << "." << '\n';
    return false;
  }
  return true;
}

// A motif wider than the root can never be placed there.
bool CorvantisSearch::_RootHoldsWidth() const {
  const int rootLength = _pMainRunner->RootSequence()->Length();
  // A width equal to the root's length passes: w 8 on an 8-letter root leaves one position.
  if (_parameters.wLength <= rootLength) return true;
  std::cerr << "--Error-- The motif width " << _parameters.wLength << " (-w) is larger than the "
            << "root sequence " << _parameters.rootID << ", which has " << rootLength
            << " positions." << '\n';
  return false;
}

// The list is read through InputFile like every other input, so a
// gzip-compressed list reads like a plain one.
bool CorvantisSearch::LoadBackgroundList() {
  const std::string& path = _parameters.listFile;
  InputFile list(path);
  if (!list.IsOpen()) {
    VELUMTRIX::Progress() << "Load the background models." << '\n';
    std::cerr << "--Error-- Unable to open background list file " << path << " for reading."
              << '\n';
    return false;
  }
  const bool loaded = LoadBackgroundModels(list.Stream(), path);
  // A read error overrides whatever the loader returned.
  if (!list.ReadFailed()) return loaded;
  std::cerr << "--Error-- Reading background list file " << path << " failed: " << list.Error()
            << "." << '\n';
  return false;
}

bool CorvantisSearch::LoadBackgroundModels(std::istream& list, const std::string& name) {
  VELUMTRIX::Progress() << "Load the background models." << '\n';
  bool unreadableRelative = false;
  const bool loaded = BackgroundList::Load(
      list, name, BackgroundList::Mode::kLenient, [&](const BackgroundList::ListLine& line) {
        // Lines without a separator are passed over with a progress note and do not fail the load.
        if (line.hasSeparator) {
          const bool fine = _LoadBackgroundLine(line.id, line.path, name, line.number);
          // _pBgModel is null right after a line whose model could not be read, which is when the
          // path is tested.
          if (!_pBgModel && IsUnreadableRelativePath(line.path)) unreadableRelative = true;
          return fine;
        }
        VELUMTRIX::Progress() << "next line" << '\n';
        return true;
      });
  // A failed load returns at once; a successful one still needs every sequence to have a model,
  // and the relative-path hint is added only when such a path went unread.
  if (!loaded || _EverySequenceHasAModel()) return loaded;
  if (unreadableRelative) ExplainRelativePaths(name);
  return false;
}

// One list line: identifier, one blank or tab, the model path verbatim.
// False when the identifier names no sequence (fatal).
bool CorvantisSearch::_LoadBackgroundLine(const std::string& seqID, const std::string& fileName,
                                          const std::string& listName, long lineNumber) {
  VELUMTRIX::Progress() << "DEBUG: Read pair: " << seqID << "|" << fileName << "|" << '\n';
  BackgroundIO reader(fileName, 0);
  // _pBgModel is overwritten on each line and ends up holding the most recent line's model, or
  // null.
  _pBgModel = reader.ReadBackgroundModel();
  if (!_pBgModel) {
    // The blank belongs to the path, which is hard to see in the messages above.
    if (!fileName.empty() && (fileName.back() == ' ' || fileName.back() == '\t')) {
      std::cerr << "--Warning-- The model path of " << seqID << " in " << listName << ", line "
                << lineNumber << ", ends in a blank or tab: '" << fileName << "'." << '\n';
    }
    // An unreadable model is not fatal here; its sequence simply stays without a model, and
    // _EverySequenceHasAModel reports it later.
    return true;
  }
  // _models keeps the model for the search's lifetime; _pBgList and the run only point to it.
  _models.emplace_back(_pBgModel);
  _pBgList.emplace(seqID, _pBgModel);
  _bBgComputed = _pMainRunner->UpdateBackgroundScore(seqID, _pBgModel);
  if (!_bBgComputed) {
    std::cerr << "--Error-- Problems scoring sequence " << seqID << " with bgModel: " << fileName
              << '\n';
    return false;
  }
  // The first model loaded becomes the run's general background model.
  if (!_bBgSet) {
    _pMainRunner->SetBackgroundModel(_pBgModel);
    _bBgSet = true;
  }
  return true;
}

// A sequence without a model would be scored against nothing.
bool CorvantisSearch::_EverySequenceHasAModel() const {
  // At most ten identifiers are named: with 13 missing, ten are listed followed by "and 3 more".
  const std::size_t kNamed = 10;
  std::vector<std::string> missing;
  for (const auto& sequence : _pMainRunner->Sequences()) {
    if (_pBgList.count(*sequence->GetID()) == 0) missing.push_back(*sequence->GetID());
  }
  if (missing.empty()) return true;
  std::cerr << "--Error-- No background model for sequence(s) ";
  for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) {
    std::cerr << (i > 0 ? ", " : "") << missing[i];
  }
  if (missing.size() > kNamed) std::cerr << " and " << missing.size() - kNamed << " more";
  std::cerr << "." << '\n';
  return false;
}

void CorvantisSearch::_RescoreBackgrounds() {
  // Both callers run this right after SetMotifLength.
  for (const auto& entry : _pBgList) {
    _pMainRunner->UpdateBackgroundScore(entry.first, entry.second);
  }
}

bool CorvantisSearch::_EnoughInstances() const {
  // The same limit that stops the sampling loops in CorvantisRun: more than one instance, in more
  // than one sequence.
  return _pMainRunner->NumberOfInstances() > 1 &&
         _pMainRunner->NumberOfSequencesWithInstances() > 1;
}

// Widens every site by the positions the check allows on one side and
// returns the positions actually added: 0 when the site list refused.
int CorvantisSearch::_ExtendSide(bool left) {
  CorvantisRun& run = *_pMainRunner;
  const double T = _parameters.T;
  int pos = left ? run.CheckLeftExtension(T, kExtensionWindow)
                 : run.CheckRightExtension(T, kExtensionWindow);
  // Zero means no position on this side passed the check against T.
  if (pos == 0) return 0;
  // A check that offers 27 positions adds 20.
  pos = std::min(pos, kLargestExtension);
  const int before = run.SiteLength();
  if (left) {
    run.ExtendLeftInstanceMap(pos);
  } else {
    run.ExtendRightInstanceMap(pos);
  }
  // Measured from SiteLength, so the count is what the run actually added, which may differ from
  // pos.
  return run.SiteLength() - before;
}

int CorvantisSearch::_ExtendMotif() {
  CorvantisRun& run = *_pMainRunner;
  int wExtended = _parameters.wLength;
  for (int pass = 0; pass < kExtensionPasses; ++pass) {
    // A looser test than _EnoughInstances: any instance at all, spread over at least two
    // sequences.
    if (!(run.NumberOfInstances() > 0 && run.NumberOfSequencesWithInstances() > 1)) break;
    VELUMTRIX::Progress() << "Check if motif can be extended to left and right hand site." << '\n';
    // The left side is extended first, and the right side is judged on the map the left extension
    // left behind.
    wExtended += _ExtendSide(true);
    wExtended += _ExtendSide(false);
    run.StderrPrintInstanceMap();
    // The new width is set before the backgrounds are rescored and the motif is rebuilt, so core
    // sampling works at the widened size.
    run.SetMotifLength(wExtended);
    _RescoreBackgrounds();
    run.BuildMotifFromInstanceMap();
    run.UpdateMotifScores();
    VELUMTRIX::Progress() << '\n' << "Starting core sampling steps" << '\n';
    run.CoreSamplingStep(kCoreIterations);
  }
  // Width 8 that gains 3 on the left and 2 on the right in one pass gives 13.
  return wExtended;
}

// Without any background model the information content is taken against
// uniform frequencies rather than from a model that does not exist.
const double* CorvantisSearch::_CommentFrequencies() const {
  // Equal frequencies for the four nucleotides.
  static const double kUniform[4] = {0.25, 0.25, 0.25, 0.25};
  if (_pBgModel && _pBgModel->GetSNF()) return _pBgModel->GetSNF();
  return kUniform;
}

std::string CorvantisSearch::ResultComment(const std::string& motifID, PWM& motif) {
  CorvantisRun& run = *_pMainRunner;
  // Tab-separated "key: value" fields.
  std::string pComment = "#id: " + motifID;
  pComment += "\tconsensus: " + *motif.GetConsensus();
  pComment += "\tsequences: " + std::to_string(run.NumberOfSequencesWithInstances());
  pComment += "\tinstances: " + std::to_string(run.NumberOfInstances());
  pComment += "\tcs: " + Formatted("%1.2f", motif.ConsensusScore());
  pComment += "\tic: " + Formatted("%1.2f", motif.InformationContent(_CommentFrequencies()));
  const double ll = run.LogLikelihoodScore();
  // %5.2f pads to five characters: 3.5 prints as " 3.50".
  pComment += "\tll: " + Formatted("%5.2f", ll);
  return pComment;
}

bool CorvantisSearch::_WriteResults(int r, CorvantisOutputs& outputs) {
  static const std::string pSource = "Corvantis";
  CorvantisRun& run = *_pMainRunner;
  VELUMTRIX::Progress() << "Preparing results for writing" << '\n';
  PWM* myMatrix = run.GetMotifModel();
  // A run without a motif model writes nothing and still counts as a success.
  if (!myMatrix) return true;
  // Root seq1 in run 3 gives block_seq1_3.
  std::string motifID = "block_" + _parameters.rootID + "_" + std::to_string(r);
  run.SetInstanceID(&motifID);
  VELUMTRIX::Progress() << "Motif model: " << motifID << '\n';
  const std::string pComment = ResultComment(motifID, *myMatrix);
  outputs.Gff().AddComment(&pComment);
  run.PrintInstanceMap(&outputs.Gff(), &pSource);
  run.SetInstanceID(nullptr);  // motifID goes out of scope
  // A GFF failure is reported before the matrix is written.
  if (!outputs.GffWritten()) return false;
  if (!outputs.HasMatrix()) return true;
  // The matrix score is the same ll written in the comment, which RunMatrices later compares with
  // the GFF.
  myMatrix->SetScore(run.LogLikelihoodScore());
  myMatrix->SetID(&motifID);
  return outputs.WriteMatrix(myMatrix);
}

bool CorvantisSearch::RunOnce(int r, CorvantisOutputs& outputs) {
  CorvantisRun& run = *_pMainRunner;
  VELUMTRIX::Progress() << "Reset Masks." << '\n';
  // Run 1 starts with fresh masks; later runs clear the masks left by earlier runs.
  if (r != 1) {
    run.SetMotifLength(_parameters.wLength);
    run.ResetMasks();
  }
  VELUMTRIX::Progress() << '\n' << "---- run: " << r << '\n' << '\n';
  run.SetMotifLength(_parameters.wLength);
  _RescoreBackgrounds();
  VELUMTRIX::Progress() << "Initialization step" << '\n';
  run.InitializationStep(kInitializationIterations);
  run.StderrPrintInstanceMap();
  _ExtendMotif();
  if (_EnoughInstances()) {
    VELUMTRIX::Progress() << '\n' << "Starting convergence step" << '\n';
    run.ConvergenceStep(kConvergenceIterations);
    if (_EnoughInstances()) return _WriteResults(r, outputs);
  }
  // Too few instances is not an error; returning true lets the next run go ahead.
  std::cerr << "Warning: 0 or 1 instance found => stopping iteration" << '\n';
  return true;
}

bool CorvantisSearch::SearchAll(CorvantisOutputs& outputs, bool bar) {
  // Each step runs only if the one before it succeeded, so no run starts unless the outputs, the
  // FASTA file and the models are all ready.
  bool good = outputs.Open() && CreateRun() && LoadBackgroundList();
  std::unique_ptr<ProgressBar> runsDone;
  if (bar) {
    runsDone = std::make_unique<ProgressBar>("runs", _parameters.runs, 0.0);
    runsDone->Update(0);
  }
  for (int r = 1; good && r <= _parameters.runs; ++r) {
    good = RunOnce(r, outputs);
    // The bar advances by one after each run, good or not.
    if (runsDone) runsDone->Update(static_cast<std::uint64_t>(r));
  }
  runsDone.reset();
  // Close runs only when everything succeeded; otherwise nothing is committed, and the destructor
  // just closes the writers.
  return good && outputs.Close();
}

}  // namespace corvantis
