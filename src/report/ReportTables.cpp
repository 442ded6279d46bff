/*
 * Writes a motif report as tab-separated tables. Columns holds the summary layout as pairs of a
 * header and a function that makes the cell. The layout is built once and shared by every call,
 * and the refined layout is the plain one with three columns added at the end. WriteSummary writes
 * the headers, then one row per group by calling each column's function. WriteSites writes one row
 * per site. It takes the sites from the group's refined model when there is one and from the
 * representative run otherwise. Identifier values pass through Cell so that they cannot split a
 * row.
 */
#include "ReportTables.h"

#include <cstdio>
#include <optional>

namespace corvantis {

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
  // %g keeps six significant digits and switches to exponent form for very small or very large
  // values: 0.0000123 prints as 1.23e-05.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string ReportTables::TwoDecimals(double value) {
  char text[64];
  // Rounds to two places: 3.14159 prints as 3.14.
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

namespace {

std::string Probability(const std::optional<double>& p) {
  // An absent probability prints as NA, not as a number.
  return p ? ReportTables::Number(*p) : std::string("NA");
}

std::string Flag(const MotifGroup& g) {
  // Both flags are joined with a comma; with neither flag the cell is ".".
  if (g.lowComplexity && g.atGeneStart) return "low_complexity,gene_start";
  if (g.lowComplexity) return "low_complexity";
  return g.atGeneStart ? "gene_start" : ".";
}

}  // namespace

const std::vector<ReportTables::Column>& ReportTables::Columns(bool refined) {
  using R = const MotifReport&;
  using G = const MotifGroup&;
  // A function-local static, so it is built on the first call and reused by every later call.
  static const std::vector<Column> columns = {
      {"rank", [](R, G g) { return std::to_string(g.rank); }},
      {"score", [](R, G g) { return TwoDecimals(g.score); }},
      {"support", [](R, G g) { return std::to_string(g.Support()); }},
      {"runs", [](R r, G) { return std::to_string(r.runs.size()); }},
      {"representative", [](R r, G g) { return r.RepresentativeOf(g).id; }},
      {"width",
       [](R r, G g) {
         // Width, consensus and sequences come from the refined model when the group has one; ll,
         // cs and ic always come from the representative run.
         return std::to_string(g.refined ? g.refined->Width() : r.RepresentativeOf(g).Width());
       }},
      {"consensus",
       [](R r, G g) {
         return g.refined ? g.refined->matrix.consensus : r.RepresentativeOf(g).consensus;
       }},
      {"ll", [](R r, G g) { return TwoDecimals(r.RepresentativeOf(g).ll); }},
      {"cs", [](R r, G g) { return TwoDecimals(r.RepresentativeOf(g).cs); }},
      {"ic", [](R r, G g) { return TwoDecimals(r.RepresentativeOf(g).ic); }},
      {"sequences",
       [](R r, G g) {
         return std::to_string(g.refined ? g.refined->Sequences()
                                         : r.RepresentativeOf(g).sequences);
       }},
      {"flag", [](R, G g) { return Flag(g); }},
      {"p_value", [](R, G g) { return Probability(g.pValue); }},
      {"z_score", [](R, G g) { return g.zScore ? TwoDecimals(*g.zScore) : std::string("NA"); }},
  };
  // Starts from a copy of columns, so both layouts share the same leading columns in the same
  // order.
  static const std::vector<Column> refinedColumns = [] {
    std::vector<Column> all = columns;
    // A group without a refined model prints T as 0.00.
    all.push_back({"T", [](R, G g) { return TwoDecimals(g.refined ? g.refined->T : 0.0); }});
    all.push_back({"p_gumbel", [](R, G g) { return Probability(g.pGumbel); }});
    all.push_back({"ranked_by", [](R r, G) { return r.rankedBy; }});
    return all;
  }();
  return refined ? refinedColumns : columns;
}

void ReportTables::WriteSummary(std::ostream& out, const MotifReport& report) {
  // report.refined picks the column set here, and WriteSites uses it for its two extra columns.
  const std::vector<Column>& columns = Columns(report.refined);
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
  out << "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport";
  // site_p and sequence_p are written only for a refined report, matching the longer rows below.
  out << (report.refined ? "\tsite_p\tsequence_p\n" : "\n");
  for (const MotifGroup& g : report.groups) {
    const ReportedRun& run = report.RepresentativeOf(g);
    // refinedSiteSupport is indexed like refined->sites, in the same way that siteSupport follows
    // run.sites below.
    if (g.refined) {
      for (std::size_t i = 0; i < g.refined->sites.size(); ++i) {
        const RefinedSite& r = g.refined->sites[i];
        const ReportedSite& s = r.site;
        out << g.rank << '\t' << Cell(run.id) << '\t' << Cell(s.sequence) << '\t' << s.first << '\t'
            << s.last << '\t' << s.strand << '\t' << s.text << '\t' << Number(s.score) << '\t'
            << g.refinedSiteSupport[i] << '\t' << g.Support() << '\t' << Number(r.siteP) << '\t'
            << Number(r.sequenceP) << '\n';
      }
      // A refined group lists only its refined sites and skips the run's own sites.
      continue;
    }
    for (std::size_t i = 0; i < run.sites.size(); ++i) {
      const ReportedSite& s = run.sites[i];
      out << g.rank << '\t' << Cell(run.id) << '\t' << Cell(s.sequence) << '\t' << s.first << '\t'
          << s.last << '\t' << s.strand << '\t' << s.text << '\t' << Number(s.score) << '\t'
          << g.siteSupport[i] << '\t' << g.Support() << '\n';
    }
  }
}

}  // namespace corvantis
