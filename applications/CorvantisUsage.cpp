// The usage text and the version banner of Corvantis.
#include <iostream>

#include "CorvantisDriver.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

// Taken from Version.h's CORVANTIS_VERSION_TEXT, the same text that PrintVersion prints, so the
// usage footer and -v agree.
const char kVersion[] = CORVANTIS_VERSION_TEXT;
const char kContact[] = "<corvantis-maintainers@example.org>";

}  // namespace

// Writes the short usage to standard output, whatever stream the caller might want, followed by
// the version and the contact line.
void instructions() {
  // Adjacent literals join into one entry, so the -b description prints as a single line ending in
  // "names.".
  static const char* const kUsageLines[] = {
      "",
      "Usage: Corvantis <ARGS>",
      "",
      " Required Arguments",
      "  -f <fastaFile>      Sequences in FASTA format",
      "  -b <bgFile>         File containing a list of sequence ids and background model file "
      "names.",
      "  -i <value>          Defines the root sequence of the data set. <value> should be",
      "                      similar to the identifier of the sequence in the fasta file.",
      "                      ",  // 22 blanks
      "",
      " Optional Arguments",
      "  -s <0|1>            Select strand. (default plus strand)",
      "                      0 is only input sequences, 1 include reverse complement.",
      "  -p <value>          Sets prior probability of 1 motif copy.",
      "     ",  // 5 blanks
      "  -w <value>          Sets length of the motif (default 8).",
      "  -r <runs>           Set number of times the Quenolith should be repeated",
      "  -t <value>          Sets threshold to extend motif length (default = 1.0).",
      " Output formatting Arguments",
      "  -o <outFile>        Output file to write results (default stdout).",
      "  -m <matrixFile>     Output file to write retrieved motif models.",
      "",
  };
  // Each entry gets its own newline, so every "" entry prints as a blank line.
  for (const char* line : kUsageLines) std::cout << line << '\n';
  std::cout << "Version " << kVersion << '\n'
            << "Questions and Remarks: " << kContact << '\n'
            << '\n';
}

// Delegates to the shared banner so that every tool prints its version the same way.
void version() { corvantis::tool::PrintVersion("Corvantis"); }

void cleanup() {}

// Describes the long options separately from instructions(). The final "" entry prints a trailing
// blank line.
void longInstructions() {
  static const char* const kLines[] = {
      " Long options",
      "  --seed <T>          Seed the sampler as if the run started at clock second T, a",
      "                      whole number. To reproduce a run, give the same --seed with",
      "                      the same options and input files: the output is identical.",
      "  --quiet             Do not print the progress listings; the seed line, warnings",
      "                      and errors are still printed.",
      "  --progress <lines|bar>  lines (the default): the progress listings. bar: on a",
      "                      terminal, one line updated in place with the runs done and",
      "                      the time left; elsewhere, as --quiet.",
      "  --help              Print this text.",
      "  --version           Print the version, as -v does.",
      "  --settings <FILE>   After every run, once the GFF and matrix files are complete,",
      "                      write the run's effective settings to FILE, one 'key value'",
      "                      line each: width, strand, runs, prior, threshold, seed,",
      "                      fasta, list, root, gff and matrix ('-' when none).",
      "",
  };
  for (const char* line : kLines) std::cout << line << '\n';
}
