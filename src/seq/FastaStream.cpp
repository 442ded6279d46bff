#include "FastaStream.h"

#include <iostream>

#include "SequenceObject.h"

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
  const bool* nucleotide = NucleotideAlphabet::NucleotideTable();
  const bool* iupac = NucleotideAlphabet::IupacTable();
  const bool* uracil = NucleotideAlphabet::UracilTable();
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
    // One pass codes the letters and counts them for the "not DNA" rule.
    std::size_t plain = 0, other = 0, rna = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(run[i]);
      out[i] = table[c];
      plain += nucleotide[c];
      other += !iupac[c];
      rna += uracil[c];
    }
    counts.letters += n;
    counts.nucleotides += plain;
    counts.foreign += other;
    counts.uracil += rna;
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
