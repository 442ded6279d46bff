#include "CorvantisCompareDriver.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ComparePage.h"
#include "CompareTable.h"
#include "InputOutputGuard.h"
#include "MotifComparer.h"
#include "MotifFileReader.h"
#include "ProgressBar.h"
#include "TextFormat.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

using corvantis::tool::Action;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;

const int kMaxThreads = 64;
const int kMaxOverlap = MotifComparer::MAX_WIDTH;
// Below this many query-target pairs every pair is aligned in full: the
// prefilter only pays, and only then leaves out weak matches, on large sets.
const double kPrefilterPairs = 1e6;

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string queryFile;   // -q
  std::string targetFile;  // -t
  std::string outputFile;  // -o; standard output without it
  std::string htmlFile;    // --html
  double evalue = 10.0;    // --evalue
  int minOverlap = 5;      // --min-overlap
  int threads = 1;         // -j
  bool allPairs = false;   // --all-pairs

  int htmlQueries = static_cast<int>(ComparePage::MAX_QUERIES);  // --html-queries
};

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

bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisCompare: " << what << std::endl;
  return false;
}

Action ParseOptions(int argc, char* argv[], Settings& s) {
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
  opterr = 0;  // the messages below say what was wrong, the house way
  int option;
  while ((option = getopt_long(argc, argv, ":q:t:o:j:hv", kLongOptions, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'q':
        s.queryFile = argument;
        break;
      case 't':
        s.targetFile = argument;
        break;
      case 'o':
        s.outputFile = argument == "-" ? "" : argument;  // "-": standard output
        break;
      case kHtml:
        s.htmlFile = argument;
        break;
      case kHtmlQueries:
        if (!corvantis::tool::ParseInt(optarg, s.htmlQueries) || s.htmlQueries < 1) {
          Error("the queries on the page (--html-queries) should be a whole number from 1, not '" +
                argument + "'");
          return Action::kFail;
        }
        break;
      case kEvalue:
        if (!corvantis::tool::ParseReal(optarg, s.evalue) || s.evalue < 0.0) {
          Error("the E-value limit (--evalue) should be a number of 0 or more, not '" + argument +
                "'");
          return Action::kFail;
        }
        break;
      case kMinOverlap:
        if (!corvantis::tool::ParseInt(optarg, s.minOverlap) || s.minOverlap < 1 ||
            s.minOverlap > kMaxOverlap) {
          Error("the minimum overlap (--min-overlap) should be an integer from 1 to " +
                std::to_string(kMaxOverlap) + ", not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case 'j':
        if (!corvantis::tool::ParseInt(optarg, s.threads) || s.threads < 1 ||
            s.threads > kMaxThreads) {
          Error("the number of threads (-j) should be an integer from 1 to " +
                std::to_string(kMaxThreads) + ", not '" + argument + "'");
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
      case ':':
        Error(std::string("the option ") + argv[optind - 1] + " needs a value");
        return Action::kBadOption;
      default:
        Error(std::string("unknown option ") + argv[optind - 1]);
        return Action::kBadOption;
    }
  }
  if (optind < argc) {
    Error(std::string("unexpected argument '") + argv[optind] + "'");
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (s.queryFile.empty()) return Error("no query motif file given (-q)");
  if (s.targetFile.empty()) return Error("no target motif file given (-t)");
  if (s.queryFile == "-" && s.targetFile == "-") {
    return Error("only one of the query and target files can be standard input (-)");
  }
  if (s.htmlFile == "-") return Error("the page (--html) needs a file name, not -");
  InputOutputGuard files;
  files.AddInput("-q", s.queryFile);
  files.AddInput("-t", s.targetFile);
  if (!files.AddOutput("-o", s.outputFile) || !files.AddOutput("--html", s.htmlFile)) {
    return Error(files.Error());
  }
  return true;
}

bool ReadMotifs(const std::string& path, const char* what, std::vector<MotifMatrix>& motifs) {
  std::string error;
  if (!MotifFileReader::ReadFile(path, motifs, error)) return Error(error);
  for (const MotifMatrix& m : motifs) {
    if (m.Width() > MotifComparer::MAX_WIDTH) {
      return Error("motif " + m.id + " of " + path + " is " + std::to_string(m.Width()) +
                   " positions wide; at most " + std::to_string(MotifComparer::MAX_WIDTH) +
                   " can be compared");
    }
  }
  std::cerr << "Read " << motifs.size() << " " << what
            << (motifs.size() == 1 ? " motif" : " motifs") << " from " << path << "." << std::endl;
  return true;
}

// An output written whole to a temporary file beside its place, and put in
// place only once every output is complete; removed when not committed.
class PendingFile {
 public:
  explicit PendingFile(const std::string& path) : _file(path) {}

  // write(out) streams the content, which is never held whole in memory.
  template <class Content>
  bool Write(Content write) {
    if (!_file.Create()) return Error("cannot write " + _file.Path() + ": " + _file.Error());
    std::ofstream out(_file.WritePath(), std::ios::binary | std::ios::trunc);
    write(out);
    out.flush();
    out.close();
    if (!out) return Error("cannot write " + _file.Path() + ": " + std::strerror(errno));
    return true;
  }

  bool Commit() {
    if (!_file.Commit()) return Error("cannot write " + _file.Path() + ": " + _file.Error());
    return true;
  }

 private:
  AtomicFile _file;
};

bool Run(const Settings& s) {
  std::vector<MotifMatrix> queries, targets;
  if (!ReadMotifs(s.queryFile, "query", queries)) return false;
  if (!ReadMotifs(s.targetFile, "target", targets)) return false;

  MotifComparer::Options options;
  options.minOverlap = s.minOverlap;
  options.evalue = s.evalue;
  options.threads = s.threads;
  const double pairs = static_cast<double>(queries.size()) * static_cast<double>(targets.size());
  options.prefilter = !s.allPairs && pairs >= kPrefilterPairs;
  const MotifComparer comparer(targets, options);
  std::vector<std::vector<CompareMatch>> matches;
  {
    ProgressBar bar("queries", queries.size());
    matches = comparer.CompareAll(queries, [&](std::size_t done) { bar.Update(done); });
  }

  const auto table = [&](std::ostream& out) {
    CompareTable::Write(out, queries, targets, matches);
  };
  std::size_t leftOut = 0;
  const auto page = [&](std::ostream& out) {
    leftOut = ComparePage::Write(out, s.queryFile, s.targetFile, queries, targets, matches,
                                 static_cast<std::size_t>(s.htmlQueries));
  };
  PendingFile tableFile(s.outputFile), pageFile(s.htmlFile);
  if (!s.outputFile.empty() && !tableFile.Write(table)) return false;
  if (!s.htmlFile.empty() && !pageFile.Write(page)) return false;
  if (!s.outputFile.empty() && !tableFile.Commit()) return false;
  if (!s.htmlFile.empty() && !pageFile.Commit()) return false;
  if (s.outputFile.empty()) {
    table(std::cout);
    std::cout.flush();
    if (!std::cout) return Error("cannot write the table to standard output");
  }
  std::size_t total = 0;
  for (const std::vector<CompareMatch>& m : matches) total += m.size();
  if (options.prefilter) {
    std::cerr << "Aligned " << comparer.AlignedPairs() << " of " << VELUMTRIX::FormatG(pairs)
              << " pairs in full; the others share no seed." << std::endl;
  }
  if (leftOut > 0) {
    std::cerr << "--Warning-- CorvantisCompare: the page shows the first " << s.htmlQueries
              << " of " << queries.size() << " queries (--html-queries); the table holds every "
              << "match." << std::endl;
  }
  std::cerr << "Wrote " << total << (total == 1 ? " match" : " matches")
            << " with E <= " << s.evalue << "." << std::endl;
  return true;
}

}  // namespace

int CorvantisCompareMain(int argc, char* argv[]) {
  Settings settings;
  const int concluded = corvantis::tool::Conclude(argc, ParseOptions(argc, argv, settings),
                                                  "CorvantisCompare", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;
  AtomicFile::RemovePendingOnSignals();
  const bool done = Run(settings);
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
