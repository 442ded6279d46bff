/*
 * Reads the command line into a Settings record, checks it, then hands it to BackgroundBuilder,
 * which writes one of three outputs: one model pooled from all sequences (-o), one model per
 * sequence in a directory (-d), or a list that pairs every sequence with an existing model (-a).
 * Control runs in a fixed order: ParseOptions, then corvantis::tool::Conclude, which decides
 * whether help, version or a parse error ends the run, then Validate, then GuardFiles. The guard
 * fills the builder's own file register, so the builder is built only after both checks pass. The
 * write itself runs with AtomicFile's signal handling switched on.
 */
#include "CorvantisBackgroundDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "AtomicFile.h"
#include "BackgroundBuilder.h"
#include "BackgroundEstimator.h"
#include "InputOutputGuard.h"
#include "NumberText.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

// Printed after the usage text.
const char* const kVersion = CORVANTIS_VERSION_TEXT;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string fastaFile;        // -f
  std::string modelFile;        // -o: one model from all sequences
  std::string modelDirectory;   // -d: one model per sequence
  std::string givenModel;       // -a: an existing model for every sequence
  std::string listFile;         // -l
  // Checked against 0..BackgroundEstimator::MAX_ORDER while parsing, so the builder never sees an
  // order outside that range.
  int order = 3;                // -k
  double pseudoCount = 1.0;     // -c, added to every table cell
  // -s 0 selects plus_strand; nothing else can set that value.
  strand_modes strands = both;  // -s 1 counts the reverse complement too
  // Each flag records that its option was seen. Validate adds up bModel, bDirectory and bGiven to
  // require exactly one output mode.
  bool bFasta = false;
  bool bModel = false;
  bool bDirectory = false;
  bool bGiven = false;
  bool bList = false;
};

using corvantis::tool::Action;
using corvantis::tool::ArgumentProblem;
using corvantis::tool::IntegerRangeProblem;

// Passed to Conclude, which picks the stream, so the same text can serve -h and a bad option.
void Usage(std::ostream& out) {
  out << '\n'
      << "Usage: CorvantisBackground <ARGS>\n"
      << '\n'
      << " Estimates Markov background models from the sequences of a FASTA file and\n"
      << " writes the background list that Corvantis reads with -b.\n"
      << '\n'
      << " Required Arguments\n"
      << "  -f <fastaFile>      Sequences in FASTA format\n"
      << " and one of\n"
      << "  -o <modelFile>      Write one model estimated from all sequences together.\n"
      << "  -d <directory>      Write one model per sequence into <directory> (created\n"
      << "                      if missing), named after the sequence identifier: <id>.bg\n"
      << "  -a <modelFile>      Pair every sequence with this existing model (needs -l).\n"
      << '\n'
      << " Optional Arguments\n"
      << "  -l <listFile>       Write the background list for Corvantis: one line per\n"
      << "                      sequence, its identifier, a tab and its model file.\n"
      << "  -k <order>          Order of the Markov model, 0 to " << BackgroundEstimator::MAX_ORDER
      << " (default 3).\n"
      << "  -c <value>          Pseudo-count added to every count (default 1; above 0).\n"
      << "  -s <0|1>            Select strand. (default 1)\n"
      << "                      0 counts only the input sequences, 1 also their reverse\n"
      << "                      complement, so the model is strand-symmetric.\n"
      << "  -h                  Show this text.\n"
      << "  -v                  Show the version.\n"
      << '\n'
      << " Examples\n"
      << "  CorvantisBackground -f seqs.fa -k 2 -o seqs.bg -l seqs.list\n"
      << "  CorvantisBackground -f seqs.fa -k 3 -d models -l seqs.list\n"
      << "  CorvantisBackground -f seqs.fa -a promoters.bg -l seqs.list\n"
      << '\n'
      << "Version " << kVersion << '\n'
      << '\n';
}

// The house error line; false so that callers can return it.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisBackground: " << what << std::endl;
  return false;
}

// Returns at the first -h or -v, so options after it are never checked. Any failure is reported
// here before kFail is returned. With no leading ':' in the option string, getopt returns '?' both
// for an unknown option and for a missing argument, and the default case handles both.
Action ParseOptions(int argc, char* argv[], Settings& s) {
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  int option;
  while ((option = getopt(argc, argv, "f:o:d:a:l:k:c:s:hv")) != -1) {
    // optarg is null for -h and -v, so the copy is empty for them.
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'f':
        s.fastaFile = argument;
        s.bFasta = true;
        break;
      case 'o':
        s.modelFile = argument;
        s.bModel = true;
        break;
      case 'd':
        s.modelDirectory = argument;
        s.bDirectory = true;
        break;
      case 'a':
        s.givenModel = argument;
        s.bGiven = true;
        break;
      case 'l':
        s.listFile = argument;
        s.bList = true;
        break;
      case 'k':
        // Fails for text that is not a whole number inside the range. The error message quotes the
        // raw word.
        if (!NumberText::ParseInteger(optarg, 0, BackgroundEstimator::MAX_ORDER, s.order)) {
          Error(IntegerRangeProblem("the order (-k)", 0, BackgroundEstimator::MAX_ORDER, argument));
          return Action::kFail;
        }
        break;
      case 'c':
        // The negated test rejects 0, negative values, and a NaN that ParseReal might return,
        // because every comparison with NaN is false.
        if (!NumberText::ParseReal(optarg, s.pseudoCount) || !(s.pseudoCount > 0.0)) {
          Error("the pseudo-count (-c) should be a number above 0, not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case 's':
        // The whole word is compared, so "01" or " 1" is refused.
        if (argument == "0") {
          s.strands = plus_strand;
        } else if (argument == "1") {
          s.strands = both;
        } else {
          Error("the strand (-s) should be 0 or 1, not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      default:  // getopt has said what was wrong
        return Action::kBadOption;
    }
  }
  // Words left after the options are stray arguments. glibc's getopt moves them to the end, so "-f
  // a.fa extra -o m.bg" also ends here.
  if (optind < argc) {
    Error(ArgumentProblem(argv));
    return Action::kFail;
  }
  return Action::kRun;
}

// The files no output may replace, with the outputs named on the command
// line; false, after the message, when an output is an input or two
// outputs are one file.
bool GuardFiles(const Settings& s, InputOutputGuard& files) {
  // Inputs are registered first, so that AddOutput can compare each output with them.
  files.AddInput("-f", s.fastaFile);
  if (s.bGiven) files.AddInput("-a", s.givenModel);
  // Short-circuit evaluation means that -l is compared only after -o has passed, and an option
  // that was not given is skipped. Only -o and -l are registered as outputs here.
  const bool spared = (!s.bModel || files.AddOutput("-o", s.modelFile)) &&
                      (!s.bList || files.AddOutput("-l", s.listFile));
  // Yields true, or false after printing the register's message.
  return spared || Error(files.Error());
}

bool Validate(const Settings& s) {
  if (!s.bFasta) return Error("no FASTA file given (-f)");
  // For example, "-o m.bg -d out" gives 2 and is refused; no mode at all gives 0.
  const int modes = int(s.bModel) + int(s.bDirectory) + int(s.bGiven);
  if (modes == 0) {
    return Error(
        "no output given: -o (one model), -d (one model per sequence) or -a "
        "(a given model) is required");
  }
  if (modes > 1) return Error("-o, -d and -a exclude each other: give one of them");
  // In -a mode the list is the only file written, so -l is required.
  if (s.bGiven && !s.bList) return Error("-a needs the background list file to write (-l)");
  // "-d ''" sets bDirectory with an empty path, which would leave no directory to write into.
  if (s.bDirectory && s.modelDirectory.empty()) return Error("the output directory (-d) is empty");
  return true;
}

}  // namespace

// Returns the status from Conclude, or 255 (kExitFailure) when validation fails, or the builder's
// result.
int CorvantisBackgroundMain(int argc, char* argv[]) {
  Settings settings;
  const int concluded = corvantis::tool::Conclude(argc, ParseOptions(argc, argv, settings),
                                                  "CorvantisBackground", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  BackgroundBuilder::Settings build;
  // Validate runs first so that GuardFiles never sees a command line without a mode. The guard
  // fills build.files, which the builder then carries.
  if (!Validate(settings) || !GuardFiles(settings, build.files)) return kExitFailure;
  build.fastaFile = settings.fastaFile;
  build.order = settings.order;
  build.pseudoCount = settings.pseudoCount;
  build.strands = settings.strands;
  // Without -l the builder keeps the default listFile from its own Settings.
  if (settings.bList) build.listFile = settings.listFile;
  BackgroundBuilder builder(build, "CorvantisBackground");
  // RemovePendingOnSignals and RestoreSignals bracket only the write calls, so the signal setting
  // is in force just while output may be pending.
  AtomicFile::RemovePendingOnSignals();
  bool done = false;
  // After Validate exactly one mode flag is set, so the final branch can only be -a.
  if (settings.bModel) {
    done = builder.WritePooled(settings.modelFile);
  } else if (settings.bDirectory) {
    done = builder.WritePerSequence(settings.modelDirectory);
  } else {
    done = builder.PairWithGiven(settings.givenModel);
  }
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
