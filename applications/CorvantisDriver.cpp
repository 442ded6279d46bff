// The Corvantis driver: seeds the generators, reads and validates the command
// line, then hands the settings to the run.
#include "CorvantisDriver.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BackgroundList.h"
#include "CorvantisOptionValues.h"
#include "CorvantisOutputs.h"
#include "CorvantisSearch.h"
#include "InputFile.h"
#include "InputOutputGuard.h"
#include "ProgressBar.h"
#include "RandomNumber.h"
#include "ToolCommandLine.h"
#include "Version.h"
#include "utilities.h"
#include "velumtrix.h"

namespace {

const char kOptionString[] = "f:b:p:m:o:w:s:i:r:t:v";

// Long options only: every short letter keeps its meaning.
enum LongOption {
  kSeedOption = 1000,
  kQuietOption,
  kHelpOption,
  kVersionOption,
  kSettingsOption,
  kProgressOption
};
const option kLongOptions[] = {
    {"seed", required_argument, nullptr, kSeedOption},
    {"quiet", no_argument, nullptr, kQuietOption},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {"settings", required_argument, nullptr, kSettingsOption},
    {"progress", required_argument, nullptr, kProgressOption},
    {nullptr, 0, nullptr, 0},
};
const char kVersion[] = CORVANTIS_VERSION_TEXT;
const char kContact[] = "<corvantis-maintainers@example.org>";

const int kExitOk = 0;
const int kExitFailure = 255;
// Returned by the option parser when the program goes on after parsing.
const int kGoOn = -1;

using Values = CorvantisOptionValues;

// Path and identifier settings, process-wide because cleanup() and the
// fatal exits of the later stages release them; null until their option is seen.
std::unique_ptr<std::string> fastaFile;
std::unique_ptr<std::string> bgFile;
std::unique_ptr<std::string> outputFile;
std::unique_ptr<std::string> matrixFile;
std::unique_ptr<std::string> rootID;
std::unique_ptr<std::string> settingsFile;  // --settings

// Every other setting, with its initial value.
struct Settings {
  bool bFasta = false;   // -f seen
  bool bBG = false;      // -b seen
  bool bRoot = false;    // -i seen
  bool bOut = false;     // -o seen: GFF to a file instead of standard output
  bool bMatrix = false;  // -m seen: write the motif matrices
  int runs = Values::kDefaultRuns;
  bool quiet = false;  // --quiet: no progress listings
  bool bar = false;    // --progress bar: one line of runs done on a terminal instead
  // -p, -t, -s, -w and the pseudo-counts, with the search's defaults
  CorvantisSearch::Parameters search;
};

// A fresh start for every call, so that one process can run the driver repeatedly.
void ResetPathSettings() {
  fastaFile.reset();
  bgFile.reset();
  outputFile.reset();
  matrixFile.reset();
  rootID.reset();
  settingsFile.reset();
}

// The printed seed only informs the user; all sampling draws from RandomNumber.
void SeedGenerators(std::time_t clock) {
  RandomNumber::InitRandomNumber(clock);
  srandom(static_cast<unsigned int>(clock));
  std::cerr << "Seed = " << random() << '\n';
}

// The long options, after the usage text when it is asked for with --help;
// the short options' usage text stays as it always was.
void LongOptionInstructions() {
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

// The seed line comes before the options are read, so a --seed is looked for
// first, without a word on standard error; the later full pass warns. Like
// every option, the last --seed counts, and an invalid one means the clock.
std::time_t ClockOrSeed(int argc, char* argv[], std::time_t clock) {
  std::vector<char*> words(argv, argv + argc);
  words.push_back(nullptr);
  optind = 0;
  opterr = 0;
  std::time_t chosen = clock;
  int option;
  while ((option = getopt_long(argc, words.data(), kOptionString, kLongOptions, nullptr)) != -1) {
    if (option == 'v' || option == '?' || option == kHelpOption || option == kVersionOption) break;
    if (option != kSeedOption) continue;
    std::time_t seed = 0;
    chosen = Values::ParseSeed(optarg, seed) ? seed : clock;
  }
  opterr = 1;
  return chosen;
}

// The usage or version text must reach its reader: a full disk or a closed
// pipe behind standard output is an error, not a success.
int StandardOutputWritten() {
  errno = 0;
  std::cout.flush();
  if (std::cout) return kExitOk;
  std::cerr << "--Error-- Writing standard output failed: "
            << std::strerror(errno != 0 ? errno : EIO) << "." << '\n';
  return kExitFailure;
}

// Reads the options in command-line order; a repeated option replaces and is
// checked again. Returns kGoOn, or the exit status when an option ends the program.
int ParseOptions(int argc, char* argv[], Settings& settings) {
  optind = 0;  // glibc: full re-initialisation of getopt's state
  int option;
  while ((option = getopt_long(argc, argv, kOptionString, kLongOptions, nullptr)) != -1) {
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
        settings.search.bStrand = Values::StrandFromInteger(Values::ToInteger(optarg));
        break;
      case 'p':
        settings.search.priorValue = Values::CheckedPrior(Values::ToReal(optarg));
        break;
      case 'w':
        settings.search.wLength = Values::CheckedWidth(Values::ToInteger(optarg));
        break;
      case 'r':
        settings.runs = Values::RunsFromText(optarg);
        break;
      case 't':
        settings.search.T = Values::CheckedThreshold(Values::ToReal(optarg));
        break;
      case kSeedOption: {
        std::time_t seed = 0;
        if (!Values::ParseSeed(optarg, seed)) Values::WarnBadSeed(optarg);
        break;
      }
      case kQuietOption:
        settings.quiet = true;
        break;
      case kSettingsOption:
        settingsFile = std::make_unique<std::string>(optarg);
        break;
      case kProgressOption:
        if (std::strcmp(optarg, "lines") != 0 && std::strcmp(optarg, "bar") != 0) {
          std::cerr << "--Error-- --progress takes lines or bar, not '" << optarg << "'." << '\n';
          return kExitFailure;
        }
        settings.bar = std::strcmp(optarg, "bar") == 0;
        break;
      case kHelpOption:
        instructions();
        LongOptionInstructions();
        return StandardOutputWritten();
      case 'v':
      case kVersionOption:
        version();
        return StandardOutputWritten();
      case '?':  // getopt has already named the bad option or missing argument
        instructions();
        // -h asks for the usage; a mistyped option must not pass for success.
        return optopt == 'h' ? StandardOutputWritten() : kExitFailure;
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

void ReportMissingOptions(const Settings& settings) {
  const std::pair<bool, const char*> required[] = {{settings.bFasta, "-f (the FASTA file)"},
                                                   {settings.bBG, "-b (the background list)"},
                                                   {settings.bRoot, "-i (the root sequence)"}};
  for (const auto& option : required) {
    if (!option.first)
      std::cerr << "--Error-- Missing required option " << option.second << "." << '\n';
  }
}

// The effective settings of the run that just ended, for the tools that
// read its results.
bool WriteSettings(const Settings& settings, std::time_t seed) {
  return CorvantisOutputs::WriteRunSettings(*settingsFile, settings.search, settings.runs, seed,
                                            *bgFile, outputFile ? *outputFile : std::string(),
                                            matrixFile ? *matrixFile : std::string());
}

// No output may replace an input or another output: refused before the
// first byte is written, as a sound run never meets it.
bool OutputsSpareInputs() {
  InputOutputGuard guard;
  guard.AddInput("-f", *fastaFile);
  guard.AddInput("-b", *bgFile);
  for (const std::string& model : BackgroundList::ListedModels(*bgFile)) {
    guard.AddListedInput("the model " + model + " listed in -b " + *bgFile, model);
  }
  const bool spared = (!outputFile || guard.AddOutput("-o", *outputFile)) &&
                      (!matrixFile || guard.AddOutput("-m", *matrixFile)) &&
                      (!settingsFile || guard.AddOutput("--settings", *settingsFile));
  if (spared) return true;
  std::string problem = guard.Error();
  problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
  std::cerr << "--Error-- " << problem << "; nothing was written." << '\n';
  return false;
}

// The list is read through InputFile like every other input, so a
// gzip-compressed list reads like a plain one.
bool LoadBackgroundModels(CorvantisSearch& search) {
  InputFile list(*bgFile);
  if (!list.IsOpen()) {
    VELUMTRIX::Progress() << "Load the background models." << '\n';
    std::cerr << "--Error-- Unable to open background list file " << *bgFile << " for reading."
              << '\n';
    return false;
  }
  const bool loaded = search.LoadBackgroundModels(list.Stream(), *bgFile);
  if (!list.ReadFailed()) return loaded;
  std::cerr << "--Error-- Reading background list file " << *bgFile << " failed: " << list.Error()
            << "." << '\n';
  return false;
}

// The program proper, from the output writers to the last run.
int RunProgram(Settings& settings, std::time_t seed) {
  CorvantisSearch::Parameters& parameters = settings.search;
  parameters.fastaFile = *fastaFile;
  parameters.rootID = *rootID;
  CorvantisOutputs outputs(outputFile ? *outputFile : std::string(),
                           matrixFile ? *matrixFile : std::string());
  CorvantisSearch search(parameters);
  bool good = outputs.Open() && search.CreateRun() && LoadBackgroundModels(search);
  std::unique_ptr<ProgressBar> bar;
  if (settings.bar) {
    bar = std::make_unique<ProgressBar>("runs", settings.runs, 0.0);
    bar->Update(0);
  }
  for (int r = 1; good && r <= settings.runs; ++r) {
    good = search.RunOnce(r, outputs);
    if (bar) bar->Update(static_cast<std::uint64_t>(r));
  }
  bar.reset();
  good = good && outputs.Close() && (!settingsFile || WriteSettings(settings, seed));
  cleanup();
  return good ? kExitOk : kExitFailure;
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

void version() { corvantis::tool::PrintVersion("Corvantis"); }

void cleanup() {
  fastaFile.reset();
  bgFile.reset();
  matrixFile.reset();
  outputFile.reset();
}

int CorvantisMain(int argc, char* argv[], std::time_t clock) {
  const std::time_t seed = ClockOrSeed(argc, argv, clock);
  SeedGenerators(seed);

  Settings settings;
  ResetPathSettings();
  VELUMTRIX::SetQuietProgress(false);
  const int parsed = ParseOptions(argc, argv, settings);
  if (parsed != kGoOn) return parsed;
  VELUMTRIX::SetQuietProgress(settings.quiet || settings.bar);

  if (!HasRequiredOptions(settings)) {
    if (argc > 1) ReportMissingOptions(settings);
    instructions();
    cleanup();
    return kExitFailure;
  }
  if (!OutputsSpareInputs()) {
    cleanup();
    return kExitFailure;
  }
  const int status = RunProgram(settings, seed);
  AtomicFile::RestoreSignals();
  return status;
}
