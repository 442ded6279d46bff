// The comparison's results as one self-contained HTML page: per query, its
// matches with their numbers and the two logos aligned as the match aligns
// them (the target on the strand it matched), drawn by the shared logo code.
// The page is written as it is made, a query at a time, and holds the first
// queries only: a page of many thousands of logos is too large for a browser.
#ifndef VELUMTRIX_COMPAREPAGE_H
#define VELUMTRIX_COMPAREPAGE_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "MotifComparer.h"
#include "MotifMatrix.h"

namespace corvantis {

class ComparePage {
 public:
  // Queries on a page unless the caller asks for another number.
  static constexpr std::size_t MAX_QUERIES = 100;

  // queryFile and targetFile name the inputs on the page. Only the first
  // maxQueries queries are shown; a line under the heading says how many
  // were left out. Returns the number left out.
  static std::size_t Write(std::ostream& out, const std::string& queryFile,
                           const std::string& targetFile, const std::vector<MotifMatrix>& queries,
                           const std::vector<MotifMatrix>& targets,
                           const std::vector<std::vector<CompareMatch>>& matches,
                           std::size_t maxQueries);

  // The query and the target (reverse-complemented for a "-" match) padded
  // with uniform positions, which draw as empty columns, to one common width
  // so that aligned positions stand one above the other.
  static void Aligned(const MotifMatrix& query, const MotifMatrix& target, const CompareMatch& m,
                      MotifMatrix& alignedQuery, MotifMatrix& alignedTarget);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ComparePage;

#endif
