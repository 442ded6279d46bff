/*
 * Turns a CorvantisShuffle command line into ShuffleJob settings and runs the job. ParseOptions
 * reads the options with getopt_long, range-checking each number and noting which required options
 * appeared. Conclude then turns help, version and parse failures into an exit status, and Validate
 * checks the options against each other. The seed comes from --seed, or else from the clock seed
 * that the caller passes in. Each check that fails writes one "--Error-- CorvantisShuffle:" line
 * to standard error.
 */
#include "CorvantisShuffleDriver.h"

#include <getopt.h>

#include <iostream>
#include <string>

#include "NumberText.h"
#include "ShuffleJob.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

const char* const kVersion = CORVANTIS_VERSION_TEXT;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;
// These upper limits are both enforced by ParsePositive and printed in the usage, so the text and
// the checks cannot drift apart.
const long kMaxCopies = 100000;
const long kMaxWindow = 1000000000;

// The options as given, before they are checked against each other.
struct Settings {
  ShuffleJob::Settings job;  // every setting starts from its default there
  // Set when the option appears. For -k this is what lets --columns refuse an explicit -k 2 even
  // though 2 is the default word length.
  bool bFasta = false;
  bool bWordLength = false;
  bool bOutput = false;
  bool bCopies = false;
};

using corvantis::tool::Action;
using corvantis::tool::ArgumentProblem;

void Usage(std::ostream& out) {
  out << '\n'
      << "Usage: CorvantisShuffle <ARGS>\n"
      << '\n'
      << " Writes N shuffled copies of a FASTA data set, <outdir>/shuffle_1.fa to\n"
      << " <outdir>/shuffle_N.fa, as controls for Corvantis. Each copy keeps every\n"
      << " header line, every length and every character other than A, C, G, T in\n"
      << " its place, and shuffles each stretch of A, C, G, T so that its counts of\n"
      << " k-long words stay exactly the same.\n"
      << '\n'
      << " Required Arguments\n"
      << "  -f <fastaFile>      Sequences in FASTA format (plain or gzip; - reads\n"
      << "                      standard input).\n"
      << "  -n <copies>         Number of shuffled copies, 1 to " << kMaxCopies << ".\n"
      << "  -o <outdir>         Folder for the copies (created if missing).\n"
      << '\n'
      << " Optional Arguments\n"
      << "  -k <1|2>            Length of the words whose counts are kept (default 2).\n"
      << "                      1 keeps the letters; 2 also keeps the dinucleotides\n"
      << "                      and the first and last letter of each stretch.\n"
      << "  --columns           The FASTA file is an alignment (every record equally\n"
      << "                      long, gaps as '-' or '.'; mafft writes one): shuffle\n"
      << "                      its columns, the same way in every record, so that\n"
      << "                      each column keeps its letters and gaps together, then\n"
      << "                      write each record without its gaps. The conservation\n"
      << "                      between the records stays; every conserved block is\n"
      << "                      broken up. Not with -k.\n"
      << "  --window <W>        With --columns: each column moves only within its\n"
      << "                      stretch of W columns (1 to W, W+1 to 2W, ...), so\n"
      << "                      that a region conserved as a whole (a gene's coding\n"
      << "                      part) stays so; 1 to " << kMaxWindow << ".\n"
      << "  --seed <S>          Seed, 0 to 18446744073709551615: the same seed gives\n"
      << "                      the same copies. Without it the clock is used and the\n"
      << "                      seed is printed on standard error.\n"
      << "  -h, --help          Show this text.\n"
      << "  -v, --version       Show the version.\n"
      << '\n'
      << " A stretch written wholly in lower case stays in lower case; any other\n"
      << " stretch is written in upper case. Sequence lines hold 60 letters.\n"
      << '\n'
      << " Example\n"
      << "  CorvantisShuffle -f seqs.fa -n 20 --seed 7 -o controls\n"
      << "  mafft --auto seqs.fa > aligned.fa\n"
      << "  CorvantisShuffle --columns -f aligned.fa -n 10 --seed 7 -o controls\n"
      << '\n'
      << "Version " << kVersion << '\n'
      << '\n';
}

// The house error line; false so that callers can return it.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisShuffle: " << what << std::endl;
  return false;
}

// The whole text as an integer from 1 to high; otherwise false after the
// error line naming `what`.
bool ParsePositive(const char* text, const std::string& what, long high, long& value) {
  // Accepts only the range 1 to high. For example, "-n 0" and "-n 100001" both fail and name the
  // allowed range.
  if (NumberText::ParseInteger(text, 1L, high, value)) return true;
  return Error(corvantis::tool::IntegerRangeProblem(what, 1, high, text));
}

Action ParseOptions(int argc, char* argv[], Settings& o) {
  ShuffleJob::Settings& s = o.job;
  static const struct option kLongOptions[] = {
      {"seed", required_argument, nullptr, 'S'},   {"columns", no_argument, nullptr, 'C'},
      {"window", required_argument, nullptr, 'W'}, {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},      {nullptr, 0, nullptr, 0}};
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  int option;
  // Unlike CorvantisScan, opterr keeps its default and the option string has no leading ':', so
  // getopt prints its own message for an unknown option or a missing argument. That is why the
  // default branch adds nothing.
  while ((option = getopt_long(argc, argv, "f:n:k:o:hv", kLongOptions, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'f':
        s.fastaFile = argument;
        o.bFasta = true;
        break;
      case 'o':
        s.outputFolder = argument;
        o.bOutput = true;
        break;
      case 'n':
        if (!ParsePositive(optarg, "the number of copies (-n)", kMaxCopies, s.copies)) {
          return Action::kFail;
        }
        o.bCopies = true;
        break;
      case 'k':
        // Only 1 or 2 is accepted, matching the usage.
        if (!NumberText::ParseInteger(optarg, 1, 2, s.wordLength)) {
          Error("the word length (-k) should be 1 or 2, not '" + argument + "'");
          return Action::kFail;
        }
        o.bWordLength = true;
        break;
      case 'C':
        s.columns = true;
        break;
      case 'W':
        if (!ParsePositive(optarg, "the window (--window)", kMaxWindow, s.window)) {
          return Action::kFail;
        }
        break;
      case 'S':
        // Any 64-bit unsigned value is accepted, including 0, which is why seedGiven is tracked
        // separately from the value.
        if (!NumberText::ParseUnsigned(optarg, s.seed)) {
          Error("the seed (--seed) should be an integer from 0 to 18446744073709551615, not '" +
                argument + "'");
          return Action::kFail;
        }
        s.seedGiven = true;
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      default:  // getopt has said what was wrong
        return Action::kBadOption;
    }
  }
  if (optind < argc) {
    Error(ArgumentProblem(argv));
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& o) {
  const ShuffleJob::Settings& s = o.job;
  if (!o.bFasta) return Error("no FASTA file given (-f)");
  if (!o.bCopies) return Error("no number of copies given (-n)");
  // An empty -o "" counts as no folder given.
  if (!o.bOutput || s.outputFolder.empty()) return Error("no output folder given (-o)");
  if (s.columns && o.bWordLength) {
    return Error(
        "-k keeps the words of each stretch, which --columns does not shuffle; give "
        "one of them");
  }
  // A parsed --window is at least 1, so window > 0 marks it as given.
  if (s.window > 0 && !s.columns) return Error("--window needs --columns");
  return true;
}

}  // namespace

int CorvantisShuffleMain(int argc, char* argv[], std::uint64_t clockSeed) {
  Settings settings;
  // Any result from Conclude other than kGoOn is the final exit status, covering help, version, a
  // missing argument list and parse failures.
  const int concluded = corvantis::tool::Conclude(argc, ParseOptions(argc, argv, settings),
                                                  "CorvantisShuffle", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;
  // The clock seed is used only when no --seed was given. A given seed of 0 is kept.
  if (!settings.job.seedGiven) settings.job.seed = clockSeed;
  ShuffleJob job(settings.job, std::cerr);
  return job.Run() ? kExitSuccess : kExitFailure;
}
