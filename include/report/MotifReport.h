// Everything a report is made from: the inputs of one Corvantis invocation,
// read and checked, and the ranked groups of its runs.
#ifndef VELUMTRIX_MOTIFREPORT_H
#define VELUMTRIX_MOTIFREPORT_H

#include <array>
#include <map>
#include <string>
#include <vector>

#include "MotifGroup.h"
#include "MotifMatrix.h"
#include "ReportedRun.h"

struct MotifReport {
  std::string commandLine;
  std::string gffFile;
  std::string matrixFile;
  std::string fastaFile;                  // empty without -f
  std::string backgroundFile;             // empty without -b
  std::vector<std::string> controlFiles;  // GFF outputs on shuffled copies (--control)
  std::array<double, 4> background = {0.25, 0.25, 0.25, 0.25};  // A, C, G, T

  std::vector<ReportedRun> runs;      // in GFF order
  std::vector<MotifMatrix> matrices;  // matrices[i] belongs to runs[i]
  std::vector<MotifGroup> groups;     // ranked, best first
  // Sequence letters by identifier (forward strand), only with -f and only
  // for sequences that hold a site.
  std::map<std::string, std::string> sequences;

  const ReportedRun& RepresentativeOf(const MotifGroup& g) const {
    return runs[g.Representative()];
  }
  const MotifMatrix& MatrixOf(const MotifGroup& g) const { return matrices[g.Representative()]; }
};

#endif
