// The CorvantisShuffle command-line driver: writes shuffled copies of a FASTA
// data set that keep each stretch's letter or dinucleotide counts, the
// controls that tell a motif from the best of the noise. Callable with an
// argument vector so that tests run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISSHUFFLEDRIVER_H
#define VELUMTRIX_CORVANTISSHUFFLEDRIVER_H

#include <cstdint>

// Runs the whole program; returns the exit status: 0 for a normal end, -h and
// -v; 255 for every fatal error (the reason goes to standard error).
// clockSeed: the seed used when no --seed is given (then printed).
int CorvantisShuffleMain(int argc, char* argv[], std::uint64_t clockSeed);

#endif
