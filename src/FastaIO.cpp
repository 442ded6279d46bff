#include "FastaIO.h"

#include <iostream>

#include "SequenceObject.h"
#include "utilities.h"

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

FastaIO::FastaIO(const std::string* fileName) : _isOpen(false), _hasNext(false) {
  const std::string name = fileName != nullptr ? *fileName : std::string();
  if (!VELUMTRIX::OpenForReading(_ifs, name)) {
    std::cerr << "--Error-- FastaIO::FastaIO() unable to open file: " << name
              << " for reading!\n";
    return;
  }
  _isOpen = true;
  // Text before the first header is not part of any record.
  do {
    _ReadLine();
  } while (!_AtEnd() && !IsHeader(_pLine));
  // A header that ends the file without a line end gives no record.
  _hasNext = !_AtEnd();
}

FastaIO::~FastaIO() {
  if (_ifs.is_open()) _ifs.close();
}

void FastaIO::_ReadLine() {
  // getline leaves the string untouched when the stream is already spent;
  // clearing first guarantees that a stale line is never read twice.
  _pLine.clear();
  std::getline(_ifs, _pLine);
}

SequenceObject* FastaIO::NextSequence() {
  if (!_isOpen || !_hasNext) return nullptr;
  std::string text;
  const std::string header = _pLine;
  while (!_AtEnd()) {
    _ReadLine();
    if (_pLine.empty()) continue;
    if (IsHeader(_pLine)) break;  // stays in _pLine for the next record
    AppendWithoutWhiteSpace(text, _pLine);
  }
  _hasNext = !_AtEnd();
  SequenceObject* pSeq = new SequenceObject(&text);
  pSeq->SetDescription(&header);
  return pSeq;
}
