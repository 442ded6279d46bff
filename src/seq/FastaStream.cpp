#include "FastaStream.h"

#include <array>
#include <iostream>

#include "SequenceObject.h"

namespace {

const std::size_t kBlockSize = 1 << 16;
const std::uint8_t kSkip = 0xff;  // white space inside a sequence line

// Byte -> nucleotide code, NOT_ACGT, or kSkip.
std::array<std::uint8_t, 256> MakeCodeTable() {
  std::array<std::uint8_t, 256> table;
  table.fill(FastaStream::NOT_ACGT);
  const char* letters = "ACGT";
  for (int i = 0; i < 4; ++i) {
    table[static_cast<unsigned char>(letters[i])] = static_cast<std::uint8_t>(i);
    table[static_cast<unsigned char>(letters[i] + ('a' - 'A'))] = static_cast<std::uint8_t>(i);
  }
  table[' '] = table['\t'] = table['\r'] = table['\v'] = table['\f'] = kSkip;
  return table;
}

const std::array<std::uint8_t, 256> kCodes = MakeCodeTable();

}  // namespace

FastaStream::FastaStream(std::istream& in, const std::string& name)
    : _in(in), _name(name), _block(kBlockSize) {}

bool FastaStream::_Fill() {
  if (!_in.good()) return false;
  _in.read(_block.data(), static_cast<std::streamsize>(_block.size()));
  _pos = 0;
  _end = static_cast<std::size_t>(_in.gcount());
  return _end > 0;
}

bool FastaStream::_Fail(const std::string& what) {
  std::cerr << "--Error-- FastaStream: " << _name << ", line " << _line << ": " << what
            << std::endl;
  _failed = true;
  return false;
}

// The rest of the header line after its '>', without the line end.
bool FastaStream::_ReadHeader(std::string& header) {
  header.assign(1, '>');
  for (int c = _Get(); c != -1 && c != '\n'; c = _Get()) {
    if (header.size() >= MAX_HEADER) {
      return _Fail("header longer than " + std::to_string(MAX_HEADER) + " bytes");
    }
    header.push_back(static_cast<char>(c));
  }
  ++_line;
  if (!header.empty() && header.back() == '\r') header.pop_back();
  return true;
}

bool FastaStream::NextRecord(std::string& id, std::vector<std::uint8_t>& codes) {
  if (_failed) return false;
  // Skips whatever precedes the first header.
  bool lineStart = true;
  while (!_atHeader) {
    const int c = _Get();
    if (c == -1) return false;
    if (lineStart && c == '>') _atHeader = true;
    lineStart = c == '\n';
    if (lineStart) ++_line;
  }
  std::string header;
  if (!_ReadHeader(header)) return false;
  const std::string empty;
  SequenceObject named(&empty);  // one rule for identifiers across the tools
  named.SetDescription(&header);
  id = *named.GetID();

  codes.clear();
  _atHeader = false;
  lineStart = true;
  for (;;) {
    if (_pos == _end && !_Fill()) break;
    // The inner loop runs over the block without refilling checks.
    while (_pos < _end) {
      const unsigned char c = static_cast<unsigned char>(_block[_pos++]);
      if (c == '\n') {
        ++_line;
        lineStart = true;
        continue;
      }
      if (lineStart && c == '>') {
        _atHeader = true;
        return true;
      }
      lineStart = false;
      const std::uint8_t code = kCodes[c];
      if (code == kSkip) continue;
      if (codes.size() >= MAX_RECORD) {
        return _Fail("record '" + id + "' longer than " + std::to_string(MAX_RECORD) + " letters");
      }
      codes.push_back(code);
    }
  }
  return true;
}
