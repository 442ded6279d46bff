/*
 * Serves as the shared line source and motif store for the format parsers. Next hands out lines
 * with a one-line pushback through Unread, records the line number for messages, and returns no
 * more lines once any error is recorded. FailFile keeps only the first message, so a later failure
 * never hides the first cause. Parsers check values with ReadValues, CheckProbabilities,
 * NormaliseCounts and CheckWidth. They then store each motif with Add, which keeps the motifs,
 * their line numbers and their scores in three vectors of equal length.
 */
#include "MotifFileInput.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "LineReader.h"
#include "PWM.h"
#include "TextFormat.h"

namespace corvantis {

namespace {

// The consensus the matrix writer gives the same probabilities.
std::string ConsensusOf(const MotifMatrix& motif) {
  // Zero pseudo-counts leave each row as its values divided by their sum, so the consensus follows
  // the file's probabilities as given.
  const double none[4] = {0.0, 0.0, 0.0, 0.0};
  const Matrix values(motif.rows.begin(), motif.rows.end());
  PWM pwm(motif.Width(), values, none);
  return *pwm.GetConsensus();
}

}  // namespace

MotifFileInput::MotifFileInput(std::istream& in, const std::string& name)
    : _in(in), _name(name), _reader(new LineReader(in)) {}

MotifFileInput::~MotifFileInput() = default;

bool MotifFileInput::FailAt(long line, const std::string& what) {
  return FailFile(_name + ", line " + std::to_string(line) + ": " + what);
}

bool MotifFileInput::FailFile(const std::string& message) {
  // Returning false lets a parser write return FailFile(...).
  if (_error.empty()) _error = message;
  return false;
}

bool MotifFileInput::Next(std::string& line) {
  if (!_error.empty()) return false;
  // The held line is swapped out, and _pending is left to be overwritten by the next Unread.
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
    return Fail("the line is longer than " + std::to_string(_reader->Limit()) + " bytes");
  }
  // A stream read error is recorded separately, so the caller can tell it apart from malformed
  // content.
  if (_reader->ReadFailed()) {
    _readFailed = true;
    FailFile(_name + ": reading failed after line " + std::to_string(_reader->LineNumber()));
  }
  return false;
}

void MotifFileInput::Unread(const std::string& line) {
  // Only one line can be held; a second Unread before Next replaces the first.
  _pending = line;
  _hasPending = true;
}

// The line reader sets the end-of-file state while reading a line only when
// no line end followed it.
bool MotifFileInput::LastLineOpen() const { return !_hasPending && _in.eof(); }

bool MotifFileInput::ReadValues(const std::string& text, std::size_t count,
                                std::vector<double>& values) {
  const std::vector<std::string> words = Words(text);
  if (words.size() != count) {
    return Fail("expected " + std::to_string(count) + " values, found " +
                std::to_string(words.size()));
  }
  // Cleared first; values may hold part of a row when a later word fails.
  values.clear();
  for (const std::string& word : words) {
    // NaN and infinity words are tested first for a clearer message; IsNumberWord would refuse
    // them too.
    if (IsNanWord(word)) return Fail("the value " + word + " is not a number");
    if (!IsNumberWord(word)) return Fail("\"" + word + "\" is not a number");
    const double value = std::strtod(word.c_str(), nullptr);
    // Catches overflowing words such as "1e999", which pass the word check but are not finite once
    // converted.
    if (!std::isfinite(value)) return Fail("the value " + word + " is out of range");
    // A value of -0 compares equal to 0 and is accepted.
    if (value < 0.0) return Fail("the value " + word + " is negative");
    values.push_back(value);
  }
  return true;
}

bool MotifFileInput::CheckProbabilities(const std::array<double, 4>& row) {
  const double sum = row[0] + row[1] + row[2] + row[3];
  // A row 0.3 0.3 0.2 0.1 sums to 0.9 and fails unless SUM_TOLERANCE is at least 0.1.
  if (std::fabs(sum - 1.0) > SUM_TOLERANCE) {
    return Fail("the probabilities of the position sum to " + VELUMTRIX::FormatG(sum) + ", not 1");
  }
  return true;
}

bool MotifFileInput::NormaliseCounts(MotifMatrix& motif, const std::vector<long>& rowLines) {
  for (std::size_t i = 0; i < motif.rows.size(); ++i) {
    std::array<double, 4>& row = motif.rows[i];
    const double sum = row[0] + row[1] + row[2] + row[3];
    // The negated test also catches a NaN sum; rowLines needs one entry per row, since it supplies
    // the line number for the message.
    if (!(sum > 0.0)) {
      return FailAt(rowLines[i], "position " + std::to_string(i + 1) + " of motif " + motif.id +
                                     " has no counts (all four are 0)");
    }
    // Counts 2 6 1 1 sum to 10 and become 0.2 0.6 0.1 0.1; rows before a failing row stay
    // normalised.
    for (double& value : row) value /= sum;
  }
  return true;
}

bool MotifFileInput::CheckWidth(long width) {
  if (width < 1)
    return Fail("a motif needs at least one position; the width is " + std::to_string(width));
  if (width > MAX_WIDTH) {
    return Fail("the width " + std::to_string(width) + " is over the limit of " +
                std::to_string(MAX_WIDTH));
  }
  return true;
}

void MotifFileInput::Add(MotifMatrix&& motif, long line, double score) {
  // An empty or wrong-length consensus is replaced by one computed from the rows.
  if (static_cast<int>(motif.consensus.size()) != motif.Width())
    motif.consensus = ConsensusOf(motif);
  _motifs.push_back(std::move(motif));
  // The three vectors grow together, so index i of each refers to the same motif.
  _lines.push_back(line);
  _scores.push_back(score);
}

void MotifFileInput::Clear() {
  _motifs.clear();
  _scores.clear();
  _lines.clear();
}

std::vector<std::string> MotifFileInput::Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Accepts an optional sign, digits with an optional decimal point, and an optional exponent with
// at least one digit, with nothing after: "-.5", "3." and "1e-3" pass, while ".", "1e", "e5" and
// "1,5" fail.
bool MotifFileInput::IsNumberWord(const std::string& word) {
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

bool MotifFileInput::IsNanWord(const std::string& word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // One leading sign is dropped, so "-INF", "NaN" and "+Infinity" all match, case-insensitively.
  if (!lower.empty() && (lower[0] == '-' || lower[0] == '+')) lower.erase(0, 1);
  return lower == "nan" || lower == "inf" || lower == "infinity";
}

bool MotifFileInput::LooksLikeRow(const std::string& text) {
  std::size_t i = 0;
  // The text is expected trimmed, because a leading blank makes the result false. A sign, an
  // optional point and then a digit, as in "-.5", mark a row; otherwise the first word is checked
  // as a NaN or infinity word.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) return true;
  return IsNanWord(text.substr(0, text.find_first_of(" \t")));
}

int MotifFileInput::SitesOfCounts(const std::array<double, 4>& firstRow) {
  const double sum = firstRow[0] + firstRow[1] + firstRow[2] + firstRow[3];
  // A first row summing to 20 is read as 20 sites, while probabilities summing near 1 give 0; the
  // upper bound keeps the rounded value within int.
  return sum >= 1.5 && sum < 1e9 ? static_cast<int>(std::lround(sum)) : 0;
}

}  // namespace corvantis
