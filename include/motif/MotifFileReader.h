// Reads every motif of a motif file, in the formats other motif tools write
// and in the matrix format Corvantis writes, telling the format from the
// content (never from the name):
//  - MEME minimal text, version 4: "MEME version" first, "ALPHABET= ACGT",
//    "strands:", "Background letter frequencies" and "URL" lines, then per
//    motif "MOTIF id [name]" and a "letter-probability matrix:" line (with
//    "alength= 4", "w= W", "nsites= N" optional) followed by the rows;
//    "log-odds matrix:" blocks are read past. MEME's full text output
//    (meme.txt, a banner of asterisks before "MEME version") is read the
//    same way, past the sections between its matrices;
//  - JASPAR: ">id name" followed by the rows "A [ ... ]", "C [ ... ]", "G [
//    ... ]", "T [ ... ]" (any order), any number of motifs; the rows may
//    also be "A n n n" or bare numbers in the order A, C, G, T (JASPAR's
//    .pfm files); without a ">" line, one motif named after the file;
//  - TRANSFAC: records ending with "//", the motif named by its "ID" line (or
//    "AC" when it has none), its "P0" line naming the columns and the rows
//    "01 n n n n [letter]"; records without a matrix are read past;
//  - Corvantis matrix files: "#Velumtrix" first, then blocks of "#ID",
//    "#Score", "#W" and "#Consensus" lines and W rows of four probabilities.
// The MEME name and the first word after a JASPAR identifier are kept as
// the motif's name.
// Tolerated: blank lines between motifs, DOS line ends, a file compressed
// with gzip (ReadFile), a last line without a line end where something
// proves it complete (a JASPAR row's "]", a TRANSFAC "//").
//
// Refused, with the file's name and the line: an unknown format, a motif of
// zero columns, a row with the wrong number of values, a value that is not a
// number (NaN, inf, "0.1x") or is negative, a row of probabilities that does
// not sum to 1 within SUM_TOLERANCE, an all-zero position of counts (count
// formats are normalised), a motif whose rows stop before its declared width
// or run past it, a file that ends inside a motif or whose last row has no
// line end (a number cut short cannot be told from a whole one), a width
// over MAX_WIDTH, a line over the line reader's limit, a file without motifs.
// The whole file is read or nothing: after an error no motif is returned.
#ifndef VELUMTRIX_MOTIFFILEREADER_H
#define VELUMTRIX_MOTIFFILEREADER_H

#include <array>
#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "MotifMatrix.h"

class LineReader;

class MotifFileReader {
 public:
  enum class Format { kUnknown, kMeme, kJaspar, kTransfac, kMatrix };

  static constexpr int MAX_WIDTH = 1000;
  static constexpr double SUM_TOLERANCE = 1e-3;

  // Reads from `in`, which the caller keeps; `name` names the file in messages.
  MotifFileReader(std::istream& in, const std::string& name);

  ~MotifFileReader();

  MotifFileReader(const MotifFileReader&) = delete;
  MotifFileReader& operator=(const MotifFileReader&) = delete;

  // Every motif of the stream, in file order, as probabilities per position
  // (A, C, G, T): as written for the probability formats, normalised for the
  // count formats. False after an error: Error() says what and where, and
  // `motifs` is left empty.
  bool Read(std::vector<MotifMatrix>& motifs);

  const std::string& Error() const { return _error; }
  Format DetectedFormat() const { return _format; }
  // Per motif read, the "#Score" of a Corvantis matrix file (0 in the other
  // formats) and the line on which the motif begins.
  const std::vector<double>& Scores() const { return _scores; }
  const std::vector<long>& Lines() const { return _lines; }

  // "MEME", "JASPAR", "TRANSFAC", "Corvantis matrix" or "unknown".
  static const char* FormatName(Format format);

  // Opens `path` (plain or gzip; "-" is standard input) and reads it whole.
  // False with the reason in `error`, naming the file.
  static bool ReadFile(const std::string& path, std::vector<MotifMatrix>& motifs,
                       std::string& error);

 private:
  // The next line into `line`; false at the end of the data or after an
  // error (then _error is set).
  bool _Next(std::string& line);
  // Hands the line back: the next _Next returns it again.
  void _Unread(const std::string& line);
  // The last line read ended the data without a line end.
  bool _LastLineOpen() const;
  bool _Fail(const std::string& what);
  bool _FailAt(long line, const std::string& what);

  bool _ReadMeme(std::string& line, std::vector<MotifMatrix>& motifs);
  bool _ReadJaspar(std::string& line, std::vector<MotifMatrix>& motifs);
  struct JasparRow {
    int letter = 0;  // 0 to 3 for A, C, G, T
    bool labelled = false;
    bool closed = false;  // ended by "]", so whole even without a line end
    std::string values;
  };
  bool _ReadJasparRow(const std::string& row, int r, const std::string& id, JasparRow& parsed);
  bool _SkipToMemeVersion(std::string& line);
  bool _ReadTransfac(std::string& line, std::vector<MotifMatrix>& motifs);
  bool _ReadMatrixFile(std::string& line, std::vector<MotifMatrix>& motifs);

  // Reads `count` values from the words of `text` (no more, no fewer) into
  // `values`; false with the message for line `_lineNumber`.
  bool _ReadValues(const std::string& text, std::size_t count, std::vector<double>& values);
  // Checks one position of probabilities: it must sum to 1.
  bool _CheckProbabilities(const std::array<double, 4>& row);
  // Turns the positions of counts into probabilities; false for an all-zero position.
  bool _NormaliseCounts(MotifMatrix& motif, const std::vector<long>& rowLines);
  bool _CheckWidth(long width);
  void _Add(std::vector<MotifMatrix>& motifs, MotifMatrix&& motif, long line, double score);

  std::istream& _in;
  std::string _name;
  std::unique_ptr<LineReader> _reader;
  std::string _pending;
  bool _hasPending = false;
  long _lineNumber = 0;
  std::string _error;
  Format _format = Format::kUnknown;
  bool _memeText = false;  // MEME's full output, not the minimal format
  std::vector<double> _scores;
  std::vector<long> _lines;
};

#endif
