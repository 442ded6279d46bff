// Reads every motif of a motif file, in the formats other motif tools write
// and in the matrix format Corvantis writes, telling the format from the
// content (never from the name) and handing the file to the parser of that
// format (MemeMotifParser, JasparMotifParser, TransfacMotifParser,
// CorvantisMatrixParser):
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

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "MotifFileInput.h"
#include "MotifMatrix.h"

namespace corvantis {

class MotifFileReader {
 public:
  enum class Format { kUnknown, kMeme, kJaspar, kTransfac, kMatrix };
  // How Read() ended.
  enum class Status {
    kNotRead,     // Read() was not called
    kRead,        // one motif or more
    kEmpty,       // nothing but blank lines
    kNoMotif,     // a file of a known format that holds no motif
    kMalformed,   // refused for what it holds
    kReadFailed,  // the stream failed
  };

  static constexpr int MAX_WIDTH = MotifFileInput::MAX_WIDTH;
  static constexpr double SUM_TOLERANCE = MotifFileInput::SUM_TOLERANCE;

  // Reads from `in`, which the caller keeps; `name` names the file in messages.
  MotifFileReader(std::istream& in, const std::string& name);

  MotifFileReader(const MotifFileReader&) = delete;
  MotifFileReader& operator=(const MotifFileReader&) = delete;

  // Every motif of the stream, in file order, as probabilities per position
  // (A, C, G, T): as written for the probability formats, normalised for the
  // count formats. False after an error: Error() says what and where,
  // LastStatus() what kind of error it was, and `motifs` is left empty.
  bool Read(std::vector<MotifMatrix>& motifs);

  const std::string& Error() const { return _input.Error(); }
  Status LastStatus() const { return _status; }
  Format DetectedFormat() const { return _format; }
  // Per motif read, the "#Score" of a Corvantis matrix file (0 in the other
  // formats) and the line on which the motif begins.
  const std::vector<double>& Scores() const { return _input.Scores(); }
  const std::vector<long>& Lines() const { return _input.Lines(); }

  // "MEME", "JASPAR", "TRANSFAC", "Corvantis matrix" or "unknown".
  static const char* FormatName(Format format);

  // Opens `path` (plain or gzip; "-" is standard input) and reads it whole.
  // False with the reason in `error`, naming the file.
  static bool ReadFile(const std::string& path, std::vector<MotifMatrix>& motifs,
                       std::string& error);

 private:
  // Tells the format from `line`, the first line that is not blank, and
  // hands the file to its parser.
  bool _Dispatch(std::string& line);

  MotifFileInput _input;
  Format _format = Format::kUnknown;
  Status _status = Status::kNotRead;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifFileReader;

#endif
