#include "CorvantisMatrixParser.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "TextFormat.h"

namespace corvantis {

namespace {

// Longer key words and values are truncated to these lengths, never refused.
const std::size_t kKeyLimit = 63;
const std::size_t kValueLimit = 511;

}  // namespace

CorvantisMatrixParser::CorvantisMatrixParser(MotifFileInput& input) : _input(input) {}

bool CorvantisMatrixParser::Opens(const std::string& line) {
  return VELUMTRIX::StartsWith(line, "#Velumtrix");
}

bool CorvantisMatrixParser::Read(std::string& line) {
  MotifMatrix motif;
  long width = 0;  // of the block being read; 0 before its #W line
  long blockLine = 0;
  double score = 0.0;
  bool done = false;   // the block's rows are complete
  bool keyed = false;  // the block has a key line of its own: a motif was begun
  std::vector<double> values;
  auto startBlock = [&]() {
    motif = MotifMatrix();
    width = 0;
    score = 0.0;
    done = false;
    keyed = false;
    blockLine = _input.LineNumber();
  };
  const auto noRows = [&]() {
    return _input.Fail("matrix " + (motif.id.empty() ? std::string("box") : motif.id) +
                       " has a header but no rows (the file may be truncated)");
  };
  while (_input.Next(line)) {
    if (line.size() < 2 || line[0] == '#') {
      if (width > 0 && !done && motif.Width() > 0) {
        return _input.Fail("matrix " + motif.id + " stops after " + std::to_string(motif.Width()) +
                           " of its " + std::to_string(width) + " rows");
      }
      std::string key, value;
      if (!VELUMTRIX::ParseKeyLine(line, key, value, kKeyLimit, kValueLimit)) continue;
      if (done || blockLine == 0) startBlock();
      if (key == "#ID") {
        if (width > 0 && !done) return _input.Fail("matrix " + motif.id + " has no rows");
        if (!motif.id.empty()) return noRows();
        motif.id = value;
        keyed = true;
      } else if (key == "#W") {
        if (value.empty() || value.size() > 9 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
          return _input.Fail("#W = " + value + " is not a whole number");
        }
        if (!_input.CheckWidth(std::strtol(value.c_str(), nullptr, 10))) return false;
        width = std::strtol(value.c_str(), nullptr, 10);
        keyed = true;
      } else if (key == "#Score") {
        const double s = std::strtod(value.c_str(), nullptr);
        score = std::isfinite(s) ? s : 0.0;
        keyed = true;
      } else if (key == "#Consensus") {
        motif.consensus = value;
        keyed = true;
      }
      continue;
    }
    if (width == 0 || done) {
      return _input.Fail(done ? "matrix " + motif.id +
                                    " has more rows than its #W = " + std::to_string(width)
                              : "a row of numbers before the #W line of its matrix");
    }
    if (!_input.ReadValues(line, 4, values)) return false;
    const std::array<double, 4> row = {values[0], values[1], values[2], values[3]};
    if (!_input.CheckProbabilities(row)) return false;
    motif.rows.push_back(row);
    if (motif.Width() == width) {
      if (_input.LastLineOpen()) {
        return _input.Fail("the last row of matrix " + motif.id +
                           " has no line end; the file may be truncated");
      }
      if (motif.id.empty()) motif.id = "box";
      done = true;
      MotifMatrix complete = motif;
      _input.Add(std::move(complete), blockLine, score);
    }
  }
  if (_input.Failed()) return false;
  if (width > 0 && !done) {
    return _input.Fail("the file ends after " + std::to_string(motif.Width()) + " of the " +
                       std::to_string(width) + " rows of matrix " + motif.id + " (truncated?)");
  }
  if (keyed && !done) return noRows();
  return true;
}

}  // namespace corvantis
