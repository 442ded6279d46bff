/*
 * Reads FASTA records one at a time, from a named file or an existing stream, through a
 * FastaScanner, with a per-record cap and a running total letter limit. Both constructors end in
 * _Start, which reads the first header ahead. Each record read then reads the next header ahead,
 * so _pLine and _nextHeaderLine hold the header to come. _ReadRecord does the shared work and
 * passes accepted letter runs to a callback: NextSequence builds a SequenceObject from them, while
 * NextLetters returns only the identifier. Messages in _error take precedence over stream errors
 * in ReadFailed and Error.
 */
#include "FastaIO.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "FastaScanner.h"
#include "InputFile.h"
#include "NucleotideAlphabet.h"
#include "SequenceObject.h"

namespace corvantis {

// A file that fails to open leaves _isOpen false and no scanner, so reads return nothing and
// FirstTextLine gives the empty string.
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
  _scanner = std::make_unique<FastaScanner>(*_in);
  // The first header is read ahead here. Finding none is not an error unless the scanner flags a
  // long header or a long prelude.
  _hasNext = _scanner->NextHeader(_pLine);
  _nextHeaderLine = _scanner->HeaderLine();
  if (_scanner->HeaderTooLong()) {
    _error = "line " + std::to_string(_scanner->LineNumber()) + " is a header longer than " +
             std::to_string(FastaScanner::MAX_HEADER) + " bytes";
  } else if (_scanner->PreludeTooLong()) {
    _error = DescribeContent() + " (no header line in its first " +
             std::to_string(FastaScanner::MAX_PRELUDE) + " bytes)";
  }
}

bool FastaIO::ReadFailed() const {
  if (!_error.empty()) return true;
  if (_file) return _file->ReadFailed();
  return _in->bad();
}

std::string FastaIO::Error() const {
  if (!_error.empty()) return _error;
  if (_file) return _file->Error();
  return _in->bad() ? "read error" : "";
}

const std::string& FastaIO::FirstTextLine() const {
  static const std::string kNone;
  return _scanner ? _scanner->FirstTextLine() : kNone;
}

void FastaIO::SetTotalLetterLimit(std::size_t letters) { _totalLimit = letters; }

// The record is built only once its letters pass: a record that is refused
// costs the bytes of its text, not the codes of both strands and whatever
// the caller would build on them.
SequenceObject* FastaIO::NextSequence() {
  std::string text;
  std::string header;
  if (!_ReadRecord(header, [&text](const char* run, std::size_t n) { text.append(run, n); })) {
    return nullptr;
  }
  SequenceObject* pSeq = new SequenceObject(&text);
  pSeq->SetDescription(&header);
  return pSeq;
}

bool FastaIO::NextLetters(std::string& id, const Letters& letters) {
  std::string header;
  if (!_ReadRecord(header, letters)) return false;
  // A temporary SequenceObject parses the header, so identifiers follow the same rule as full
  // records.
  id = *SequenceObject(nullptr).SetDescription(&header)->GetID();
  return true;
}

bool FastaIO::_ReadRecord(std::string& header, const Letters& letters) {
  if (!_isOpen || !_hasNext) return false;
  header = _pLine;
  _headerLine = _nextHeaderLine;
  ++_records;
  // room is the smaller of the per-record cap and what remains of the total: a limit of 1000 with
  // 900 already read gives 100 when the cap is larger.
  const std::size_t room =
      std::min(FastaScanner::MAX_LETTERS, _totalLimit > _letters ? _totalLimit - _letters : 0);
  NucleotideAlphabet::LetterCounts counts;
  const bool whole = _scanner->ReadSequence([&](const char* run, std::size_t n) {
    // Returning false stops the scanner before any letter of an overfull run is passed on, so the
    // callback never receives more than room letters.
    if (counts.letters + n > room) return false;
    letters(run, n);
    counts.Add(run, n);
    return true;
  });
  _letters += counts.letters;
  // After a cut-off record no next header is sought.
  _hasNext = whole && _scanner->NextHeader(_pLine);
  _nextHeaderLine = _scanner->HeaderLine();
  const char* problem = NucleotideAlphabet::RecordProblem(counts);
  if (!whole || problem) {
    std::string named = header;
    SequenceObject refused(nullptr);
    refused.SetDescription(&named);
    const std::string record = "record " + std::to_string(_records) + " (" + *refused.GetID() +
                               "), line " + std::to_string(_headerLine);
    if (problem) {
      _error = record + ", " + problem;
    } else if (room < FastaScanner::MAX_LETTERS) {
      _error = record + ", brings the letters read to more than " + std::to_string(_totalLimit) +
               ", the most that are read";
    } else {
      _error = record + ", holds more than " + std::to_string(room) + " letters";
    }
    _hasNext = false;
    return false;
  }
  // A too-long next header is recorded in _error, but the current record is still returned.
  // _hasNext is already false, because NextHeader failed.
  if (_scanner->HeaderTooLong()) {
    _error = "line " + std::to_string(_scanner->LineNumber()) + " is a header longer than " +
             std::to_string(FastaScanner::MAX_HEADER) + " bytes";
  }
  return true;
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
    // Each listed prefix is compared with the start of the first text line that the scanner kept.
    if (FirstTextLine().compare(0, std::strlen(format.magic), format.magic) == 0) {
      return std::string("it holds ") + format.kind +
             "-compressed data, which is not read; decompress it or compress it with gzip";
    }
  }
  for (unsigned char c : FirstTextLine()) {
    // Any control byte other than tab or carriage return marks the content as binary.
    if (c < 0x20 && c != '\t' && c != '\r') return "it holds binary data, not FASTA text";
  }
  return "its first non-empty line does not start with '>'";
}

}  // namespace corvantis
