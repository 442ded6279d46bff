/*
 * Loads the motifs of a file, picks one by identifier or name, and writes its sequence logo as an
 * SVG document, optionally of the reverse complement. Pick stores a copy in _motif, which Document
 * and Write then draw. Every failure stores its message through _Fail and returns false.
 */
#include "LogoExport.h"

#include <vector>

#include "AtomicFile.h"
#include "MotifFileReader.h"
#include "SequenceLogo.h"

namespace corvantis {

bool LogoExport::_Fail(const std::string& what) {
  _error = what;
  return false;
}

bool LogoExport::Pick(const std::string& path, const std::string& id) {
  std::vector<MotifMatrix> motifs;
  std::string error;
  if (!MotifFileReader::ReadFile(path, motifs, error)) return _Fail(error);
  if (motifs.empty()) return _Fail("no motif could be read from " + path);
  // An empty id picks the first motif. Otherwise every motif is searched for a matching id before
  // any is searched by name, so an id match wins over a name match that comes earlier.
  const MotifMatrix* picked = id.empty() ? &motifs.front() : nullptr;
  for (const MotifMatrix& m : motifs) {
    if (!picked && m.id == id) picked = &m;
  }
  for (const MotifMatrix& m : motifs) {
    if (!picked && m.name == id) picked = &m;
  }
  if (!picked) {
    std::string all;
    for (const MotifMatrix& m : motifs) all += (all.empty() ? "" : ", ") + m.id;
    return _Fail("no motif '" + id + "' in " + path + " (it holds: " + all + ")");
  }
  _motif = *picked;
  return true;
}

std::string LogoExport::Document(bool reverse) const {
  if (!reverse) return SequenceLogo::Document(_motif, _motif.id);
  return SequenceLogo::Document(_motif.ReverseComplement(), _motif.id + " (reverse complement)");
}

bool LogoExport::Write(const std::string& path, bool reverse) {
  AtomicFile file(path);
  // Commit runs only after Write succeeds, and either failure reports the AtomicFile's error.
  if (!file.Write([&](std::ostream& out) { out << Document(reverse); }) || !file.Commit())
    return _Fail("cannot write " + path + ": " + file.Error());
  return true;
}

}  // namespace corvantis
