/*
 * Reads a GFF3 annotation into per-sequence, per-strand lists of the gene or CDS features that
 * carry a strand, each kept as its 5' position and a display name. It then answers where the
 * nearest gene lies from a site and which window starts lie close upstream of some gene. Read
 * keeps the gene features if there are any and falls back to CDS otherwise, then sorts each list
 * by position, which the binary searches of the queries rely on. Failures leave a message in
 * _error that names the annotation and the line.
 */
#include "GeneAnnotation.h"

#include <algorithm>

#include "LineReader.h"

namespace corvantis {

namespace {

const std::int64_t kMaxPosition = std::int64_t(1) << 48;

// A whole number from 1 up to kMaxPosition, digits only.
bool ParsePosition(const std::string& text, std::int64_t& value) {
  // At most 15 digits: 10^15 - 1 is far below the int64 limit, so the running value cannot
  // overflow before the range check.
  if (text.empty() || text.size() > 15) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kMaxPosition;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// GFF3's percent escapes decoded, but for control characters, which would
// break a table's row: they and a "%" without two hex digits stay as written.
std::string Unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Example: "a%3Bb" gives "a;b", while "%09" (a tab), "%7F" and a trailing "%4" stay as
    // written.
    const int code = text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                             HexDigit(text[i + 2]) >= 0
                         ? HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])
                         : -1;
    if (code >= 0x20 && code != 0x7f) {
      plain += static_cast<char>(code);
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// The value of the first of Name, gene, locus_tag and ID present, or "".
std::string FirstAttribute(const std::string& attributes) {
  // Key order wins over position: "ID=g1;Name=abc" gives "abc". An empty value such as "Name=;" is
  // passed over.
  static const char* const kKeys[] = {"Name", "gene", "locus_tag", "ID"};
  for (const char* key : kKeys) {
    const std::string prefix = std::string(key) + "=";
    std::size_t at = 0;
    while (at < attributes.size()) {
      std::size_t end = attributes.find(';', at);
      if (end == std::string::npos) end = attributes.size();
      std::size_t first = at;
      while (first < end && attributes[first] == ' ') ++first;  // "; " as some tools write
      if (attributes.compare(first, prefix.size(), prefix) == 0 && first + prefix.size() < end) {
        return Unescaped(attributes.substr(first + prefix.size(), end - first - prefix.size()));
      }
      at = end + 1;
    }
  }
  return std::string();
}

void SortByStart(std::vector<GeneAnnotation::Gene>& genes) {
  // The sort is stable, so features sharing a position keep their file order.
  std::stable_sort(genes.begin(), genes.end(),
                   [](const GeneAnnotation::Gene& a, const GeneAnnotation::Gene& b) {
                     return a.start < b.start;
                   });
}

}  // namespace

// A line of 0 leaves the line number out of the message.
bool GeneAnnotation::_Fail(long line, const std::string& what) {
  _error =
      "the annotation " + _name + (line > 0 ? ", line " + std::to_string(line) : "") + ": " + what;
  return false;
}

bool GeneAnnotation::_ReadFeature(const std::string& line, long lineNumber, bool& isGene) {
  std::vector<std::string> columns;
  std::size_t at = 0;
  // Splits on at most 8 tabs. The ninth column takes the rest of the line, so a tenth column shows
  // up as a tab inside it.
  while (columns.size() < 9) {
    const std::size_t tab = line.find('\t', at);
    if (tab == std::string::npos || columns.size() == 8) {
      columns.push_back(line.substr(at));
      break;
    }
    columns.push_back(line.substr(at, tab - at));
    at = tab + 1;
  }
  if (columns.size() != 9 || columns[8].find('\t') != std::string::npos) {
    return _Fail(lineNumber, "a feature line needs 9 tab-separated columns (GFF3)");
  }
  const std::string& type = columns[2];
  isGene = type == "gene";
  // Other feature types pass without any check of their columns.
  if (!isGene && type != "CDS") return true;
  std::int64_t start = 0, end = 0;
  if (!ParsePosition(columns[3], start) || !ParsePosition(columns[4], end) || start > end) {
    return _Fail(lineNumber,
                 "start and end must be whole numbers from 1, the start at most the end");
  }
  const std::string& strand = columns[6];
  // Unstranded features are skipped and not counted.
  if (strand == "." || strand == "?") return true;
  if (strand != "+" && strand != "-") return _Fail(lineNumber, "the strand must be +, -, . or ?");
  // Genes and CDS count together toward MAX_GENES, because both are read before the choice between
  // them is made.
  if (++_genes > MAX_GENES) {
    return _Fail(lineNumber, "more than " + std::to_string(MAX_GENES) + " genes");
  }
  Gene gene;
  // This is the 5' end: the start on the plus strand and the end on the minus strand.
  gene.start = strand == "+" ? start : end;
  gene.name = FirstAttribute(columns[8]);
  // Example fallback: a nameless feature on chr1 at 1200 is named "chr1:1200".
  if (gene.name.empty()) gene.name = columns[0] + ":" + std::to_string(gene.start);
  Strands& strands = (isGene ? _genesOf : _cdsOf)[columns[0]];
  (strand == "+" ? strands.plus : strands.minus).push_back(std::move(gene));
  return true;
}

bool GeneAnnotation::Read(std::istream& in, const std::string& name) {
  _name = name;
  LineReader reader(in);
  std::string line;
  std::size_t genes = 0, cds = 0;
  while (reader.Next(line)) {
    // Empty lines and comments are skipped, and "##FASTA" ends the features, so nothing after it
    // is read.
    if (line.empty() || line[0] == '#') {
      if (line == "##FASTA") break;
      continue;
    }
    bool isGene = false;
    const std::size_t before = _genes;
    if (!_ReadFeature(line, reader.LineNumber(), isGene)) return false;
    // _ReadFeature raises _genes only for a stored feature, so this tells stored genes from stored
    // CDS.
    if (_genes > before) ++(isGene ? genes : cds);
  }
  if (reader.TooLong()) {
    return _Fail(reader.LineNumber(),
                 "longer than " + std::to_string(reader.Limit()) + " bytes: this is not GFF3");
  }
  if (reader.ReadFailed()) return _Fail(0, "cannot be read");
  // An annotation with genes names each locus once: its CDS would repeat them.
  if (genes > 0) {
    _cdsOf.clear();
    _genes = genes;
  } else {
    // Without genes, the CDS lists become the gene lists. In both branches _genes is reset from
    // the running total to the count that is kept.
    _genesOf.swap(_cdsOf);
    _genes = cds;
  }
  if (_genes == 0) return _Fail(0, "holds no gene or CDS feature with a strand");
  // Only the kept lists are sorted. The queries' binary searches need them in start order.
  for (auto& sequence : _genesOf) {
    SortByStart(sequence.second.plus);
    SortByStart(sequence.second.minus);
  }
  return true;
}

const GeneAnnotation::Strands& GeneAnnotation::_StrandsOf(const std::string& sequence) const {
  // An unknown sequence gets a shared empty set, so the queries find nothing.
  static const Strands kNone;
  const auto found = _genesOf.find(sequence);
  return found == _genesOf.end() ? kNone : found->second;
}

GeneAnnotation::Nearest GeneAnnotation::DownstreamPlus(const std::string& sequence,
                                                       std::int64_t first,
                                                       std::int64_t last) const {
  Nearest nearest;
  const std::vector<Gene>& genes = _StrandsOf(sequence).plus;
  // Finds the first plus gene at or after the site's first base. The distance runs from the site's
  // last base and is negative when the gene starts inside the site: a site at 100..110 and a gene
  // at 105 give -5.
  const auto next = std::lower_bound(genes.begin(), genes.end(), first,
                                     [](const Gene& g, std::int64_t p) { return g.start < p; });
  if (next == genes.end()) return nearest;
  nearest.gene = &*next;
  nearest.distance = next->start - last;
  return nearest;
}

GeneAnnotation::Nearest GeneAnnotation::DownstreamMinus(const std::string& sequence,
                                                        std::int64_t first,
                                                        std::int64_t last) const {
  Nearest nearest;
  const std::vector<Gene>& genes = _StrandsOf(sequence).minus;
  const auto after = std::upper_bound(genes.begin(), genes.end(), last,
                                      [](std::int64_t p, const Gene& g) { return p < g.start; });
  if (after == genes.begin()) return nearest;
  const Gene& gene = *(after - 1);
  nearest.gene = &gene;
  nearest.distance = first - gene.start;
  return nearest;
}

std::vector<std::pair<std::int64_t, std::int64_t>> GeneAnnotation::UpstreamWindows(
    const std::string& sequence, std::int64_t length, int width, std::int64_t upstream) const {
  std::vector<std::pair<std::int64_t, std::int64_t>> spans, merged;
  const Strands& genes = _StrandsOf(sequence);
  // Spans are 0-based, half-open ranges of window starts. A sequence shorter than the width gives
  // none.
  const std::int64_t lastStart = length - width;  // 0-based, the last window's
  if (lastStart < 0) return merged;
  // A window's 1-based first base a: plus gene at S, a <= S and
  // S - (a + width - 1) <= upstream; minus gene at S, S <= a + width - 1 and
  // a - S <= upstream.
  for (const Gene& gene : genes.plus) spans.emplace_back(gene.start - width - upstream, gene.start);
  // Example with width 10 and upstream 100: a plus gene at 500 gives starts 390..499, and a minus
  // gene at 500 gives starts 490..599.
  for (const Gene& gene : genes.minus)
    spans.emplace_back(gene.start - width, gene.start + upstream);
  std::sort(spans.begin(), spans.end());
  for (auto span : spans) {
    span.first = std::max<std::int64_t>(0, span.first);
    span.second = std::min(lastStart + 1, span.second);
    if (span.first >= span.second) continue;
    // The spans are sorted by their first start, so one pass merges those that overlap or touch; a
    // span ending at 50 and one starting at 50 become one.
    if (!merged.empty() && span.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, span.second);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

}  // namespace corvantis
