// Background models estimated from the sequences of a FASTA file, and the
// background list that pairs each sequence with its model: what
// CorvantisBackground writes. Every file is written whole or not at all
// (AtomicFile): a kill, a full disk or a second writer leaves the file that
// was there before as it was. Messages go to standard error, each beginning
// "--Error-- <program>: " or "--Warning-- <program>: "; every operation
// returns false once the reason has been printed.
#ifndef VELUMTRIX_BACKGROUNDBUILDER_H
#define VELUMTRIX_BACKGROUNDBUILDER_H

#include <string>

#include "InputOutputGuard.h"
#include "velumtrix.h"

namespace corvantis {

class BackgroundList;

class BackgroundBuilder {
 public:
  struct Settings {
    std::string fastaFile;
    int order = 3;                // of the Markov models
    double pseudoCount = 1.0;     // added to every table cell
    strand_modes strands = both;  // both counts the reverse complement too
    std::string listFile;         // the background list to write; "" for none
    // The inputs and the outputs named on the command line, which no model
    // of a per-sequence estimate may replace.
    InputOutputGuard files;
  };

  BackgroundBuilder(const Settings& settings, const std::string& program)
      : _settings(settings), _program(program) {}

  // One model from the counts of all sequences, written to modelFile (its
  // folders created as needed).
  bool WritePooled(const std::string& modelFile);
  // One model per sequence, each in its own file <id>.bg inside the
  // directory (created if missing).
  bool WritePerSequence(const std::string& modelDirectory);
  // Every sequence paired with one model that exists already (the list only).
  bool PairWithGiven(const std::string& givenModel);

 private:
  bool _NoSequences() const;
  bool _WriteList(const BackgroundList& list) const;

  Settings _settings;
  std::string _program;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::BackgroundBuilder;

#endif
