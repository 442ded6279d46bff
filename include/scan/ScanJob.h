// One run of CorvantisScan once its options are read: loads the motifs and
// the background models (estimating one from the sequences when no list is
// given), scans every record, computes the q-values and writes the GFF3 and
// the table, all or nothing. Standard input is spooled to a temporary file,
// since the sequences may be read twice.
//
// Messages go to the error stream as "--Error-- CorvantisScan: ..." lines
// (failures) and plain lines (what was read and found).
#ifndef VELUMTRIX_SCANJOB_H
#define VELUMTRIX_SCANJOB_H

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ScanHits.h"
#include "velumtrix.h"

namespace corvantis {

class AtomicFile;
class GeneAnnotation;
class MotifSearch;
class ScanBackgrounds;
class ScanOutput;
class StdinSpool;

class ScanJob {
 public:
  // Every setting starts from its default here.
  struct Settings {
    std::string motifFile;        // -m
    std::string motifID;          // --motif; empty: every motif
    int rank = 0;                 // --rank; 0: every motif
    std::string fastaFile;        // -f; "-" is standard input
    std::string listFile;         // -b; empty: one model estimated from the sequences
    int order = 0;                // -k, without a list
    strand_modes strands = both;  // plus_strand or both
    double maxPValue = 1e-4;      // --pvalue
    double maxQValue = 1.0;       // --qvalue
    std::string gffFile;          // -o; empty: standard output
    std::string tsvFile;          // --tsv; empty: no table
    std::string genesFile;        // --genes; empty: no gene columns
    std::int64_t upstream = -1;   // --upstream-only; -1: every window
    // Memory for the hits until their q-values are known; past it the
    // sequences are scanned a second time to write them.
    std::size_t maxKeptHitBytes = ScanHits::MAX_BYTES;
  };

  // The GFF goes to `out` when no GFF file is set.
  ScanJob(const Settings& settings, std::ostream& out, std::ostream& messages);
  ~ScanJob();

  ScanJob(const ScanJob&) = delete;
  ScanJob& operator=(const ScanJob&) = delete;

  // True when every output was written; false after an error, reported.
  bool Run();

 private:
  bool _Error(const std::string& what);
  template <class Parse>
  bool _ReadWhole(const std::string& path, const std::string& what, Parse parse);
  bool _ReadGenes(GeneAnnotation& genes);
  bool _SpoolStandardInput(std::string& fastaPath);
  // Sets fastaPath to the file the sequences are read from.
  bool _LoadBackgrounds(ScanBackgrounds& backgrounds, std::string& fastaPath);
  // Calls visit(id, codes, background) for every record; false after any
  // error, reported.
  template <class Visit>
  bool _ForEachScanned(const std::string& fastaPath, const ScanBackgrounds& backgrounds,
                       Visit visit);
  bool _Scan(const std::string& fastaPath, const ScanBackgrounds& backgrounds, MotifSearch& search);
  bool _Rescan(const std::string& fastaPath, const ScanBackgrounds& backgrounds,
               MotifSearch& search, ScanOutput& output);
  bool _Write(MotifSearch& search, const std::string& fastaPath, const ScanBackgrounds& backgrounds,
              const std::vector<std::string>& names, const std::vector<std::string>& notes,
              const GeneAnnotation* genes, long long& written);
  // Creates the file's temporary and opens its stream; false after the message.
  bool _Open(AtomicFile& file);

  Settings _s;
  std::ostream& _out;
  std::ostream& _messages;
  std::unique_ptr<StdinSpool> _spool;  // standard input, when read twice
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ScanJob;

#endif
