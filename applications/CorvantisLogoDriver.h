// The CorvantisLogo command-line driver: writes the sequence logo of one
// motif of a motif file as a standalone SVG file, the same logo that the
// CorvantisCompare page draws for it. Callable with an argument vector so
// that tests run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISLOGODRIVER_H
#define VELUMTRIX_CORVANTISLOGODRIVER_H

// Runs the whole program; returns the exit status: 0 for a normal end, -h and
// -v; 255 for every fatal error (the reason goes to standard error).
int CorvantisLogoMain(int argc, char* argv[]);

#endif
