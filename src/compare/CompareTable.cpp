/*
 * Writes matches as tab-separated text, one line per match below the HEADER row, with the columns
 * in the header's order.
 */
#include "CompareTable.h"

#include "TextFormat.h"

namespace corvantis {

const char* const CompareTable::HEADER =
    "query\ttarget\toffset\torientation\toverlap\tscore\tp\tE\tq\tquery_name\ttarget_name";

// An empty name becomes "." so that no field of the table is empty.
std::string CompareTable::NameOf(const MotifMatrix& m) { return m.name.empty() ? "." : m.name; }

void CompareTable::Write(std::ostream& out, const std::vector<MotifMatrix>& queries,
                         const std::vector<MotifMatrix>& targets,
                         const std::vector<std::vector<CompareMatch>>& matches) {
  out << HEADER << '\n';
  // Stops at the shorter of queries and matches; each m.target has to index targets.
  for (std::size_t k = 0; k < queries.size() && k < matches.size(); ++k) {
    for (const CompareMatch& m : matches[k]) {
      out << queries[k].id << '\t' << targets[m.target].id << '\t' << m.offset << '\t'
          << (m.reverse ? '-' : '+') << '\t' << m.overlap << '\t' << VELUMTRIX::FormatG(m.score)
          << '\t' << VELUMTRIX::FormatG(m.p) << '\t' << VELUMTRIX::FormatG(m.E) << '\t'
          << VELUMTRIX::FormatG(m.q) << '\t' << CompareTable::NameOf(queries[k]) << '\t'
          << CompareTable::NameOf(targets[m.target]) << '\n';
    }
  }
}

}  // namespace corvantis
