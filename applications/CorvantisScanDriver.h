// The CorvantisScan command-line driver: finds the sites of motifs (from a
// Corvantis matrix file or a MEME motif file) in sequences, scoring each
// window against the sequence's Markov background. Callable with an argument
// vector so that tests run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISSCANDRIVER_H
#define VELUMTRIX_CORVANTISSCANDRIVER_H

#include <ostream>

// Runs the whole program; returns the exit status: 0 for a normal end, -h and
// -v; 255 for every fatal error (the reason goes to standard error).
int CorvantisScanMain(int argc, char* argv[]);

// The usage text, with the examples and the version (CorvantisScanUsage.cpp).
void CorvantisScanUsage(std::ostream& out);

#endif
