#include "MemeMotifParser.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "TextFormat.h"

namespace corvantis {

using VELUMTRIX::StartsWith;
using VELUMTRIX::Trimmed;
using Input = MotifFileInput;

namespace {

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

}  // namespace

MemeMotifParser::MemeMotifParser(MotifFileInput& input, bool fullText)
    : _input(input), _fullText(fullText) {}

bool MemeMotifParser::Opens(const std::string& text) { return StartsWith(text, "MEME version"); }

// MEME's full text output (meme.txt) opens with a banner of asterisks before
// its "MEME version" line.
bool MemeMotifParser::IsBanner(const std::string& text) {
  return !text.empty() && text.find_first_not_of('*') == std::string::npos;
}

bool MemeMotifParser::SkipBanner(MotifFileInput& input, std::string& line) {
  const long bannerLine = input.LineNumber();
  for (int k = 0; k < 10 && input.Next(line); ++k) {
    if (Opens(Trimmed(line))) return true;
  }
  if (!input.Failed()) input.ReturnToLine(bannerLine);
  return false;
}

bool MemeMotifParser::Read(std::string& line) {
  MotifMatrix motif;
  long motifLine = 0;
  bool inMotif = false;
  bool hasMatrix = false;
  auto finish = [&]() {
    if (!inMotif) return true;
    if (!hasMatrix) {
      return _input.FailAt(motifLine, "motif " + motif.id + " has no letter-probability matrix");
    }
    _input.Add(std::move(motif), motifLine, 0.0);
    motif = MotifMatrix();
    inMotif = false;
    return true;
  };
  while (_input.Next(line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || StartsWith(text, "URL") || StartsWith(text, "strands:")) continue;
    if (StartsWith(text, "ALPHABET=")) {
      const std::string alphabet = Trimmed(text.substr(9));
      if (alphabet != "ACGT") {
        return _input.Fail("the alphabet is \"" + alphabet +
                           "\"; only DNA motifs (ACGT) can be read");
      }
      continue;
    }
    if (StartsWith(text, "ALPHABET")) {
      if (text.find("DNA") == std::string::npos) {
        return _input.Fail("only DNA motifs can be read; this alphabet is not DNA: " + text);
      }
      if (!_SkipAlphabetBlock(line)) return false;
      continue;
    }
    if (StartsWith(text, "Background letter frequencies")) {
      while (_input.Next(line)) {
        const std::string t = Trimmed(line);
        if (t.empty()) break;
        if (StartsWith(t, "MOTIF")) {
          _input.Unread(line);
          break;
        }
      }
      continue;
    }
    if (StartsWith(text, "MOTIF")) {
      if (!finish()) return false;
      const std::vector<std::string> words = Input::Words(text);
      if (words[0] != "MOTIF" || words.size() < 2) {
        return _input.Fail("a MOTIF line without an identifier");
      }
      motif.id = words[1];
      if (words.size() > 2) motif.name = words[2];
      motifLine = _input.LineNumber();
      inMotif = true;
      hasMatrix = false;
      continue;
    }
    if (StartsWith(text, "letter-probability matrix")) {
      if (!inMotif) return _input.Fail("a letter-probability matrix before any MOTIF line");
      if (hasMatrix) return _input.Fail("a second letter-probability matrix in motif " + motif.id);
      hasMatrix = true;
      if (!_ReadMatrix(text, line, motif)) return false;
      continue;
    }
    if (StartsWith(text, "log-odds matrix")) {
      while (_input.Next(line)) {
        if (!Input::LooksLikeRow(Trimmed(line))) {
          _input.Unread(line);
          break;
        }
      }
      continue;
    }
    // MEME's full text output has numbers outside its matrices: the scale
    // of the logo, sites, sequence names. The minimal format has none.
    if (Input::LooksLikeRow(text) && !_fullText) {
      return _input.Fail(inMotif && hasMatrix
                             ? "more rows than the w= of motif " + motif.id
                             : "a row of numbers outside a letter-probability matrix");
    }
  }
  if (_input.Failed()) return false;
  return finish();
}

bool MemeMotifParser::_SkipAlphabetBlock(std::string& line) {
  while (_input.Next(line) && !StartsWith(Trimmed(line), "END ALPHABET")) {
  }
  if (_input.Failed()) return false;
  if (!StartsWith(Trimmed(line), "END ALPHABET")) {
    return _input.Fail("the file ends inside the alphabet block (no \"END ALPHABET\")");
  }
  return true;
}

// The words after "letter-probability matrix:" are in `header`.
bool MemeMotifParser::_ReadMatrix(const std::string& header, std::string& line,
                                  MotifMatrix& motif) {
  const std::vector<std::string> words = Input::Words(header.substr(header.find(':') + 1));
  const std::string alength = KeyValue(words, "alength");
  if (!alength.empty() && alength != "4") {
    return _input.Fail("alength= " + alength + ": a DNA motif has 4 letters");
  }
  long width = -1;
  const std::string w = KeyValue(words, "w");
  if (!w.empty()) {
    if (!Input::IsNumberWord(w) || w.find_first_of(".eE") != std::string::npos) {
      return _input.Fail("w= " + w + " is not a whole number");
    }
    width = std::strtol(w.c_str(), nullptr, 10);
    if (w.size() > 9) width = Input::MAX_WIDTH + 1L;
    if (!_input.CheckWidth(width)) return false;
  }
  const std::string nsites = KeyValue(words, "nsites");
  if (!nsites.empty() && Input::IsNumberWord(nsites)) {
    const double n = std::strtod(nsites.c_str(), nullptr);
    if (n >= 0.0 && n < 1e9) motif.sites = static_cast<int>(std::lround(n));
  }
  std::vector<double> values;
  while (width < 0 || motif.Width() < width) {
    if (!_input.Next(line)) {
      if (_input.Failed()) return false;
      if (width < 0) break;
      return _input.Fail("the file ends after " + std::to_string(motif.Width()) + " of the " +
                         std::to_string(width) + " rows of motif " + motif.id + " (truncated?)");
    }
    const std::string row = Trimmed(line);
    if (!Input::LooksLikeRow(row)) {
      if (width < 0) {
        _input.Unread(line);
        break;
      }
      return _input.Fail("motif " + motif.id + " stops after " + std::to_string(motif.Width()) +
                         " of its " + std::to_string(width) + " rows");
    }
    if (motif.Width() >= Input::MAX_WIDTH) return _input.CheckWidth(motif.Width() + 1L);
    if (!_input.ReadValues(row, 4, values)) return false;
    const std::array<double, 4> probabilities = {values[0], values[1], values[2], values[3]};
    if (!_input.CheckProbabilities(probabilities)) return false;
    motif.rows.push_back(probabilities);
    if (_input.LastLineOpen()) {
      return _input.Fail("the last row of motif " + motif.id +
                         " has no line end; the file may be truncated");
    }
  }
  return motif.Width() > 0 || _input.Fail("motif " + motif.id + " has no rows");
}

}  // namespace corvantis
