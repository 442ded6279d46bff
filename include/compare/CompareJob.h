// One run of CorvantisCompare once its options are read: reads the query and
// the target motifs, refuses a motif wider than the comparer takes, compares
// every query with every target (through the seed prefilter from a number of
// pairs on, unless every pair is asked for), and writes the table and the
// page, each whole or not at all: nothing is put in place before both are
// written.
//
// Messages go to the error stream: "--Error-- CorvantisCompare: ..." lines
// for failures, plain lines for what was read and written.
#ifndef VELUMTRIX_COMPAREJOB_H
#define VELUMTRIX_COMPAREJOB_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "ComparePage.h"
#include "MotifComparer.h"
#include "MotifMatrix.h"

namespace corvantis {

class CompareJob {
 public:
  // Every setting starts from its default here, the comparer's own from
  // the comparer's.
  struct Settings {
    std::string queryFile;   // -q; "-" is standard input
    std::string targetFile;  // -t
    std::string outputFile;  // -o; empty: the table goes to the output stream
    std::string htmlFile;    // --html; empty: no page
    double evalue = MotifComparer::Options().evalue;               // --evalue
    int minOverlap = MotifComparer::Options().minOverlap;          // --min-overlap
    int threads = MotifComparer::Options().threads;                // -j
    bool allPairs = false;                                         // --all-pairs
    int htmlQueries = static_cast<int>(ComparePage::MAX_QUERIES);  // --html-queries
  };

  CompareJob(const Settings& settings, std::ostream& out, std::ostream& messages);

  CompareJob(const CompareJob&) = delete;
  CompareJob& operator=(const CompareJob&) = delete;

  // True when every output was written; false after an error, reported.
  bool Run();

 private:
  bool _Error(const std::string& what);
  bool _ReadMotifs(const std::string& path, const char* what, std::vector<MotifMatrix>& motifs);
  bool _WriteOutputs(const std::vector<MotifMatrix>& queries,
                     const std::vector<MotifMatrix>& targets,
                     const std::vector<std::vector<CompareMatch>>& matches, std::size_t& leftOut);

  Settings _s;
  std::ostream& _out;
  std::ostream& _messages;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CompareJob;

#endif
