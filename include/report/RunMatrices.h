// The matrix file of one Corvantis invocation, read for the report: every
// block's rows exactly as written (the exports carry the file's numbers),
// with its identifier, consensus and score, and the pairing of each run of
// the GFF output with its matrix.
//
// Refuses, naming the file and line: another first line than
// "#Velumtrix Motif Model", a row that does not hold four finite
// non-negative numbers summing to 1 within ROW_SUM_TOLERANCE (a number cut
// short), a matrix whose rows stop early or that lacks its #W line, a file
// that ends inside a matrix, and more than MAX_MATRICES matrices or
// MAX_WIDTH rows.
#ifndef VELUMTRIX_RUNMATRICES_H
#define VELUMTRIX_RUNMATRICES_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "MotifMatrix.h"
#include "ReportedRun.h"

class RunMatrices {
 public:
  struct Entry {
    MotifMatrix matrix;
    double score = 0.0;  // #Score: Corvantis writes the run's ll there
    bool hasScore = false;
    long line = 0;  // of the #ID line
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

  static constexpr std::size_t MAX_MATRICES = 100000;
  static constexpr int MAX_WIDTH = 100000;
  static constexpr std::size_t MAX_LINE = 1 << 16;
  static constexpr double ROW_SUM_TOLERANCE = 1e-3;
};

#endif
