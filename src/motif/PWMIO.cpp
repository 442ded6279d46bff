// Motif matrix files. The reader accepts:
//  - a first line beginning with "#Velumtrix" (the rest is not examined);
//  - before each matrix, header lines: empty, one character long (a lone
//    carriage return of a DOS blank line), or beginning with "#"; among them
//    the key lines "#ID", "#W", "#Score" and "#Consensus" ("word = word",
//    blanks around "=" optional); other header lines are ignored;
//  - then W rows of four numbers separated by white space.
// Rows are collected one by one as lines arrive, never reserved from the
// width given in the file, so "#W = 2000000000" costs only what the file holds.
#include "PWMIO.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "LineReader.h"
#include "PWM.h"
#include "TextFormat.h"

namespace {

const char kMagic[] = "#Velumtrix";
const std::size_t kMagicLength = 10;
// Longer words are truncated to these lengths, never rejected.
const std::size_t kKeyLimit = 63;
const std::size_t kValueLimit = 511;
// Smoothing of the probabilities read back, so that no entry is zero.
const double kPseudoCount = 0.0001;

// The width of a block; 0 ("no width") when it does not fit an int.
int ParseWidth(const std::string& text) {
  int width = 0;
  return VELUMTRIX::ParseDecimalInteger(text, width) ? width : 0;
}

// Decimal number up to the first character that cannot continue it; 0.0 when
// there is none or it is not finite.
double ParseScore(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

bool IsHeaderLine(const std::string& line) { return line.size() < 2 || line[0] == '#'; }

}  // namespace

PWMIO::PWMIO(const std::string* fileName, int type)
    : _isOpenReading(false),
      _isOpenWriting(false),
      _in(&_ifs),
      _name((fileName != nullptr) ? *fileName : std::string()) {
  const std::string& name = _name;
  if (type == 0) {
    if (!VELUMTRIX::OpenForReading(_ifs, name)) {
      std::cerr << "--Error-- PMWIO(): Unable to open file: " << name << " for reading."
                << std::endl;
      return;
    }
    _CheckFirstLine();
  } else if (type == 1) {
    _ofs.open(name.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!_ofs.is_open()) {
      std::cerr << "--Error-- PMWIO(): Unable to open file " << name << " for writing."
                << std::endl;
      return;
    }
    _isOpenWriting = true;
    _ofs << "#Velumtrix Motif Model\n#\n";
  } else {
    std::cerr << "--Error-- PMWIO(): Uncorrect type to open file " << name
              << " Use READ=0 || WRITE=1" << std::endl;
  }
}

PWMIO::PWMIO(std::istream& in, const std::string& name)
    : _isOpenReading(false), _isOpenWriting(false), _in(&in), _name(name) {
  _CheckFirstLine();
}

void PWMIO::_CheckFirstLine() {
  _ReadLine();
  if (_pLine.size() >= kMagicLength && _pLine.compare(0, kMagicLength, kMagic) == 0) {
    _isOpenReading = true;
    return;
  }
  if (!_lines->TooLong()) {
    std::cerr << "--Error-- PMWIO(): Uncorrect format of matrix file: " << _name << std::endl;
  }
  if (_ifs.is_open()) _ifs.close();
}

PWMIO::~PWMIO() {
  if (_ifs.is_open()) _ifs.close();
  if (_ofs.is_open()) _ofs.close();
}

bool PWMIO::_ReadLine() {
  if (!_lines) _lines = std::make_unique<LineReader>(*_in);
  if (!_lines->NextOrMarkStream(_pLine, _name, "motif matrix file")) return false;
  _lineNumber = _lines->LineNumber();
  return true;
}

bool PWMIO::_ReportReadError() {
  if (!_in->bad()) return false;
  if (_lines && _lines->TooLong()) {  // said so already
    _isOpenReading = false;
    _readFailed = true;
    return true;
  }
  std::cerr << "--Error-- PWMIO::ReadMatrix(): reading " << _name << " failed after line "
            << _lineNumber << "." << std::endl;
  _isOpenReading = false;
  _readFailed = true;
  return true;
}

bool PWMIO::_CheckRow(const std::array<double, 4>& row, const std::string* id) {
  for (double value : row) {
    if (value >= 0.0) continue;
    std::cerr << "--Error-- PWMIO::ReadMatrix(): " << _name << ", line " << _lineNumber
              << " (matrix " << (id ? *id : std::string("without #ID"))
              << "): a matrix entry is negative: " << VELUMTRIX::FormatG(value) << std::endl;
    _isOpenReading = false;
    _readFailed = true;
    return false;
  }
  return true;
}

int PWMIO::WriteMatrix(PWM* pMatrix) {
  if (!_isOpenWriting || _ofs.fail()) {
    std::cerr << "--Error-- PWMIO::WriteMatrix(): File not open for writing" << std::endl;
    return -1;
  }
  if (pMatrix == nullptr) {
    std::cerr << "--Error-- PWMIO::WriteMatrix(): No matrix to write" << std::endl;
    return -1;
  }
  const int width = pMatrix->Length();
  const std::string* id = pMatrix->GetID();
  const std::string* consensus = pMatrix->GetConsensus();

  _ofs << "#ID = " << (id ? *id : std::string("box")) << "\n";
  _ofs << "#Score = " << VELUMTRIX::FormatG(pMatrix->Score()) << "\n";
  _ofs << "#W = " << width << "\n";
  _ofs << "#Consensus = " << (consensus ? *consensus : std::string("not_given")) << "\n";
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < 4; ++j) _ofs << VELUMTRIX::FormatG(pMatrix->GetValueAt(i, j)) << "\t";
    _ofs << "\n";
  }
  _ofs << "\n";
  _ofs.flush();
  if (_ofs.fail()) {
    std::cerr << "--Error-- PWMIO::WriteMatrix(): File not open for writing" << std::endl;
    return -1;
  }
  return 1;
}

bool PWMIO::Flush() {
  if (!_isOpenWriting) return true;
  errno = 0;
  _ofs.flush();
  return !_ofs.fail();
}

PWM* PWMIO::ReadMatrix() {
  // good() is false at the end of the file and after any read error, so a
  // failing stream can never keep a caller's loop going.
  if (!_isOpenReading || !_in->good()) {
    _isOpenReading = false;
    return nullptr;
  }

  std::unique_ptr<std::string> id;
  std::unique_ptr<std::string> consensus;
  int width = 0;
  double score = 0.0;
  std::string key, value;

  while (IsHeaderLine(_pLine)) {
    if (VELUMTRIX::ParseKeyLine(_pLine, key, value, kKeyLimit, kValueLimit)) {
      if (key == "#ID") {
        id = std::make_unique<std::string>(value);
      } else if (key == "#Consensus") {
        consensus = std::make_unique<std::string>(value);
      } else if (key == "#W") {
        width = ParseWidth(value);
      } else if (key == "#Score") {
        score = ParseScore(value);
      }
    }
    if (!_in->good()) {
      _isOpenReading = false;
      width = 0;
      break;
    }
    _ReadLine();
  }
  if (_ReportReadError()) return nullptr;
  if (width <= 0) return nullptr;

  Matrix rows;              // grown row by row, never reserved from the width in the file
  bool lineWasRead = true;  // the header scan ended on a line it read
  for (int i = 0; i < width; ++i) {
    std::array<double, 4> row;
    if (!VELUMTRIX::ReadFloats(_pLine, 4, row.data())) {
      std::cerr << "--Warning-- PWMIO::ReadMatrix(): line is not as expected: " << _pLine
                << std::endl;
      // Nothing is taken from such a line: the row keeps zeros, which the
      // smoothing below turns into a uniform row.
      row = {0.0, 0.0, 0.0, 0.0};
      ++_badRows;
    }
    if (!_CheckRow(row, id.get())) return nullptr;
    rows.push_back(row);
    if (!lineWasRead) {
      _isOpenReading = false;
      return nullptr;
    }
    if (!_in->good()) {
      _isOpenReading = false;
      if (_ReportReadError()) return nullptr;
      // The last row may end the file without a line break; an earlier one
      // leaves the block incomplete.
      if (i + 1 < width) return nullptr;
      break;
    }
    lineWasRead = _ReadLine();
  }

  const double pseudo[4] = {kPseudoCount, kPseudoCount, kPseudoCount, kPseudoCount};
  PWM* matrix = new PWM(width, rows, pseudo);
  if (id) matrix->SetID(id.get());
  if (consensus) matrix->SetConsensus(consensus.get());
  matrix->SetScore(score);
  return matrix;
}
