#include "FastaIO.h"

#include <cstring>
#include <iostream>

#include "FastaScanner.h"
#include "InputFile.h"
#include "NucleotideAlphabet.h"
#include "SequenceObject.h"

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
  _hasNext = _scanner->NextHeader(_pLine);
  _nextHeaderLine = _scanner->HeaderLine();
  if (_scanner->HeaderTooLong()) {
    _problem = "line " + std::to_string(_scanner->LineNumber()) + " is a header longer than " +
               std::to_string(FastaScanner::MAX_HEADER) + " bytes";
  }
}

bool FastaIO::ReadFailed() const {
  if (!_problem.empty()) return true;
  if (_file) return _file->ReadFailed();
  return _in->bad();
}

std::string FastaIO::ErrorText() const {
  if (!_problem.empty()) return _problem;
  if (_file) return _file->ErrorText();
  return _in->bad() ? "read error" : "";
}

const std::string& FastaIO::FirstTextLine() const {
  static const std::string kNone;
  return _scanner ? _scanner->FirstTextLine() : kNone;
}

SequenceObject* FastaIO::NextSequence() {
  if (!_isOpen || !_hasNext) return nullptr;
  std::string text;
  const std::string header = _pLine;
  _headerLine = _nextHeaderLine;
  ++_records;
  NucleotideAlphabet::LetterCounts counts;
  _scanner->ReadSequence([&](const char* run, std::size_t n) {
    text.append(run, n);
    counts.Add(run, n);
    return true;
  });
  _hasNext = _scanner->NextHeader(_pLine);
  _nextHeaderLine = _scanner->HeaderLine();
  SequenceObject* pSeq = new SequenceObject(&text);
  pSeq->SetDescription(&header);
  if (NucleotideAlphabet::IsNotDna(counts)) {
    _problem = "record " + std::to_string(_records) + " (" + *pSeq->GetID() + "), line " +
               std::to_string(_headerLine) +
               ", is not DNA: most of its letters are not A, C, G, T or N and some are no "
               "nucleotide code at all";
    _hasNext = false;
  } else if (_scanner->HeaderTooLong()) {
    _problem = "line " + std::to_string(_scanner->LineNumber()) + " is a header longer than " +
               std::to_string(FastaScanner::MAX_HEADER) + " bytes";
  }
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
    if (FirstTextLine().compare(0, std::strlen(format.magic), format.magic) == 0) {
      return std::string("it holds ") + format.kind +
             "-compressed data, which is not read; decompress it or compress it with gzip";
    }
  }
  for (unsigned char c : FirstTextLine()) {
    if (c < 0x20 && c != '\t' && c != '\r') return "it holds binary data, not FASTA text";
  }
  return "its first non-empty line does not start with '>'";
}
