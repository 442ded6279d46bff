// The CorvantisBackground command-line driver: estimates the background
// models that Corvantis scores each sequence against and writes the list that
// pairs them with the sequence identifiers. Callable with an argument vector
// so that tests run the same code path as the executable.
#ifndef VELUMTRIX_CORVANTISBACKGROUNDDRIVER_H
#define VELUMTRIX_CORVANTISBACKGROUNDDRIVER_H

// Runs the whole program; returns the exit status: 0 for a normal end, -h and
// -v; 255 for every fatal error (the reason goes to standard error).
int CorvantisBackgroundMain(int argc, char* argv[]);

#endif
