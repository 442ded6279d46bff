#include "FastaIO.h"

#include <cstring>
#include <iostream>

#include "InputFile.h"
#include "SequenceObject.h"

namespace {

bool IsHeader(const std::string& line) { return !line.empty() && line[0] == '>'; }

// Sequence lines may carry blanks, tabs and line-end characters of any platform.
const char kWhiteSpace[] = " \t\n\r\f";

// Appends the runs between white space whole: sequence lines are mostly one run.
void AppendWithoutWhiteSpace(std::string& text, const std::string& line) {
  std::string::size_type from = line.find_first_not_of(kWhiteSpace);
  while (from != std::string::npos) {
    const std::string::size_type to = line.find_first_of(kWhiteSpace, from);
    text.append(line, from, to == std::string::npos ? std::string::npos : to - from);
    if (to == std::string::npos) break;
    from = line.find_first_not_of(kWhiteSpace, to);
  }
}

}  // namespace

FastaIO::FastaIO(const std::string* fileName)
    : _name(fileName != nullptr ? *fileName : std::string()),
      _in(nullptr),
      _isOpen(false),
      _hasNext(false) {
  _file = std::make_unique<InputFile>(_name);
  _in = &_file->Stream();
  if (!_file->IsOpen()) {
    std::cerr << "--Error-- FastaIO::FastaIO() unable to open file: " << _name << " for reading!\n";
    return;
  }
  _Start();
}

FastaIO::FastaIO(std::istream& in, const std::string& name)
    : _name(name), _in(&in), _isOpen(true), _hasNext(false) {
  _Start();
}

FastaIO::~FastaIO() = default;

void FastaIO::_Start() {
  _isOpen = true;
  // Text before the first header is not part of any record.
  do {
    _ReadLine();
  } while (!_AtEnd() && !IsHeader(_pLine));
  _nextHeaderLine = _lineNumber;
  // A header that ends the file without a line end gives no record.
  _hasNext = !_AtEnd();
}

bool FastaIO::ReadFailed() const {
  if (_file) return _file->ReadFailed();
  return _in->bad();
}

std::string FastaIO::ErrorText() const {
  if (_file) return _file->ErrorText();
  return _in->bad() ? "read error" : "";
}

void FastaIO::_ReadLine() {
  // getline leaves the string untouched when the stream is already spent;
  // clearing first guarantees that a stale line is never read twice.
  _pLine.clear();
  if (!std::getline(*_in, _pLine) && _pLine.empty()) return;
  ++_lineNumber;
  if (_firstTextLine.empty() && _pLine.find_first_not_of(kWhiteSpace) != std::string::npos) {
    _firstTextLine = _pLine.substr(0, 80);
  }
}

SequenceObject* FastaIO::NextSequence() {
  if (!_isOpen || !_hasNext) return nullptr;
  std::string text;
  const std::string header = _pLine;
  _headerLine = _nextHeaderLine;
  while (!_AtEnd()) {
    _ReadLine();
    if (_pLine.empty()) continue;
    if (IsHeader(_pLine)) {
      _nextHeaderLine = _lineNumber;
      break;  // stays in _pLine for the next record
    }
    AppendWithoutWhiteSpace(text, _pLine);
  }
  _hasNext = !_AtEnd();
  SequenceObject* pSeq = new SequenceObject(&text);
  pSeq->SetDescription(&header);
  return pSeq;
}

std::string FastaIO::DescribeContent() const {
  static const struct {
    const char* magic;
    const char* kind;
  } kCompressed[] = {{"BZh", "bzip2"},
                     {"\xFD"
                      "7zXZ",
                      "xz"},
                     {"\x28\xB5\x2F\xFD", "zstd"},
                     {"PK\x03\x04", "zip"}};
  for (const auto& format : kCompressed) {
    if (_firstTextLine.compare(0, std::strlen(format.magic), format.magic) == 0) {
      return std::string("it holds ") + format.kind +
             "-compressed data, which is not read; decompress it or compress it with gzip";
    }
  }
  for (unsigned char c : _firstTextLine) {
    if (c < 0x20 && c != '\t' && c != '\r') return "it holds binary data, not FASTA text";
  }
  return "its first non-empty line does not start with '>'";
}
