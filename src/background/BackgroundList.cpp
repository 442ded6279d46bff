#include "BackgroundList.h"

#include <fstream>
#include <iostream>

namespace {

bool IsSafeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

bool BackgroundList::Add(const std::string& id, const std::string& path) {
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

bool BackgroundList::ParseLine(const std::string& line, std::string& id, std::string& path) {
  std::string::size_type end = line.size();
  if (end > 0 && line[end - 1] == '\r') --end;
  const std::string::size_type separator = line.find_first_of(" \t");
  if (separator == std::string::npos || separator >= end) return false;
  id.assign(line, 0, separator);
  path.assign(line, separator + 1, end - separator - 1);
  return true;
}

bool BackgroundList::Read(std::istream& in, const std::string& name) {
  _pairs.clear();
  std::set<std::string> ids;
  long lineNumber = 0;
  const auto fail = [&](const std::string& what) {
    std::cerr << "--Error-- BackgroundList: " << name << ", line " << lineNumber << ": " << what
              << std::endl;
    _pairs.clear();
    return false;
  };
  std::string line;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    // Read through the stream buffer so that a long line stops at the limit.
    line.clear();
    bool any = false;
    int c;
    while ((c = buffer->sbumpc()) != std::char_traits<char>::eof()) {
      any = true;
      if (c == '\n') break;
      if (line.size() >= MAX_LINE) {
        ++lineNumber;
        return fail("line longer than " + std::to_string(MAX_LINE) + " bytes");
      }
      line.push_back(static_cast<char>(c));
    }
    if (!any) break;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string id, path;
    if (!ParseLine(line, id, path)) return fail("no blank or tab between identifier and path");
    if (id.empty()) return fail("the line begins with a blank or tab: no identifier");
    if (path.empty()) return fail("no path after the identifier '" + id + "'");
    if (!ids.insert(id).second) return fail("identifier '" + id + "' listed a second time");
    if (_pairs.size() >= MAX_PAIRS) {
      return fail("more than " + std::to_string(MAX_PAIRS) + " lines");
    }
    _pairs.emplace_back(id, path);
  }
  return true;
}

bool BackgroundList::Write(const std::string& fileName) const {
  std::ofstream ofs(fileName.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!ofs.is_open()) {
    std::cerr << "--Error-- BackgroundList::Write(): unable to open file " << fileName
              << " for writing." << std::endl;
    return false;
  }
  for (const auto& pair : _pairs) ofs << pair.first << '\t' << pair.second << '\n';
  ofs.close();
  if (ofs.fail()) {
    std::cerr << "--Error-- BackgroundList::Write(): unable to write file " << fileName
              << " completely." << std::endl;
    return false;
  }
  return true;
}

std::string BackgroundList::SafeStem(const std::string& id) {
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
  const std::string key = LowerCase(stem);
  std::string name = stem;
  if (_usedNames.count(key) != 0) {
    int& next = _nextSuffix[key];
    if (next < 2) next = 2;
    do {
      name = stem + "_" + std::to_string(next++);
    } while (_usedNames.count(LowerCase(name)) != 0);
  }
  _usedNames.insert(LowerCase(name));
  return name + ".bg";
}
