// The hits of a scan, kept until the q-values are known, within a memory
// budget: once the kept hits would take more, none are kept any longer and
// the caller finds them again by scanning a second time (Complete() tells).
// Hits are written in the order they were added.
#ifndef VELUMTRIX_SCANHITS_H
#define VELUMTRIX_SCANHITS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "velumtrix.h"

namespace corvantis {

class BenjaminiHochberg;
class ScanOutput;

class ScanHits {
 public:
  // Bytes of kept hits by default: 200,000 to 400,000 hits of a 20-bp motif,
  // as the vectors grow.
  static constexpr std::size_t MAX_BYTES = std::size_t(32) << 20;

  explicit ScanHits(std::size_t maxBytes = MAX_BYTES) : _maxBytes(maxBytes) {}

  // Starts the hits of a new record; its identifier is kept only once a hit
  // is added.
  void StartRecord(const std::string& id);
  // A hit of motif `motif` in the current record: codes are the record's,
  // start the 0-based first position on the plus strand.
  void Add(std::size_t motif, const std::uint8_t* codes, std::int64_t start, int width,
           strand_modes strand, double score, double pValue);

  // True while every hit added is kept.
  bool Complete() const { return !_overflowed; }
  std::size_t Size() const { return _hits.size(); }

  // Writes the hits whose q-value is at most maxQValue.
  void Write(ScanOutput& output, const BenjaminiHochberg& qValues, double maxQValue) const;

 private:
  struct Hit {
    std::size_t record;  // into _records
    std::size_t motif;
    std::int64_t start;
    int width;
    strand_modes strand;
    double score;
    double pValue;
    std::size_t site;  // into _sites
  };

  std::size_t _KeptBytes() const;
  void _Overflow();

  std::size_t _maxBytes;
  bool _overflowed = false;
  std::vector<std::string> _records;  // identifiers of the records with hits
  std::size_t _recordBytes = 0;
  std::string _currentId;
  bool _currentKept = false;
  std::vector<Hit> _hits;
  std::string _sites;  // the letters of every hit, one after the other
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ScanHits;

#endif
