#include "NucleotideAlphabet.h"

#include <cstring>

NucleotideAlphabet::Table::Table() {
  for (int i = 0; i < 256; ++i) {
    code[i] = -1;
    compact[i] = OTHER;
    space[i] = false;
    nucleotide[i] = false;
    iupac[i] = false;
  }
  const char* const acgt = "ACGT";
  for (int i = 0; i < 4; ++i) {
    const unsigned char upper = static_cast<unsigned char>(acgt[i]);
    const unsigned char lower = static_cast<unsigned char>(upper - 'A' + 'a');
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
  for (const char* c = " \t\n\r\f"; *c != '\0'; ++c) space[static_cast<unsigned char>(*c)] = true;
}

const NucleotideAlphabet::Table& NucleotideAlphabet::_Table() {
  static const Table table;
  return table;
}
