/*
 * Renders a MotifReport as one HTML page. Write opens the page and writes the inputs table, then
 * the summary table of groups, then one section per group, and closes the page. In the summary,
 * each rank cell links to the anchor "group-<rank>", which WriteGroup gives that group's section.
 * A group section holds two logos (forward and reverse complement), the position matrix and a
 * plain-text site listing. In that listing, SiteInContext shows each site in upper case between
 * lower-case flanks. All report text passes through HtmlText::Escape before it reaches the page.
 */
#include "ReportHtml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "ControlComparison.h"
#include "HtmlPage.h"
#include "HtmlText.h"
#include "MotifRefinement.h"
#include "NucleotideAlphabet.h"
#include "ReportTables.h"
#include "SequenceLogo.h"
#include "TextFormat.h"

namespace corvantis {

namespace {

// The classes defined here (text, sites, group, note, wide, mono) are the ones the writers below
// put on cells, pre blocks, sections and spans.
const char* const kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222;max-width:80em}"
    "table{border-collapse:collapse;margin:.5em 0}"
    "th,td{border:1px solid #ccc;padding:.2em .5em;text-align:right}"
    "th{background:#eee}td.text,th.text{text-align:left}"
    "code,pre,.mono{font-family:monospace}"
    "pre.sites{background:#f8f8f8;padding:.5em;overflow-x:auto}"
    "section.group{border-top:2px solid #999;margin-top:1.5em}"
    "figure{display:inline-block;margin:0 2em 0 0}figcaption{font-size:.9em;color:#555}"
    ".note{color:#555}"
    ".wide{overflow-x:auto;max-width:100%}";

// The cast to unsigned char keeps bytes above 127 from reaching tolower and toupper as negative
// values, which is undefined.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Columns of words rather than numbers, which read best aligned left.
bool IsTextColumn(const std::string& header) {
  return header == "representative" || header == "consensus";
}

// isText picks the left-aligned "text" class. Other cells keep the right alignment of the style
// sheet.
std::string Cell(const std::string& text, bool isText) {
  return std::string(isText ? "<td class=\"text\">" : "<td>") + HtmlText::Escape(text) + "</td>";
}

// Missing inputs are shown in words rather than as empty cells. Controls are summarised by their
// count and first file name. The shuffled sequences row appears only when some were given.
void WriteInputs(std::ostream& out, const MotifReport& r) {
  out << "<section id=\"inputs\"><h2>Inputs</h2>\n"
      << "<p>Command line: <code>" << HtmlText::Escape(r.commandLine) << "</code></p>\n"
      << "<table><tr><th class=\"text\">GFF output</th>" << Cell(r.gffFile, true) << "</tr>"
      << "<tr><th class=\"text\">matrix file</th>" << Cell(r.matrixFile, true) << "</tr>"
      << "<tr><th class=\"text\">sequences</th>"
      << Cell(r.fastaFile.empty() ? "not given" : r.fastaFile, true) << "</tr>"
      << "<tr><th class=\"text\">background list</th>"
      << Cell(r.backgroundFile.empty() ? "not given (uniform)" : r.backgroundFile, true) << "</tr>"
      << "<tr><th class=\"text\">shuffled controls</th>"
      << Cell(r.controlFiles.empty() ? "not given (no p-values)"
                                     : std::to_string(r.controlFiles.size()) + " GFF files, " +
                                           r.controlFiles.front() + " first",
              true)
      << "</tr>";
  if (!r.controlFastas.empty()) {
    out << "<tr><th class=\"text\">shuffled sequences</th>"
        << Cell(std::to_string(r.controlFastas.size()) + " FASTA files, " +
                    r.controlFastas.front() + " first",
                true)
        << "</tr>";
  }
  out << "</table>\n</section>\n";
}

// How the groups were refined, ranked and tested, in words.
// Steps 6 and 7 of the refinement, which orthologs skip.
std::string FurtherSitesNote() {
  // The threshold and site limit are read from MotifRefinement, so this text follows its
  // constants.
  return "; then a motif spanning two boxes of an array cut to one box, and the further windows "
         "of a sequence with a site taken while their sequence p-value is below " +
         ReportTables::Number(MotifRefinement::EXTRA_P) + ", up to " +
         std::to_string(MotifRefinement::MAX_SITES) + " sites per sequence";
}

// The note starts with a space because it is appended after the summary's first sentences.
// Unrefined reports explain why refinement was skipped. Refined ones describe T and choose one
// ranking sentence: by T, by ll for orthologs, or by ll for too few sequences.
std::string RankingNote(const MotifReport& r) {
  std::string note;
  if (!r.refined) {
    note += r.fastaFile.empty()
                ? " Refinement skipped: without the sequences (-f) every motif is shown as its "
                  "representative run reported it."
                : " Refinement skipped: the controls came without their shuffled sequences "
                  "(--control-fasta), so every motif is shown as its representative run "
                  "reported it.";
    if (!r.controlFiles.empty()) {
      note +=
          " p_value: the share of the shuffled controls (plus one) whose best ll reached "
          "the group's best; ranked by p_value first, then by score.";
    }
    return note;
  }
  note +=
      " Each motif was refined from its representative's sites (one site per sequence, "
      "widened and trimmed, then zero or one site per sequence where the best window is "
      "significant, both steps once more from the chosen sites" +
      (r.orthologs ? std::string() : FurtherSitesNote()) + "); T is the sum over the " +
      std::to_string(r.dataSetSize) +
      " sequences of -ln of their p-values, from one site per sequence.";
  if (r.rankedBy == "T") {
    note += " Ranked by T (ties: ll).";
  } else if (r.orthologs) {
    note +=
        " Ranked by the representative's ll: the sequences are orthologs (--orthologs), whose "
        "widest conserved block T would favour. A run with sites on two conserved blocks gives "
        "two motifs, the second named <id>.2 and ranked just after the first.";
  } else {
    note += " Ranked by the representative's ll: with fewer than " +
            std::to_string(MotifReport::MIN_SEQUENCES_FOR_T) + " sequences T ranks worse.";
  }
  // A start-codon position takes precedence over --upstream, so at most one gene_start sentence is
  // added.
  if (r.startCodon >= 0) {
    note += " Motifs whose every site begins at or after " +
            std::to_string(MotifReport::GENE_START_BEFORE_CODON) +
            " bases before the start codon, which begins " + std::to_string(r.startCodon) +
            " bases before each sequence's 3' end (--start-codon), are the gene's own ribosome "
            "binding site and first codons: they are flagged gene_start and ranked after all "
            "others.";
  } else if (r.upstream) {
    note += " Motifs whose every site ends fewer than " +
            std::to_string(MotifReport::GENE_START_REACH) +
            " bases before its sequence's 3' end, the gene's own ribosome binding site and first "
            "codons (--upstream), are flagged gene_start and ranked after all others.";
  }
  if (!r.controlFiles.empty()) {
    note += " Against " + std::to_string(r.controlFiles.size()) +
            " shuffled controls: p_value is the share of controls (plus one) whose largest T "
            "reached the group's T; p_gumbel is the tail of a Gumbel distribution fitted to the "
            "controls' largest T";
    if (r.hasGumbel) {
      note += " (location " + ReportTables::Number(r.gumbelLocation) + ", scale " +
              ReportTables::Number(r.gumbelScale) + ")";
    } else if (r.controlMaxima.size() < ControlComparison::kGumbelControls) {
      note += " (no fit: it takes " + std::to_string(ControlComparison::kGumbelControls) +
              " controls, since a fit to fewer gives far too small p-values)";
    } else {
      note += " (no fit: the controls' values have no spread)";
    }
    note += ".";
  }
  return note;
}

void WriteSummary(std::ostream& out, const MotifReport& r) {
  out << "<section id=\"summary\"><h2>Motifs, best first</h2>\n";
  // With no groups, the section is closed early and no table is written.
  if (r.groups.empty()) {
    out << "<p id=\"no-motif\">No motif was reported: the GFF output holds no run. Try more "
           "runs (-r), another width (-w) or another root sequence (-i).</p>\n</section>\n";
    return;
  }
  out << "<p class=\"note\">" << r.runs.size() << (r.runs.size() == 1 ? " run" : " runs")
      << " reported, in " << r.groups.size() << (r.groups.size() == 1 ? " group" : " groups")
      << " of runs that found the same sites. Score: support times the ic of the representative "
         "run; support: runs in the group."
      << RankingNote(r) << "</p>\n"
      << "<div class=\"wide\"><table id=\"groups\"><thead><tr>";
  // The same column list drives both the header and every row, so cells stay aligned with their
  // headers. The list depends on whether the report was refined.
  const std::vector<ReportTables::Column>& columns = ReportTables::Columns(r.refined);
  for (const ReportTables::Column& c : columns) {
    out << (IsTextColumn(c.header) ? "<th class=\"text\">" : "<th>") << HtmlText::Escape(c.header)
        << "</th>";
  }
  out << "</tr></thead><tbody>\n";
  for (const MotifGroup& g : r.groups) {
    out << "<tr class=\"group-row\">";
    for (const ReportTables::Column& c : columns) {
      const std::string value = c.value(r, g);
      // The rank cell becomes a link to the group's section, whose id WriteGroup builds from the
      // same g.rank.
      if (c.header == "rank") {
        out << "<td><a href=\"#group-" << g.rank << "\">" << value << "</a></td>";
      } else {
        out << Cell(value, IsTextColumn(c.header));
      }
    }
    out << "</tr>\n";
  }
  out << "</tbody></table></div>\n</section>\n";
}

// Positions are numbered from 1. The bits column is the information content of each row, rounded
// to two decimals.
void WriteMatrix(std::ostream& out, const MotifMatrix& m) {
  out << "<table class=\"matrix\"><thead><tr><th>pos</th><th>A</th><th>C</th><th>G</th>"
         "<th>T</th><th>bits</th></tr></thead><tbody>";
  for (int i = 0; i < m.Width(); ++i) {
    out << "<tr><td>" << i + 1 << "</td>";
    for (double p : m.rows[i]) out << "<td>" << ReportTables::Number(p) << "</td>";
    out << "<td>" << ReportTables::TwoDecimals(SequenceLogo::InformationBits(m.rows[i]))
        << "</td></tr>";
  }
  out << "</tbody></table>\n";
}

// One line per site: sequence, coordinates, strand, runs with an
// overlapping site, (refined) the site's and sequence's p-values, the site.
struct SiteLine {
  const ReportedSite* site;
  int runs;
  const RefinedSite* refined;
};

// The whole listing is built as plain text with padded columns, then escaped once into a pre
// block.
void WriteSites(std::ostream& out, const MotifReport& r, const std::vector<SiteLine>& lines) {
  // nameWidth starts at 8, the length of "sequence", so the header padding below never goes
  // negative. For example, with 12-character names the header gets 6 spaces and each name is
  // padded to 14.
  std::size_t nameWidth = 8;
  for (const SiteLine& l : lines) nameWidth = std::max(nameWidth, l.site->sequence.size());
  // The first line decides whether p-value columns appear. WriteGroup fills a list entirely from
  // refined sites or entirely from run sites.
  const bool refined = !lines.empty() && lines.front().refined;
  std::string text = "sequence";
  text += std::string(nameWidth - 8 + 2, ' ') + "   first    last str  runs  ";
  if (refined) text += "  site_p     seq_p  ";
  text += "site";
  if (!r.sequences.empty()) text += " (flanks in lower case)";
  text += '\n';
  for (const SiteLine& l : lines) {
    const ReportedSite& s = *l.site;
    auto found = r.sequences.find(s.sequence);
    // seq is null when the sequence was not loaded. SiteInContext then shows only the site's own
    // text.
    const std::string* seq = found == r.sequences.end() ? nullptr : &found->second;
    char numbers[160];
    if (l.refined) {
      // %8.2g prints p-values with two significant digits in 8 columns, in exponent form when
      // small.
      std::snprintf(numbers, sizeof numbers, "%8d%8d  %c  %4d  %8.2g  %8.2g  ", s.first, s.last,
                    s.strand, l.runs, l.refined->siteP, l.refined->sequenceP);
    } else {
      std::snprintf(numbers, sizeof numbers, "%8d%8d  %c  %4d  ", s.first, s.last, s.strand,
                    l.runs);
    }
    text += s.sequence + std::string(nameWidth - s.sequence.size() + 2, ' ') + numbers +
            ReportHtml::SiteInContext(s, seq, ReportHtml::FLANK) + '\n';
  }
  out << "<pre class=\"sites\">" << HtmlText::Escape(text) << "</pre>\n";
}

void WriteGroup(std::ostream& out, const MotifReport& r, const MotifGroup& g) {
  const ReportedRun& run = r.RepresentativeOf(g);
  // The heading uses the shown matrix's consensus and falls back to the run's when that is empty.
  const MotifMatrix& m = r.ShownMatrixOf(g);
  const MotifMatrix rc = m.ReverseComplement();
  out << "<section class=\"group\" id=\"group-" << g.rank << "\"><h2>" << g.rank << ". "
      << HtmlText::Escape(m.consensus.empty() ? run.consensus : m.consensus) << "</h2>\n"
      << "<p>Representative run <span class=\"mono\">" << HtmlText::Escape(run.id) << "</span>"
      << (g.secondBlock ? " (the second conserved block of its sites, which the motif above left "
                          "out)"
                        : "")
      << "; found by " << g.Support() << " of " << r.runs.size() << " runs; width " << run.Width()
      << ", " << run.instances << " sites in " << run.sequences << " sequences; ll "
      << ReportTables::TwoDecimals(run.ll) << ", cs " << ReportTables::TwoDecimals(run.cs)
      << ", ic " << ReportTables::TwoDecimals(run.ic) << ".";
  std::vector<SiteLine> lines;
  if (g.refined) {
    const RefinedMotif& f = *g.refined;
    out << " Refined: width " << f.Width() << ", " << f.sites.size() << " sites in "
        << f.Sequences() << " of " << f.sequenceP.size() << " sequences"
        << (f.trimmed ? "" : " (widening found no significant column: the run's width kept)")
        << "; T " << ReportTables::TwoDecimals(f.T);
    if (g.pValue) out << "; p_value " << ReportTables::Number(*g.pValue);
    if (!r.controlFiles.empty()) {
      // With controls given, p_gumbel appears even when no fit was made, as "NA".
      out << ", p_gumbel " << (g.pGumbel ? ReportTables::Number(*g.pGumbel) : std::string("NA"))
          << " (" << r.controlFiles.size() << " controls)";
    }
    out << ".";
    for (std::size_t i = 0; i < f.sites.size(); ++i) {
      // refinedSiteSupport is indexed in step with f.sites, just as siteSupport is with run.sites
      // below.
      lines.push_back({&f.sites[i].site, g.refinedSiteSupport[i], &f.sites[i]});
    }
  } else {
    for (std::size_t i = 0; i < run.sites.size(); ++i) {
      lines.push_back({&run.sites[i], g.siteSupport[i], nullptr});
    }
  }
  out << "</p>\n<div class=\"logos\"><figure>"
      << SequenceLogo::Svg(m, "Logo of " + run.id + ", forward")
      << "<figcaption>forward</figcaption></figure><figure>"
      << SequenceLogo::Svg(rc, "Logo of " + run.id + ", reverse complement")
      << "<figcaption>reverse complement</figcaption></figure></div>\n";
  WriteMatrix(out, m);
  WriteSites(out, r, lines);
  out << "</section>\n";
}

}  // namespace

// first and last are 1-based and inclusive, so the 0-based window runs from first-1-flank up to
// last+flank exclusive. Positions off either end become '.'. For example, with first=5, last=7,
// flank=3 on "ACGTACGT", p runs 1..9 and gives "cgtACGt..".
std::string ReportHtml::SiteInContext(const ReportedSite& site, const std::string* sequence,
                                      int flank) {
  if (!sequence) return site.text;
  const long length = static_cast<long>(sequence->size());
  std::string forward;
  for (long p = site.first - 1 - flank; p < site.last + flank; ++p) {  // 0-based positions
    const bool inSite = p >= site.first - 1 && p < site.last;
    if (p < 0 || p >= length) {
      forward += '.';
    } else {
      forward += inSite ? Upper((*sequence)[p]) : Lower((*sequence)[p]);
    }
  }
  // For the minus strand, the window is reversed and every base complemented. The dots are kept,
  // so padding moves to the other side.
  if (site.strand == '+') return forward;
  std::string reverse(forward.rbegin(), forward.rend());
  for (char& c : reverse) {
    if (c != '.') c = NucleotideAlphabet::Complement(c);
  }
  return reverse;
}

// Sections are written in page order: inputs, summary, then groups in their stored order.
void ReportHtml::Write(std::ostream& out, const MotifReport& report) {
  HtmlPage::Begin(out, "Corvantis report", kStyle);
  out << "<h1>Corvantis report</h1>\n";
  WriteInputs(out, report);
  WriteSummary(out, report);
  for (const MotifGroup& g : report.groups) WriteGroup(out, report, g);
  HtmlPage::End(out);
}

}  // namespace corvantis
