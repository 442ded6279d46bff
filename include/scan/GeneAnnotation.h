// The genes of a GFF3 annotation, by sequence, to tell a scan hit its
// nearest gene downstream on each strand and to list the windows just
// upstream of gene starts.
//
// Reads GFF3, Prodigal's GFF output included: the features of type "gene"
// when the file holds any, else those of type "CDS"; features of other types
// and features without a strand ("." or "?") are skipped. A gene starts at
// its start column on the plus strand and at its end column on the minus
// strand. Its name is the first of its attributes Name, gene, locus_tag and
// ID (percent escapes decoded), else "<sequence>:<start>".
// Accepts: comment and directive lines, blank lines, DOS line ends, a last
// line without a line end, a "##FASTA" section (reading stops there).
// Refuses, naming the file and line: a feature line without 9 tab-separated
// columns, a start or end that is not a whole number from 1 or a start past
// the end, a strand other than +, -, . and ?, lines longer than
// LineReader's limit, more than MAX_GENES genes, and a file without a gene.
#ifndef VELUMTRIX_GENEANNOTATION_H
#define VELUMTRIX_GENEANNOTATION_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvantis {

class GeneAnnotation {
 public:
  static constexpr std::size_t MAX_GENES = 10000000;

  struct Gene {
    std::int64_t start;  // 1-based first base of the gene on its strand
    std::string name;
  };
  // A gene downstream of a hit on one strand: none when gene is null.
  struct Nearest {
    const Gene* gene = nullptr;
    std::int64_t distance = 0;  // from the hit's base nearest the gene to its start
  };

  GeneAnnotation() = default;
  GeneAnnotation(const GeneAnnotation&) = delete;
  GeneAnnotation& operator=(const GeneAnnotation&) = delete;

  // Reads the whole stream; name is used in messages. False on the first
  // problem, which Error() words.
  bool Read(std::istream& in, const std::string& name);
  const std::string& Error() const { return _error; }
  std::size_t Genes() const { return _genes; }

  // The nearest gene on the plus strand that starts at or after the hit's
  // first base (distance: its start minus the hit's last base), and on the
  // minus strand the nearest that starts at or before the hit's last base
  // (distance: the hit's first base minus its start). first and last are the
  // hit's 1-based bases on the plus strand.
  Nearest DownstreamPlus(const std::string& sequence, std::int64_t first, std::int64_t last) const;
  Nearest DownstreamMinus(const std::string& sequence, std::int64_t first, std::int64_t last) const;

  // The 0-based starts [from, to) of the windows of `width` bases in a
  // sequence of `length` bases whose nearest gene downstream on some strand
  // starts at most `upstream` bases past them, as DownstreamPlus and
  // DownstreamMinus measure it; sorted and merged.
  std::vector<std::pair<std::int64_t, std::int64_t>> UpstreamWindows(const std::string& sequence,
                                                                     std::int64_t length, int width,
                                                                     std::int64_t upstream) const;

 private:
  struct Strands {
    std::vector<Gene> plus;   // sorted by start
    std::vector<Gene> minus;  // sorted by start
  };
  // The genes of a sequence; none for a sequence the annotation lacks.
  const Strands& _StrandsOf(const std::string& sequence) const;
  bool _Fail(long line, const std::string& what);
  bool _ReadFeature(const std::string& line, long lineNumber, bool& isGene);

  std::string _name;
  std::string _error;
  std::map<std::string, Strands> _genesOf;  // by sequence, features of type gene
  std::map<std::string, Strands> _cdsOf;    // by sequence, features of type CDS
  std::size_t _genes = 0;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::GeneAnnotation;

#endif
