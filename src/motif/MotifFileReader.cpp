#include "MotifFileReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "InputFile.h"
#include "LineReader.h"
#include "PWM.h"
#include "TextFormat.h"

using VELUMTRIX::StartsWith;
using VELUMTRIX::Trimmed;

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// A decimal number, nothing else: optional sign, digits with an optional
// point, an optional exponent. Hexadecimal, "inf" and "nan" are not numbers.
bool IsNumberWord(const std::string& word) {
  std::size_t i = 0;
  const std::size_t n = word.size();
  if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) ++i, ++digits;
  if (i < n && word[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < n && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(word[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == n;
}

bool IsNanWord(const std::string& word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.empty() && (lower[0] == '-' || lower[0] == '+')) lower.erase(0, 1);
  return lower == "nan" || lower == "inf" || lower == "infinity";
}

// A row begins with a number (digits after an optional sign and decimal
// point) or with a NaN or infinity, which the row's check then refuses by
// name. A rule of dashes is not a row.
bool LooksLikeRow(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) return true;
  return IsNanWord(text.substr(0, text.find_first_of(" \t")));
}

int LetterIndex(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A':
      return 0;
    case 'C':
      return 1;
    case 'G':
      return 2;
    case 'T':
      return 3;
  }
  return -1;
}

// "A [ 3 0 1 ]" or "A 3 0 1": a JASPAR row that names its letter.
bool IsLabelledRow(const std::string& text) {
  if (text.size() < 2 || LetterIndex(text[0]) < 0) return false;
  const std::string rest = Trimmed(text.substr(1));
  return rest.compare(0, 1, "[") == 0 ||
         ((text[1] == ' ' || text[1] == '\t') && LooksLikeRow(rest));
}

// Sites rather than matrices: Corvantis's own GFF, a GFF3 header, or a
// feature line (nine tab-separated fields with numbers as start and end and a
// strand, which no row of a matrix has).
bool IsGffLine(const std::string& line) {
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

// MEME's full text output (meme.txt) opens with a banner of asterisks before
// its "MEME version" line.
bool IsBannerLine(const std::string& text) {
  return !text.empty() && text.find_first_not_of('*') == std::string::npos;
}

// The value of "key=" among the words of `text` ("key= v" or "key=v");
// empty when absent.
std::string KeyValue(const std::vector<std::string>& words, const std::string& key) {
  const std::string prefix = key + "=";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == prefix) return i + 1 < words.size() ? words[i + 1] : std::string();
    if (StartsWith(words[i], prefix.c_str())) return words[i].substr(prefix.size());
  }
  return std::string();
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

// The consensus the matrix writer gives the same probabilities.
std::string ConsensusOf(const MotifMatrix& motif) {
  const double none[4] = {0.0, 0.0, 0.0, 0.0};
  const Matrix values(motif.rows.begin(), motif.rows.end());
  PWM pwm(motif.Width(), values, none);
  return *pwm.GetConsensus();
}

std::string Number(double value) { return VELUMTRIX::FormatG(value); }

}  // namespace

MotifFileReader::MotifFileReader(std::istream& in, const std::string& name)
    : _in(in), _name(name), _reader(new LineReader(in)) {}

MotifFileReader::~MotifFileReader() = default;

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

bool MotifFileReader::_Fail(const std::string& what) { return _FailAt(_lineNumber, what); }

bool MotifFileReader::_FailAt(long line, const std::string& what) {
  if (_error.empty()) _error = _name + ", line " + std::to_string(line) + ": " + what;
  return false;
}

bool MotifFileReader::_Next(std::string& line) {
  if (!_error.empty()) return false;
  if (_hasPending) {
    _hasPending = false;
    line.swap(_pending);
    return true;
  }
  if (_reader->Next(line)) {
    _lineNumber = _reader->LineNumber();
    return true;
  }
  if (_reader->TooLong()) {
    _lineNumber = _reader->LineNumber();
    return _Fail("the line is longer than " + std::to_string(_reader->Limit()) + " bytes");
  }
  if (_reader->ReadFailed()) {
    _error = _name + ": reading failed after line " + std::to_string(_reader->LineNumber());
  }
  return false;
}

void MotifFileReader::_Unread(const std::string& line) {
  _pending = line;
  _hasPending = true;
}

// The line reader sets the end-of-file state while reading a line only when
// no line end followed it.
bool MotifFileReader::_LastLineOpen() const { return !_hasPending && _in.eof(); }

bool MotifFileReader::_ReadValues(const std::string& text, std::size_t count,
                                  std::vector<double>& values) {
  const std::vector<std::string> words = Words(text);
  if (words.size() != count) {
    return _Fail("expected " + std::to_string(count) + " values, found " +
                 std::to_string(words.size()));
  }
  values.clear();
  for (const std::string& word : words) {
    if (IsNanWord(word)) return _Fail("the value " + word + " is not a number");
    if (!IsNumberWord(word)) return _Fail("\"" + word + "\" is not a number");
    const double value = std::strtod(word.c_str(), nullptr);
    if (!std::isfinite(value)) return _Fail("the value " + word + " is out of range");
    if (value < 0.0) return _Fail("the value " + word + " is negative");
    values.push_back(value);
  }
  return true;
}

bool MotifFileReader::_CheckProbabilities(const std::array<double, 4>& row) {
  const double sum = row[0] + row[1] + row[2] + row[3];
  if (std::fabs(sum - 1.0) > SUM_TOLERANCE) {
    return _Fail("the probabilities of the position sum to " + Number(sum) + ", not 1");
  }
  return true;
}

bool MotifFileReader::_NormaliseCounts(MotifMatrix& motif, const std::vector<long>& rowLines) {
  for (std::size_t i = 0; i < motif.rows.size(); ++i) {
    std::array<double, 4>& row = motif.rows[i];
    const double sum = row[0] + row[1] + row[2] + row[3];
    if (!(sum > 0.0)) {
      return _FailAt(rowLines[i], "position " + std::to_string(i + 1) + " of motif " + motif.id +
                                      " has no counts (all four are 0)");
    }
    for (double& value : row) value /= sum;
  }
  return true;
}

bool MotifFileReader::_CheckWidth(long width) {
  if (width < 1)
    return _Fail("a motif needs at least one position; the width is " + std::to_string(width));
  if (width > MAX_WIDTH) {
    return _Fail("the width " + std::to_string(width) + " is over the limit of " +
                 std::to_string(MAX_WIDTH));
  }
  return true;
}

void MotifFileReader::_Add(std::vector<MotifMatrix>& motifs, MotifMatrix&& motif, long line,
                           double score) {
  if (static_cast<int>(motif.consensus.size()) != motif.Width())
    motif.consensus = ConsensusOf(motif);
  motifs.push_back(std::move(motif));
  _lines.push_back(line);
  _scores.push_back(score);
}

bool MotifFileReader::Read(std::vector<MotifMatrix>& motifs) {
  motifs.clear();
  std::string line;
  bool found = false;
  while (_Next(line)) {
    if (!Trimmed(line).empty()) {
      found = true;
      break;
    }
  }
  if (!_error.empty()) return false;
  if (!found) {
    _error = _name + ": the file holds no motif (it is empty)";
    return false;
  }
  const std::string text = Trimmed(line);
  if (IsGffLine(line)) {
    return _Fail(
        "a GFF file of sites, not a motif file: give the matrix file (Corvantis -m) or a MEME, "
        "JASPAR or TRANSFAC file instead");
  }
  bool read = false;
  if (StartsWith(line, "#Velumtrix")) {
    _format = Format::kMatrix;
    read = _ReadMatrixFile(line, motifs);
  } else if (StartsWith(text, "MEME version")) {
    _format = Format::kMeme;
    read = _ReadMeme(line, motifs);
  } else if (IsBannerLine(text) && _SkipToMemeVersion(line)) {
    _format = Format::kMeme;
    _memeText = true;
    read = _ReadMeme(line, motifs);
  } else if (text[0] == '>' || LooksLikeRow(text) || IsLabelledRow(text)) {
    _format = Format::kJaspar;
    read = _ReadJaspar(line, motifs);
  } else if (line.size() >= 2 && std::isupper(static_cast<unsigned char>(line[0])) &&
             (std::isupper(static_cast<unsigned char>(line[1])) || line[1] == '0') &&
             (line.size() == 2 || line[2] == ' ' || line[2] == '\t')) {
    _format = Format::kTransfac;
    read = _ReadTransfac(line, motifs);
  } else {
    _Fail(
        "not a motif file of a known format: expected MEME (\"MEME version\"), JASPAR "
        "(\">id name\" or rows of numbers), TRANSFAC (\"AC\", \"ID\" ... lines) or a Corvantis "
        "matrix file (\"#Velumtrix\")");
  }
  if (read && motifs.empty()) {
    _error = _name + ": the file holds no motif";
    read = false;
  }
  if (!read) {
    motifs.clear();
    _scores.clear();
    _lines.clear();
  }
  return read;
}

// ---- MEME ----

// Past the banner of MEME's full text output to its "MEME version" line,
// which then stands in `line`. False, leaving the format unknown, when that
// line is not among the first few.
bool MotifFileReader::_SkipToMemeVersion(std::string& line) {
  const long bannerLine = _lineNumber;
  for (int k = 0; k < 10 && _Next(line); ++k) {
    if (StartsWith(Trimmed(line), "MEME version")) return true;
  }
  if (_error.empty()) _lineNumber = bannerLine;
  return false;
}

bool MotifFileReader::_ReadMeme(std::string& line, std::vector<MotifMatrix>& motifs) {
  MotifMatrix motif;
  long motifLine = 0;
  bool inMotif = false;
  bool hasMatrix = false;
  auto finish = [&]() {
    if (!inMotif) return true;
    if (!hasMatrix) {
      return _FailAt(motifLine, "motif " + motif.id + " has no letter-probability matrix");
    }
    _Add(motifs, std::move(motif), motifLine, 0.0);
    motif = MotifMatrix();
    inMotif = false;
    return true;
  };
  while (_Next(line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || StartsWith(text, "URL") || StartsWith(text, "strands:")) continue;
    if (StartsWith(text, "ALPHABET=")) {
      const std::string alphabet = Trimmed(text.substr(9));
      if (alphabet != "ACGT") {
        return _Fail("the alphabet is \"" + alphabet + "\"; only DNA motifs (ACGT) can be read");
      }
      continue;
    }
    if (StartsWith(text, "ALPHABET")) {
      if (text.find("DNA") == std::string::npos) {
        return _Fail("only DNA motifs can be read; this alphabet is not DNA: " + text);
      }
      while (_Next(line) && !StartsWith(Trimmed(line), "END ALPHABET")) {
      }
      if (!_error.empty()) return false;
      if (!StartsWith(Trimmed(line), "END ALPHABET")) {
        return _Fail("the file ends inside the alphabet block (no \"END ALPHABET\")");
      }
      continue;
    }
    if (StartsWith(text, "Background letter frequencies")) {
      while (_Next(line)) {
        const std::string t = Trimmed(line);
        if (t.empty()) break;
        if (StartsWith(t, "MOTIF")) {
          _Unread(line);
          break;
        }
      }
      continue;
    }
    if (StartsWith(text, "MOTIF")) {
      if (!finish()) return false;
      const std::vector<std::string> words = Words(text);
      if (words[0] != "MOTIF" || words.size() < 2) {
        return _Fail("a MOTIF line without an identifier");
      }
      motif.id = words[1];
      if (words.size() > 2) motif.name = words[2];
      motifLine = _lineNumber;
      inMotif = true;
      hasMatrix = false;
      continue;
    }
    if (StartsWith(text, "letter-probability matrix")) {
      if (!inMotif) return _Fail("a letter-probability matrix before any MOTIF line");
      if (hasMatrix) return _Fail("a second letter-probability matrix in motif " + motif.id);
      hasMatrix = true;
      const std::vector<std::string> words = Words(text.substr(text.find(':') + 1));
      const std::string alength = KeyValue(words, "alength");
      if (!alength.empty() && alength != "4") {
        return _Fail("alength= " + alength + ": a DNA motif has 4 letters");
      }
      long width = -1;
      const std::string w = KeyValue(words, "w");
      if (!w.empty()) {
        if (!IsNumberWord(w) || w.find_first_of(".eE") != std::string::npos) {
          return _Fail("w= " + w + " is not a whole number");
        }
        width = std::strtol(w.c_str(), nullptr, 10);
        if (w.size() > 9) width = MAX_WIDTH + 1L;
        if (!_CheckWidth(width)) return false;
      }
      const std::string nsites = KeyValue(words, "nsites");
      if (!nsites.empty() && IsNumberWord(nsites)) {
        const double n = std::strtod(nsites.c_str(), nullptr);
        if (n >= 0.0 && n < 1e9) motif.sites = static_cast<int>(std::lround(n));
      }
      std::vector<double> values;
      while (width < 0 || motif.Width() < width) {
        if (!_Next(line)) {
          if (!_error.empty()) return false;
          if (width < 0) break;
          return _Fail("the file ends after " + std::to_string(motif.Width()) + " of the " +
                       std::to_string(width) + " rows of motif " + motif.id + " (truncated?)");
        }
        const std::string row = Trimmed(line);
        if (!LooksLikeRow(row)) {
          if (width < 0) {
            _Unread(line);
            break;
          }
          return _Fail("motif " + motif.id + " stops after " + std::to_string(motif.Width()) +
                       " of its " + std::to_string(width) + " rows");
        }
        if (motif.Width() >= MAX_WIDTH) return _CheckWidth(motif.Width() + 1L);
        if (!_ReadValues(row, 4, values)) return false;
        const std::array<double, 4> probabilities = {values[0], values[1], values[2], values[3]};
        if (!_CheckProbabilities(probabilities)) return false;
        motif.rows.push_back(probabilities);
        if (_LastLineOpen()) {
          return _Fail("the last row of motif " + motif.id +
                       " has no line end; the file may be truncated");
        }
      }
      if (motif.Width() == 0) return _Fail("motif " + motif.id + " has no rows");
      continue;
    }
    if (StartsWith(text, "log-odds matrix")) {
      while (_Next(line)) {
        if (!LooksLikeRow(Trimmed(line))) {
          _Unread(line);
          break;
        }
      }
      continue;
    }
    // MEME's full text output has numbers outside its matrices: the scale
    // of the logo, sites, sequence names. The minimal format has none.
    if (LooksLikeRow(text) && !_memeText) {
      return _Fail(inMotif && hasMatrix ? "more rows than the w= of motif " + motif.id
                                        : "a row of numbers outside a letter-probability matrix");
    }
  }
  if (!_error.empty()) return false;
  return finish();
}

// ---- JASPAR ----

// One of a JASPAR motif's four rows: "A [ 3 0 1 ]", "A 3 0 1" (as JASPAR's
// .pfm files and Biopython label them) or "3 0 1", the bare rows coming in
// the order A, C, G, T. One motif keeps one style.
bool MotifFileReader::_ReadJasparRow(const std::string& row, int r, const std::string& id,
                                     JasparRow& parsed) {
  const int letter = row.empty() ? -1 : LetterIndex(row[0]);
  const bool labelled =
      letter >= 0 && (row.size() == 1 || row[1] == ' ' || row[1] == '\t' || row[1] == '[');
  std::string rest = labelled ? Trimmed(row.substr(1)) : row;
  const bool bracketed = !rest.empty() && rest[0] == '[';
  if (!labelled && !LooksLikeRow(row)) {
    return _Fail("motif " + id + " stops after " + std::to_string(r) +
                 " of its 4 rows; expected a row such as \"A [ 3 0 1 ]\"");
  }
  if (r > 0 && labelled != parsed.labelled) {
    return _Fail("motif " + id + " mixes rows with and without their letter");
  }
  parsed.labelled = labelled;
  parsed.letter = labelled ? letter : r;
  if (bracketed) {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) {
      return _Fail("the row has no closing ']'; the file may be truncated");
    }
    if (close + 1 != rest.size()) return _Fail("text after the row's closing ']'");
    rest = rest.substr(1, close - 1);
  }
  parsed.values = rest;
  parsed.closed = bracketed;
  return true;
}

bool MotifFileReader::_ReadJaspar(std::string& line, std::vector<MotifMatrix>& motifs) {
  bool pendingLine = true;  // `line` holds the first line, not yet handled
  bool first = true;
  for (;;) {
    if (!pendingLine && !_Next(line)) break;
    pendingLine = false;
    const std::string text = Trimmed(line);
    if (text.empty()) continue;
    MotifMatrix motif;
    long motifLine = _lineNumber;
    if (text[0] == '>') {
      const std::vector<std::string> words = Words(text.substr(1));
      if (words.empty()) return _Fail("a '>' line without a motif identifier");
      motif.id = words[0];
      if (words.size() > 1) motif.name = words[1];
    } else if (first) {
      motif.id = StemOf(_name);  // the rows without a header line: one motif
      _Unread(line);
    } else {
      return _Fail("expected a line \">id name\" beginning the next motif");
    }
    first = false;
    std::array<std::vector<double>, 4> letters;
    std::array<bool, 4> seen = {false, false, false, false};
    std::vector<long> rowLines;
    long width = -1;
    JasparRow row;
    for (int r = 0; r < 4; ++r) {
      if (!_Next(line)) {
        if (!_error.empty()) return false;
        return _Fail("the file ends after " + std::to_string(r) + " of the 4 rows of motif " +
                     motif.id + " (truncated?)");
      }
      if (!_ReadJasparRow(Trimmed(line), r, motif.id, row)) return false;
      if (seen[row.letter]) {
        return _Fail("a second row for " + std::string(1, "ACGT"[row.letter]) + " in motif " +
                     motif.id);
      }
      seen[row.letter] = true;
      const long count = static_cast<long>(Words(row.values).size());
      if (width < 0) {
        if (!_CheckWidth(count)) return false;
        width = count;
      }
      if (!_ReadValues(row.values, static_cast<std::size_t>(width), letters[row.letter]))
        return false;
      if (r == 3 && !row.closed && _LastLineOpen()) {
        return _Fail("the last row of motif " + motif.id +
                     " has no line end; the file may be truncated");
      }
      rowLines.push_back(_lineNumber);
    }
    motif.rows.assign(static_cast<std::size_t>(width), {0.0, 0.0, 0.0, 0.0});
    for (int j = 0; j < 4; ++j) {
      for (long i = 0; i < width; ++i) motif.rows[i][j] = letters[j][i];
    }
    const double firstSum =
        motif.rows[0][0] + motif.rows[0][1] + motif.rows[0][2] + motif.rows[0][3];
    motif.sites = firstSum >= 1.5 && firstSum < 1e9 ? static_cast<int>(std::lround(firstSum)) : 0;
    if (!_NormaliseCounts(motif, std::vector<long>(width, rowLines[0]))) return false;
    _Add(motifs, std::move(motif), motifLine, 0.0);
  }
  return _error.empty();
}

// ---- TRANSFAC ----

bool MotifFileReader::_ReadTransfac(std::string& line, std::vector<MotifMatrix>& motifs) {
  std::string id, accession;
  long recordLine = 0;
  bool inRecord = false;
  bool rowsOpen = false;  // after the P0 line, while rows may follow
  bool hasMatrix = false;
  std::array<int, 4> column = {0, 1, 2, 3};  // letter index of each value of a row
  MotifMatrix motif;
  std::vector<long> rowLines;
  std::vector<double> values;
  bool pendingLine = true;
  for (;;) {
    if (!pendingLine && !_Next(line)) break;
    pendingLine = false;
    const std::string text = Trimmed(line);
    if (text.empty()) continue;
    if (!inRecord) {
      inRecord = true;
      recordLine = _lineNumber;
    }
    if (rowsOpen && LooksLikeRow(text)) {
      std::vector<std::string> words = Words(text);
      const std::string position = words[0];
      if (position.find_first_not_of("0123456789") != std::string::npos ||
          std::strtol(position.c_str(), nullptr, 10) != motif.Width() + 1 || position.size() > 9) {
        return _Fail("the row is numbered " + position + "; expected " +
                     std::to_string(motif.Width() + 1));
      }
      if (motif.Width() >= MAX_WIDTH) return _CheckWidth(motif.Width() + 1L);
      // A last word of one letter is the position's consensus symbol.
      if (words.size() == 6 && words[5].size() == 1 &&
          std::isalpha(static_cast<unsigned char>(words[5][0]))) {
        words.pop_back();
      }
      std::string numbers;
      for (std::size_t k = 1; k < words.size(); ++k) numbers += words[k] + " ";
      if (!_ReadValues(numbers, 4, values)) return false;
      std::array<double, 4> row = {0.0, 0.0, 0.0, 0.0};
      for (int k = 0; k < 4; ++k) row[column[k]] = values[k];
      motif.rows.push_back(row);
      rowLines.push_back(_lineNumber);
      continue;
    }
    rowsOpen = false;
    const std::string code = line.substr(0, 2);
    const std::vector<std::string> rest = Words(line.size() > 2 ? line.substr(2) : std::string());
    if (code == "//") {
      if (hasMatrix) {
        motif.id = !id.empty() ? id : accession;
        if (motif.id.empty()) return _FailAt(recordLine, "a motif without an ID or AC line");
        if (motif.Width() == 0) {
          return _FailAt(recordLine, "motif " + motif.id + " has a P0 line but no rows");
        }
        const std::array<double, 4>& top = motif.rows[0];
        const double firstSum = top[0] + top[1] + top[2] + top[3];
        motif.sites =
            firstSum >= 1.5 && firstSum < 1e9 ? static_cast<int>(std::lround(firstSum)) : 0;
        if (!_NormaliseCounts(motif, rowLines)) return false;
        _Add(motifs, std::move(motif), recordLine, 0.0);
      }
      motif = MotifMatrix();
      rowLines.clear();
      id.clear();
      accession.clear();
      inRecord = false;
      hasMatrix = false;
      continue;
    }
    if (code == "ID" && !rest.empty()) id = rest[0];
    if (code == "AC" && !rest.empty()) accession = rest[0];
    if (code == "P0" || code == "PO") {
      if (hasMatrix) return _Fail("a second matrix in one record");
      std::array<bool, 4> seen = {false, false, false, false};
      bool valid = rest.size() == 4;
      for (std::size_t k = 0; valid && k < 4; ++k) {
        const int letter = rest[k].size() == 1 ? LetterIndex(rest[k][0]) : -1;
        valid = letter >= 0 && !seen[letter];
        if (valid) {
          seen[letter] = true;
          column[k] = letter;
        }
      }
      if (!valid) return _Fail("the P0 line should name the columns A, C, G and T");
      hasMatrix = true;
      rowsOpen = true;
      continue;
    }
    if (LooksLikeRow(text)) return _Fail("a row of numbers outside a matrix");
  }
  if (!_error.empty()) return false;
  if (hasMatrix) {
    return _FailAt(recordLine,
                   "the file ends inside this motif, before its closing \"//\" "
                   "(truncated?)");
  }
  return true;
}

// ---- Corvantis matrix files ----

bool MotifFileReader::_ReadMatrixFile(std::string& line, std::vector<MotifMatrix>& motifs) {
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
    blockLine = _lineNumber;
  };
  const auto noRows = [&]() {
    return _Fail("matrix " + (motif.id.empty() ? std::string("box") : motif.id) +
                 " has a header but no rows (the file may be truncated)");
  };
  while (_Next(line)) {
    if (line.size() < 2 || line[0] == '#') {
      if (width > 0 && !done && motif.Width() > 0) {
        return _Fail("matrix " + motif.id + " stops after " + std::to_string(motif.Width()) +
                     " of its " + std::to_string(width) + " rows");
      }
      std::string key, value;
      if (!VELUMTRIX::ParseKeyLine(line, key, value, 63, 511)) continue;
      if (done || blockLine == 0) startBlock();
      if (key == "#ID") {
        if (width > 0 && !done) return _Fail("matrix " + motif.id + " has no rows");
        if (!motif.id.empty()) return noRows();
        motif.id = value;
        keyed = true;
      } else if (key == "#W") {
        if (value.empty() || value.size() > 9 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
          return _Fail("#W = " + value + " is not a whole number");
        }
        if (!_CheckWidth(std::strtol(value.c_str(), nullptr, 10))) return false;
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
      return _Fail(done ? "matrix " + motif.id +
                              " has more rows than its #W = " + std::to_string(width)
                        : "a row of numbers before the #W line of its matrix");
    }
    if (!_ReadValues(line, 4, values)) return false;
    const std::array<double, 4> row = {values[0], values[1], values[2], values[3]};
    if (!_CheckProbabilities(row)) return false;
    motif.rows.push_back(row);
    if (motif.Width() == width) {
      if (_LastLineOpen()) {
        return _Fail("the last row of matrix " + motif.id +
                     " has no line end; the file may be truncated");
      }
      if (motif.id.empty()) motif.id = "box";
      done = true;
      MotifMatrix complete = motif;
      _Add(motifs, std::move(complete), blockLine, score);
    }
  }
  if (!_error.empty()) return false;
  if (width > 0 && !done) {
    return _Fail("the file ends after " + std::to_string(motif.Width()) + " of the " +
                 std::to_string(width) + " rows of matrix " + motif.id + " (truncated?)");
  }
  if (keyed && !done) return noRows();
  return true;
}

bool MotifFileReader::ReadFile(const std::string& path, std::vector<MotifMatrix>& motifs,
                               std::string& error) {
  motifs.clear();
  InputFile file(path);
  if (!file.IsOpen()) {
    error = "cannot open the motif file " + path + ": " + file.ErrorText();
    return false;
  }
  MotifFileReader reader(file.Stream(), path);
  const bool read = reader.Read(motifs);
  if (file.ReadFailed()) {
    motifs.clear();
    error = "cannot read the motif file " + path + ": " + file.ErrorText();
    return false;
  }
  if (!read) error = reader.Error();
  return read;
}
