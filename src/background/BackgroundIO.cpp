// Background model files. The reader accepts:
//  - a first line beginning with "#Velumtrix" (the rest is not examined);
//  - key lines "word = word" (blanks around "=" optional, none inside a word);
//    "#Order" and "#Organism" are used, every other key is ignored;
//  - after "#Order", the sections "#snf" (one line of 4 numbers), "#oligo"
//    (R lines, each starting with a number) and "#transition" (R lines of 4
//    numbers), R = 4^order, in any order;
//  - any other line is ignored, after the model too unless it begins with a
//    number; DOS line ends are tolerated since
//    carriage returns count as white space around words and numbers;
//  - a gzip-compressed file, told by its first bytes (InputFile).
// It refuses numbers after the last section (the tail of another model, as
// two writers of one file leave it) and a last data line that ends the file
// without a line end or white space after its last value (a file cut in the
// middle of a number reads as a smaller number).
// It refuses orders outside 0..12 before allocating anything, and it grows its
// tables only as data lines are actually read, so a hostile file cannot make
// it allocate more than its own size justifies.
#include "BackgroundIO.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "BackgroundModel.h"
#include "InputFile.h"
#include "LineReader.h"
#include "TextFormat.h"

namespace corvantis {

using VELUMTRIX::StartsWith;

namespace {

const char kMagic[] = "#Velumtrix";
const std::size_t kMagicLength = 10;
// Longer words are truncated to these lengths, never rejected.
const std::size_t kKeyLimit = 15;
const std::size_t kValueLimit = 255;
const int kLargestOrder = 12;

}  // namespace

BackgroundIO::BackgroundIO(const std::string& fileName, int type)
    : _isOpenReading(false), _isOpenWriting(false), _in(nullptr), _name(fileName) {
  if (type == 0) {
    _file = std::make_unique<InputFile>(fileName);
    if (!_file->IsOpen()) {
      _file.reset();
      std::cerr << "--Error-- BackgroundIO::BackgroundIO() unable to open file: " << fileName
                << " for reading!" << std::endl;
      return;
    }
    _in = &_file->Stream();
    _CheckFirstLine();
  } else if (type == 1) {
    _ofs.open(fileName.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!_ofs.is_open()) {
      std::cerr << "--Error-- BackgroundIO(): Unable to open file for writing: " << fileName
                << std::endl;
      return;
    }
    _isOpenWriting = true;
    _ofs << "#Velumtrix Background Model v1.0\n#\n";
  } else {
    std::cerr << "--Error-- BackgroundIO(): Uncorrect type to open file " << fileName
              << ".  Use READ=0 -- WRITE=1\n"
              << std::endl;
  }
}

BackgroundIO::BackgroundIO(std::istream& in, const std::string& name)
    : _isOpenReading(false), _isOpenWriting(false), _in(&in), _name(name) {
  _CheckFirstLine();
}

void BackgroundIO::_CheckFirstLine() {
  _ReadLine();
  if (_pLine.size() >= kMagicLength && _pLine.compare(0, kMagicLength, kMagic) == 0) {
    _isOpenReading = true;
    return;
  }
  if (!_lines->TooLong() && !_ReportReadFailure()) {
    std::cerr << "--Error-- BackgroundIO(): Uncorrect format of input file: " << _name << std::endl;
    std::cerr << "--Error-- BackgroundIO(): First line reads: \n" << _pLine << std::endl;
  }
  _in->setstate(std::ios::failbit);
  if (_file) {
    _lines.reset();
    _in = nullptr;
    _file.reset();
  }
}

BackgroundIO::~BackgroundIO() {
  if (_ofs.is_open()) _ofs.close();
}

bool BackgroundIO::_ReportReadFailure() const {
  if (!_file || !_file->ReadFailed()) return false;
  std::cerr << "--Error-- BackgroundIO(): cannot read " << _name << " after line " << _lineNumber
            << ": " << _file->Error() << "." << std::endl;
  return true;
}

bool BackgroundIO::_LineIsWhole() const {
  if (_lines->LastLineEnded() || _pLine.empty()) return true;
  const char last = _pLine.back();
  if (last == ' ' || last == '\t' || last == '\r') return true;
  std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): " << _name << ", line "
            << _lineNumber << ": the file ends inside this line, right after a value: "
            << "the file may be truncated." << std::endl;
  return false;
}

bool BackgroundIO::_ReadLine() {
  if (!_lines) _lines = std::make_unique<LineReader>(*_in);
  if (!_lines->NextOrMarkStream(_pLine, _name, "background model file")) return false;
  _lineNumber = _lines->LineNumber();
  return true;
}

BackgroundModel* BackgroundIO::ReadBackgroundModel() {
  if (!_isOpenReading || _in == nullptr || _in->fail()) {
    std::cerr << "--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is not "
                 "open for reading\n";
    return nullptr;
  }

  int order = 0;
  int rows = 0;
  bool orderSeen = false;
  bool good = true;
  bool snfSeen = false, oligoSeen = false, transitionSeen = false;
  std::vector<double> snf;
  std::vector<double> oligo;
  std::vector<std::array<double, 4>> transition;
  std::unique_ptr<std::string> organism;
  std::string key, value;

  // good() also ends the loop on a read error, not only at the end of the file.
  while (good && _in->good()) {
    _ReadLine();
    if (snfSeen && oligoSeen && transitionSeen && _IsTrailingData()) return nullptr;
    if (VELUMTRIX::ParseKeyLine(_pLine, key, value, kKeyLimit, kValueLimit)) {
      if (key == "#Order") {
        if (!VELUMTRIX::ParseDecimalInteger(value, order) || order < 0 || order > kLargestOrder) {
          std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): Order " << value
                    << " is out of range (0 to 12)." << std::endl;
          return nullptr;
        }
        orderSeen = true;
        rows = (order == 0) ? 4 : (1 << (2 * order));
        snfSeen = oligoSeen = transitionSeen = false;
        snf.clear();
        oligo.clear();
        transition.clear();
      } else if (key == "#Organism") {
        organism = std::make_unique<std::string>(value);
      }
    }
    if (!orderSeen) continue;
    if (StartsWith(_pLine, "#snf")) {
      good = snfSeen = _ReadSnf(snf);
    } else if (StartsWith(_pLine, "#oligo")) {
      good = oligoSeen = _ReadOligoFrequencies(rows, oligo);
    } else if (StartsWith(_pLine, "#transition")) {
      good = transitionSeen = _ReadTransitions(rows, transition);
    }
  }
  if (_ReportReadFailure()) return nullptr;
  if (_in->bad()) {
    if (_lines->TooLong()) return nullptr;  // said so already
    std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): reading " << _name
              << " failed after line " << _lineNumber << "." << std::endl;
    return nullptr;
  }
  if (!good) return nullptr;
  if (!orderSeen || !snfSeen || !oligoSeen || !transitionSeen) {
    std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): Missing order line or section "
                 "in file."
              << std::endl;
    return nullptr;
  }

  std::vector<const double*> transitionRows(rows);
  for (int i = 0; i < rows; ++i) transitionRows[i] = transition[i].data();
  BackgroundModel* model =
      new BackgroundModel(order, transitionRows.data(), oligo.data(), snf.data());
  if (organism) model->SetOrganism(organism.release());
  return model;
}

bool BackgroundIO::_ReadSnf(std::vector<double>& snf) {
  _ReadLine();
  double values[4];
  if (!VELUMTRIX::ReadFloats(_pLine, 4, values)) {
    std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): Uncorrect format of the input "
                 "file while trying to extract SNF line:\n  "
              << _pLine << std::endl;
    return false;
  }
  if (!_LineIsWhole() || !_CheckProbabilities(values, 4, "#snf")) return false;
  snf.assign(values, values + 4);
  return true;
}

bool BackgroundIO::_ReadOligoFrequencies(int rows, std::vector<double>& oligo) {
  // Grown line by line: memory follows the data actually present.
  oligo.clear();
  for (int i = 0; i < rows; ++i) {
    _ReadLine();
    double value;
    if (!VELUMTRIX::ReadFloats(_pLine, 1, &value)) {
      // This message has no line end of its own.
      std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): Uncorrect format of the input "
                   "file while trying to extract oligo frequency line:\n"
                << _pLine;
      return false;
    }
    if (!_LineIsWhole() || !_CheckProbabilities(&value, 1, "#oligo frequency")) return false;
    oligo.push_back(value);
  }
  return true;
}

bool BackgroundIO::_ReadTransitions(int rows, std::vector<std::array<double, 4>>& transition) {
  transition.clear();
  for (int i = 0; i < rows; ++i) {
    _ReadLine();
    std::array<double, 4> row;
    if (!VELUMTRIX::ReadFloats(_pLine, 4, row.data())) {
      std::cerr << "Error\n BackgroundIO::ReadBackgroundModel: Uncorrect format of the input "
                   "file while trying to extract transition matrix line:\n   "
                << _pLine << std::endl;
      return false;
    }
    if (!_LineIsWhole() || !_CheckProbabilities(row.data(), 4, "#transition matrix")) return false;
    transition.push_back(row);
  }
  return true;
}

bool BackgroundIO::_CheckProbabilities(const double* values, int count, const char* section) {
  // The text is read again as double: a value such as 1e-46 is positive as
  // written but would be held as 0 in single precision.
  const char* p = _pLine.c_str();
  for (int k = 0; k < count; ++k) {
    char* end = nullptr;
    const double written = std::strtod(p, &end);
    p = end;
    if (written > 0.0 && written <= 1.0 && values[k] > 0.0 && values[k] <= 1.0) continue;
    std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): " << _name << ", line "
              << _lineNumber << " (section " << section << "): "
              << (written > 0.0 && values[k] == 0.0 ? "the value is too small to be held: "
                                                    : "the value is not a probability above 0 "
                                                      "and at most 1: ")
              << VELUMTRIX::FormatG(written) << std::endl;
    return false;
  }
  return true;
}

namespace {

// A line that begins with a number, or with the end of one cut in two (its
// exponent, its digits after the point): how the tail of another model
// begins. Prose after the model is still a comment.
bool BeginsWithNumber(const std::string& text) {
  if (text.empty()) return false;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const char first = text[0];
  if (isDigit(first) || first == '.' || first == '+' || first == '-') return true;
  const char second = text.size() > 1 ? text[1] : ' ';
  return (first == 'e' || first == 'E') && (isDigit(second) || second == '+' || second == '-');
}

}  // namespace

bool BackgroundIO::_IsTrailingData() const {
  const std::string text = VELUMTRIX::Trimmed(_pLine);
  if (!BeginsWithNumber(text)) return false;
  std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): " << _name << ", line "
            << _lineNumber << ": data after the end of the model (is the file the end of one "
            << "model written over another?): " << text << std::endl;
  return true;
}

int BackgroundIO::WriteBackgroundModel(const BackgroundModel* bgM) {
  if (!_isOpenWriting || _ofs.fail() || bgM == nullptr) {
    std::cerr << "--Error-- BackgroundIO::WriteBackgroundModel(): unable to write to file."
              << std::endl;
    return 0;
  }
  const std::string* organism = bgM->GetOrganism();
  const std::string* file = bgM->GetFileName();
  // The model's own row count: 4^order, and none for an empty model.
  const int rows = bgM->NumberOfRows();

  _ofs << "#Order = " << bgM->GetOrder() << "\n";
  _ofs << "#Organism = " << (organism ? *organism : std::string("unknown")) << "\n";
  _ofs << "#Sequences = " << (file ? *file : std::string("not_defined")) << "\n";
  _ofs << "#Path = \n";
  _ofs << "#\n\n#snf\n";
  for (int j = 0; j < 4; ++j) _ofs << VELUMTRIX::FormatG(bgM->GetSnfValueAt(j)) << "\t";
  _ofs << "\n\n#oligo frequency\n";
  for (int i = 0; i < rows; ++i)
    _ofs << VELUMTRIX::FormatG(bgM->GetOligoFrequencyValueAt(i)) << "\n";
  _ofs << "\n#transition matrix\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < 4; ++j)
      _ofs << VELUMTRIX::FormatG(bgM->GetTransitionMatrixValueAt(i, j)) << "\t";
    _ofs << "\n";
  }
  _ofs << "\n";
  _ofs.flush();
  if (_ofs.fail()) {
    std::cerr << "--Error-- BackgroundIO::WriteBackgroundModel(): unable to write to file."
              << std::endl;
    return 0;
  }
  return 1;
}

}  // namespace corvantis
