/*
 * Turns a CorvantisScan command line into ScanJob settings and runs the job. ParseOptions fills an
 * Options record through getopt_long, checking each value on its own and noting which options
 * appeared. Validate then checks the options against each other and registers every input and
 * output path with an InputOutputGuard. Only after both pass does CorvantisScanMain set up signal
 * handling and run the ScanJob. Each parsing or validation problem writes one error line to
 * standard error, and a misused command line is also followed by the usage text.
 */
#include "CorvantisScanDriver.h"

#include <getopt.h>

#include <csignal>
#include <iostream>
#include <string>

#include "AtomicFile.h"
#include "BackgroundEstimator.h"
#include "BackgroundList.h"
#include "InputOutputGuard.h"
#include "NumberText.h"
#include "ScanJob.h"
#include "ToolCommandLine.h"

namespace {

using corvantis::tool::Action;
using corvantis::tool::ArgumentProblem;
using corvantis::tool::IntegerRangeProblem;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;
using corvantis::tool::OptionProblem;

// The options as given, before they are checked against each other.
struct Options {
  ScanJob::Settings job;
  // Each flag records that its option appeared, because the settings alone cannot show whether a
  // value was given or left at its default.
  bool bMotif = false;
  bool bFasta = false;
  bool bOrder = false;
  bool bPValue = false;
  bool bQValue = false;
};

// Writes the one error line and returns false, so that Validate can return the call directly.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisScan: " << what << std::endl;
  return false;
}

// A misused command line: what was wrong, then the usage, on standard error.
Action Misuse(const std::string& what) {
  Error(what);
  CorvantisScanUsage(std::cerr);
  return Action::kFail;
}

// True only for a number above 0 and at most 1: 0.05 and 1 pass, while 0, 1.5 and text that is not
// a number fail.
bool Probability(const char* text, double& value) {
  return NumberText::ParseReal(text, value) && value > 0.0 && value <= 1.0;
}

// Codes for the long options that have no short letter. They start at 1000, so they never equal a
// character that getopt_long returns for a short option.
enum LongOption {
  kMotifOption = 1000,
  kPValueOption,
  kTsvOption,
  kQValueOption,
  kRankOption,
  kGenesOption,
  kUpstreamOption
};

Action ParseOptions(int argc, char* argv[], Options& o) {
  static const option kLongOptions[] = {
      {"motif", required_argument, nullptr, kMotifOption},
      {"rank", required_argument, nullptr, kRankOption},
      {"pvalue", required_argument, nullptr, kPValueOption},
      {"qvalue", required_argument, nullptr, kQValueOption},
      {"tsv", required_argument, nullptr, kTsvOption},
      {"genes", required_argument, nullptr, kGenesOption},
      {"upstream-only", required_argument, nullptr, kUpstreamOption},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},
      {nullptr, 0, nullptr, 0}};
  ScanJob::Settings& s = o.job;
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  opterr = 0;  // the messages below say what was wrong
  int option;
  // The leading ':' in the option string makes getopt_long return ':' instead of '?' when an
  // option lacks its argument. Both cases reach OptionProblem with the returned code.
  while ((option = getopt_long(argc, argv, ":m:f:b:k:s:o:hv", kLongOptions, nullptr)) != -1) {
    // optarg is null for -h and -v, which then get an empty argument.
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'm':
        s.motifFile = argument;
        o.bMotif = true;
        break;
      case kMotifOption:
        if (argument.empty()) return Misuse("the motif identifier (--motif) is empty");
        s.motifID = argument;
        break;
      case kRankOption:
        if (!NumberText::ParseInteger(optarg, 1, NumberText::LARGEST_COUNT, s.rank)) {
          return Misuse("the rank (--rank) should be a whole number from 1, not '" + argument +
                        "'");
        }
        break;
      case 'f':
        s.fastaFile = argument;
        o.bFasta = true;
        break;
      case 'b':
        if (argument.empty()) return Misuse("the background list (-b) is empty");
        s.listFile = argument;
        break;
      case 'k':
        if (!NumberText::ParseInteger(optarg, 0, BackgroundEstimator::MAX_ORDER, s.order)) {
          return Misuse(
              IntegerRangeProblem("the order (-k)", 0, BackgroundEstimator::MAX_ORDER, argument));
        }
        o.bOrder = true;
        break;
      case 's':
        if (argument != "0" && argument != "1") {
          return Misuse("the strand (-s) should be 0 or 1, not '" + argument + "'");
        }
        // "0" scans only the given strand and "1" scans both; any other text was refused above.
        s.strands = argument == "0" ? plus_strand : both;
        break;
      case kPValueOption:
        if (!Probability(optarg, s.maxPValue)) {
          return Misuse("the p-value (--pvalue) should be a number above 0 and at most 1, not '" +
                        argument + "'");
        }
        o.bPValue = true;
        break;
      case kQValueOption:
        if (!Probability(optarg, s.maxQValue)) {
          return Misuse("the q-value (--qvalue) should be a number above 0 and at most 1, not '" +
                        argument + "'");
        }
        o.bQValue = true;
        break;
      case 'o':
        if (argument.empty()) return Misuse("the GFF file (-o) is empty");
        s.gffFile = argument;
        break;
      case kTsvOption:
        if (argument.empty()) return Misuse("the table file (--tsv) is empty");
        s.tsvFile = argument;
        break;
      case kGenesOption:
        if (argument.empty()) return Misuse("the annotation file (--genes) is empty");
        s.genesFile = argument;
        break;
      case kUpstreamOption: {
        // A parsed value is at least 0, so a negative upstream in the settings means
        // --upstream-only was not given.
        int upstream = -1;
        if (!NumberText::ParseInteger(optarg, 0, NumberText::LARGEST_COUNT, upstream)) {
          return Misuse(
              "the upstream length (--upstream-only) should be a whole number from 0, "
              "not '" +
              argument + "'");
        }
        s.upstream = upstream;
        break;
      }
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      case ':':
      default:
        return Misuse(OptionProblem(option, argv));
    }
  }
  // glibc's getopt_long moves non-option words to the end, so anything left from optind onward is
  // a stray argument.
  if (optind < argc) return Misuse(ArgumentProblem(argv));
  // With only --qvalue, the p-value limit is lifted to 1, so the q-value alone filters. For
  // example, --qvalue 0.05 without --pvalue gives maxPValue 1.0.
  if (o.bQValue && !o.bPValue) s.maxPValue = 1.0;
  return Action::kRun;
}

bool Validate(const Options& o) {
  const ScanJob::Settings& s = o.job;
  // When both are missing, only the motif file is named. These are the only checks here that also
  // print the usage.
  if (!o.bMotif || !o.bFasta) {
    Misuse(!o.bMotif ? "no motif file given (-m)" : "no FASTA file given (-f)");
    return false;
  }
  if (!s.listFile.empty() && o.bOrder)
    return Error("-b and -k exclude each other: give one of them");
  // A parsed --rank is at least 1, so rank > 0 marks it as given.
  if (!s.motifID.empty() && s.rank > 0) {
    return Error("--motif and --rank exclude each other: give one of them");
  }
  // Standard input can be read only once, so the annotation may not share it. If both -m and -f
  // are "-", the message names the motif file.
  if (s.genesFile == "-" && (s.motifFile == "-" || s.fastaFile == "-")) {
    return Error("the annotation (--genes) and the " +
                 std::string(s.motifFile == "-" ? "motif file (-m)" : "FASTA file (-f)") +
                 " cannot both be standard input");
  }
  // A parsed --upstream-only is at least 0, so upstream >= 0 means it was given.
  if (s.upstream >= 0 && s.genesFile.empty()) {
    return Error("--upstream-only needs the genes: give --genes");
  }
  if (s.motifFile == "-" && s.fastaFile == "-") {
    return Error("the motif file (-m) and the FASTA file (-f) cannot both be standard input");
  }
  // The inputs, including the model files that the background list names, are registered before
  // the outputs. A refused output ends with the guard's own message.
  InputOutputGuard files;
  files.AddInput("-m", s.motifFile);
  files.AddInput("-f", s.fastaFile);
  files.AddInput("-b", s.listFile);
  files.AddInput("--genes", s.genesFile);
  BackgroundList::GuardListedModels(files, s.listFile);
  if (!files.AddOutput("-o", s.gffFile) || !files.AddOutput("--tsv", s.tsvFile)) {
    return Error(files.Error());
  }
  return true;
}

}  // namespace

int CorvantisScanMain(int argc, char* argv[]) {
  Options options;
  // Only the program name was given, so the usage goes to standard error with a failure status.
  if (argc <= 1) {
    Misuse("no arguments given");
    return kExitFailure;
  }
  switch (ParseOptions(argc, argv, options)) {
    case Action::kUsage:
      CorvantisScanUsage(std::cout);
      // The status comes from StandardOutputStatus rather than a fixed success, so it can reflect
      // the writing of the usage to standard output.
      return corvantis::tool::StandardOutputStatus("CorvantisScan");
    case Action::kVersion:
      corvantis::tool::PrintVersion("CorvantisScan");
      return corvantis::tool::StandardOutputStatus("CorvantisScan");
    case Action::kBadOption:
    case Action::kFail:
      return kExitFailure;
    case Action::kRun:
      break;
  }
  if (!Validate(options)) return kExitFailure;
  // A file-size limit then fails the write, which is reported, instead of
  // killing the process half-way through an output.
  std::signal(SIGXFSZ, SIG_IGN);
  // The temporary files (outputs, a copy of standard input) go with the program.
  AtomicFile::RemovePendingOnSignals();
  // The job lives in its own scope, so its destructor runs while temporary files are still removed
  // on signals, before RestoreSignals.
  bool done = false;
  {
    ScanJob job(options.job, std::cout, std::cerr);
    done = job.Run();
  }
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
