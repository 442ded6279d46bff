/*
 * Loads motif matrices from a stream, turns each into a smoothed PWM carrying its identifier, and
 * narrows the loaded set for scanning. Read fills the vectors _motifs and _names, which stay
 * index-aligned. Select then keeps either the motifs with a given identifier or the one at a
 * 1-based rank, and checks every kept motif against a width limit. Both methods report failure
 * through _Fail, which stores the message in _error and returns false.
 */
#include "ScanMotifs.h"

#include "MotifFileReader.h"
#include "MotifMatrix.h"

namespace corvantis {

bool ScanMotifs::_Fail(const std::string& what) {
  _error = what;
  return false;
}

bool ScanMotifs::Read(std::istream& in, const std::string& name) {
  _file = name;
  _motifs.clear();
  _names.clear();
  MotifFileReader reader(in, name);
  std::vector<MotifMatrix> motifs;
  if (!reader.Read(motifs)) return _Fail(reader.Error());
  if (motifs.empty()) return _Fail("no motif could be read from " + name);
  for (const MotifMatrix& motif : motifs) {
    std::unique_ptr<PWM> matrix = motif.SmoothedPWM();
    // A motif read without an identifier is named "box", so no entry of _names is empty.
    const std::string id = motif.id.empty() ? "box" : motif.id;
    matrix->SetID(&id);
    _motifs.push_back(std::move(matrix));
    _names.push_back(id);
  }
  return true;
}

bool ScanMotifs::Select(const std::string& id, int rank, int maxWidth) {
  if (!id.empty()) {
    std::vector<std::unique_ptr<PWM>> motifs;
    std::vector<std::string> names;
    std::string all;
    for (std::size_t i = 0; i < _motifs.size(); ++i) {
      all += (all.empty() ? "" : ", ") + _names[i];
      if (_names[i] != id) continue;
      // Every motif sharing the identifier is kept, in file order. If none match, nothing has been
      // moved and the loaded set is left as it was.
      motifs.push_back(std::move(_motifs[i]));
      names.push_back(_names[i]);
    }
    if (motifs.empty())
      return _Fail("no motif '" + id + "' in " + _file + " (it holds: " + all + ")");
    _motifs.swap(motifs);
    _names.swap(names);
  } else if (rank > 0) {
    if (static_cast<std::size_t>(rank) > _motifs.size()) {
      return _Fail("no motif of rank " + std::to_string(rank) + " in " + _file + ": it holds " +
                   std::to_string(_motifs.size()) + (_motifs.size() == 1 ? " motif" : " motifs"));
    }
    std::unique_ptr<PWM> motif = std::move(_motifs[static_cast<std::size_t>(rank) - 1]);
    const std::string name = _names[static_cast<std::size_t>(rank) - 1];
    _motifs.clear();
    _motifs.push_back(std::move(motif));
    _names.assign(1, name);
  }
  for (std::size_t i = 0; i < _motifs.size(); ++i) {
    if (_motifs[i]->Length() > maxWidth) {
      return _Fail("motif " + _names[i] + " of " + _file + " is " +
                   std::to_string(_motifs[i]->Length()) + " positions wide; at most " +
                   std::to_string(maxWidth) + " can be scanned");
    }
  }
  return true;
}

}  // namespace corvantis
