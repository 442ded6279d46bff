/*
 * Builds lookup tables once, indexed by byte value, that classify nucleotide letters, code A, C, G
 * and T, and give complements. It also turns a record's letter counts into a message saying why
 * the record is not read.
 */
#include "NucleotideAlphabet.h"

#include <cstring>

namespace corvantis {

// Every byte starts with no code, the OTHER class and itself as complement. Lower-case entries are
// derived from upper case by a fixed offset.
NucleotideAlphabet::Table::Table() {
  for (int i = 0; i < 256; ++i) {
    code[i] = -1;
    compact[i] = OTHER;
    space[i] = false;
    nucleotide[i] = false;
    iupac[i] = false;
    uracil[i] = false;
    complement[i] = static_cast<char>(i);
  }
  uracil[static_cast<unsigned char>('U')] = uracil[static_cast<unsigned char>('u')] = true;
  const char* const acgt = "ACGT";
  for (int i = 0; i < 4; ++i) {
    const unsigned char upper = static_cast<unsigned char>(acgt[i]);
    const unsigned char lower = static_cast<unsigned char>(upper - 'A' + 'a');
    // A, C, G and T in either case map to 0 to 3, so for example 'g' gives 2.
    code[upper] = code[lower] = i;
    compact[upper] = compact[lower] = static_cast<std::uint8_t>(i);
  }
  for (const char* c = "ACGTUN"; *c != '\0'; ++c) {
    nucleotide[static_cast<unsigned char>(*c)] = true;
    nucleotide[static_cast<unsigned char>(*c - 'A' + 'a')] = true;
  }
  for (const char* c = "ACGTUNRYKMSWBDHV"; *c != '\0'; ++c) {
    iupac[static_cast<unsigned char>(*c)] = true;
    iupac[static_cast<unsigned char>(*c - 'A' + 'a')] = true;
  }
  // Letters pair by position: A-T, C-G, R-Y, K-M, B-V and D-H. N, S, W and U stay as they are.
  const char* const from = "ACGTRYKMBVDH";
  const char* const to = "TGCAYRMKVBHD";
  for (int i = 0; from[i] != '\0'; ++i) {
    complement[static_cast<unsigned char>(from[i])] = to[i];
    complement[static_cast<unsigned char>(from[i] - 'A' + 'a')] =
        static_cast<char>(to[i] - 'A' + 'a');
  }
  for (const char* c = " \t\n\r\f"; *c != '\0'; ++c) space[static_cast<unsigned char>(*c)] = true;
}

const NucleotideAlphabet::Table& NucleotideAlphabet::_Table() {
  // A function-local static, built on the first call and shared afterwards.
  static const Table table;
  return table;
}

const char* NucleotideAlphabet::RecordProblem(const LetterCounts& counts) {
  // Checked first, so a record that fails both tests gets the not-DNA message. nullptr means there
  // is nothing to report.
  if (IsNotDna(counts)) {
    return "is not DNA: most of its letters are not A, C, G, T or N and some are no nucleotide "
           "code at all";
  }
  if (counts.uracil > 0) {
    return "is RNA (it holds U), which is not read: write T for U to read it as DNA";
  }
  return nullptr;
}

}  // namespace corvantis
