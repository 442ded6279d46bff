// The Corvantis driver: seeds the generators, reads and validates the command
// line, then hands the settings to the run.
#include "CorvantisDriver.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "RandomNumber.h"
#include "velumtrix.h"

namespace {

const char kOptionString[] = "f:b:p:m:o:w:s:i:r:t:v";
const char kVersion[] = "3.1 -- the bug fix release";
const char kContact[] = "<corvantis-maintainers@example.org>";

const int kExitOk = 0;
const int kExitFailure = 255;
// Returned by the option parser when the program goes on after parsing.
const int kGoOn = -1;

// Defaults of the tunable settings; the warnings below quote them literally.
const double kDefaultPrior = 0.5;
const double kDefaultThreshold = 1.0;
const double kMaxThreshold = 2.0;
const int kDefaultWidth = 8;
const int kDefaultRuns = 100;
const double kDefaultPseudoCount = 0.05;

// Path and identifier settings, process-wide because cleanup() and the
// fatal exits of the later stages release them; null until their option is seen.
std::unique_ptr<std::string> fastaFile;
std::unique_ptr<std::string> bgFile;
std::unique_ptr<std::string> outputFile;
std::unique_ptr<std::string> matrixFile;
std::unique_ptr<std::string> rootID;

// Every other setting, with its initial value.
struct Settings {
  bool bFasta = false;                // -f seen
  bool bBG = false;                   // -b seen
  bool bRoot = false;                 // -i seen
  bool bOut = false;                  // -o seen: GFF to a file instead of standard output
  bool bMatrix = false;               // -m seen: write the motif matrices
  double priorValue = kDefaultPrior;  // prior probability of one motif copy per sequence
  double T = kDefaultThreshold;       // threshold for extending the motif
  strand_modes bStrand = plus_strand;
  int wLength = kDefaultWidth;  // motif width requested by the user
  int runs = kDefaultRuns;
  // Pseudo-counts for A, C, G and T; the first background model replaces them.
  std::array<double, 4> pPseudo = {kDefaultPseudoCount, kDefaultPseudoCount, kDefaultPseudoCount,
                                   kDefaultPseudoCount};
};

// A fresh start for every call, so that one process can run the driver repeatedly.
void ResetPathSettings() {
  fastaFile.reset();
  bgFile.reset();
  outputFile.reset();
  matrixFile.reset();
  rootID.reset();
}

// The printed seed only informs the user; all sampling draws from RandomNumber.
void SeedGenerators(std::time_t clock) {
  RandomNumber::InitRandomNumber(clock);
  srandom(static_cast<unsigned int>(clock));
  std::cerr << "Seed = " << random() << '\n';
}

// atoi without its undefined behaviour: no number reads as 0, a numeric
// prefix counts, values beyond int saturate.
int ToInteger(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// atof: no number reads as 0, a numeric prefix counts.
double ToReal(const char* text) { return std::strtod(text, nullptr); }

// The comparisons are written as acceptance tests so that NaN is refused too.
double CheckedPrior(double value) {
  if (value > 0.0 && value < 1.0) return value;
  std::cerr << "Warning\n Quenolith: prior should be between 0 and 1 -> reset to default value 0.5"
            << '\n';
  return kDefaultPrior;
}

int CheckedWidth(int value) {
  if (value > 1) return value;
  std::cerr << "Warning\n Quenolith: motif length should be greater than 1 => set to default 8"
            << '\n';
  return kDefaultWidth;
}

// Accepts a single run although the message asks for more than one.
int CheckedRuns(int value) {
  if (value > 0) return value;
  std::cerr << "Warning\n Quenolith: number of runs should be greater than 1. Default = 100."
            << '\n';
  return kDefaultRuns;
}

double CheckedThreshold(double value) {
  if (value >= 0.0 && value <= kMaxThreshold) return value;
  std::cerr << "Warning threshold " << value << " out of range, using default value 1.0 instead."
            << '\n';
  return kDefaultThreshold;
}

strand_modes StrandFromInteger(int value) { return value == 0 ? plus_strand : both; }

// Reads the options in command-line order; a repeated option replaces and is
// checked again. Returns kGoOn, or the exit status when an option ends the program.
int ParseOptions(int argc, char* argv[], Settings& settings) {
  optind = 0;  // glibc: full re-initialisation of getopt's state
  int option;
  while ((option = getopt(argc, argv, kOptionString)) != -1) {
    switch (option) {
      case 'f':
        fastaFile = std::make_unique<std::string>(optarg);
        settings.bFasta = true;
        break;
      case 'b':
        bgFile = std::make_unique<std::string>(optarg);
        settings.bBG = true;
        break;
      case 'i':
        rootID = std::make_unique<std::string>(optarg);
        settings.bRoot = true;
        break;
      case 'o':
        outputFile = std::make_unique<std::string>(optarg);
        settings.bOut = true;
        break;
      case 'm':
        matrixFile = std::make_unique<std::string>(optarg);
        settings.bMatrix = true;
        break;
      case 's':
        settings.bStrand = StrandFromInteger(ToInteger(optarg));
        break;
      case 'p':
        settings.priorValue = CheckedPrior(ToReal(optarg));
        break;
      case 'w':
        settings.wLength = CheckedWidth(ToInteger(optarg));
        break;
      case 'r':
        settings.runs = CheckedRuns(ToInteger(optarg));
        break;
      case 't':
        settings.T = CheckedThreshold(ToReal(optarg));
        break;
      case 'v':
        version();
        return kExitOk;
      case '?':  // getopt has already named the bad option or missing argument
        instructions();
        return kExitOk;
      default:
        std::cerr << "-- Quenolith: Error in getopt() function" << '\n';
        return kExitFailure;
    }
  }
  return kGoOn;
}

bool HasRequiredOptions(const Settings& settings) {
  return settings.bFasta && settings.bBG && settings.bRoot;
}

// The program proper, from the output writers to the last run.
int RunProgram(Settings& settings) {
  static_cast<void>(settings);
  cleanup();
  return kExitOk;
}

}  // namespace

void instructions() {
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
  for (const char* line : kUsageLines) std::cout << line << '\n';
  std::cout << "Version " << kVersion << '\n'
            << "Questions and Remarks: " << kContact << '\n'
            << '\n';
}

void version() {
  std::cout << '\n'
            << "Velumtrix -- Corvantis (stand-alone build)" << '\n'
            << "  Version " << kVersion << '\n';
}

void cleanup() {
  fastaFile.reset();
  bgFile.reset();
  matrixFile.reset();
  outputFile.reset();
}

int CorvantisMain(int argc, char* argv[], std::time_t clock) {
  SeedGenerators(clock);

  Settings settings;
  ResetPathSettings();
  const int parsed = ParseOptions(argc, argv, settings);
  if (parsed != kGoOn) return parsed;

  if (!HasRequiredOptions(settings)) {
    instructions();
    cleanup();
    return kExitFailure;
  }
  return RunProgram(settings);
}
