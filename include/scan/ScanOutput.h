// The outputs of a scan, written a hit at a time: GFF3 and, when asked for,
// a table.
//
// GFF3: a "##gff-version 3" line, then one line per hit: the sequence
// identifier, CorvantisScan, TF_binding_site, first and last position
// (1-based, on the plus strand), the score in nats, the strand, ".", and the
// attributes Name (the motif), pvalue, qvalue and sequence (the site's
// letters on its own strand), escaped as GFF3 asks (RFC 3986 percent codes).
// The table: comment lines beginning with "#", then the header
// "sequence motif start end strand score pvalue qvalue site" and one row per
// hit, tab-separated, unescaped. Numbers are written with six significant
// digits. With an annotation, each hit also names its nearest gene
// downstream on each strand and the distance to its start
// (GeneAnnotation): the GFF3 attributes plus_gene, plus_distance,
// minus_gene and minus_distance (absent where there is no such gene), and
// the table's last four columns of the same names ("." where none).
#ifndef VELUMTRIX_SCANOUTPUT_H
#define VELUMTRIX_SCANOUTPUT_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "velumtrix.h"

namespace corvantis {

class GeneAnnotation;

class ScanOutput {
 public:
  // Writes the headers. table may be null: no table. notes: comment lines
  // (without the "# "), written after the GFF3 header and before the
  // table's header. genes may be null: no gene columns. The streams, names
  // and genes stay the caller's.
  ScanOutput(std::ostream& gff, std::ostream* table, const std::vector<std::string>& motifNames,
             const std::vector<std::string>& notes, const GeneAnnotation* genes = nullptr);

  ScanOutput(const ScanOutput&) = delete;
  ScanOutput& operator=(const ScanOutput&) = delete;

  // The record the following hits are in.
  void StartRecord(const std::string& id);
  // A hit of motif `motif` (an index into the names): start is its 0-based
  // first position on the plus strand, site its width letters.
  void Write(std::size_t motif, std::int64_t start, int width, strand_modes strand, double score,
             double pValue, double qValue, const char* site);

  long long Written() const { return _written; }
  // False once a write to either stream failed.
  bool Good() const;

  // The letters of a site on its own strand, appended to `letters`: codes
  // are its record's, start its 0-based first position on the plus strand.
  static void AppendSite(const std::uint8_t* codes, std::int64_t start, int width,
                         strand_modes strand, std::string& letters);

  // GFF3's escapes: of a column-1 identifier, everything but letters, digits
  // and .:^*$@!+_?-|; of an attribute value, the characters ;=&,%, tab,
  // line ends and other control characters.
  static std::string EscapeSequenceId(const std::string& id);
  static std::string EscapeAttribute(const std::string& value);

 private:
  // The nearest genes of a hit, appended to the GFF3 attributes and the row.
  void _AppendGenes(std::int64_t first, std::int64_t last, std::string& attributes,
                    std::string& columns) const;

  std::ostream& _gff;
  std::ostream* _table;
  const GeneAnnotation* _genes;
  const std::vector<std::string>& _names;
  std::vector<std::string> _escapedNames;
  std::string _id;
  std::string _escapedId;
  long long _written = 0;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ScanOutput;

#endif
