#include "FastaStream.h"

#include <iostream>

#include "SequenceObject.h"

namespace corvantis {

FastaStream::FastaStream(std::istream& in, const std::string& name) : _scanner(in), _name(name) {}

bool FastaStream::_Fail(const std::string& what) {
  std::cerr << "--Error-- " << _name << ", line " << _scanner.LineNumber() << ": " << what
            << std::endl;
  _failed = true;
  return false;
}

bool FastaStream::NextRecord(std::string& id, std::vector<std::uint8_t>& codes) {
  if (_failed) return false;
  std::string header;
  if (!_scanner.NextHeader(header)) {
    if (_scanner.HeaderTooLong()) {
      return _Fail("header longer than " + std::to_string(MAX_HEADER) + " bytes");
    }
    if (_scanner.PreludeTooLong()) {
      return _Fail("no header line ('>') in the first " +
                   std::to_string(FastaScanner::MAX_PRELUDE) + " bytes: this is not FASTA");
    }
    return false;
  }
  SequenceObject named(nullptr);  // one rule for identifiers across the tools
  named.SetDescription(&header);
  id = *named.GetID();

  codes.clear();
  const std::uint8_t* table = NucleotideAlphabet::CompactTable();
  NucleotideAlphabet::LetterCounts counts;
  bool tooLong = false;
  _scanner.ReadSequence([&](const char* run, std::size_t n) {
    if (codes.size() + n > MAX_RECORD) {
      tooLong = true;
      return false;
    }
    const std::size_t at = codes.size();
    codes.resize(at + n);
    std::uint8_t* out = codes.data() + at;
    // One look-up per letter codes them; a run of A, C, G, T alone (all
    // codes below OTHER) holds only nucleotides, and any other run is
    // counted letter by letter for the "not DNA" rule.
    std::uint8_t any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= out[i] = table[static_cast<unsigned char>(run[i])];
    if (any < NucleotideAlphabet::OTHER) {
      counts.letters += n;
      counts.nucleotides += n;
      return true;
    }
    counts.Add(run, n);
    return true;
  });
  if (tooLong) {
    return _Fail("record '" + id + "' longer than " + std::to_string(MAX_RECORD) + " letters");
  }
  if (const char* problem = NucleotideAlphabet::RecordProblem(counts)) {
    return _Fail("record '" + id + "' " + problem);
  }
  return true;
}

}  // namespace corvantis
