// The one nucleotide alphabet of the suite: what each byte of a sequence
// means. A or a = 0, C or c = 1, G or g = 2, T or t = 3, every other byte -1
// (no usable nucleotide). The FASTA white space (blank, tab, line feed,
// carriage return, form feed) is what readers remove from sequence lines.
// The IUPAC codes (U, N and the ambiguity letters R Y K M S W B D H V, either
// case) are told apart from foreign letters, so that text which is not DNA
// (protein, compressed bytes) can be refused, and so is RNA (U).
#ifndef VELUMTRIX_NUCLEOTIDEALPHABET_H
#define VELUMTRIX_NUCLEOTIDEALPHABET_H

#include <cstddef>
#include <cstdint>

namespace corvantis {

class NucleotideAlphabet {
 public:
  // Code of a byte: 0 to 3 for A, C, G, T (either case), -1 for anything else.
  static int Code(char c) { return _Table().code[static_cast<unsigned char>(c)]; }
  // The same code in one byte, with OTHER for -1, for compact storage.
  static constexpr std::uint8_t OTHER = 4;
  static std::uint8_t CompactCode(char c) {
    return _Table().compact[static_cast<unsigned char>(c)];
  }
  // The whole tables, indexed by unsigned byte, for loops over long texts.
  static const bool* NucleotideTable() { return _Table().nucleotide; }
  static const bool* IupacTable() { return _Table().iupac; }
  static const bool* UracilTable() { return _Table().uracil; }
  static const int* CodeTable() { return _Table().code; }
  static const std::uint8_t* CompactTable() { return _Table().compact; }
  static const bool* SpaceTable() { return _Table().space; }
  // A pairs with T, C with G; -1 stays -1.
  static int Complement(int code) { return code < 0 || code > 3 ? -1 : 3 - code; }
  // The letter of the other strand: A, C, G, T and the IUPAC codes
  // complemented, case kept; N, S, W and any other byte read the same on
  // both strands.
  static char Complement(char letter) {
    return _Table().complement[static_cast<unsigned char>(letter)];
  }
  // Blank, tab, line feed, carriage return or form feed.
  static bool IsSpace(char c) { return _Table().space[static_cast<unsigned char>(c)]; }
  // A, C, G, T, U or N, either case.
  static bool IsNucleotide(char c) { return _Table().nucleotide[static_cast<unsigned char>(c)]; }
  // A nucleotide or an IUPAC ambiguity letter (R Y K M S W B D H V), either case.
  static bool IsIupac(char c) { return _Table().iupac[static_cast<unsigned char>(c)]; }

  // Counts of the letters of one record, for the "not DNA" rule.
  struct LetterCounts {
    std::size_t letters = 0;      // every byte of the sequence text
    std::size_t nucleotides = 0;  // A, C, G, T, U, N
    std::size_t foreign = 0;      // outside the IUPAC codes
    std::size_t uracil = 0;       // U or u: RNA
    void Add(const char* text, std::size_t n) {
      const Table& table = _Table();
      std::size_t plain = 0, other = 0, rna = 0;  // in registers: no store per byte
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        plain += table.nucleotide[c];
        other += !table.iupac[c];
        rna += table.uracil[c];
      }
      letters += n;
      nucleotides += plain;
      foreign += other;
      uracil += rna;
    }
    void Clear() { letters = nucleotides = foreign = uracil = 0; }
  };
  // A record is not DNA when fewer than half of its letters are A, C, G, T,
  // U or N and some letter is not an IUPAC code at all: protein, or bytes
  // that were never text. A record of ambiguity codes is still DNA.
  static bool IsNotDna(const LetterCounts& counts) {
    return counts.foreign > 0 && 2 * counts.nucleotides < counts.letters;
  }
  // What is wrong with a record of these letters, in words that follow its
  // name ("record 2 (x) ... is not DNA: ..."), or null when it is DNA. A
  // record holding U is RNA: read as DNA its U would be no nucleotide at
  // all, so that most of its windows would be skipped without a word.
  static const char* RecordProblem(const LetterCounts& counts);

 private:
  struct Table {
    int code[256];
    std::uint8_t compact[256];
    bool space[256];
    bool nucleotide[256];
    bool iupac[256];
    bool uracil[256];
    char complement[256];
    Table();
  };
  static const Table& _Table();
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::NucleotideAlphabet;

#endif
