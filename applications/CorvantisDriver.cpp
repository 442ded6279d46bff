// The Corvantis driver: seeds the generators, reads and validates the command
// line, then hands the settings to the run.
#include "CorvantisDriver.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BackgroundList.h"
#include "CorvantisOptionValues.h"
#include "CorvantisOutputs.h"
#include "CorvantisSearch.h"
#include "InputOutputGuard.h"
#include "Progress.h"
#include "RandomNumber.h"
#include "ToolCommandLine.h"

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

using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;
using corvantis::tool::kGoOn;
using Values = CorvantisOptionValues;

// Every setting, with its initial value; the search's own (-f, -b, -i, -p,
// -t, -s, -w, -r and the pseudo-counts) start from the search's defaults.
struct Settings {
  bool bFasta = false;     // -f seen
  bool bBG = false;        // -b seen
  bool bRoot = false;      // -i seen
  bool bOut = false;       // -o seen: GFF to a file instead of standard output
  bool bMatrix = false;    // -m seen: write the motif matrices
  bool bSettings = false;  // --settings seen
  std::string outputFile;
  std::string matrixFile;
  std::string settingsFile;
  bool quiet = false;  // --quiet: no progress listings
  bool bar = false;    // --progress bar: one line of runs done on a terminal instead
  CorvantisSearch::Parameters search;
};

// The printed seed only informs the user; all sampling draws from RandomNumber.
void SeedGenerators(std::time_t clock) {
  RandomNumber::InitRandomNumber(clock);
  srandom(static_cast<unsigned int>(clock));
  std::cerr << "Seed = " << random() << '\n';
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
  if (std::cout) return kExitSuccess;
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
        settings.search.fastaFile = optarg;
        settings.bFasta = true;
        break;
      case 'b':
        settings.search.listFile = optarg;
        settings.bBG = true;
        break;
      case 'i':
        settings.search.rootID = optarg;
        settings.bRoot = true;
        break;
      case 'o':
        settings.outputFile = optarg;
        settings.bOut = true;
        break;
      case 'm':
        settings.matrixFile = optarg;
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
        settings.search.runs = Values::RunsFromText(optarg);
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
        settings.settingsFile = optarg;
        settings.bSettings = true;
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
        longInstructions();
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

// No output may replace an input or another output: refused before the
// first byte is written, as a sound run never meets it.
bool OutputsSpareInputs(const Settings& settings) {
  InputOutputGuard guard;
  guard.AddInput("-f", settings.search.fastaFile);
  guard.AddInput("-b", settings.search.listFile);
  BackgroundList::GuardListedModels(guard, settings.search.listFile);
  const bool spared = (!settings.bOut || guard.AddOutput("-o", settings.outputFile)) &&
                      (!settings.bMatrix || guard.AddOutput("-m", settings.matrixFile)) &&
                      (!settings.bSettings || guard.AddOutput("--settings", settings.settingsFile));
  if (spared) return true;
  std::string problem = guard.Error();
  problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
  std::cerr << "--Error-- " << problem << "; nothing was written." << '\n';
  return false;
}

// Every run, then the record of their settings for the tools that read
// their results.
int RunProgram(const Settings& settings, std::time_t seed) {
  CorvantisOutputs outputs(settings.outputFile, settings.matrixFile);
  CorvantisSearch search(settings.search);
  const bool good = search.SearchAll(outputs, settings.bar) &&
                    (!settings.bSettings ||
                     CorvantisOutputs::WriteRunSettings(
                         settings.settingsFile, settings.search, settings.search.runs, seed,
                         settings.search.listFile, settings.outputFile, settings.matrixFile));
  return good ? kExitSuccess : kExitFailure;
}

}  // namespace

int CorvantisMain(int argc, char* argv[], std::time_t clock) {
  const std::time_t seed = ClockOrSeed(argc, argv, clock);
  SeedGenerators(seed);

  Settings settings;
  VELUMTRIX::SetQuietProgress(false);
  const int parsed = ParseOptions(argc, argv, settings);
  if (parsed != kGoOn) return parsed;
  VELUMTRIX::SetQuietProgress(settings.quiet || settings.bar);

  if (!HasRequiredOptions(settings)) {
    if (argc > 1) ReportMissingOptions(settings);
    instructions();
    return kExitFailure;
  }
  if (!OutputsSpareInputs(settings)) return kExitFailure;
  const int status = RunProgram(settings, seed);
  AtomicFile::RestoreSignals();
  return status;
}
