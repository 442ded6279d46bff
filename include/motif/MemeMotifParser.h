// The motifs of a MEME file, for MotifFileReader, which has told the format:
//  - MEME minimal text, version 4: "MEME version" first, "ALPHABET= ACGT" or
//    a DNA alphabet block up to "END ALPHABET", "strands:", "Background
//    letter frequencies" and "URL" lines, then per motif "MOTIF id [name]"
//    and a "letter-probability matrix:" line (with "alength= 4", "w= W",
//    "nsites= N" optional) followed by the rows; without "w=" the rows run
//    up to the first line that is not a row; "log-odds matrix:" blocks are
//    read past;
//  - MEME's full text output (meme.txt: a banner of asterisks before "MEME
//    version"), read the same way past the sections between its matrices.
// The alternative name after the identifier is kept as the motif's name.
// Refused, with the line: another alphabet, alength other than 4, a MOTIF
// line without an identifier, a motif without a matrix or rows, a second
// matrix in one motif, rows that stop before "w=" or run past it, a row of
// numbers outside a matrix (in the minimal format), and what MotifFileInput
// refuses of every value.
#ifndef VELUMTRIX_MEMEMOTIFPARSER_H
#define VELUMTRIX_MEMEMOTIFPARSER_H

#include <string>

namespace corvantis {

class MotifFileInput;
struct MotifMatrix;

class MemeMotifParser {
 public:
  // `fullText`: MEME's full output, which has numbers between its matrices.
  MemeMotifParser(MotifFileInput& input, bool fullText);

  // The first line of a MEME minimal file, blanks trimmed.
  static bool Opens(const std::string& text);
  // The first line of MEME's full output: a banner of asterisks.
  static bool IsBanner(const std::string& text);
  // Reads past the banner to the "MEME version" line, which then stands in
  // `line`. False, with messages back at the banner's line, when that line
  // is not among the next ten.
  static bool SkipBanner(MotifFileInput& input, std::string& line);

  // Reads every motif after the "MEME version" line into the input; false
  // after an error, which the input holds.
  bool Read(std::string& line);

 private:
  // Past a custom alphabet's block, up to its "END ALPHABET" line.
  bool _SkipAlphabetBlock(std::string& line);
  // The rows of motif's letter-probability matrix, whose line is `header`.
  bool _ReadMatrix(const std::string& header, std::string& line, MotifMatrix& motif);

  MotifFileInput& _input;
  bool _fullText;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MemeMotifParser;

#endif
