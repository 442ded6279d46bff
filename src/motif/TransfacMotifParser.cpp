/*
 * Reads TRANSFAC-style motif records from a MotifFileInput. Each record is a set of lines keyed by
 * a two-letter code: a P0 line naming the column letters, numbered rows of four values, and a "//"
 * line that closes the record. Read puts back the line it was handed and walks the input from
 * there. It collects ID and AC, the column order and the rows, and at each "//" that follows a
 * matrix it names the motif, derives its site count, normalises the counts and adds it to the
 * input. Every error goes through the input's Fail or FailAt, so the returned bool matches the
 * input's failed state. Opens tells whether a line has the shape of such a keyed line.
 */
#include "TransfacMotifParser.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "NucleotideAlphabet.h"
#include "TextFormat.h"

namespace corvantis {

using VELUMTRIX::Trimmed;
using Input = MotifFileInput;

TransfacMotifParser::TransfacMotifParser(MotifFileInput& input) : _input(input) {}

bool TransfacMotifParser::Opens(const std::string& line) {
  // Accepts two upper-case letters, or a letter and '0' as in "P0", followed by the end of the
  // line or a blank. For example, "ID x" and "P0" pass, while "Id x" and "P0A" fail.
  return line.size() >= 2 && std::isupper(static_cast<unsigned char>(line[0])) &&
         (std::isupper(static_cast<unsigned char>(line[1])) || line[1] == '0') &&
         (line.size() == 2 || line[2] == ' ' || line[2] == '\t');
}

bool TransfacMotifParser::Read(std::string& line) {
  std::string id, accession;
  long recordLine = 0;
  bool inRecord = false;
  bool rowsOpen = false;  // after the P0 line, while rows may follow
  bool hasMatrix = false;
  // Maps the k-th value of a row to the letter code that NucleotideAlphabet::Code gave the k-th
  // letter of the P0 line. The default reads rows in code order.
  std::array<int, 4> column = {0, 1, 2, 3};  // letter index of each value of a row
  MotifMatrix motif;
  std::vector<long> rowLines;
  std::vector<double> values;
  // Putting the first line back lets the loop treat it like every later line.
  _input.Unread(line);  // the first line, not yet handled
  while (_input.Next(line)) {
    const std::string text = Trimmed(line);
    if (text.empty()) continue;
    if (!inRecord) {
      inRecord = true;
      // The first non-blank line of the record, so that record-level errors point at where the
      // motif starts.
      recordLine = _input.LineNumber();
    }
    // Rows are taken only in an unbroken run after P0: any other line clears rowsOpen, and a later
    // row then fails as a row outside a matrix.
    if (rowsOpen && Input::LooksLikeRow(text)) {
      std::vector<std::string> words = Input::Words(text);
      const std::string position = words[0];
      // Rows must be numbered 1, 2, 3 in order, in digits only and at most nine of them. Leading
      // zeros pass, so "03" is accepted as the third row.
      if (position.find_first_not_of("0123456789") != std::string::npos ||
          std::strtol(position.c_str(), nullptr, 10) != motif.Width() + 1 || position.size() > 9) {
        return _input.Fail("the row is numbered " + position + "; expected " +
                           std::to_string(motif.Width() + 1));
      }
      // The width limit is checked before the new row is stored, and it is reported with the width
      // the row would have made.
      if (motif.Width() >= Input::MAX_WIDTH) return _input.CheckWidth(motif.Width() + 1L);
      // A last word of one letter is the position's consensus symbol.
      if (words.size() == 6 && words[5].size() == 1 &&
          std::isalpha(static_cast<unsigned char>(words[5][0]))) {
        words.pop_back();
      }
      // The values are joined back into text because ReadValues parses a string, here expecting
      // exactly four numbers.
      std::string numbers;
      for (std::size_t k = 1; k < words.size(); ++k) numbers += words[k] + " ";
      if (!_input.ReadValues(numbers, 4, values)) return false;
      std::array<double, 4> row = {0.0, 0.0, 0.0, 0.0};
      // The row is stored in letter-code order whatever order the P0 line gave. For example, if
      // the P0 line lists T first, the first value lands in T's slot.
      for (int k = 0; k < 4; ++k) row[column[k]] = values[k];
      motif.rows.push_back(row);
      // Kept parallel to motif.rows so that NormaliseCounts can name the file line of a bad row.
      rowLines.push_back(_input.LineNumber());
      continue;
    }
    rowsOpen = false;
    // The code is cut from the untrimmed line, so a key must start in the first column to be
    // recognised.
    const std::string code = line.substr(0, 2);
    const std::vector<std::string> rest =
        Input::Words(line.size() > 2 ? line.substr(2) : std::string());
    // A record with no P0 line is dropped quietly at "//". Either way, all record state is reset
    // for the next record.
    if (code == "//") {
      if (hasMatrix) {
        // The ID line is preferred, and the AC line is used only when ID is missing or empty.
        motif.id = !id.empty() ? id : accession;
        if (motif.id.empty()) return _input.FailAt(recordLine, "a motif without an ID or AC line");
        if (motif.Width() == 0) {
          return _input.FailAt(recordLine, "motif " + motif.id + " has a P0 line but no rows");
        }
        // Sites are taken from the first row's raw counts, before NormaliseCounts rescales the
        // rows.
        motif.sites = Input::SitesOfCounts(motif.rows[0]);
        if (!_input.NormaliseCounts(motif, rowLines)) return false;
        _input.Add(std::move(motif), recordLine, 0.0);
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
    // "PO" with the letter O is taken as P0.
    if (code == "P0" || code == "PO") {
      if (hasMatrix) return _input.Fail("a second matrix in one record");
      std::array<bool, 4> seen = {false, false, false, false};
      bool valid = rest.size() == 4;
      // Each of the four words must be a single letter with a code, and no code may repeat. For
      // example, "A A G T" fails on its second A.
      for (std::size_t k = 0; valid && k < 4; ++k) {
        const int letter = rest[k].size() == 1 ? NucleotideAlphabet::Code(rest[k][0]) : -1;
        valid = letter >= 0 && !seen[letter];
        if (valid) {
          seen[letter] = true;
          column[k] = letter;
        }
      }
      if (!valid) return _input.Fail("the P0 line should name the columns A, C, G and T");
      hasMatrix = true;
      rowsOpen = true;
      continue;
    }
    // A numeric row is rejected before any P0 line, and also after a non-row line has closed the
    // matrix.
    if (Input::LooksLikeRow(text)) return _input.Fail("a row of numbers outside a matrix");
  }
  // Next can stop on an input failure rather than at the end of the file, and that failure is
  // already recorded.
  if (_input.Failed()) return false;
  // A matrix still open at the end means the record's "//" never came. A record without a matrix
  // that is left open is accepted.
  if (hasMatrix) {
    return _input.FailAt(recordLine,
                         "the file ends inside this motif, before its closing \"//\" "
                         "(truncated?)");
  }
  return true;
}

}  // namespace corvantis
