#include "ReportTables.h"

#include <cstdio>

namespace {

// Tabs and line ends inside a value would break the table's rows.
std::string Cell(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

std::string ReportTables::Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string ReportTables::TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

const std::vector<ReportTables::Column>& ReportTables::Columns() {
  using R = const MotifReport&;
  using G = const MotifGroup&;
  static const std::vector<Column> columns = {
      {"rank", [](R, G g) { return std::to_string(g.rank); }},
      {"score", [](R, G g) { return TwoDecimals(g.score); }},
      {"support", [](R, G g) { return std::to_string(g.Support()); }},
      {"runs", [](R r, G) { return std::to_string(r.runs.size()); }},
      {"representative", [](R r, G g) { return r.RepresentativeOf(g).id; }},
      {"width", [](R r, G g) { return std::to_string(r.RepresentativeOf(g).Width()); }},
      {"consensus", [](R r, G g) { return r.RepresentativeOf(g).consensus; }},
      {"ll", [](R r, G g) { return TwoDecimals(r.RepresentativeOf(g).ll); }},
      {"cs", [](R r, G g) { return TwoDecimals(r.RepresentativeOf(g).cs); }},
      {"ic", [](R r, G g) { return TwoDecimals(r.RepresentativeOf(g).ic); }},
      {"sequences", [](R r, G g) { return std::to_string(r.RepresentativeOf(g).sequences); }},
      {"flag", [](R, G g) { return std::string(g.lowComplexity ? "low_complexity" : "."); }},
      {"p_value", [](R, G g) { return g.pValue ? Number(*g.pValue) : std::string("NA"); }},
      {"z_score", [](R, G g) { return g.zScore ? TwoDecimals(*g.zScore) : std::string("NA"); }},
  };
  return columns;
}

void ReportTables::WriteSummary(std::ostream& out, const MotifReport& report) {
  const std::vector<Column>& columns = Columns();
  for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "\t" : "") << columns[c].header;
  out << '\n';
  for (const MotifGroup& g : report.groups) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      out << (c ? "\t" : "") << Cell(columns[c].value(report, g));
    }
    out << '\n';
  }
}

void ReportTables::WriteSites(std::ostream& out, const MotifReport& report) {
  out << "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport\n";
  for (const MotifGroup& g : report.groups) {
    const ReportedRun& run = report.RepresentativeOf(g);
    for (std::size_t i = 0; i < run.sites.size(); ++i) {
      const ReportedSite& s = run.sites[i];
      out << g.rank << '\t' << Cell(run.id) << '\t' << Cell(s.sequence) << '\t' << s.first << '\t'
          << s.last << '\t' << s.strand << '\t' << s.text << '\t' << Number(s.score) << '\t'
          << g.siteSupport[i] << '\t' << g.Support() << '\n';
    }
  }
}
