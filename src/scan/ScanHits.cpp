/*
 * Keeps a scan's hits in memory under a byte budget, so they can be written once q-values are
 * known. A record's identifier is stored only when that record gets its first hit, and each hit
 * points at its record and at its letters in one shared string. Once the budget is passed,
 * everything is freed and Add keeps nothing more.
 */
#include "ScanHits.h"

#include "BenjaminiHochberg.h"
#include "ScanOutput.h"

namespace corvantis {

void ScanHits::StartRecord(const std::string& id) {
  _currentId = id;
  _currentKept = false;
}

// Counts capacities rather than sizes, so it measures what is allocated.
std::size_t ScanHits::_KeptBytes() const {
  return _hits.capacity() * sizeof(Hit) + _sites.capacity() +
         _records.capacity() * sizeof(std::string) + _recordBytes;
}

// Frees every kept hit: from here on the hits are found again when written.
void ScanHits::_Overflow() {
  _overflowed = true;
  // Swapping with empty containers releases their memory, which clear() would keep.
  std::vector<Hit>().swap(_hits);
  std::string().swap(_sites);
  std::vector<std::string>().swap(_records);
}

void ScanHits::Add(std::size_t motif, const std::uint8_t* codes, std::int64_t start, int width,
                   strand_modes strand, double score, double pValue) {
  if (_overflowed) return;
  // The hit refers to its record by index, which is always the last one in _records.
  if (!_currentKept) {
    _records.push_back(_currentId);
    _recordBytes += _currentId.capacity();
    _currentKept = true;
  }
  // The offset is taken before the letters are appended, so it points at this hit's letters.
  const std::size_t site = _sites.size();
  ScanOutput::AppendSite(codes, start, width, strand, _sites);
  _hits.push_back(Hit{_records.size() - 1, motif, start, width, strand, score, pValue, site});
  if (_KeptBytes() > _maxBytes) _Overflow();
}

void ScanHits::Write(ScanOutput& output, const BenjaminiHochberg& qValues, double maxQValue) const {
  // Starts as the largest size_t, so the first passing hit always starts a record; the hits of one
  // record are contiguous because they were added in scan order.
  std::size_t record = static_cast<std::size_t>(-1);
  for (const Hit& hit : _hits) {
    const double q = qValues.QValue(hit.pValue);
    if (q > maxQValue) continue;
    if (hit.record != record) {
      record = hit.record;
      output.StartRecord(_records[record]);
    }
    output.Write(hit.motif, hit.start, hit.width, hit.strand, hit.score, hit.pValue, q,
                 _sites.data() + hit.site);
  }
}

}  // namespace corvantis
