#include "ScanMotifs.h"

#include <sstream>

#include "MemeReader.h"
#include "PWMIO.h"

bool ScanMotifs::_Fail(const std::string& what) {
  _problem = what;
  return false;
}

bool ScanMotifs::Read(std::istream& in, const std::string& name) {
  _file = name;
  _motifs.clear();
  _names.clear();
  // The whole (small) file first, so that its format can be told before a
  // reader takes it.
  std::string text;
  char block[1 << 14];
  while (in.read(block, sizeof block), in.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_FILE) {
      return _Fail("the motif file " + name + " is larger than " + std::to_string(MAX_FILE >> 20) +
                   " MB");
    }
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::string start = first == std::string::npos ? "" : text.substr(first, 12);
  std::istringstream body(text);
  if (start.compare(0, 10, "#Velumtrix") == 0) {
    PWMIO reader(body, name);
    while (PWM* matrix = reader.ReadMatrix()) _motifs.emplace_back(matrix);
    // The matrix reader goes on past a row it cannot read; a scan must not.
    if (reader.BadRows() > 0 || reader.ReadFailed()) {
      return _Fail("the matrix file " + name + " is malformed");
    }
  } else if (start.compare(0, 12, "MEME version") == 0) {
    MemeReader reader(body, name);
    while (PWM* motif = reader.ReadMatrix()) _motifs.emplace_back(motif);
    if (reader.Failed()) return _Fail("cannot read the motifs of " + name);
  } else {
    return _Fail("the motif file " + name +
                 " is neither a Corvantis matrix file (\"#Velumtrix\") nor a MEME motif file "
                 "(\"MEME version\")");
  }
  if (_motifs.empty()) return _Fail("no motif could be read from " + name);
  for (const auto& motif : _motifs) _names.push_back(motif->GetID() ? *motif->GetID() : "box");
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
