// The Corvantis command-line driver, callable with an argument vector so that
// tests run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISDRIVER_H
#define VELUMTRIX_CORVANTISDRIVER_H

#include <ctime>

// Runs the whole program; returns the exit status (0 or 255). `clock` is the
// calendar time in seconds that seeds the generators: main passes time(0).
int CorvantisMain(int argc, char* argv[], std::time_t clock);

// Usage text and version banner, on standard output (CorvantisUsage.cpp).
void instructions();
void version();
// The long options, after the usage text when --help asks for it; the short
// options' usage text stays as it always was.
void longInstructions();
// Kept for callers of the program's interface: the path settings now belong
// to each call of CorvantisMain, so nothing is left to release.
void cleanup();

#endif
