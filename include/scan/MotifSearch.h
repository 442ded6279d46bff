// A scan of many records for many motifs: the p-value table and the scanner
// of each pair of motif and background model, made when the pair first
// meets, the hits in the order found, and the count of every window tested,
// from which the q-values come at the end.
//
// Every hit's q-value depends on every window of every record, so no hit can
// be written before the last record is scanned. The hits are kept up to a
// memory budget; past it, the records are scanned a second time and each hit
// is written as it is found again (WriteRecord), in the same order.
//
// The set-up of a record is one look-up of its model's scanners; nothing is
// allocated per record once the buffers have grown, so many short records
// cost about as much per letter as one long one.
#ifndef VELUMTRIX_MOTIFSEARCH_H
#define VELUMTRIX_MOTIFSEARCH_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenjaminiHochberg.h"
#include "MotifScanner.h"
#include "PValueTable.h"
#include "ScanHits.h"
#include "velumtrix.h"

namespace corvantis {

class GeneAnnotation;
class PWM;
class ScanBackground;
class ScanOutput;

class MotifSearch {
 public:
  // The motifs stay the caller's. Windows with a p-value above maxPValue
  // are counted but not kept.
  MotifSearch(const std::vector<const PWM*>& motifs, double maxPValue, strand_modes strands,
              std::size_t maxKeptBytes = ScanHits::MAX_BYTES);

  MotifSearch(const MotifSearch&) = delete;
  MotifSearch& operator=(const MotifSearch&) = delete;

  // From now on, tests only the windows at most `upstream` bases upstream
  // of a gene start (GeneAnnotation::UpstreamWindows); the genes stay the
  // caller's.
  void RestrictToUpstream(const GeneAnnotation& genes, std::int64_t upstream) {
    _upstreamOf = &genes;
    _upstream = upstream;
  }

  // Calls progress(letters) as the scan of records goes on: the letters
  // scanned so far, counting a record's in parts as its motifs are done.
  // Empty: no calls.
  void SetProgress(std::function<void(long long)> progress) { _progress = std::move(progress); }

  // Scans one record against its model for every motif; the model stays the
  // caller's for the search's lifetime.
  void ScanRecord(const std::string& id, const std::vector<std::uint8_t>& codes,
                  const ScanBackground& background);
  // After the last record: the q-values (Benjamini-Hochberg over every
  // window tested, all motifs and strands together).
  void Finish();

  // True when every hit was kept; else each record must be given again to
  // WriteRecord, in the same order.
  bool KeptEveryHit() const { return _hits.Complete(); }
  // After Finish: writes the kept hits whose q-value is at most maxQValue.
  void WriteKept(ScanOutput& output, double maxQValue) const;
  // After Finish: scans a record again and writes its hits whose q-value is
  // at most maxQValue.
  void WriteRecord(const std::string& id, const std::vector<std::uint8_t>& codes,
                   const ScanBackground& background, ScanOutput& output, double maxQValue);

  std::uint64_t WindowsTested() const { return _qValues.Tests(); }
  long long Records() const { return _records; }
  long long Letters() const { return _letters; }

 private:
  struct Pair {
    std::unique_ptr<PValueTable> table;
    std::unique_ptr<MotifScanner> scanner;
  };
  std::vector<Pair>& _PairsFor(const ScanBackground& background);
  // Calls report(motif, width, table, hit) for every hit of every motif.
  template <class Report>
  void _ScanMotifs(const std::string& id, const std::vector<std::uint8_t>& codes,
                   const ScanBackground& background, Report report);

  std::vector<const PWM*> _motifs;
  double _maxPValue;
  strand_modes _strands;
  std::unordered_map<const ScanBackground*, std::vector<Pair>> _pairs;
  ScanHits _hits;
  BenjaminiHochberg _qValues;
  long long _records = 0;
  long long _letters = 0;
  std::string _site;                            // the letters of the hit being written
  const GeneAnnotation* _upstreamOf = nullptr;  // null: every window is tested
  std::int64_t _upstream = 0;
  std::function<void(long long)> _progress;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifSearch;

#endif
