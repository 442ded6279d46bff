#include "FastaTextReader.h"

#include <streambuf>

namespace {

bool IsHeader(const std::string& line) { return !line.empty() && line[0] == '>'; }

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\n'; }

void AppendWithoutWhiteSpace(std::string& text, const std::string& line) {
  for (char c : line) {
    if (!IsWhiteSpace(c)) text.push_back(c);
  }
}

}  // namespace

FastaTextReader::FastaTextReader(std::istream& in, const std::string& name,
                                 std::size_t maxRecordBytes)
    : _in(in), _name(name), _maxRecordBytes(maxRecordBytes) {}

bool FastaTextReader::_Fail(const std::string& what) {
  _failed = true;
  _atEnd = true;
  _error = what;
  return false;
}

bool FastaTextReader::_ReadLine(std::size_t limit) {
  _line.clear();
  std::streambuf* buffer = _in.rdbuf();
  if (_atEnd || buffer == nullptr) {
    _atEnd = true;
    return false;
  }
  typedef std::streambuf::traits_type Traits;
  Traits::int_type c = buffer->sbumpc();
  if (Traits::eq_int_type(c, Traits::eof())) {
    _atEnd = true;
    return false;
  }
  ++_lineNumber;
  _lineEnded = false;
  for (; !Traits::eq_int_type(c, Traits::eof()); c = buffer->sbumpc()) {
    const char letter = Traits::to_char_type(c);
    if (letter == '\n') {
      _lineEnded = true;
      return true;
    }
    if (_line.size() >= limit) {
      return _Fail("record at line " + std::to_string(_lineNumber) + " of " + _name +
                   " is longer than " + std::to_string(_maxRecordBytes) + " bytes");
    }
    _line.push_back(letter);
  }
  _atEnd = true;  // a last line without a line end
  return true;
}

bool FastaTextReader::Next(FastaRecord& record) {
  record.header.clear();
  record.sequence.clear();
  // Text before the first header is not part of any record.
  while (!_havePendingHeader) {
    if (!_ReadLine(_maxRecordBytes)) return false;
    _havePendingHeader = IsHeader(_line);
  }
  // FastaIO gives no record for a header that ends the file without a line
  // end; neither does this reader, so both see the same records.
  if (_atEnd && !_lineEnded) return false;
  record.header = _line;
  if (!record.header.empty() && record.header.back() == '\r') record.header.pop_back();
  _havePendingHeader = false;
  while (_ReadLine(_maxRecordBytes - record.header.size() - record.sequence.size())) {
    if (IsHeader(_line)) {
      _havePendingHeader = true;
      break;
    }
    AppendWithoutWhiteSpace(record.sequence, _line);
  }
  return !_failed;
}
