#include "RunMatrices.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "LineReader.h"
#include "TextFormat.h"

namespace {

// The whole text of a row as four numbers at full precision, and nothing but blanks after.
bool ReadRow(const std::string& line, std::array<double, 4>& row) {
  std::istringstream in(line);
  for (double& v : row) {
    if (!(in >> v) || !std::isfinite(v)) return false;
  }
  std::string rest;
  return !(in >> rest);
}

std::string Number(double value) { return VELUMTRIX::FormatG(value); }

}  // namespace

bool RunMatrices::Read(std::istream& in, const std::string& name, std::vector<Entry>& entries,
                       std::string& error) {
  LineReader reader(in, MAX_LINE);
  std::string line;
  long number = 0;
  int width = 0;     // of the block being read
  int rowsLeft = 0;  // rows of that block still expected
  auto fail = [&](const std::string& what) {
    error = name + " line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (reader.Next(line)) {
    number = reader.LineNumber();
    if (number == 1) {
      if (line.compare(0, 22, "#Velumtrix Motif Model") != 0) {
        return fail("not a Corvantis matrix file; expected \"#Velumtrix Motif Model\"");
      }
      continue;
    }
    const bool headerLine = line.size() < 2 || line[0] == '#';
    if (rowsLeft > 0 && headerLine && rowsLeft < width) {
      return fail("the matrix ends after " + std::to_string(width - rowsLeft) + " of " +
                  std::to_string(width) + " rows");
    }
    if (rowsLeft > 0 && !headerLine) {
      std::array<double, 4> row;
      if (!ReadRow(line, row)) return fail("expected a row of four numbers");
      double sum = 0.0;
      for (double v : row) {
        if (v < 0.0) return fail("negative probability");
        sum += v;
      }
      if (std::fabs(sum - 1.0) > ROW_SUM_TOLERANCE) {
        return fail("the row sums to " + Number(sum) + ", not 1 (a number cut short?)");
      }
      entries.back().matrix.rows.push_back(row);
      --rowsLeft;
      continue;
    }
    std::string key, value;
    const bool keyLine = VELUMTRIX::ParseKeyLine(line, key, value, 63, MAX_LINE);
    if (keyLine && key == "#ID") {
      if (!entries.empty() && (width == 0 || rowsLeft > 0)) {
        return fail("the previous matrix has no #W line or no rows");
      }
      if (entries.size() >= MAX_MATRICES) return fail("too many matrices");
      width = 0;
      entries.emplace_back();
      entries.back().matrix.id = value;
      entries.back().line = number;
      continue;
    }
    if (keyLine && !entries.empty() && entries.back().matrix.rows.empty() &&
        (key == "#Score" || key == "#Consensus")) {
      if (key == "#Consensus") {
        entries.back().matrix.consensus = value;
      } else {
        char* end = nullptr;
        entries.back().score = std::strtod(value.c_str(), &end);
        entries.back().hasScore = end != value.c_str();
      }
      continue;
    }
    if (keyLine && key == "#W") {
      if (entries.empty()) return fail("#W line before the first #ID line");
      if (!VELUMTRIX::ParseDecimalInteger(value, width) || width < 1 || width > MAX_WIDTH) {
        return fail("the width should be a whole number from 1 to " + std::to_string(MAX_WIDTH));
      }
      if (!entries.back().matrix.rows.empty()) return fail("a second #W line in one matrix");
      rowsLeft = width;
      continue;
    }
    if (headerLine) continue;
    return fail("unexpected line outside a matrix");
  }
  number = reader.LineNumber();
  if (reader.TooLong()) return fail("line too long");
  if (reader.ReadFailed()) return fail("read error");
  if (number == 0) {
    number = 1;
    return fail("empty file; expected \"#Velumtrix Motif Model\"");
  }
  if (rowsLeft > 0) return fail("the file ends inside a matrix (truncated?)");
  if (!entries.empty() && width == 0) return fail("the last matrix has no #W line");
  return true;
}

bool RunMatrices::Match(const std::vector<ReportedRun>& runs, const std::string& gffName,
                        std::vector<Entry>& entries, const std::string& matrixName,
                        std::vector<MotifMatrix>& matrices, std::string& error) {
  std::map<std::string, std::size_t> byID;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!byID.emplace(entries[i].matrix.id, i).second) {
      error = matrixName + " line " + std::to_string(entries[i].line) + ": motif " +
              entries[i].matrix.id + " appears twice";
      return false;
    }
  }
  std::vector<MotifMatrix> ordered;
  for (const ReportedRun& run : runs) {
    auto found = byID.find(run.id);
    if (found == byID.end()) {
      error = gffName + " reports motif " + run.id + ", which " + matrixName +
              " does not hold (files of different runs?)";
      return false;
    }
    const Entry& e = entries[found->second];
    const std::string where = matrixName + " line " + std::to_string(e.line) + ": motif " + run.id;
    if (e.matrix.Width() != run.Width()) {
      error = where + " is " + std::to_string(e.matrix.Width()) + " wide, but " +
              std::to_string(run.Width()) + " in " + gffName;
      return false;
    }
    if (e.matrix.consensus != run.consensus) {
      error = where + " has the consensus " + e.matrix.consensus + ", but " + run.consensus +
              " in " + gffName + " (files of different runs?)";
      return false;
    }
    // The GFF rounds ll to two decimals, the matrix file writes six digits.
    const double tolerance = 0.005 + 1e-9 + 5e-6 * std::fabs(run.ll);
    if (!e.hasScore || std::fabs(e.score - run.ll) > tolerance) {
      error = where + " has the score " + (e.hasScore ? Number(e.score) : std::string("(none)")) +
              ", but the ll " + Number(run.ll) + " in " + gffName + " (files of different runs?)";
      return false;
    }
    ordered.push_back(e.matrix);
    ordered.back().sites = run.instances;
  }
  if (ordered.size() != entries.size()) {
    std::set<std::string> inGff;
    for (const ReportedRun& run : runs) inGff.insert(run.id);
    for (const Entry& e : entries) {
      if (!inGff.count(e.matrix.id)) {
        error = matrixName + " line " + std::to_string(e.line) + ": motif " + e.matrix.id +
                ", which " + gffName + " does not report (files of different runs?)";
        return false;
      }
    }
  }
  matrices.swap(ordered);
  return true;
}
