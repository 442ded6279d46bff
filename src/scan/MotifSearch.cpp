/*
 * Scans sequence records for a set of motifs, then turns the hits' p-values into q-values.
 * ScanRecord scans each record with a table and scanner per motif for the record's background, and
 * hands every hit at or below the p-value cutoff to a byte-limited hit store. Finish must then
 * pool the windows each scanner tested before either WriteKept writes the stored hits or
 * WriteRecord scans a record again and writes its passing hits directly.
 */
#include "MotifSearch.h"

#include "GeneAnnotation.h"
#include "ScanBackground.h"
#include "ScanOutput.h"

namespace corvantis {

MotifSearch::MotifSearch(const std::vector<const PWM*>& motifs, double maxPValue,
                         strand_modes strands, std::size_t maxKeptBytes)
    : _motifs(motifs), _maxPValue(maxPValue), _strands(strands), _hits(maxKeptBytes) {}

// Builds one table and scanner per motif the first time a background is seen, keyed by its
// address, so each background must outlive this search. The table sits behind a unique_ptr, so its
// address stays fixed as the vector grows.
std::vector<MotifSearch::Pair>& MotifSearch::_PairsFor(const ScanBackground& background) {
  std::vector<Pair>& pairs = _pairs[&background];
  if (pairs.empty()) {
    for (const PWM* motif : _motifs) {
      Pair pair;
      pair.table = std::make_unique<PValueTable>(*motif, background);
      pair.scanner = std::make_unique<MotifScanner>(*pair.table);
      pairs.push_back(std::move(pair));
    }
  }
  return pairs;
}

template <class Report>
void MotifSearch::_ScanMotifs(const std::string& id, const std::vector<std::uint8_t>& codes,
                              const ScanBackground& background, Report report) {
  std::vector<Pair>& pairs = _PairsFor(background);
  const std::int64_t length = static_cast<std::int64_t>(codes.size());
  for (std::size_t m = 0; m < pairs.size(); ++m) {
    MotifScanner& scanner = *pairs[m].scanner;
    const PValueTable& table = *pairs[m].table;
    const int width = scanner.Width();
    const auto reportHit = [&](const MotifScanner::Hit& hit) { report(m, width, table, hit); };
    // Without an upstream restriction the whole record is scanned; with one, only the windows
    // UpstreamWindows gives for this id, length and motif width.
    if (!_upstreamOf) {
      scanner.Scan(codes.data(), length, _maxPValue, _strands, reportHit);
    } else {
      for (const auto& windows : _upstreamOf->UpstreamWindows(id, length, width, _upstream)) {
        scanner.ScanWindows(codes.data(), length, windows.first, windows.second, _maxPValue,
                            _strands, reportHit);
      }
    }
    // Adds the letters of earlier records to this record's share of motifs done: with 1000 letters
    // and 4 motifs, 250 are added after the first motif and 1000 after the last.
    if (_progress) _progress(_letters + length * static_cast<long long>(m + 1) / pairs.size());
  }
}

void MotifSearch::ScanRecord(const std::string& id, const std::vector<std::uint8_t>& codes,
                             const ScanBackground& background) {
  _hits.StartRecord(id);
  _ScanMotifs(
      id, codes, background,
      [&](std::size_t m, int width, const PValueTable& table, const MotifScanner::Hit& hit) {
        _hits.Add(m, codes.data(), hit.start, width, hit.strand, table.Score(hit.score),
                  hit.pValue);
      });
  // The counts are raised only after the scan, so progress during it starts from the letters of
  // earlier records.
  ++_records;
  _letters += static_cast<long long>(codes.size());
}

void MotifSearch::Finish() {
  // Tested() gives, for each grid score from the table's MinScore upward, how many windows scored
  // that; each nonzero count enters the pool with its score's p-value, so the correction covers
  // every window of every motif under every background.
  for (const auto& byBackground : _pairs) {
    for (const Pair& pair : byBackground.second) {
      const std::vector<std::uint64_t> tested = pair.scanner->Tested();
      const std::int64_t low = pair.table->MinScore();
      for (std::size_t i = 0; i < tested.size(); ++i) {
        if (tested[i] > 0) {
          _qValues.Add(pair.table->PValueAt(low + static_cast<std::int64_t>(i)), tested[i]);
        }
      }
    }
  }
  _qValues.Finish();
}

void MotifSearch::WriteKept(ScanOutput& output, double maxQValue) const {
  _hits.Write(output, _qValues, maxQValue);
}

void MotifSearch::WriteRecord(const std::string& id, const std::vector<std::uint8_t>& codes,
                              const ScanBackground& background, ScanOutput& output,
                              double maxQValue) {
  bool started = false;
  _ScanMotifs(
      id, codes, background,
      [&](std::size_t m, int width, const PValueTable& table, const MotifScanner::Hit& hit) {
        const double q = _qValues.QValue(hit.pValue);
        if (q > maxQValue) return;
        // A record is started at its first hit that passes maxQValue, so a record without one
        // writes nothing.
        if (!started) {
          output.StartRecord(id);
          started = true;
        }
        // _site is one buffer reused for every hit, so it is cleared before each hit's letters are
        // appended.
        _site.clear();
        ScanOutput::AppendSite(codes.data(), hit.start, width, hit.strand, _site);
        output.Write(m, hit.start, width, hit.strand, table.Score(hit.score), hit.pValue, q,
                     _site.data());
      });
}

}  // namespace corvantis
