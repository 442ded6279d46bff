/*
 * Writes an HTML page that lists the matches of the first queries with their statistics and a pair
 * of sequence logos aligned column by column. Aligned pads query and target, on the matched
 * strand, to a shared width with uniform columns. Write returns how many queries it left out.
 */
#include "ComparePage.h"

#include <algorithm>

#include "CompareTable.h"
#include "HtmlPage.h"
#include "HtmlText.h"
#include "SequenceLogo.h"
#include "TextFormat.h"

namespace corvantis {

namespace {

const std::array<double, 4> kUniform = {0.25, 0.25, 0.25, 0.25};
const char* const kStyle =
    "body{font-family:sans-serif;margin:1em 2em}table{border-collapse:collapse}"
    "td,th{border-bottom:1px solid #ccc;padding:4px 8px;text-align:right;vertical-align:"
    "middle}td.name,th.name{text-align:left}div.pair svg{display:block}"
    ".wide{overflow-x:auto}";

// Puts before uniform columns ahead of the motif and pads with uniform columns up to width; the
// consensus is dropped because it no longer fits the rows.
MotifMatrix Padded(const MotifMatrix& m, int before, int width) {
  MotifMatrix padded = m;
  padded.rows.clear();
  padded.rows.insert(padded.rows.end(), static_cast<std::size_t>(before), kUniform);
  padded.rows.insert(padded.rows.end(), m.rows.begin(), m.rows.end());
  padded.rows.resize(static_cast<std::size_t>(width), kUniform);
  padded.consensus.clear();
  return padded;
}

}  // namespace

void ComparePage::Aligned(const MotifMatrix& query, const MotifMatrix& target,
                          const CompareMatch& m, MotifMatrix& alignedQuery,
                          MotifMatrix& alignedTarget) {
  // The reverse complement is taken first, so the offset refers to the strand that was aligned.
  const MotifMatrix strand = m.reverse ? target.ReverseComplement() : target;
  // In the comparison query column i faces target column i - offset, so a positive offset shifts
  // the target right. Widths 6 and 5 with offset 2 give width 7: the query gets one column at the
  // end, the target two at the start.
  const int queryBefore = std::max(0, -m.offset);
  const int targetBefore = std::max(0, m.offset);
  const int width = std::max(queryBefore + query.Width(), targetBefore + strand.Width());
  alignedQuery = Padded(query, queryBefore, width);
  alignedTarget = Padded(strand, targetBefore, width);
}

std::size_t ComparePage::Write(std::ostream& out, const std::string& queryFile,
                               const std::string& targetFile,
                               const std::vector<MotifMatrix>& queries,
                               const std::vector<MotifMatrix>& targets,
                               const std::vector<std::vector<CompareMatch>>& matches,
                               std::size_t maxQueries) {
  using Html = HtmlText;
  HtmlPage::Begin(out, "CorvantisCompare: " + queryFile + " against " + targetFile, kStyle);
  out << "<h1>Motif comparison</h1>\n<p>Queries: " << Html::Escape(queryFile) << " ("
      << queries.size() << ")<br>Targets: " << Html::Escape(targetFile) << " (" << targets.size()
      << ")</p>\n";
  // Bounding shown by matches as well keeps matches[k] below in range.
  const std::size_t shown = std::min({queries.size(), matches.size(), maxQueries});
  const std::size_t leftOut = queries.size() - shown;
  if (leftOut > 0) {
    out << "<p>This page shows the first " << shown << " of " << queries.size() << " queries ("
        << leftOut << " left out); the table holds the matches of every query.</p>\n";
  }
  for (std::size_t k = 0; k < shown; ++k) {
    const MotifMatrix& query = queries[k];
    // Ids, names and file names are escaped; numbers are written as they are.
    out << "<h2>" << Html::Escape(query.id);
    if (!query.name.empty()) out << " (" << Html::Escape(query.name) << ')';
    out << "</h2>\n";
    if (matches[k].empty()) {
      out << "<p>No match.</p>\n";
      continue;
    }
    out << "<div class=\"wide\"><table>\n<tr><th class=\"name\">target</th>"
        << "<th class=\"name\">name</th><th>offset</th>"
        << "<th>orientation</th><th>overlap</th><th>score</th><th>p</th><th>E</th><th>q</th>"
        << "<th class=\"name\">alignment (query above target)</th></tr>\n";
    for (const CompareMatch& m : matches[k]) {
      const MotifMatrix& target = targets[m.target];
      MotifMatrix alignedQuery, alignedTarget;
      Aligned(query, target, m, alignedQuery, alignedTarget);
      out << "<tr><td class=\"name\">" << Html::Escape(target.id) << "</td><td class=\"name\">"
          << Html::Escape(CompareTable::NameOf(target)) << "</td><td>" << m.offset << "</td><td>"
          << (m.reverse ? '-' : '+') << "</td><td>" << m.overlap << "</td><td>"
          << VELUMTRIX::FormatG(m.score) << "</td><td>" << VELUMTRIX::FormatG(m.p) << "</td><td>"
          << VELUMTRIX::FormatG(m.E) << "</td><td>" << VELUMTRIX::FormatG(m.q)
          << "</td><td class=\"name\"><div class=\"pair\">"
          << SequenceLogo::Svg(alignedQuery, query.id)
          << SequenceLogo::Svg(alignedTarget,
                               target.id + (m.reverse ? " (reverse complement)" : ""))
          << "</div></td></tr>\n";
    }
    out << "</table></div>\n";
  }
  HtmlPage::End(out);
  // CompareJob turns a non-zero count into a warning that the page is incomplete.
  return leftOut;
}

}  // namespace corvantis
