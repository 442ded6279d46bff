#include "CorvantisShuffleDriver.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "FastaScanner.h"
#include "InputFile.h"
#include "InputOutputGuard.h"
#include "ShuffledCopies.h"
#include "TextFormat.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

const char* const kVersion = CORVANTIS_VERSION_TEXT;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;
const long kMaxCopies = 100000;
const long kMaxWindow = 1000000000;

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string fastaFile;     // -f
  std::string outputFolder;  // -o
  long copies = 0;           // -n
  int wordLength = 2;        // -k
  std::uint64_t seed = 0;    // --seed
  bool columns = false;      // --columns
  long window = 0;           // --window
  bool bFasta = false;
  bool bWordLength = false;
  bool bOutput = false;
  bool bCopies = false;
  bool bSeed = false;
};

using corvantis::tool::Action;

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

// The whole text as a decimal integer from low to high, nothing else.
bool ParseLong(const char* text, long low, long high, long& value) {
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// The whole text as an integer from 1 to high; otherwise false after the
// error line naming `what`.
bool ParsePositive(const char* text, const std::string& what, long high, long& value) {
  if (ParseLong(text, 1, high, value)) return true;
  return Error(what + " should be an integer from 1 to " + std::to_string(high) + ", not '" + text +
               "'");
}

// The whole text as an unsigned 64-bit decimal integer; no sign.
bool ParseSeed(const char* text, std::uint64_t& value) {
  if (*text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno != 0) return false;
  value = parsed;
  return true;
}

Action ParseOptions(int argc, char* argv[], Settings& s) {
  static const struct option kLongOptions[] = {
      {"seed", required_argument, nullptr, 'S'},   {"columns", no_argument, nullptr, 'C'},
      {"window", required_argument, nullptr, 'W'}, {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},      {nullptr, 0, nullptr, 0}};
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  int option;
  while ((option = getopt_long(argc, argv, "f:n:k:o:hv", kLongOptions, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'f':
        s.fastaFile = argument;
        s.bFasta = true;
        break;
      case 'o':
        s.outputFolder = argument;
        s.bOutput = true;
        break;
      case 'n':
        if (!ParsePositive(optarg, "the number of copies (-n)", kMaxCopies, s.copies)) {
          return Action::kFail;
        }
        s.bCopies = true;
        break;
      case 'k': {
        long k = 0;
        if (!ParseLong(optarg, 1, 2, k)) {
          Error("the word length (-k) should be 1 or 2, not '" + argument + "'");
          return Action::kFail;
        }
        s.wordLength = static_cast<int>(k);
        s.bWordLength = true;
        break;
      }
      case 'C':
        s.columns = true;
        break;
      case 'W':
        if (!ParsePositive(optarg, "the window (--window)", kMaxWindow, s.window)) {
          return Action::kFail;
        }
        break;
      case 'S':
        if (!ParseSeed(optarg, s.seed)) {
          Error("the seed (--seed) should be an integer from 0 to 18446744073709551615, not '" +
                argument + "'");
          return Action::kFail;
        }
        s.bSeed = true;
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
    Error(std::string("unexpected argument '") + argv[optind] + "'");
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (!s.bFasta) return Error("no FASTA file given (-f)");
  if (!s.bCopies) return Error("no number of copies given (-n)");
  if (!s.bOutput || s.outputFolder.empty()) return Error("no output folder given (-o)");
  if (s.columns && s.bWordLength) {
    return Error(
        "-k keeps the words of each stretch, which --columns does not shuffle; give "
        "one of them");
  }
  if (s.window > 0 && !s.columns) return Error("--window needs --columns");
  return true;
}

bool ReadDataSet(const std::string& fastaFile, ShuffledCopies& copies) {
  InputFile input(fastaFile);
  if (!input.IsOpen()) {
    return Error("cannot open the FASTA file " + fastaFile + ": " + input.Error());
  }
  const bool read = copies.Read(input.Stream(), fastaFile, FastaScanner::MAX_SEARCH_LETTERS);
  // A read error ends the records quietly: it comes first.
  if (input.ReadFailed()) {
    return Error("cannot read the FASTA file " + fastaFile + ": " + input.Error());
  }
  return read || Error(copies.Error());
}

std::string CopyPath(std::string folder, long index) {
  if (folder.back() != '/') folder += '/';
  return folder + "shuffle_" + std::to_string(index) + ".fa";
}

// No copy may replace the data set it is made from (-f inside the folder
// -o, under a copy's name): refused before anything is read or written.
bool CopiesSpareTheInput(const Settings& s) {
  InputOutputGuard files;
  files.AddInput("-f", s.fastaFile);
  for (long index = 1; index <= s.copies; ++index) {
    if (!files.AddOutput("-o", CopyPath(s.outputFolder, index))) return Error(files.Error());
  }
  return true;
}

// Each copy appears whole or not at all: it is written to a temporary file
// beside its place and renamed when complete.
bool WriteCopy(const std::string& folder, long index, ShuffledCopies& copies,
               std::vector<std::string>& written) {
  const std::string path = CopyPath(folder, index);
  AtomicFile file(path);
  if (!file.Create()) return Error("cannot write the shuffled copy " + path + ": " + file.Error());
  std::ofstream out(file.WritePath(), std::ios::binary | std::ios::trunc);
  if (!out) return Error("cannot write the shuffled copy " + path + ": " + std::strerror(errno));
  copies.WriteCopy(static_cast<std::uint64_t>(index), out);
  out.close();
  if (!out) return Error("cannot write the shuffled copy " + path + ": " + std::strerror(errno));
  if (!file.Commit()) return Error("cannot write the shuffled copy " + path + ": " + file.Error());
  written.push_back(path);
  return true;
}

bool Run(Settings& s, std::uint64_t clockSeed) {
  if (!s.bSeed) s.seed = clockSeed;
  ShuffledCopies copies(s.wordLength, s.seed,
                        s.columns ? ShuffledCopies::Kind::kColumns : ShuffledCopies::Kind::kWords);
  copies.SetColumnWindow(static_cast<std::size_t>(s.window));
  if (!ReadDataSet(s.fastaFile, copies)) return false;
  std::string reason;
  if (!VELUMTRIX::MakeFolders(s.outputFolder, reason)) {
    return Error("cannot create the output folder " + s.outputFolder + ": " + reason);
  }
  if (!s.bSeed) {
    std::cerr << "Seed = " << s.seed << " (give --seed " << s.seed
              << " to write the same copies again)" << std::endl;
  }
  AtomicFile::RemovePendingOnSignals();
  std::vector<std::string> written;
  for (long index = 1; index <= s.copies; ++index) {
    if (WriteCopy(s.outputFolder, index, copies, written)) continue;
    // A set of controls with holes would be taken for a smaller set.
    for (const std::string& path : written) std::remove(path.c_str());
    AtomicFile::RestoreSignals();
    return false;
  }
  AtomicFile::RestoreSignals();
  std::cerr << "Wrote " << s.copies
            << (s.copies == 1 ? " shuffled copy of " : " shuffled copies of ")
            << (s.columns ? "the columns of an alignment of " : "") << copies.NumberOfRecords()
            << (copies.NumberOfRecords() == 1 ? " sequence" : " sequences") << " to "
            << s.outputFolder << "." << std::endl;
  return true;
}

}  // namespace

int CorvantisShuffleMain(int argc, char* argv[], std::uint64_t clockSeed) {
  Settings settings;
  const int concluded = corvantis::tool::Conclude(argc, ParseOptions(argc, argv, settings),
                                                  "CorvantisShuffle", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  if (!Validate(settings) || !CopiesSpareTheInput(settings)) return kExitFailure;
  return Run(settings, clockSeed) ? kExitSuccess : kExitFailure;
}
