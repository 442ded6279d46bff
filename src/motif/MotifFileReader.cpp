/*
 * Picks the motif format from the first non-blank line and lets one parser read the whole file
 * through a shared MotifFileInput. Read skips leading blank lines, _Dispatch refuses GFF site
 * files and tries the format tests in a fixed order, and Read then sets a status: empty, no motif,
 * read, read failure or malformed. On success the motifs are swapped out of the input; on failure
 * the collected motifs are cleared. ReadFile wraps this for a path and lets a file read error take
 * precedence over the parser's result.
 */
#include "MotifFileReader.h"

#include <sstream>

#include "CorvantisMatrixParser.h"
#include "InputFile.h"
#include "JasparMotifParser.h"
#include "MemeMotifParser.h"
#include "TextFormat.h"
#include "TransfacMotifParser.h"

namespace corvantis {

using VELUMTRIX::StartsWith;
using VELUMTRIX::Trimmed;

namespace {

// Sites rather than matrices: Corvantis's own GFF, a GFF3 header, or a
// feature line (nine tab-separated fields with numbers as start and end and a
// strand, which no row of a matrix has).
bool IsGffLine(const std::string& line) {
  // A line counts as GFF if it has either header, or if it is tab-separated with whole numbers in
  // the fourth and fifth fields and a strand symbol in the seventh.
  if (StartsWith(line, "#Velumtrix GFF") || StartsWith(line, "##gff-version")) return true;
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  const auto whole = [](const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
  };
  return fields.size() == 9 && whole(fields[3]) && whole(fields[4]) &&
         (fields[6] == "+" || fields[6] == "-" || fields[6] == "." || fields[6] == "?");
}

}  // namespace

MotifFileReader::MotifFileReader(std::istream& in, const std::string& name) : _input(in, name) {}

const char* MotifFileReader::FormatName(Format format) {
  switch (format) {
    case Format::kMeme:
      return "MEME";
    case Format::kJaspar:
      return "JASPAR";
    case Format::kTransfac:
      return "TRANSFAC";
    case Format::kMatrix:
      return "Corvantis matrix";
    case Format::kUnknown:
      break;
  }
  return "unknown";
}

bool MotifFileReader::Read(std::vector<MotifMatrix>& motifs) {
  // Cleared first, so the caller's vector is empty on failure.
  motifs.clear();
  std::string line;
  bool found = false;
  while (_input.Next(line)) {
    if (!Trimmed(line).empty()) {
      found = true;
      break;
    }
  }
  bool read = false;
  if (found) {
    read = _Dispatch(line);
  } else if (!_input.Failed()) {
    _status = Status::kEmpty;
    return _input.FailFile(_input.Name() + ": the file holds no motif (it is empty)");
  }
  if (read && _input.Motifs().empty()) {
    _status = Status::kNoMotif;
    // FailFile returns false, so read becomes false and the stored motifs are cleared below.
    read = _input.FailFile(_input.Name() + ": the file holds no motif");
  } else if (read) {
    _status = Status::kRead;
    motifs.swap(_input.Motifs());
  } else {
    // Stream failures are told apart from malformed text.
    _status = _input.ReadFailed() ? Status::kReadFailed : Status::kMalformed;
  }
  if (!read) _input.Clear();
  return read;
}

bool MotifFileReader::_Dispatch(std::string& line) {
  const std::string text = Trimmed(line);
  // Tested first, so a site file is refused before any parser sees it.
  if (IsGffLine(line)) {
    return _input.Fail(
        "a GFF file of sites, not a motif file: give the matrix file (Corvantis -m) or a MEME, "
        "JASPAR or TRANSFAC file instead");
  }
  // The matrix and TRANSFAC tests get the untrimmed line; the MEME and JASPAR tests get the
  // trimmed text.
  if (CorvantisMatrixParser::Opens(line)) {
    _format = Format::kMatrix;
    return CorvantisMatrixParser(_input).Read(line);
  }
  if (MemeMotifParser::Opens(text)) {
    _format = Format::kMeme;
    return MemeMotifParser(_input, false).Read(line);
  }
  // SkipBanner passes over the banner before parsing; the MEME parser then gets true as its second
  // argument, where the branch above gives false.
  if (MemeMotifParser::IsBanner(text) && MemeMotifParser::SkipBanner(_input, line)) {
    _format = Format::kMeme;
    return MemeMotifParser(_input, true).Read(line);
  }
  if (JasparMotifParser::Opens(text)) {
    _format = Format::kJaspar;
    return JasparMotifParser(_input).Read(line);
  }
  if (TransfacMotifParser::Opens(line)) {
    _format = Format::kTransfac;
    return TransfacMotifParser(_input).Read(line);
  }
  return _input.Fail(
      "not a motif file of a known format: expected MEME (\"MEME version\"), JASPAR "
      "(\">id name\" or rows of numbers), TRANSFAC (\"AC\", \"ID\" ... lines) or a Corvantis "
      "matrix file (\"#Velumtrix\")");
}

bool MotifFileReader::ReadFile(const std::string& path, std::vector<MotifMatrix>& motifs,
                               std::string& error) {
  motifs.clear();
  InputFile file(path);
  if (!file.IsOpen()) {
    error = "cannot open the motif file " + path + ": " + file.Error();
    return false;
  }
  MotifFileReader reader(file.Stream(), path);
  const bool read = reader.Read(motifs);
  // A stream failure overrides even a successful parse, and its motifs are dropped.
  if (file.ReadFailed()) {
    motifs.clear();
    error = "cannot read the motif file " + path + ": " + file.Error();
    return false;
  }
  if (!read) error = reader.Error();
  return read;
}

}  // namespace corvantis
