// The matrix file of one Corvantis invocation, read for the report with the
// suite's strict motif-file reader (MotifFileReader: rows as written, damaged
// and truncated files refused with their line), and the pairing of each run
// of the GFF output with its matrix. A matrix file that holds its header
// alone is the file of an invocation that reported no run.
#ifndef VELUMTRIX_RUNMATRICES_H
#define VELUMTRIX_RUNMATRICES_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "MotifMatrix.h"
#include "ReportedRun.h"

namespace corvantis {

class RunMatrices {
 public:
  struct Entry {
    MotifMatrix matrix;
    double score = 0.0;  // #Score: Corvantis writes the run's ll there
    long line = 0;       // where the matrix begins
  };

  // False with error naming the file and line.
  static bool Read(std::istream& in, const std::string& name, std::vector<Entry>& entries,
                   std::string& error);

  // Puts the matrices in the order of runs and gives each the run's number of
  // sites. Both files must name the same motifs, each once, at the same
  // width, with the same consensus and a score equal to the run's ll as the
  // GFF rounds it: otherwise the files do not belong together, and error
  // says why.
  static bool Match(const std::vector<ReportedRun>& runs, const std::string& gffName,
                    std::vector<Entry>& entries, const std::string& matrixName,
                    std::vector<MotifMatrix>& matrices, std::string& error);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::RunMatrices;

#endif
