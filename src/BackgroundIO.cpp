// Background model files. The reader accepts:
//  - a first line beginning with "#Velumtrix" (the rest is not examined);
//  - key lines "word = word" (blanks around "=" optional, none inside a word);
//    "#Order" and "#Organism" are used, every other key is ignored;
//  - after "#Order", the sections "#snf" (one line of 4 numbers), "#oligo"
//    (R lines, each starting with a number) and "#transition" (R lines of 4
//    numbers), R = 4^order, in any order;
//  - any other line, anywhere, is ignored; DOS line ends are tolerated since
//    carriage returns count as white space around words and numbers.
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
#include "utilities.h"

namespace {

const char kMagic[] = "#Velumtrix";
const std::size_t kMagicLength = 10;
// Longer words are truncated to these lengths, never rejected.
const std::size_t kKeyLimit = 15;
const std::size_t kValueLimit = 255;
const int kLargestOrder = 12;

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A key line is: a word, optional white space, "=", optional white space, a
// word. Only the first word after "=" is taken. Words over the limits are
// truncated to them.
bool ParseKeyLine(const std::string& line, std::string& key, std::string& value) {
  std::size_t p = 0;
  const std::size_t n = line.size();
  while (p < n && IsWhite(line[p])) ++p;
  std::size_t start = p;
  while (p < n && !IsWhite(line[p])) ++p;
  if (p == start) return false;
  key.assign(line, start, std::min(p - start, kKeyLimit));
  while (p < n && IsWhite(line[p])) ++p;
  if (p >= n || line[p] != '=') return false;
  ++p;
  while (p < n && IsWhite(line[p])) ++p;
  start = p;
  while (p < n && !IsWhite(line[p])) ++p;
  if (p == start) return false;
  value.assign(line, start, std::min(p - start, kValueLimit));
  return true;
}

// Decimal integer with optional sign up to the first non-digit, 0 without a
// digit. False when the value does not fit an int.
bool ParseInteger(const std::string& text, int& result) {
  std::size_t p = 0;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = (text[p++] == '-');
  long long value = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    value = value * 10 + (text[p] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return false;
  result = static_cast<int>(value);
  return true;
}

// Reads `count` single-precision numbers separated by white space from the
// start of line; text after them is ignored. A value that is not finite
// (overflow, inf, nan) is not a number.
bool ReadNumbers(const std::string& line, int count, double* out) {
  const char* p = line.c_str();
  for (int k = 0; k < count; ++k) {
    char* end = nullptr;
    const float value = std::strtof(p, &end);
    if (end == p || !std::isfinite(value)) return false;
    out[k] = value;
    p = end;
  }
  return true;
}

std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

BackgroundIO::BackgroundIO(const std::string& fileName, int type)
    : _isOpenReading(false), _isOpenWriting(false) {
  if (type == 0) {
    if (!VELUMTRIX::OpenForReading(_ifs, fileName)) {
      std::cerr << "--Error-- BackgroundIO::BackgroundIO() unable to open file: " << fileName
                << " for reading!" << std::endl;
      return;
    }
    _ReadLine();
    if (_pLine.size() >= kMagicLength && _pLine.compare(0, kMagicLength, kMagic) == 0) {
      _isOpenReading = true;
      return;
    }
    std::cerr << "--Error-- BackgroundIO(): Uncorrect format of input file: " << fileName
              << std::endl;
    std::cerr << "--Error-- BackgroundIO(): First line reads: \n" << _pLine << std::endl;
    _ifs.close();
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

BackgroundIO::~BackgroundIO() {
  if (_ifs.is_open()) _ifs.close();
  if (_ofs.is_open()) _ofs.close();
}

bool BackgroundIO::_ReadLine() {
  if (std::getline(_ifs, _pLine)) return true;
  _pLine.clear();  // a read past the end yields an empty line, never the old one
  return false;
}

BackgroundModel* BackgroundIO::ReadBackgroundModel() {
  if (!_isOpenReading || _ifs.fail()) {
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
  while (good && _ifs.good()) {
    _ReadLine();
    if (ParseKeyLine(_pLine, key, value)) {
      if (key == "#Order") {
        if (!ParseInteger(value, order) || order < 0 || order > kLargestOrder) {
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
  if (!ReadNumbers(_pLine, 4, values)) {
    std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): Uncorrect format of the input "
                 "file while trying to extract SNF line:\n  "
              << _pLine << std::endl;
    return false;
  }
  snf.assign(values, values + 4);
  return true;
}

bool BackgroundIO::_ReadOligoFrequencies(int rows, std::vector<double>& oligo) {
  // Grown line by line: memory follows the data actually present.
  oligo.clear();
  for (int i = 0; i < rows; ++i) {
    _ReadLine();
    double value;
    if (!ReadNumbers(_pLine, 1, &value)) {
      // This message has no line end of its own.
      std::cerr << "--Error-- BackgroundIO::ReadBackgroundModel(): Uncorrect format of the input "
                   "file while trying to extract oligo frequency line:\n"
                << _pLine;
      return false;
    }
    oligo.push_back(value);
  }
  return true;
}

bool BackgroundIO::_ReadTransitions(int rows, std::vector<std::array<double, 4>>& transition) {
  transition.clear();
  for (int i = 0; i < rows; ++i) {
    _ReadLine();
    std::array<double, 4> row;
    if (!ReadNumbers(_pLine, 4, row.data())) {
      std::cerr << "Error\n BackgroundIO::ReadBackgroundModel: Uncorrect format of the input "
                   "file while trying to extract transition matrix line:\n   "
                << _pLine << std::endl;
      return false;
    }
    transition.push_back(row);
  }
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
  for (int j = 0; j < 4; ++j) _ofs << FormatNumber(bgM->GetSnfValueAt(j)) << "\t";
  _ofs << "\n\n#oligo frequency\n";
  for (int i = 0; i < rows; ++i) _ofs << FormatNumber(bgM->GetOligoFrequencyValueAt(i)) << "\n";
  _ofs << "\n#transition matrix\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < 4; ++j) _ofs << FormatNumber(bgM->GetTransitionMatrixValueAt(i, j)) << "\t";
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
