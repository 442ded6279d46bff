// The hits of a scan, kept until the q-values are known, and written as
// GFF3 and as a table.
//
// GFF3: a "##gff-version 3" line, then one line per hit: the sequence
// identifier, CorvantisScan, TF_binding_site, first and last position
// (1-based, on the plus strand), the score in nats, the strand, ".", and the
// attributes Name (the motif), pvalue, qvalue and sequence (the site's
// letters on its own strand), escaped as GFF3 asks (RFC 3986 percent codes).
// The table: comment lines beginning with "#", then the header
// "sequence motif start end strand score pvalue qvalue site" and one row per
// hit, tab-separated, unescaped. Numbers are written with six significant
// digits. Hits stay in the order they were added.
#ifndef VELUMTRIX_SCANHITS_H
#define VELUMTRIX_SCANHITS_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "velumtrix.h"

class BenjaminiHochberg;

class ScanHits {
 public:
  // Starts the hits of a new record; its identifier is kept only once a hit
  // is added.
  void StartRecord(const std::string& id);
  // A hit of motif `motif` (an index into the names given to the writers)
  // in the current record: codes are the record's, start the 0-based first
  // position on the plus strand.
  void Add(std::size_t motif, const std::uint8_t* codes, std::int64_t start, int width,
           strand_modes strand, double score, double pValue);

  // Sets every hit's q-value, then drops the hits above maxQValue.
  void SetQValues(const BenjaminiHochberg& qValues, double maxQValue);
  std::size_t Size() const { return _hits.size(); }

  // notes: comment lines (without the "# "), written after the GFF3 header
  // and before the table's header. False when the stream failed.
  bool WriteGff(std::ostream& out, const std::vector<std::string>& motifNames,
                const std::vector<std::string>& notes) const;
  bool WriteTable(std::ostream& out, const std::vector<std::string>& motifNames,
                  const std::vector<std::string>& notes) const;

  // GFF3's escapes: of a column-1 identifier, everything but letters, digits
  // and .:^*$@!+_?-|; of an attribute value, the characters ;=&,%, tab,
  // line ends and other control characters.
  static std::string EscapeSequenceId(const std::string& id);
  static std::string EscapeAttribute(const std::string& value);

 private:
  struct Hit {
    std::size_t record;  // into _records
    std::size_t motif;
    std::int64_t start;
    int width;
    strand_modes strand;
    double score;
    double pValue;
    double qValue;
    std::size_t site;  // into _sites
  };

  std::vector<std::string> _records;  // identifiers of the records with hits
  std::string _currentId;
  bool _currentKept = false;
  std::vector<Hit> _hits;
  std::string _sites;  // the letters of every hit, one after the other
};

#endif
