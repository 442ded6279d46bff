// The CorvantisReport command-line driver: turns the GFF output and matrix
// file of one Corvantis invocation into ranked motifs, standard matrix
// formats and an HTML page. Callable with an argument vector so that tests
// run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISREPORTDRIVER_H
#define VELUMTRIX_CORVANTISREPORTDRIVER_H

// Runs the whole program; returns the exit status: 0 for a normal end, -h and
// -v; 255 for every error (one "--Error-- CorvantisReport: ..." line).
int CorvantisReportMain(int argc, char* argv[]);

#endif
