// The CorvantisCompare command-line driver: compares query motifs with target
// motifs (Tomtom-style: Pearson correlation of aligned columns, p-values from
// the targets' own columns) and writes the significant matches as a table and,
// on request, as an HTML page of aligned logos. Callable with an argument
// vector so that tests run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISCOMPAREDRIVER_H
#define VELUMTRIX_CORVANTISCOMPAREDRIVER_H

// Runs the whole program; returns the exit status: 0 for a normal end, -h and
// -v; 255 for every fatal error (the reason goes to standard error).
int CorvantisCompareMain(int argc, char* argv[]);

#endif
