#include "Xoshiro256.h"

namespace corvantis {

namespace {

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t Xoshiro256::SplitMix64(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

Xoshiro256::Xoshiro256(std::uint64_t seed, std::uint64_t stream) {
  // Seed and stream pass through separate splitmix64 outputs before they are
  // combined, so neighbouring seeds and neighbouring streams share no words.
  std::uint64_t seedState = seed;
  std::uint64_t streamState = stream ^ 0xD1B54A32D192ED03ULL;
  std::uint64_t state = SplitMix64(seedState) ^ SplitMix64(streamState);
  for (std::uint64_t& word : _state) word = SplitMix64(state);
}

Xoshiro256::Xoshiro256(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, std::uint64_t s3)
    : _state{s0, s1, s2, s3} {}

std::uint64_t Xoshiro256::Next() {
  const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
  const std::uint64_t t = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= t;
  _state[3] = RotateLeft(_state[3], 45);
  return result;
}

std::uint64_t Xoshiro256::Below(std::uint64_t n) {
  if (n == 0) return 0;
  // Draws below `threshold` would make the low residues more likely.
  const std::uint64_t threshold = (0 - n) % n;
  for (;;) {
    const std::uint64_t r = Next();
    if (r >= threshold) return r % n;
  }
}

}  // namespace corvantis
