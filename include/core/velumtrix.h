// Types shared by every class of the Velumtrix library.
#ifndef VELUMTRIX_VELUMTRIX_H
#define VELUMTRIX_VELUMTRIX_H

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

// Which strand or strands an operation concerns. Per-strand operations take
// plus_strand or minus_strand; an operation given both handles plus, then minus.
enum strand_modes { minus_strand = -1, both = 0, plus_strand = 1 };

// Nucleotide codes: A = 0, C = 1, G = 2, T = 3, anything else -1.
typedef std::vector<int> Sequence;

// One entry per strand position (scores, weights) or per copy number.
typedef std::vector<double> ScoreVector;

// One row per motif position; columns A, C, G, T.
typedef std::vector<std::array<double, 4>> Matrix;
typedef std::vector<std::array<int, 4>> Counts;

class SequenceObject;

// The loaded sequences in file order; the holder of the set owns them.
typedef std::vector<std::unique_ptr<SequenceObject>> SequenceSet;

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::both;
using corvantis::Counts;
using corvantis::Matrix;
using corvantis::minus_strand;
using corvantis::plus_strand;
using corvantis::ScoreVector;
using corvantis::Sequence;
using corvantis::SequenceSet;
using corvantis::strand_modes;

#endif
