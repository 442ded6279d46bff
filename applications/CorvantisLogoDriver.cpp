/*
 * Writes the sequence logo of one motif from a motif file as an SVG. Parsing fills a small
 * Settings record, and Validate requires -m and keeps -o from naming the input. Run then asks
 * LogoExport to pick the motif and writes its document either to standard output or, through
 * LogoExport, to a file. A success line on standard error names the motif, its width and where the
 * logo went. The writes run between AtomicFile's signal setup and its restore.
 */
#include "CorvantisLogoDriver.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "AtomicFile.h"
#include "InputOutputGuard.h"
#include "LogoExport.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

using corvantis::tool::Action;
using corvantis::tool::ArgumentProblem;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;
using corvantis::tool::OptionProblem;

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string motifFile;   // -m
  // Empty only when -i was not given, because parsing refuses an empty -i.
  std::string motifID;     // -i; the file's first motif without it
  // Also empty for "-o -", which parsing maps to standard output.
  std::string outputFile;  // -o; standard output without it
  bool reverse = false;    // -r
};

void Usage(std::ostream& out) {
  out << '\n'
      << "Usage: CorvantisLogo -m <motifs> [OPTIONS]\n"
      << '\n'
      << " Writes the sequence logo of one motif as a standalone SVG file: per position\n"
      << " the letters stacked by probability times information in bits, the same\n"
      << " logo that the CorvantisCompare page draws for the motif.\n"
      << '\n'
      << " Required Arguments\n"
      << "  -m <file>           Motifs: MEME, JASPAR, TRANSFAC or Corvantis matrix file,\n"
      << "                      plain or gzip; - reads standard input.\n"
      << '\n'
      << " Optional Arguments\n"
      << "  -i <ID>             Draw the motif with this identifier, or else the first\n"
      << "                      with this name (default: the file's first motif).\n"
      << "  -o <file>           Write the SVG here instead of standard output (- is\n"
      << "                      standard output).\n"
      << "  -r                  Draw the reverse complement of the motif.\n"
      << "  -h, --help          Show this text.\n"
      << "  -v, --version       Show the version.\n"
      << '\n'
      << " Example\n"
      << "  CorvantisLogo -m report/motifs.meme -i crp_like -o crp_like.svg\n"
      << '\n'
      << "Version " << CORVANTIS_VERSION_TEXT << '\n'
      << '\n';
}

bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisLogo: " << what << std::endl;
  return false;
}

// The leading ':' and opterr = 0 stop getopt from printing anything. A missing argument returns
// ':' and an unknown option returns '?', and OptionProblem phrases both.
Action ParseOptions(int argc, char* argv[], Settings& s) {
  static const struct option kLongOptions[] = {{"help", no_argument, nullptr, 'h'},
                                               {"version", no_argument, nullptr, 'v'},
                                               {nullptr, 0, nullptr, 0}};
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  opterr = 0;  // the messages below say what was wrong, the house way
  int option;
  while ((option = getopt_long(argc, argv, ":m:i:o:rhv", kLongOptions, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'm':
        s.motifFile = argument;
        break;
      case 'i':
        // An empty identifier would read as "not given" and silently select the first motif, so it
        // is refused.
        if (argument.empty()) {
          Error("the motif identifier (-i) is empty");
          return Action::kFail;
        }
        s.motifID = argument;
        break;
      case 'o':
        s.outputFile = argument == "-" ? "" : argument;  // "-": standard output
        break;
      case 'r':
        s.reverse = true;
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      case ':':
      default:
        Error(OptionProblem(option, argv));
        return Action::kBadOption;
    }
  }
  // Stray words after the options are an error, not extra files.
  if (optind < argc) {
    Error(ArgumentProblem(argv));
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (s.motifFile.empty()) return Error("no motif file given (-m)");
  InputOutputGuard files;
  files.AddInput("-m", s.motifFile);
  // Any name collision between -o and -m ends the run here, before anything is written.
  if (!files.AddOutput("-o", s.outputFile)) return Error(files.Error());
  return true;
}

// Pick must succeed before Document, Write or Motif is used; if it fails, the run stops with the
// exporter's message.
bool Run(const Settings& s) {
  LogoExport logo;
  if (!logo.Pick(s.motifFile, s.motifID)) return Error(logo.Error());
  if (s.outputFile.empty()) {
    // Clearing errno first means a nonzero value after the failed flush belongs to this write.
    // Otherwise EIO stands in as the reason.
    errno = 0;  // the reason a full disk or a closed pipe gives is the first write's
    std::cout << logo.Document(s.reverse) << std::flush;
    if (!std::cout) {
      return Error(std::string("cannot write to standard output: ") +
                   std::strerror(errno != 0 ? errno : EIO));
    }
  } else if (!logo.Write(s.outputFile, s.reverse)) {
    return Error(logo.Error());
  }
  // The success line is written only after the logo is out. For a width of 1 it reads "1
  // position", for 12 it reads "12 positions".
  const MotifMatrix& m = logo.Motif();
  std::cerr << "Wrote the logo of " << m.id << " (" << (s.reverse ? "reverse complement, " : "")
            << m.Width() << (m.Width() == 1 ? " position" : " positions") << ") to "
            << (s.outputFile.empty() ? "standard output" : s.outputFile) << "." << std::endl;
  return true;
}

}  // namespace

// Exit status: the value from Conclude when parsing ends the run, otherwise 0 on success and 255
// on any check or write failure.
int CorvantisLogoMain(int argc, char* argv[]) {
  Settings settings;
  const int concluded =
      corvantis::tool::Conclude(argc, ParseOptions(argc, argv, settings), "CorvantisLogo", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;
  AtomicFile::RemovePendingOnSignals();
  const bool done = Run(settings);
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
