// The one FASTA byte scanner under every FASTA reader of the suite (FastaIO,
// FastaTextReader, FastaStream), so that they read the same records.
//
// The stream is read in blocks through its buffer, never line by line: a
// record written on one line of megabases costs no line copy, and text that
// never ends a line (/dev/zero) is skipped or refused, never held.
//
// Records: a line that begins with '>' is a header and starts a record; its
// sequence lines run up to the next header or the end. Text before the first
// header is skipped. In sequence lines every blank, tab, line feed, carriage
// return and form feed is removed and every other byte kept, so empty lines
// and DOS line ends change nothing; a line that begins with a blank is a
// sequence line even when '>' follows. A header that is the last line and
// has no line feed holds no record: the records end before it (a header
// with a line feed after it and nothing more is a record of length 0).
//
// Refuses, ending the records: a header longer than MAX_HEADER bytes, and
// more than MAX_PRELUDE bytes before the first header (a file such as
// /dev/zero, which never holds one, is not read to its end). A read error
// ends the records like the end of the data; the owner of the stream tells
// the two apart.
#ifndef VELUMTRIX_FASTASCANNER_H
#define VELUMTRIX_FASTASCANNER_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace corvantis {

class FastaScanner {
 public:
  static constexpr std::size_t MAX_HEADER = 1 << 20;
  static constexpr std::size_t MAX_PRELUDE = 1 << 20;
  // The most letters (sequence bytes, white space not counted) that a tool
  // takes into memory from one FASTA file: a record for the readers, the
  // data set for the tools that hold it whole. Far above any data set these
  // tools are meant for, and it refuses a gzip bomb while the memory it has
  // taken is still small.
  static constexpr std::size_t MAX_LETTERS = std::size_t(1) << 30;
  // The most letters of the data set of one motif search (the upstream
  // regions of a group, a set of promoters), for every tool that reads one:
  // a search holds about 64 bytes a letter (codes of both strands, score
  // vectors, masks), so at most about 8 GiB, and a tool that only holds the
  // text refuses a data set the search could not take anyway.
  static constexpr std::size_t MAX_SEARCH_LETTERS = MAX_LETTERS / 8;

  // Reads from `in`, which the caller keeps open while the scanner lives.
  explicit FastaScanner(std::istream& in);

  FastaScanner(const FastaScanner&) = delete;
  FastaScanner& operator=(const FastaScanner&) = delete;

  // Moves to the next header and reads it into `header`: the whole line, '>'
  // included, without its line feed (a carriage return before it is kept).
  // False when no further record exists, and after HeaderTooLong().
  bool NextHeader(std::string& header);

  // Reads the sequence of the record whose header was read last, handing
  // each run of bytes between white space to `append`, in order. `append`
  // returns false to stop the scan (the records end there). False when it did.
  // A template, so that the per-line call is inlined in the readers' loops.
  template <class Append>
  bool ReadSequence(Append&& append);

  // Line (from 1) of the header read last.
  long HeaderLine() const { return _headerLine; }
  // Line (from 1) where the scan stands.
  long LineNumber() const { return _line; }
  bool HeaderTooLong() const { return _headerTooLong; }
  // True when no header came within MAX_PRELUDE bytes.
  bool PreludeTooLong() const { return _preludeTooLong; }
  // The first line that holds more than white space, up to 80 bytes, or ""
  // when the data held none: what a file without any record holds instead.
  const std::string& FirstTextLine() const { return _firstTextLine; }

 private:
  bool _Fill();
  void _NoteText(std::size_t from, std::size_t to);
  void _FinishFirstLine();

  std::istream& _in;
  const bool* _space;  // NucleotideAlphabet::SpaceTable(): line feed included
  std::vector<char> _block;
  std::size_t _pos = 0;
  std::size_t _end = 0;
  long _line = 1;
  long _headerLine = 0;
  bool _atHeader = false;  // the '>' of the next header has been consumed
  bool _lineStart = true;  // the next byte begins a line
  bool _stopped = false;   // no further record will be read
  bool _headerTooLong = false;
  bool _preludeTooLong = false;
  std::size_t _prelude = 0;      // bytes read before the first header
  bool _collectingFirst = true;  // the first line with text is not complete yet
  std::string _firstTextLine;
  std::string _firstLine;  // the line read so far while looking for the first text
};

template <class Append>
bool FastaScanner::ReadSequence(Append&& append) {
  if (_stopped || _atHeader) return true;
  const bool* space = _space;
  for (;;) {
    if (_pos == _end && !_Fill()) return true;
    const char* block = _block.data();
    while (_pos < _end) {
      const char c = block[_pos];
      if (c == '\n') {
        ++_line;
        _lineStart = true;
        ++_pos;
        continue;
      }
      if (_lineStart && c == '>') {
        _atHeader = true;
        ++_pos;
        return true;
      }
      _lineStart = false;
      if (space[static_cast<unsigned char>(c)]) {
        ++_pos;
        continue;
      }
      const std::size_t from = _pos;
      while (_pos < _end && !space[static_cast<unsigned char>(block[_pos])]) ++_pos;
      if (!append(block + from, _pos - from)) {
        _stopped = true;
        return false;
      }
    }
  }
}

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::FastaScanner;

#endif
