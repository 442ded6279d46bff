/*
 * Reads the command line straight into CompareJob::Settings, checks it, and runs a CompareJob that
 * writes its table to standard output or to -o. An HTML page is also written when --html is given.
 * Parsing accepts short and long options, and every bad option is reported here because getopt's
 * own messages are turned off. Validate refuses a run with no queries or no targets, one with both
 * read from standard input, and one whose outputs collide with its inputs. The job runs inside its
 * own scope, so it is destroyed before the signal handling set up for the writes is restored.
 */
#include "CorvantisCompareDriver.h"

#include <getopt.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "AtomicFile.h"
#include "CompareJob.h"
#include "InputOutputGuard.h"
#include "NumberText.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

using corvantis::tool::Action;
using corvantis::tool::ArgumentProblem;
using corvantis::tool::IntegerRangeProblem;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;
using corvantis::tool::OptionProblem;

// Upper limit of -j.
const int kMaxThreads = 64;
// The overlap limit follows the widest motif that MotifComparer accepts.
const int kMaxOverlap = MotifComparer::MAX_WIDTH;

// Every setting starts from its default in CompareJob::Settings; parsing
// overwrites, validation checks.
using Settings = CompareJob::Settings;

// The defaults in the text come from constants, so the text changes when those constants change.
void Usage(std::ostream& out) {
  out << '\n'
      << "Usage: CorvantisCompare -q <queries> -t <targets> [OPTIONS]\n"
      << '\n'
      << " Compares every query motif with every target motif, at every offset where\n"
      << " at least min(N, widths) columns overlap and on both strands of the target,\n"
      << " scoring an alignment by the summed Pearson correlation of its columns. The\n"
      << " p-value of the best alignment comes from a null built from the targets' own\n"
      << " columns; E = p times the number of targets; q by Benjamini-Hochberg.\n"
      << '\n'
      << " Required Arguments\n"
      << "  -q <file>           Query motifs: MEME, JASPAR, TRANSFAC or Corvantis matrix\n"
      << "                      file, plain or gzip; - reads standard input.\n"
      << "  -t <file>           Target motifs, in any of the same formats.\n"
      << '\n'
      << " Optional Arguments\n"
      << "  -o <file>           Write the table here instead of standard output.\n"
      << "  --html <file>       Also write a page with the aligned logos of every match.\n"
      << "  --html-queries <N>  Show the first N queries on the page (default "
      << ComparePage::MAX_QUERIES << ");\n"
      << "                      the table keeps every match.\n"
      << "  --evalue <E>        Report matches with E up to this value (default 10).\n"
      << "  --min-overlap <N>   Fewest overlapping columns, 1 to " << kMaxOverlap
      << " (default 5;\n"
      << "                      a narrower motif needs to overlap only its width).\n"
      << "  -j <threads>        Threads, 1 to " << kMaxThreads
      << " (default 1); the output is the same.\n"
      << "  --all-pairs         Align every pair in full. Without it, from a million\n"
      << "                      pairs on, only pairs that share a seed of similar\n"
      << "                      columns are aligned (a prefilter that keeps nearly\n"
      << "                      every match with E below 0.1).\n"
      << "  -h, --help          Show this text.\n"
      << "  -v, --version       Show the version.\n"
      << '\n'
      << " Output columns: query target offset orientation overlap score p E q\n"
      << "                 query_name target_name (the files' names, . for none)\n"
      << '\n'
      << " Example\n"
      << "  CorvantisCompare -q found.meme -t JASPAR_core.jaspar -o matches.tsv\n"
      << '\n'
      << "Version " << CORVANTIS_VERSION_TEXT << '\n'
      << '\n';
}

// Returns false so that callers can return the call directly.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisCompare: " << what << std::endl;
  return false;
}

Action ParseOptions(int argc, char* argv[], Settings& s) {
  // The codes start at 1000 so that none of them collides with a short option letter.
  enum { kHtml = 1000, kEvalue, kMinOverlap, kAllPairs, kHtmlQueries };
  static const struct option kLongOptions[] = {
      {"html", required_argument, nullptr, kHtml},
      {"html-queries", required_argument, nullptr, kHtmlQueries},
      {"evalue", required_argument, nullptr, kEvalue},
      {"min-overlap", required_argument, nullptr, kMinOverlap},
      {"all-pairs", no_argument, nullptr, kAllPairs},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},
      {nullptr, 0, nullptr, 0}};
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  // Together with the leading ':' in the option string, this makes getopt return ':' for a missing
  // argument and '?' for an unknown option, silently. The two share one handler.
  opterr = 0;  // the messages below say what was wrong, the house way
  int option;
  while ((option = getopt_long(argc, argv, ":q:t:o:j:hv", kLongOptions, nullptr)) != -1) {
    // optarg is null for options without an argument, so the copy is empty for them.
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'q':
        s.queryFile = argument;
        break;
      case 't':
        s.targetFile = argument;
        break;
      case 'o':
        // Standard output is stored as the empty name.
        s.outputFile = argument == "-" ? "" : argument;  // "-": standard output
        break;
      case kHtml:
        s.htmlFile = argument;
        break;
      case kHtmlQueries:
        // Limited to 1..NumberText::LARGEST_COUNT, so 0 is refused.
        if (!NumberText::ParseInteger(optarg, 1, NumberText::LARGEST_COUNT, s.htmlQueries)) {
          Error("the queries on the page (--html-queries) should be a whole number from 1, not '" +
                argument + "'");
          return Action::kFail;
        }
        break;
      case kEvalue:
        // 0 is accepted and reports only matches with E of 0. A negative value fails.
        if (!NumberText::ParseReal(optarg, s.evalue) || s.evalue < 0.0) {
          Error("the E-value limit (--evalue) should be a number of 0 or more, not '" + argument +
                "'");
          return Action::kFail;
        }
        break;
      case kMinOverlap:
        // For example, "--min-overlap 0" fails, because the range starts at 1.
        if (!NumberText::ParseInteger(optarg, 1, kMaxOverlap, s.minOverlap)) {
          Error(
              IntegerRangeProblem("the minimum overlap (--min-overlap)", 1, kMaxOverlap, argument));
          return Action::kFail;
        }
        break;
      case 'j':
        // For example, "-j 65" fails, because it is above kMaxThreads (64).
        if (!NumberText::ParseInteger(optarg, 1, kMaxThreads, s.threads)) {
          Error(IntegerRangeProblem("the number of threads (-j)", 1, kMaxThreads, argument));
          return Action::kFail;
        }
        break;
      case kAllPairs:
        s.allPairs = true;
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      // ':' means a known option came without its argument. OptionProblem is given the code and
      // argv to build the message.
      case ':':
      default:
        Error(OptionProblem(option, argv));
        return Action::kBadOption;
    }
  }
  // Words that are not options are refused rather than ignored.
  if (optind < argc) {
    Error(ArgumentProblem(argv));
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (s.queryFile.empty()) return Error("no query motif file given (-q)");
  if (s.targetFile.empty()) return Error("no target motif file given (-t)");
  // Standard input can be read only once, so at most one side may be "-".
  if (s.queryFile == "-" && s.targetFile == "-") {
    return Error("only one of the query and target files can be standard input (-)");
  }
  // Unlike -o, the page has no standard-output form.
  if (s.htmlFile == "-") return Error("the page (--html) needs a file name, not -");
  // The register lives only for this check; unlike the background driver, the job receives no
  // guard.
  InputOutputGuard files;
  files.AddInput("-q", s.queryFile);
  files.AddInput("-t", s.targetFile);
  // If -o fails, --html is never compared.
  if (!files.AddOutput("-o", s.outputFile) || !files.AddOutput("--html", s.htmlFile)) {
    return Error(files.Error());
  }
  return true;
}

}  // namespace

// Exit status: the value from Conclude when parsing ends the run, 255 (kExitFailure) when
// validation or the job fails, 0 (kExitSuccess) otherwise.
int CorvantisCompareMain(int argc, char* argv[]) {
  Settings settings;
  const int concluded = corvantis::tool::Conclude(argc, ParseOptions(argc, argv, settings),
                                                  "CorvantisCompare", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;
  AtomicFile::RemovePendingOnSignals();
  bool done = false;
  {
    CompareJob job(settings, std::cout, std::cerr);
    done = job.Run();
  }
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
