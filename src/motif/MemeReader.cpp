/*
 * Reads motifs one at a time from MEME text. ReadMatrix checks the "MEME version" header once,
 * passes over alphabet, strand and background lines, and on each MOTIF line hands over to
 * _ReadMotif, which finds the letter-probability matrix and reads its rows into a smoothed PWM.
 * Every step pulls lines through _NextLine. A step that reads one line too many sets _pending, so
 * the next _NextLine hands back the same _line instead of reading, and _line must not change in
 * between. Every error goes through _Fail, after which each later ReadMatrix call returns null.
 */
#include "MemeReader.h"

#include <array>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "LineReader.h"
#include "PWM.h"
#include "TextFormat.h"

using VELUMTRIX::StartsWith;
using VELUMTRIX::Trimmed;

namespace {

const double kPseudoCount = 0.0001;  // as the matrix file reader smooths

// A row begins with a number: a digit, a sign or a decimal point.
bool LooksLikeRow(const std::string& line) {
  // Leading blanks are trimmed, so an indented row counts; a blank line is never a row and so ends
  // a matrix of unknown width.
  const std::string text = Trimmed(line);
  if (text.empty()) return false;
  const char c = text[0];
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

// The value after "key=" (or "key= ") among the words of `line`; empty when absent.
std::string KeyValue(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    // Both "w= 6" (key and value as separate words) and "w=6" give "6"; the first matching word
    // decides.
    if (word == key + "=") {
      std::string value;
      words >> value;
      return value;
    }
    if (StartsWith(word, (key + "=").c_str())) return word.substr(key.size() + 1);
  }
  return std::string();
}

}  // namespace

MemeReader::MemeReader(std::istream& in, const std::string& name) : _in(in), _name(name) {}

MemeReader::~MemeReader() = default;

// Returns null so that a PWM-returning caller can write return _Fail(...); the message shows the
// number of the last line read.
PWM* MemeReader::_Fail(const std::string& what) {
  std::cerr << "--Error-- MemeReader: " << _name << ", line " << _lineNumber << ": " << what
            << std::endl;
  _failed = true;
  return nullptr;
}

bool MemeReader::_NextLine() {
  // A line put back through _pending is handed out again from _line unchanged.
  if (_pending) {
    _pending = false;
    return true;
  }
  // Created on first use, with the MAX_LINE limit.
  if (!_lines) _lines = std::make_unique<LineReader>(_in, MAX_LINE);
  if (_lines->Next(_line)) {
    _lineNumber = _lines->LineNumber();
    return true;
  }
  // A too-long line ends input as a failure, not as a normal end of file.
  if (_lines->TooLong()) {
    _lineNumber = _lines->LineNumber();
    _Fail("line longer than " + std::to_string(MAX_LINE) + " bytes");
  }
  return false;
}

bool MemeReader::_SkipAlphabetBlock() {
  while (_NextLine()) {
    if (StartsWith(Trimmed(_line), "END ALPHABET")) return true;
  }
  // The check keeps a too-long-line error from being followed by a second message.
  if (!_failed) _Fail("the alphabet block has no \"END ALPHABET\" line");
  return false;
}

bool MemeReader::_ReadHeader() {
  while (_NextLine()) {
    if (Trimmed(_line).empty()) continue;
    // Only blank lines may come before the header; the prefix is tested on the untrimmed line, so
    // an indented header is refused.
    if (!StartsWith(_line, "MEME version")) {
      _Fail("not a MEME motif file: the first line should begin with \"MEME version\"");
      return false;
    }
    _headerRead = true;
    return true;
  }
  if (!_failed) _Fail("not a MEME motif file: no \"MEME version\" line");
  return false;
}

PWM* MemeReader::ReadMatrix() {
  if (_failed) return nullptr;
  // The header is read on the first call only; later calls continue after the last motif read.
  if (!_headerRead && !_ReadHeader()) return nullptr;
  while (_NextLine()) {
    const std::string text = Trimmed(_line);
    if (StartsWith(text, "ALPHABET=")) {
      // The nine characters of "ALPHABET=" are cut off: "ALPHABET= ACGT" passes, and any other
      // letter list fails.
      if (Trimmed(text.substr(9)) != "ACGT") {
        return _Fail("alphabet \"" + Trimmed(text.substr(9)) +
                     "\": only ACGT motifs can be scanned");
      }
    } else if (StartsWith(text, "ALPHABET")) {
      // A custom alphabet block: only a DNA-like one names A, C, G, T.
      if (text.find("DNA") == std::string::npos) {
        return _Fail("alphabet \"" + text + "\": only DNA motifs can be scanned");
      }
      // The whole block up to END ALPHABET is skipped, so its letter lines are never taken for
      // MOTIF or alphabet lines.
      if (!_SkipAlphabetBlock()) return nullptr;
    } else if (StartsWith(text, "MOTIF")) {
      std::istringstream words(text);
      std::string keyword, id;
      words >> keyword >> id;
      if (keyword != "MOTIF" || id.empty()) return _Fail("a MOTIF line without an identifier");
      return _ReadMotif(id);
    }
    // Everything else (strands, background frequencies, URL, log-odds rows) is read past.
  }
  // When input ends without a further MOTIF line, null is returned; the failure flag is set only
  // if a line was too long.
  return nullptr;
}

PWM* MemeReader::_ReadMotif(const std::string& id) {
  // The matrix line follows, possibly after other lines of the motif (log-odds blocks).
  bool found = false;
  while (_NextLine()) {
    const std::string text = Trimmed(_line);
    if (StartsWith(text, "letter-probability matrix")) {
      found = true;
      break;
    }
    // Reaching the next MOTIF line first means this motif has no matrix line; the line is put back
    // and the motif fails below.
    if (StartsWith(text, "MOTIF")) {
      _pending = true;
      break;
    }
  }
  if (_failed) return nullptr;
  if (!found) return _Fail("motif " + id + " has no letter-probability matrix");

  const std::string alength = KeyValue(_line, "alength");
  // An absent alength is accepted and taken as 4.
  if (!alength.empty() && alength != "4") {
    return _Fail("motif " + id + ": alength= " + alength + ", but DNA motifs have 4 letters");
  }
  const std::string widthText = KeyValue(_line, "w");
  int width = -1;  // -1: rows up to the first line that is not a row
  if (!widthText.empty()) {
    // The digit-only test also refuses words such as "+6" or "-3", and the width must be at least
    // 1.
    if (!VELUMTRIX::ParseDecimalInteger(widthText, width) ||
        widthText.find_first_not_of("0123456789") != std::string::npos || width < 1) {
      return _Fail("motif " + id + ": the width w= " + widthText +
                   " is not a whole number above 0");
    }
    if (width > MAX_WIDTH) {
      return _Fail("motif " + id + " is " + widthText + " positions wide, more than " +
                   std::to_string(MAX_WIDTH));
    }
  }

  Matrix rows;  // grown row by row, never reserved from the width in the file
  // With w given, exactly that many rows are read; with width -1 the loop runs until a line that
  // is not a row.
  while (width < 0 || static_cast<int>(rows.size()) < width) {
    if (!_NextLine()) {
      if (_failed) return nullptr;
      // Input that ends after at least one row is a normal end for a matrix of unknown width.
      if (width < 0 && !rows.empty()) break;
      return _Fail("motif " + id + " ends after " + std::to_string(rows.size()) + " of " +
                   (width < 0 ? std::string("its") : std::to_string(width)) + " rows");
    }
    if (width < 0 && !LooksLikeRow(_line)) {
      _pending = true;
      break;
    }
    std::array<double, 4> row;
    if (!VELUMTRIX::ReadFloats(_line, 4, row.data())) {
      return _Fail("motif " + id + ": a row of the matrix should hold four probabilities");
    }
    // Rows need not sum to 1, because the PWM normalises each row; only negative values and
    // all-zero rows are refused.
    if (row[0] < 0 || row[1] < 0 || row[2] < 0 || row[3] < 0 ||
        row[0] + row[1] + row[2] + row[3] <= 0) {
      return _Fail("motif " + id + ": a probability below 0, or a row of zeros");
    }
    // Checked before the push, so a matrix of unknown width also stops at MAX_WIDTH rows.
    if (static_cast<int>(rows.size()) >= MAX_WIDTH) {
      return _Fail("motif " + id + " is more than " + std::to_string(MAX_WIDTH) +
                   " positions wide");
    }
    rows.push_back(row);
  }
  if (rows.empty()) return _Fail("motif " + id + " has no rows");
  // A further row where the width says the matrix has ended is a wrong width.
  if (width > 0 && _NextLine()) {
    if (LooksLikeRow(_line)) {
      return _Fail("motif " + id + " has more rows than its width w= " + widthText);
    }
    _pending = true;
  }
  if (_failed) return nullptr;

  const double pseudo[4] = {kPseudoCount, kPseudoCount, kPseudoCount, kPseudoCount};
  // Each cell becomes (p + 0.0001) / (row sum + 0.0004), so a row 1 0 0 0 gives about 0.9997 and
  // 0.0001 for the others. The PWM is allocated here and not kept by the reader, so the caller
  // owns it.
  PWM* motif = new PWM(static_cast<int>(rows.size()), rows, pseudo);
  // SetID copies the string, so the local id may go out of scope.
  motif->SetID(&id);
  return motif;
}
