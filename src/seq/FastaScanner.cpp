#include "FastaScanner.h"

#include "NucleotideAlphabet.h"

namespace corvantis {

namespace {

const std::size_t kBlockSize = 1 << 16;
const std::size_t kFirstLineBytes = 80;

}  // namespace

FastaScanner::FastaScanner(std::istream& in)
    : _in(in), _space(NucleotideAlphabet::SpaceTable()), _block(kBlockSize) {}

bool FastaScanner::_Fill() {
  std::streambuf* buffer = _in.rdbuf();
  if (buffer == nullptr || !_in.good()) return false;
  const std::streamsize got =
      buffer->sgetn(_block.data(), static_cast<std::streamsize>(_block.size()));
  _pos = 0;
  _end = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (_end == 0) _in.setstate(std::ios::eofbit);
  return _end > 0;
}

// Keeps the first line holding more than white space, for FirstTextLine().
void FastaScanner::_NoteText(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && _collectingFirst; ++i) {
    const char c = _block[i];
    if (c == '\n') {
      _FinishFirstLine();
      _collectingFirst = _firstTextLine.empty();
      continue;
    }
    if (_firstLine.size() < kFirstLineBytes) _firstLine.push_back(c);
  }
}

// A last line without a line feed counts too.
void FastaScanner::_FinishFirstLine() {
  const bool* space = NucleotideAlphabet::SpaceTable();
  for (char k : _firstLine) {
    if (!space[static_cast<unsigned char>(k)]) {
      _firstTextLine = _firstLine;
      break;
    }
  }
  _firstLine.clear();
  _collectingFirst = false;
}

bool FastaScanner::NextHeader(std::string& header) {
  header.clear();
  if (_stopped) return false;
  // Skips whatever precedes the header: text before the first one, or the
  // rest of a sequence the caller did not read.
  while (!_atHeader) {
    if (_pos == _end && !_Fill()) {
      _stopped = true;
      if (_collectingFirst) _FinishFirstLine();
      return false;
    }
    const std::size_t from = _pos;
    while (_pos < _end) {
      const char c = _block[_pos++];
      if (_lineStart && c == '>') {
        _atHeader = true;
        break;
      }
      _lineStart = c == '\n';
      if (_lineStart) ++_line;
    }
    if (_collectingFirst) _NoteText(from, _atHeader ? _pos - 1 : _pos);
    if (_headerLine == 0 && !_atHeader && (_prelude += _pos - from) > MAX_PRELUDE) {
      _preludeTooLong = true;
      _stopped = true;
      if (_collectingFirst) _FinishFirstLine();
      return false;
    }
  }
  _headerLine = _line;
  header.assign(1, '>');
  for (;;) {
    if (_pos == _end && !_Fill()) {
      // The last line is a header without a line feed: no record.
      if (_collectingFirst && !header.empty()) _firstTextLine = header.substr(0, kFirstLineBytes);
      _collectingFirst = false;
      _stopped = true;
      header.clear();
      return false;
    }
    const char* data = _block.data() + _pos;
    const std::size_t available = _end - _pos;
    std::size_t n = 0;
    while (n < available && data[n] != '\n') ++n;
    if (header.size() + n > MAX_HEADER) {
      _headerTooLong = true;
      _stopped = true;
      header.clear();
      return false;
    }
    header.append(data, n);
    _pos += n;
    if (n < available) break;  // at the line feed
  }
  ++_pos;  // the line feed
  ++_line;
  if (_collectingFirst) {
    _firstTextLine = header.substr(0, kFirstLineBytes);
    _collectingFirst = false;
  }
  _atHeader = false;
  _lineStart = true;
  return true;
}

}  // namespace corvantis
