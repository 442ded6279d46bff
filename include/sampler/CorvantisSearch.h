// The block search of Corvantis over one data set, as the program runs it:
// the sequences and their checks, the background models of the list, and the
// runs, each with its widening passes and, when it ends with a motif, its
// comment line, GFF lines and matrix.
//
// Messages are the program's own: progress on VELUMTRIX::Progress(), warnings
// and errors on standard error. Every operation returns false once the data
// set cannot be searched or a result cannot be written; the reason has then
// been printed, and the caller ends the program.
#ifndef VELUMTRIX_CORVANTISSEARCH_H
#define VELUMTRIX_CORVANTISSEARCH_H

#include <array>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CorvantisOptionValues.h"
#include "velumtrix.h"

namespace corvantis {

class BackgroundModel;
class CorvantisOutputs;
class CorvantisRun;
class PWM;

class CorvantisSearch {
 public:
  // The settings the search uses, already validated by the command line,
  // with their defaults from CorvantisOptionValues.
  struct Parameters {
    std::string fastaFile;
    std::string rootID;
    std::string listFile;  // the background list, plain or gzip
    strand_modes bStrand = plus_strand;
    int wLength = CorvantisOptionValues::kDefaultWidth;  // motif width requested by the user
    // prior probability of one motif copy per sequence
    double priorValue = CorvantisOptionValues::kDefaultPrior;
    double T = CorvantisOptionValues::kDefaultThreshold;  // threshold for extending the motif
    int runs = CorvantisOptionValues::kDefaultRuns;
    // Pseudo-counts for A, C, G and T; the first background model replaces them.
    std::array<double, 4> pPseudo = {0.05, 0.05, 0.05, 0.05};
  };

  explicit CorvantisSearch(const Parameters& parameters);
  ~CorvantisSearch();

  CorvantisSearch(const CorvantisSearch&) = delete;
  CorvantisSearch& operator=(const CorvantisSearch&) = delete;

  // Loads the sequences, hands the run its settings and checks the data set:
  // a readable FASTA file of at least two records, each with letters and an
  // identifier of its own, the root among them and at least as long as the
  // motif.
  bool CreateRun();

  // Reads the background list (Corvantis's lenient reading) and gives every
  // listed sequence its model; every sequence must end up with one. `name`
  // names the list in messages.
  bool LoadBackgroundModels(std::istream& list, const std::string& name);
  // The same from the list file of the parameters, plain or gzip.
  bool LoadBackgroundList();

  // Run `r` (from 1) from the requested width; a run that ends with sites in
  // more than one sequence writes its results to `outputs`.
  bool RunOnce(int r, CorvantisOutputs& outputs);

  // The whole search as the program makes it: opens `outputs`, creates the
  // run, loads the background list, makes runs 1 to `runs` and closes
  // `outputs` once the last has written its results. `bar`: the runs done
  // as one line on a terminal (ProgressBar), for the progress listings
  // that Progress() then leaves out.
  bool SearchAll(CorvantisOutputs& outputs, bool bar);

  // The comment line of a reported run, from its motif model.
  std::string ResultComment(const std::string& motifID, PWM& motif);

  const CorvantisRun* Run() const { return _pMainRunner.get(); }
  const std::map<std::string, BackgroundModel*>& BackgroundList() const { return _pBgList; }

 private:
  bool _RecordsAreUsable() const;
  bool _IdentifiersAreUnique() const;
  bool _RootHoldsWidth() const;
  bool _LoadBackgroundLine(const std::string& seqID, const std::string& fileName,
                           const std::string& listName, long lineNumber);
  bool _EverySequenceHasAModel() const;
  void _RescoreBackgrounds();
  bool _EnoughInstances() const;
  int _ExtendSide(bool left);
  int _ExtendMotif();
  const double* _CommentFrequencies() const;
  bool _WriteResults(int r, CorvantisOutputs& outputs);

  Parameters _parameters;
  std::unique_ptr<CorvantisRun> _pMainRunner;
  // Every model read owns its place here, listed or not; _pBgList only refers to them.
  std::vector<std::unique_ptr<BackgroundModel>> _models;
  std::map<std::string, BackgroundModel*> _pBgList;
  BackgroundModel* _pBgModel = nullptr;  // the model of the most recent list line with a separator
  bool _bBgComputed = false;
  bool _bBgSet = false;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CorvantisSearch;

#endif
