// A small random generator of its own for the tools that must not share the
// sampler's process-wide RandomNumber state: xoshiro256** (Blackman and
// Vigna), its four words filled by splitmix64. Each (seed, stream) pair gives
// an independent, reproducible sequence of draws, so copy i of a seeded job
// is the same whatever else the job draws.
#ifndef VELUMTRIX_XOSHIRO256_H
#define VELUMTRIX_XOSHIRO256_H

#include <cstdint>

namespace corvantis {

class Xoshiro256 {
 public:
  Xoshiro256(std::uint64_t seed, std::uint64_t stream);
  // The generator in exactly this state; for checking against published outputs.
  Xoshiro256(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, std::uint64_t s3);

  std::uint64_t Next();
  // A uniform integer in [0, n) without modulo bias; 0 when n is 0.
  std::uint64_t Below(std::uint64_t n);

  // One step of splitmix64 on `state`; returns its output.
  static std::uint64_t SplitMix64(std::uint64_t& state);

 private:
  std::uint64_t _state[4];
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::Xoshiro256;

#endif
