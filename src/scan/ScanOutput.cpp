/*
 * Writes scan hits as GFF3 lines and, when a table stream is given, as tab-separated rows, adding
 * nearest downstream genes when an annotation is present. The constructor writes both headers and
 * escapes every motif name once. StartRecord must come before Write for each sequence, because
 * Write uses the id and escaped id it stores. Each Write emits one line per stream with 1-based
 * inclusive coordinates and counts the hit in _written.
 */
#include "ScanOutput.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "GeneAnnotation.h"

namespace corvantis {

namespace {

std::string Number(double value) {
  char text[32];
  // %g keeps six significant digits and switches to exponent form for small values: 0.000012
  // prints as 1.2e-05.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string PercentCode(unsigned char c) {
  char text[4];
  // The percent sign, two hex digits and the terminator fill the four bytes: ';' becomes "%3B".
  std::snprintf(text, sizeof text, "%%%02X", c);
  return text;
}

}  // namespace

ScanOutput::ScanOutput(std::ostream& gff, std::ostream* table,
                       const std::vector<std::string>& motifNames,
                       const std::vector<std::string>& notes, const GeneAnnotation* genes)
    : _gff(gff), _table(table), _genes(genes), _names(motifNames) {
  for (const std::string& name : motifNames) _escapedNames.push_back(EscapeAttribute(name));
  _gff << "##gff-version 3\n";
  for (const std::string& note : notes) _gff << "# " << note << '\n';
  if (_table) {
    for (const std::string& note : notes) *_table << "# " << note << '\n';
    *_table << "sequence\tmotif\tstart\tend\tstrand\tscore\tpvalue\tqvalue\tsite"
            << (_genes ? "\tplus_gene\tplus_distance\tminus_gene\tminus_distance\n" : "\n");
  }
}

void ScanOutput::StartRecord(const std::string& id) {
  _id = id;
  _escapedId = EscapeSequenceId(id);
}

void ScanOutput::Write(std::size_t motif, std::int64_t start, int width, strand_modes strand,
                       double score, double pValue, double qValue, const char* site) {
  const char strandSign = strand == plus_strand ? '+' : '-';
  // start is 0-based, so start 9 with width 6 is written as columns 10 and 15.
  _gff << _escapedId << "\tCorvantisScan\tTF_binding_site\t" << start + 1 << '\t' << start + width
       << '\t' << Number(score) << '\t' << strandSign << "\t.\tName=" << _escapedNames[motif]
       << ";pvalue=" << Number(pValue) << ";qvalue=" << Number(qValue) << ";sequence=";
  _gff.write(site, width);
  std::string attributes, columns;
  // Both strings are filled in one pass, so the GFF attributes and the table columns describe the
  // same genes.
  if (_genes) _AppendGenes(start + 1, start + width, attributes, columns);
  _gff << attributes << '\n';
  if (_table) {
    std::ostream& out = *_table;
    out << _id << '\t' << _names[motif] << '\t' << start + 1 << '\t' << start + width << '\t'
        << strandSign << '\t' << Number(score) << '\t' << Number(pValue) << '\t' << Number(qValue)
        << '\t';
    out.write(site, width);
    out << columns << '\n';
  }
  ++_written;
}

void ScanOutput::_AppendGenes(std::int64_t first, std::int64_t last, std::string& attributes,
                              std::string& columns) const {
  const GeneAnnotation::Nearest plus = _genes->DownstreamPlus(_id, first, last);
  const GeneAnnotation::Nearest minus = _genes->DownstreamMinus(_id, first, last);
  const std::pair<const char*, const GeneAnnotation::Nearest*> strands[] = {{"plus", &plus},
                                                                            {"minus", &minus}};
  for (const auto& strand : strands) {
    const GeneAnnotation::Nearest& nearest = *strand.second;
    // With no gene on a strand, the table still gets two '.' cells so its column count stays
    // fixed, while the GFF line gets no attribute.
    if (!nearest.gene) {
      columns += "\t.\t.";
      continue;
    }
    const std::string distance = std::to_string(nearest.distance);
    attributes += std::string(";") + strand.first + "_gene=" + EscapeAttribute(nearest.gene->name) +
                  ";" + strand.first + "_distance=" + distance;
    columns += "\t" + nearest.gene->name + "\t" + distance;
  }
}

// The table stream is checked only when one was given.
bool ScanOutput::Good() const { return _gff && (!_table || *_table); }

void ScanOutput::AppendSite(const std::uint8_t* codes, std::int64_t start, int width,
                            strand_modes strand, std::string& letters) {
  for (int p = 0; p < width; ++p) {
    // Minus-strand sites are read backwards and complemented: codes 0,0,1 give AAC on plus and GTT
    // on minus. Only codes 0-3 index a letter.
    letters +=
        strand == plus_strand ? "ACGT"[codes[start + p]] : "TGCA"[codes[start + width - 1 - p]];
  }
}

std::string ScanOutput::EscapeSequenceId(const std::string& id) {
  static const char kPlain[] = ".:^*$@!+_?-|";
  std::string escaped;
  for (const char c : id) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The '\0' test is needed because strchr also finds the terminator, which would let a NUL byte
    // through unescaped. Bytes of 128 and above are always percent-coded.
    if ((u < 128 && std::isalnum(u)) || (c != '\0' && std::strchr(kPlain, c))) {
      escaped += c;
    } else {
      escaped += PercentCode(u);
    }
  }
  return escaped;
}

std::string ScanOutput::EscapeAttribute(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Control bytes, DEL and the characters GFF3 reserves in attribute values are percent-coded.
    // Spaces and non-ASCII bytes pass unchanged.
    if (u < 0x20 || u == 0x7f || c == ';' || c == '=' || c == '&' || c == ',' || c == '%') {
      escaped += PercentCode(u);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace corvantis
