// The comparison's results as one self-contained HTML page: per query, its
// matches with their numbers and the two logos aligned as the match aligns
// them (the target on the strand it matched), drawn by the report's logo code.
#ifndef VELUMTRIX_COMPAREPAGE_H
#define VELUMTRIX_COMPAREPAGE_H

#include <ostream>
#include <string>
#include <vector>

#include "MotifComparer.h"
#include "MotifMatrix.h"

class ComparePage {
 public:
  // queryFile and targetFile name the inputs on the page.
  static void Write(std::ostream& out, const std::string& queryFile, const std::string& targetFile,
                    const std::vector<MotifMatrix>& queries,
                    const std::vector<MotifMatrix>& targets,
                    const std::vector<std::vector<CompareMatch>>& matches);

  // The query and the target (reverse-complemented for a "-" match) padded
  // with uniform positions, which draw as empty columns, to one common width
  // so that aligned positions stand one above the other.
  static void Aligned(const MotifMatrix& query, const MotifMatrix& target, const CompareMatch& m,
                      MotifMatrix& alignedQuery, MotifMatrix& alignedTarget);
};

#endif
