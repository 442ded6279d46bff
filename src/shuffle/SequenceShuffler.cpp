#include "SequenceShuffler.h"

#include <utility>

#include "Xoshiro256.h"

namespace corvantis {

namespace {

const int kLetters = 4;
const char kUpper[] = "ACGT";
const char kLower[] = "acgt";

// Code of every byte value: 0-3 for A, C, G, T in either case, 4 for anything else.
struct CodeTable {
  std::uint8_t code[256];
  CodeTable() {
    for (std::uint8_t& c : code) c = kLetters;
    code['A'] = code['a'] = 0;
    code['C'] = code['c'] = 1;
    code['G'] = code['g'] = 2;
    code['T'] = code['t'] = 3;
  }
};

const CodeTable kCodes;

std::uint8_t CodeOf(char c) { return kCodes.code[static_cast<unsigned char>(c)]; }

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

template <typename T>
void FisherYates(T* items, std::size_t n, Xoshiro256& random) {
  for (std::size_t i = n; i > 1; --i) {
    std::swap(items[i - 1], items[random.Below(i)]);
  }
}

}  // namespace

SequenceShuffler::SequenceShuffler(int wordLength) : _wordLength(wordLength == 1 ? 1 : 2) {}

void SequenceShuffler::ShuffleText(std::string& text, Xoshiro256& random) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (CodeOf(text[i]) == kLetters) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    bool allLower = true;
    _codes.clear();
    for (; i < size && CodeOf(text[i]) != kLetters; ++i) {
      _codes.push_back(CodeOf(text[i]));
      allLower = allLower && IsLower(text[i]);
    }
    ShuffleCodes(_codes.data(), _codes.size(), random);
    const char* letters = allLower ? kLower : kUpper;
    for (std::size_t j = 0; j < _codes.size(); ++j) text[start + j] = letters[_codes[j]];
  }
}

void SequenceShuffler::ShuffleCodes(std::uint8_t* codes, std::size_t n, Xoshiro256& random) {
  if (_wordLength == 1) {
    _ShuffleLetters(codes, n, random);
  } else {
    _ShuffleDinucleotides(codes, n, random);
  }
}

void SequenceShuffler::_ShuffleLetters(std::uint8_t* codes, std::size_t n,
                                       Xoshiro256& random) const {
  FisherYates(codes, n, random);
}

void SequenceShuffler::_ShuffleDinucleotides(std::uint8_t* codes, std::size_t n,
                                             Xoshiro256& random) {
  // Two letters or fewer have a single arrangement with the same ends.
  if (n < 3) return;
  const int first = codes[0];
  const int last = codes[n - 1];

  // The edges leaving each letter, as the letters they lead to, side by side in _targets.
  std::size_t count[kLetters][kLetters] = {};
  for (std::size_t i = 0; i + 1 < n; ++i) ++count[codes[i]][codes[i + 1]];
  std::size_t begin[kLetters];
  std::size_t degree[kLetters];
  _targets.resize(n - 1);
  std::size_t filled = 0;
  for (int u = 0; u < kLetters; ++u) {
    begin[u] = filled;
    for (int v = 0; v < kLetters; ++v) {
      for (std::size_t c = 0; c < count[u][v]; ++c)
        _targets[filled++] = static_cast<std::uint8_t>(v);
    }
    degree[u] = filled - begin[u];
  }

  // Wilson's algorithm: a random walk from each letter not yet in the tree
  // until it meets the tree; the exit last taken from each letter erases the
  // loops, and the walk's path joins the tree.
  bool inTree[kLetters] = {false, false, false, false};
  std::size_t lastExit[kLetters] = {};  // index of the exit, within the letter's edges
  inTree[last] = true;
  for (int start = 0; start < kLetters; ++start) {
    if (inTree[start] || degree[start] == 0) continue;
    for (int u = start; !inTree[u];) {
      lastExit[u] = random.Below(degree[u]);
      u = _targets[begin[u] + lastExit[u]];
    }
    for (int u = start; !inTree[u]; u = _targets[begin[u] + lastExit[u]]) inTree[u] = true;
  }

  // Every other exit in random order before the tree exit, which goes last.
  for (int u = 0; u < kLetters; ++u) {
    if (degree[u] == 0) continue;
    std::uint8_t* exits = _targets.data() + begin[u];
    if (u == last) {
      FisherYates(exits, degree[u], random);
    } else {
      std::swap(exits[lastExit[u]], exits[degree[u] - 1]);
      FisherYates(exits, degree[u] - 1, random);
    }
  }

  std::size_t next[kLetters];
  for (int u = 0; u < kLetters; ++u) next[u] = begin[u];
  int u = first;
  for (std::size_t i = 1; i < n; ++i) {
    u = _targets[next[u]++];
    codes[i] = static_cast<std::uint8_t>(u);
  }
}

}  // namespace corvantis
