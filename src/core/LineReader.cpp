#include "LineReader.h"

#include <iostream>

namespace corvantis {

LineReader::LineReader(std::istream& in, std::size_t maxLineBytes)
    : _in(in), _limit(maxLineBytes) {}

bool LineReader::Next(std::string& line) {
  line.clear();
  if (_atEnd || _tooLong) return false;
  std::streambuf* buffer = _in.rdbuf();
  if (buffer == nullptr || !_in.good()) {
    _atEnd = true;
    return false;
  }
  bool sawByte = false;
  bool ended = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      _atEnd = true;
      _in.setstate(std::ios::eofbit);
      if (!sawByte) return false;
      break;
    }
    sawByte = true;
    if (c == '\n') {
      ended = true;
      break;
    }
    // One byte of slack holds the "\r" of a line that is exactly at the limit.
    if (line.size() > _limit) {
      _tooLong = true;
      ++_lineNumber;
      line.clear();
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > _limit) {
    _tooLong = true;
    ++_lineNumber;
    line.clear();
    return false;
  }
  ++_lineNumber;
  _lineEnded = ended;
  return true;
}

bool LineReader::NextOrMarkStream(std::string& line, const std::string& name, const char* kind) {
  if (Next(line)) return true;
  // A line over the limit stops reading like a read error does.
  if (_tooLong) {
    std::cerr << "--Error-- " << name << ", line " << _lineNumber << ", is longer than " << _limit
              << " bytes: this is not a " << kind << "." << std::endl;
    _in.setstate(std::ios::badbit);
  }
  _in.setstate(std::ios::failbit);
  return false;
}

}  // namespace corvantis
