#include "ShuffledCopies.h"

#include <algorithm>

#include "Xoshiro256.h"

ShuffledCopies::ShuffledCopies(int wordLength, std::uint64_t seed)
    : _shuffler(wordLength), _seed(seed) {}

bool ShuffledCopies::Read(std::istream& in, const std::string& name, std::size_t maxLetters) {
  _records.clear();
  _error.clear();
  FastaTextReader reader(in, name);
  reader.SetTotalLetterLimit(maxLetters);
  FastaRecord record;
  while (reader.Next(record)) _records.push_back(std::move(record));
  if (reader.Failed()) {
    _error = reader.ErrorText();
    return false;
  }
  if (_records.empty()) {
    _error = "no sequence could be read from the FASTA file " + name;
    return false;
  }
  return true;
}

void ShuffledCopies::WriteCopy(std::uint64_t index, std::ostream& out) {
  Xoshiro256 random(_seed, index);
  for (const FastaRecord& record : _records) {
    _scratch.assign(record.sequence);
    _shuffler.ShuffleText(_scratch, random);
    out << record.header << '\n';
    for (std::size_t at = 0; at < _scratch.size(); at += LINE_WIDTH) {
      const std::size_t width = std::min(LINE_WIDTH, _scratch.size() - at);
      out.write(_scratch.data() + at, static_cast<std::streamsize>(width));
      out.put('\n');
    }
  }
}
