#include "JasparMotifParser.h"

#include <array>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "NucleotideAlphabet.h"
#include "TextFormat.h"

namespace corvantis {

using VELUMTRIX::Trimmed;
using Input = MotifFileInput;

namespace {

// "A [ 3 0 1 ]" or "A 3 0 1": a JASPAR row that names its letter.
bool IsLabelledRow(const std::string& text) {
  if (text.size() < 2 || NucleotideAlphabet::Code(text[0]) < 0) return false;
  const std::string rest = Trimmed(text.substr(1));
  return rest.compare(0, 1, "[") == 0 ||
         ((text[1] == ' ' || text[1] == '\t') && Input::LooksLikeRow(rest));
}

// The file's name without folders and extensions: the name of a motif in a
// format that has no identifiers.
std::string StemOf(const std::string& name) {
  if (name == "-" || name.empty()) return "motif";
  std::string stem =
      name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, ".gz") == 0) stem.resize(stem.size() - 3);
  const std::size_t dot = stem.find_last_of('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  return stem.empty() ? "motif" : stem;
}

}  // namespace

JasparMotifParser::JasparMotifParser(MotifFileInput& input) : _input(input) {}

bool JasparMotifParser::Opens(const std::string& text) {
  return text[0] == '>' || Input::LooksLikeRow(text) || IsLabelledRow(text);
}

// One of a JASPAR motif's four rows: "A [ 3 0 1 ]", "A 3 0 1" (as JASPAR's
// .pfm files and Biopython label them) or "3 0 1", the bare rows coming in
// the order A, C, G, T. One motif keeps one style.
bool JasparMotifParser::_ReadRow(const std::string& row, int r, const std::string& id,
                                 Row& parsed) {
  const int letter = row.empty() ? -1 : NucleotideAlphabet::Code(row[0]);
  const bool labelled =
      letter >= 0 && (row.size() == 1 || row[1] == ' ' || row[1] == '\t' || row[1] == '[');
  std::string rest = labelled ? Trimmed(row.substr(1)) : row;
  const bool bracketed = !rest.empty() && rest[0] == '[';
  if (!labelled && !Input::LooksLikeRow(row)) {
    return _input.Fail("motif " + id + " stops after " + std::to_string(r) +
                       " of its 4 rows; expected a row such as \"A [ 3 0 1 ]\"");
  }
  if (r > 0 && labelled != parsed.labelled) {
    return _input.Fail("motif " + id + " mixes rows with and without their letter");
  }
  parsed.labelled = labelled;
  parsed.letter = labelled ? letter : r;
  if (bracketed) {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) {
      return _input.Fail("the row has no closing ']'; the file may be truncated");
    }
    if (close + 1 != rest.size()) return _input.Fail("text after the row's closing ']'");
    rest = rest.substr(1, close - 1);
  }
  parsed.values = rest;
  parsed.closed = bracketed;
  return true;
}

bool JasparMotifParser::Read(std::string& line) {
  bool first = true;
  _input.Unread(line);  // the first line, not yet handled
  while (_input.Next(line)) {
    const std::string text = Trimmed(line);
    if (text.empty()) continue;
    MotifMatrix motif;
    long motifLine = _input.LineNumber();
    if (text[0] == '>') {
      const std::vector<std::string> words = Input::Words(text.substr(1));
      if (words.empty()) return _input.Fail("a '>' line without a motif identifier");
      motif.id = words[0];
      if (words.size() > 1) motif.name = words[1];
    } else if (first) {
      motif.id = StemOf(_input.Name());  // the rows without a header line: one motif
      _input.Unread(line);
    } else {
      return _input.Fail("expected a line \">id name\" beginning the next motif");
    }
    first = false;
    std::array<std::vector<double>, 4> letters;
    std::array<bool, 4> seen = {false, false, false, false};
    std::vector<long> rowLines;
    long width = -1;
    Row row;
    for (int r = 0; r < 4; ++r) {
      if (!_input.Next(line)) {
        if (_input.Failed()) return false;
        return _input.Fail("the file ends after " + std::to_string(r) + " of the 4 rows of motif " +
                           motif.id + " (truncated?)");
      }
      if (!_ReadRow(Trimmed(line), r, motif.id, row)) return false;
      if (seen[row.letter]) {
        return _input.Fail("a second row for " + std::string(1, "ACGT"[row.letter]) + " in motif " +
                           motif.id);
      }
      seen[row.letter] = true;
      const long count = static_cast<long>(Input::Words(row.values).size());
      if (width < 0) {
        if (!_input.CheckWidth(count)) return false;
        width = count;
      }
      if (!_input.ReadValues(row.values, static_cast<std::size_t>(width), letters[row.letter]))
        return false;
      if (r == 3 && !row.closed && _input.LastLineOpen()) {
        return _input.Fail("the last row of motif " + motif.id +
                           " has no line end; the file may be truncated");
      }
      rowLines.push_back(_input.LineNumber());
    }
    motif.rows.assign(static_cast<std::size_t>(width), {0.0, 0.0, 0.0, 0.0});
    for (int j = 0; j < 4; ++j) {
      for (long i = 0; i < width; ++i) motif.rows[i][j] = letters[j][i];
    }
    motif.sites = Input::SitesOfCounts(motif.rows[0]);
    if (!_input.NormaliseCounts(motif, std::vector<long>(width, rowLines[0]))) return false;
    _input.Add(std::move(motif), motifLine, 0.0);
  }
  return !_input.Failed();
}

}  // namespace corvantis
