#include "MotifSearch.h"

#include "ScanBackground.h"

MotifSearch::MotifSearch(const std::vector<const PWM*>& motifs, double maxPValue,
                         strand_modes strands)
    : _motifs(motifs), _maxPValue(maxPValue), _strands(strands) {}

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

void MotifSearch::ScanRecord(const std::string& id, const std::vector<std::uint8_t>& codes,
                             const ScanBackground& background) {
  std::vector<Pair>& pairs = _PairsFor(background);
  _hits.StartRecord(id);
  const std::int64_t length = static_cast<std::int64_t>(codes.size());
  for (std::size_t m = 0; m < pairs.size(); ++m) {
    MotifScanner& scanner = *pairs[m].scanner;
    const PValueTable& table = *pairs[m].table;
    const int width = scanner.Width();
    scanner.Scan(codes.data(), length, _maxPValue, _strands, [&](const MotifScanner::Hit& hit) {
      _hits.Add(m, codes.data(), hit.start, width, hit.strand, table.Score(hit.score), hit.pValue);
    });
  }
  ++_records;
  _letters += length;
}

void MotifSearch::Finish(double maxQValue) {
  for (const auto& byBackground : _pairs) {
    for (const Pair& pair : byBackground.second) {
      const std::vector<std::uint64_t>& tested = pair.scanner->Tested();
      const std::int64_t low = pair.table->MinScore();
      for (std::size_t i = 0; i < tested.size(); ++i) {
        if (tested[i] > 0) {
          _qValues.Add(pair.table->PValueAt(low + static_cast<std::int64_t>(i)), tested[i]);
        }
      }
    }
  }
  _qValues.Finish();
  _hits.SetQValues(_qValues, maxQValue);
}
