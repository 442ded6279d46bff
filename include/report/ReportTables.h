// The report's tables: summary.tsv (one row per group) and sites.tsv (the
// sites of every group: its refined motif's with -f, else its
// representative's). The summary's columns are listed once, in Columns(),
// and the HTML page shows the same ones; a new column added there appears in
// both. With refinement, width, consensus and sequences are the refined
// motif's, p_value and z_score compare T, and T, p_gumbel and ranked_by are
// appended.
#ifndef VELUMTRIX_REPORTTABLES_H
#define VELUMTRIX_REPORTTABLES_H

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "MotifReport.h"

namespace corvantis {

class ReportTables {
 public:
  struct Column {
    std::string header;
    std::function<std::string(const MotifReport&, const MotifGroup&)> value;
  };

  static const std::vector<Column>& Columns(bool refined);

  static void WriteSummary(std::ostream& out, const MotifReport& report);
  static void WriteSites(std::ostream& out, const MotifReport& report);

  // Six significant digits, as the matrix file writes numbers.
  static std::string Number(double value);
  // Two decimals, as the GFF comment line writes ll, cs and ic.
  static std::string TwoDecimals(double value);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ReportTables;

#endif
