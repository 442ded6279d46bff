// Reads the motifs of a MEME minimal motif file (the "MEME version 4" text
// format that MEME, Biopython and the MEME suite's converters write), one per
// call.
//
// Accepts: the "MEME version" line first (blank lines before it), optional
// "ALPHABET= ACGT" or a DNA alphabet block up to "END ALPHABET", "strands:"
// and "Background letter frequencies" sections (read past: the scanner scores
// against its own backgrounds), "MOTIF id [alternate name]" followed by a
// "letter-probability matrix:" line with optional "alength= 4", "w= W",
// "nsites=" and "E=" and then W rows of four probabilities (without "w=" the
// rows run up to the first line that is not a row), "log-odds matrix:" blocks
// and "URL" lines (read past), DOS line ends, a last line without a line end.
// Refuses, with the stream name and the line number: a first line other than
// "MEME version", an alphabet other than A, C, G, T, a motif without an
// identifier or without a matrix, alength other than 4, a row that is not four
// numbers of 0 or more, fewer or more rows than w, a width over MAX_WIDTH, a
// line over MAX_LINE bytes.
//
// Probabilities are read in single precision and smoothed like the matrix
// file reader does (0.0001 added to every cell), so the same numbers in
// either format give the same matrix.
#ifndef VELUMTRIX_MEMEREADER_H
#define VELUMTRIX_MEMEREADER_H

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

class LineReader;
class PWM;

class MemeReader {
 public:
  static constexpr int MAX_WIDTH = 1000;
  static constexpr std::size_t MAX_LINE = 1 << 16;

  // Reads from `in`, which the caller keeps; `name` appears in messages.
  MemeReader(std::istream& in, const std::string& name);
  ~MemeReader();

  MemeReader(const MemeReader&) = delete;
  MemeReader& operator=(const MemeReader&) = delete;

  // The next motif, owned by the caller, with its identifier set; null at the
  // end of the file and after an error (then Failed() is true and the message
  // has been written).
  PWM* ReadMatrix();
  bool Failed() const { return _failed; }

 private:
  // Next line into _line, without its line end; false at the end of the stream.
  bool _NextLine();
  bool _ReadHeader();
  bool _SkipAlphabetBlock();
  PWM* _ReadMotif(const std::string& id);
  PWM* _Fail(const std::string& what);

  std::istream& _in;
  std::unique_ptr<LineReader> _lines;  // every line comes through it, bounded
  std::string _name;
  std::string _line;
  long _lineNumber = 0;
  bool _headerRead = false;
  bool _pending = false;  // _line holds a line not yet handled
  bool _failed = false;
};

#endif
