// The comparison's results as a tab-separated table: a header line, then one
// row per match, queries in file order, each query's matches by p:
//   query target offset orientation overlap score p E q query_name target_name
// offset is the query column (from 0) facing the target's first column,
// negative when the target begins before the query; orientation is "+" or
// "-" (the target reverse-complemented). Numbers in the %g form. The names
// come last, so that readers of the columns by position keep working.
#ifndef VELUMTRIX_COMPARETABLE_H
#define VELUMTRIX_COMPARETABLE_H

#include <ostream>
#include <string>
#include <vector>

#include "MotifComparer.h"
#include "MotifMatrix.h"

namespace corvantis {

class CompareTable {
 public:
  static const char* const HEADER;

  // The motif's name in its file, or "." when it has none.
  static std::string NameOf(const MotifMatrix& m);

  static void Write(std::ostream& out, const std::vector<MotifMatrix>& queries,
                    const std::vector<MotifMatrix>& targets,
                    const std::vector<std::vector<CompareMatch>>& matches);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CompareTable;

#endif
