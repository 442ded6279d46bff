/*
 * Reads FASTA records as raw header and sequence text, for callers that keep the letters
 * unchanged. Next fills one FastaRecord per call. It bounds each record's header plus sequence by
 * _maxRecordBytes and all sequences together by _totalLimit, then checks the letters with
 * NucleotideAlphabet's record rules. The first failure sets _failed and _error, after which every
 * call to Next returns false with an empty record.
 */
#include "FastaTextReader.h"

#include <algorithm>

#include "FastaScanner.h"
#include "NucleotideAlphabet.h"
#include "SequenceObject.h"

namespace corvantis {

FastaTextReader::FastaTextReader(std::istream& in, const std::string& name,
                                 std::size_t maxRecordBytes)
    : _scanner(std::make_unique<FastaScanner>(in)), _name(name), _maxRecordBytes(maxRecordBytes) {}

FastaTextReader::~FastaTextReader() = default;

long FastaTextReader::LineNumber() const { return _scanner->LineNumber(); }

bool FastaTextReader::_Fail(const std::string& what) {
  _failed = true;
  _error = what;
  return false;
}

bool FastaTextReader::Next(FastaRecord& record) {
  record.header.clear();
  record.sequence.clear();
  if (_failed) return false;
  if (!_scanner->NextHeader(record.header)) {
    if (_scanner->PreludeTooLong()) {
      return _Fail(_name + " has no header line ('>') in its first " +
                   std::to_string(FastaScanner::MAX_PRELUDE) + " bytes: this is not FASTA");
    }
    if (!_scanner->HeaderTooLong()) return false;
    return _Fail("the header at line " + std::to_string(_scanner->LineNumber()) + " of " + _name +
                 " is longer than " + std::to_string(FastaScanner::MAX_HEADER) + " bytes");
  }
  // A trailing carriage return from a CRLF file is dropped before the header size is checked.
  if (!record.header.empty() && record.header.back() == '\r') record.header.pop_back();
  ++_records;
  const long headerLine = _scanner->HeaderLine();
  if (record.header.size() > _maxRecordBytes) {
    return _Fail("record at line " + std::to_string(headerLine) + " of " + _name +
                 " is longer than " + std::to_string(_maxRecordBytes) + " bytes");
  }
  // room is what remains of the total: with a limit of 500 and 480 letters already read, this
  // record may add 20.
  const std::size_t room = _totalLimit > _letters ? _totalLimit - _letters : 0;
  bool overTotal = false;
  NucleotideAlphabet::LetterCounts counts;
  const bool whole = _scanner->ReadSequence([&](const char* run, std::size_t n) {
    if (record.header.size() + record.sequence.size() + n > _maxRecordBytes) return false;
    // When the byte cap stops a run first, overTotal stays false and the record is reported as too
    // long instead.
    overTotal = record.sequence.size() + n > room;
    if (overTotal) return false;
    record.sequence.append(run, n);
    counts.Add(run, n);
    // In alignments, '-' and '.' are gaps. They are subtracted from the letter and foreign counts
    // that Add gave them, so they do not count against the record rules.
    if (_alignment) {
      const auto gaps =
          static_cast<std::size_t>(std::count(run, run + n, '-') + std::count(run, run + n, '.'));
      counts.letters -= gaps;
      counts.foreign -= gaps;
    }
    return true;
  });
  // Letters of a refused record still count toward the total.
  _letters += record.sequence.size();
  if (overTotal) {
    return _Fail("record at line " + std::to_string(headerLine) + " of " + _name +
                 " brings the letters read to more than " + std::to_string(_totalLimit) +
                 ", the most that are read");
  }
  if (!whole) {
    return _Fail("record at line " + std::to_string(headerLine) + " of " + _name +
                 " is longer than " + std::to_string(_maxRecordBytes) + " bytes");
  }
  if (const char* problem = NucleotideAlphabet::RecordProblem(counts)) {
    std::string header = record.header;
    SequenceObject named(nullptr);
    named.SetDescription(&header);
    return _Fail("record " + std::to_string(_records) + " (" + *named.GetID() + ") at line " +
                 std::to_string(headerLine) + " of " + _name + " " + problem);
  }
  return true;
}

}  // namespace corvantis
