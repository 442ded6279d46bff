// Shuffles DNA so that the counts of its k-long words stay exactly the same
// (k = 1: letters; k = 2: letters and dinucleotides). Only maximal stretches
// of A, C, G, T (either case) are shuffled, each on its own; every other
// character stays where it is, so no word is made across an N or a gap.
//
// k = 2 follows Altschul and Erickson: the stretch is a walk through the graph
// whose vertices are the four letters and whose edges are its dinucleotides;
// a new Euler path of that graph is drawn by giving every letter other than
// the last a random "last exit" such that these exits form a tree into the
// last letter (Wilson's loop-erased random walk, uniform over the trees of the
// edge multigraph), then ordering each letter's other exits at random. Every
// arrangement with the same dinucleotide counts, the same first and the same
// last letter is equally likely. k = 1 is a Fisher-Yates shuffle.
//
// Case: a stretch written wholly in lower case is written back in lower case;
// any other stretch is written in upper case. Corvantis does not tell the
// cases apart, so this only keeps soft-masked stretches recognisable.
#ifndef VELUMTRIX_SEQUENCESHUFFLER_H
#define VELUMTRIX_SEQUENCESHUFFLER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvantis {

class Xoshiro256;

class SequenceShuffler {
 public:
  // wordLength: 1 or 2; any other value counts as 2.
  explicit SequenceShuffler(int wordLength);

  int WordLength() const { return _wordLength; }

  // Shuffles every stretch of A, C, G, T of `text` in place.
  void ShuffleText(std::string& text, Xoshiro256& random);

  // Shuffles n nucleotide codes (0 = A, 1 = C, 2 = G, 3 = T) in place.
  void ShuffleCodes(std::uint8_t* codes, std::size_t n, Xoshiro256& random);

 private:
  void _ShuffleLetters(std::uint8_t* codes, std::size_t n, Xoshiro256& random) const;
  void _ShuffleDinucleotides(std::uint8_t* codes, std::size_t n, Xoshiro256& random);

  int _wordLength;
  // Kept between calls so that shuffling allocates only when a longer stretch comes.
  std::vector<std::uint8_t> _codes;    // the stretch being shuffled
  std::vector<std::uint8_t> _targets;  // the stretch's edges, grouped by their first letter
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::SequenceShuffler;

#endif
