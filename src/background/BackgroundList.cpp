/*
 * Keeps sequence identifiers paired with background model paths, reads and writes them as text
 * with one identifier, a blank or tab, and a path per line, and hands out model file names. Add
 * and Read fill the pairs, and Load does the line checks for Read or, in lenient mode, passes
 * every line to a visitor. ListedModels reads the same format loosely to find model paths for an
 * InputOutputGuard. SafeStem and UniqueFileName turn identifiers into distinct .bg names,
 * remembering the names already given.
 */
#include "BackgroundList.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include "InputFile.h"
#include "InputOutputGuard.h"
#include "LineReader.h"

namespace corvantis {

namespace {

// Accepts ASCII letters, digits, dot, hyphen and underscore only; SafeStem turns every other byte,
// non-ASCII bytes included, into an underscore.
bool IsSafeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// Folds ASCII capitals only, so the case-blind comparison in UniqueFileName covers ASCII names
// only.
std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

bool BackgroundList::Add(const std::string& id, const std::string& path) {
  // ParseLine splits at the first blank or tab, so an identifier holding one would be read back
  // cut short, and a line break would split the one-line record Write puts out.
  if (id.find_first_of(" \t\r\n") != std::string::npos) {
    std::cerr << "--Error-- BackgroundList::Add(): identifier '" << id
              << "' holds a blank, tab or line break and cannot stand in a background list"
              << std::endl;
    return false;
  }
  if (path.find('\n') != std::string::npos) {
    std::cerr << "--Error-- BackgroundList::Add(): the path for identifier " << id
              << " holds a line break and cannot stand in a background list" << std::endl;
    return false;
  }
  // ParseLine drops a carriage return ending the line, so it would be lost.
  if (!path.empty() && path.back() == '\r') {
    std::cerr << "--Error-- BackgroundList::Add(): the path for identifier " << id
              << " ends in a carriage return and cannot stand in a background list" << std::endl;
    return false;
  }
  _pairs.emplace_back(id, path);
  return true;
}

// Everything after the first blank or tab is the path, further blanks included: "a  b\r" gives id
// "a" and path " b". Returns false when there is no blank or tab before any final carriage return.
bool BackgroundList::ParseLine(const std::string& line, std::string& id, std::string& path) {
  std::string::size_type end = line.size();
  if (end > 0 && line[end - 1] == '\r') --end;
  const std::string::size_type separator = line.find_first_of(" \t");
  if (separator == std::string::npos || separator >= end) return false;
  id.assign(line, 0, separator);
  path.assign(line, separator + 1, end - separator - 1);
  return true;
}

bool BackgroundList::Load(std::istream& in, const std::string& name, Mode mode,
                          const std::function<bool(const ListLine&)>& visit) {
  LineReader reader(in, MAX_LINE);
  const auto fail = [&](long number, const std::string& what) {
    std::cerr << "--Error-- The background list " << name << ", line " << number << ": " << what
              << std::endl;
    return false;
  };
  const bool strict = mode == Mode::kStrict;
  std::set<std::string> ids;
  std::size_t pairs = 0;
  std::string text;
  ListLine line;
  while (reader.Next(text)) {
    line.number = reader.LineNumber();
    // Checked in both modes, since a model file given in place of a list would otherwise be read
    // line by line as pairs.
    if (line.number == 1 && text.compare(0, 10, "#Velumtrix") == 0) {
      std::cerr << "--Error-- " << name << " is a background model file, not a background list: "
                << "give the list of sequence identifiers and model files (as CorvantisBackground "
                   "-l writes it) instead."
                << std::endl;
      return false;
    }
    if (strict && text.empty()) continue;
    // In lenient mode every line reaches visit, empty ones too; a line without a separator comes
    // with hasSeparator false and an empty id and path.
    line.hasSeparator = ParseLine(text, line.id, line.path);
    if (!line.hasSeparator) {
      if (strict) return fail(line.number, "no blank or tab between identifier and path");
      line.id.clear();
      line.path.clear();
    } else if (strict) {
      if (line.id.empty())
        return fail(line.number, "the line begins with a blank or tab: no identifier");
      if (line.path.empty())
        return fail(line.number, "no path after the identifier '" + line.id + "'");
      const char last = line.path.back();
      if (last == ' ' || last == '\t') {
        return fail(line.number, "the path '" + line.path + "' of identifier '" + line.id +
                                     "' ends in a blank or tab");
      }
      if (!ids.insert(line.id).second) {
        return fail(line.number, "identifier '" + line.id + "' listed a second time");
      }
      if (++pairs > MAX_PAIRS)
        return fail(line.number, "more than " + std::to_string(MAX_PAIRS) + " lines");
    }
    // A false return from visit ends the load with no message, and the length and read errors
    // below are only checked once the loop has ended.
    if (!visit(line)) return false;
  }
  if (reader.TooLong()) {
    return fail(reader.LineNumber(), "line longer than " + std::to_string(MAX_LINE) + " bytes");
  }
  if (reader.ReadFailed()) {
    std::cerr << "--Error-- Reading background list file " << name << " failed after line "
              << reader.LineNumber() << "." << std::endl;
    return false;
  }
  // A getline loop reads one empty line more after a final line feed.
  if (!strict && (reader.LineNumber() == 0 || reader.LastLineEnded())) {
    line.number = reader.LineNumber() + 1;
    line.hasSeparator = false;
    line.id.clear();
    line.path.clear();
    if (!visit(line)) return false;
  }
  return true;
}

std::vector<std::string> BackgroundList::ListedModels(const std::string& listFile) {
  std::vector<std::string> models;
  struct stat info;
  // Anything but a regular file yields no models and no message.
  if (stat(listFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return models;
  InputFile in(listFile);  // a gzip-compressed list names its models too
  LineReader lines(in.Stream());
  std::string line, id, path;
  while (lines.Next(line)) {
    // No duplicate, blank or count checks here: any line with a separator and a non-empty path
    // counts.
    if (ParseLine(line, id, path) && !path.empty()) models.push_back(path);
  }
  return models;
}

void BackgroundList::GuardListedModels(InputOutputGuard& guard, const std::string& listFile) {
  for (const std::string& model : ListedModels(listFile)) {
    guard.AddListedInput("the model " + model + " listed in -b " + listFile, model);
  }
}

bool BackgroundList::Read(std::istream& in, const std::string& name) {
  _pairs.clear();
  const bool read = Load(in, name, Mode::kStrict, [this](const ListLine& line) {
    _pairs.emplace_back(line.id, line.path);
    return true;
  });
  // A failed read leaves the list empty rather than holding the pairs read before the bad line.
  if (!read) _pairs.clear();
  return read;
}

bool BackgroundList::Write(const std::string& fileName) const {
  std::ofstream ofs(fileName.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!ofs.is_open()) {
    std::cerr << "--Error-- BackgroundList::Write(): unable to open file " << fileName
              << " for writing." << std::endl;
    return false;
  }
  for (const auto& pair : _pairs) ofs << pair.first << '\t' << pair.second << '\n';
  // Closing flushes the buffer first, so fail() also catches write errors that only show on the
  // flush.
  ofs.close();
  if (ofs.fail()) {
    std::cerr << "--Error-- BackgroundList::Write(): unable to write file " << fileName
              << " completely." << std::endl;
    return false;
  }
  return true;
}

std::string BackgroundList::SafeStem(const std::string& id) {
  // Example: "chr 1/x" gives "chr_1_x", ".." gives "_.", and an empty id gives "_".
  std::string stem = id.substr(0, MAX_STEM);
  for (char& c : stem) {
    if (!IsSafeCharacter(c)) c = '_';
  }
  // A leading dot would give ".", ".." or a hidden file.
  if (stem.empty()) return "_";
  if (stem[0] == '.') stem[0] = '_';
  return stem;
}

std::string BackgroundList::UniqueFileName(const std::string& id) {
  const std::string stem = SafeStem(id);
  // The lower-case key makes ids that differ only in case get distinct names: "Chr1", "chr1",
  // "CHR1" give Chr1.bg, chr1_2.bg and CHR1_3.bg.
  const std::string key = LowerCase(stem);
  std::string name = stem;
  if (_usedNames.count(key) != 0) {
    // Remembers where the search for this stem stopped, and the loop still skips a name another id
    // already took, such as an id "chr1_2".
    int& next = _nextSuffix[key];
    if (next < 2) next = 2;
    do {
      name = stem + "_" + std::to_string(next++);
    } while (_usedNames.count(LowerCase(name)) != 0);
  }
  _usedNames.insert(LowerCase(name));
  return name + ".bg";
}

}  // namespace corvantis
