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

#include "BackgroundEstimator.h"
#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "FastaIO.h"
#include "SequenceObject.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

const char* const kVersion = CORVANTIS_VERSION_TEXT;
using toolcommandline::kExitFailure;
using toolcommandline::kExitSuccess;

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string fastaFile;        // -f
  std::string modelFile;        // -o: one model from all sequences
  std::string modelDirectory;   // -d: one model per sequence
  std::string givenModel;       // -a: an existing model for every sequence
  std::string listFile;         // -l
  int order = 3;                // -k
  double pseudoCount = 1.0;     // -c, added to every table cell
  strand_modes strands = both;  // -s 1 counts the reverse complement too
  bool bFasta = false;
  bool bModel = false;
  bool bDirectory = false;
  bool bGiven = false;
  bool bList = false;
};

using toolcommandline::Action;
using toolcommandline::ParseInt;
using toolcommandline::ParseReal;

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

void Warning(const std::string& what) {
  std::cerr << "--Warning-- CorvantisBackground: " << what << std::endl;
}

Action ParseOptions(int argc, char* argv[], Settings& s) {
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  int option;
  while ((option = getopt(argc, argv, "f:o:d:a:l:k:c:s:hv")) != -1) {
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
        if (!ParseInt(optarg, s.order) || s.order < 0 || s.order > BackgroundEstimator::MAX_ORDER) {
          Error("the order (-k) should be an integer from 0 to " +
                std::to_string(BackgroundEstimator::MAX_ORDER) + ", not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case 'c':
        if (!ParseReal(optarg, s.pseudoCount) || !(s.pseudoCount > 0.0)) {
          Error("the pseudo-count (-c) should be a number above 0, not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case 's':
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
  if (optind < argc) {
    Error(std::string("unexpected argument '") + argv[optind] + "'");
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (!s.bFasta) return Error("no FASTA file given (-f)");
  const int modes = int(s.bModel) + int(s.bDirectory) + int(s.bGiven);
  if (modes == 0) {
    return Error(
        "no output given: -o (one model), -d (one model per sequence) or -a "
        "(a given model) is required");
  }
  if (modes > 1) return Error("-o, -d and -a exclude each other: give one of them");
  if (s.bGiven && !s.bList) return Error("-a needs the background list file to write (-l)");
  if (s.bDirectory && s.modelDirectory.empty()) return Error("the output directory (-d) is empty");
  if (s.bModel && s.modelFile == s.fastaFile) {
    return Error("the model file (-o) " + s.modelFile + " is the FASTA file");
  }
  if (s.bList && (s.listFile == s.fastaFile || (s.bModel && s.listFile == s.modelFile) ||
                  (s.bGiven && s.listFile == s.givenModel))) {
    return Error("the list file (-l) " + s.listFile + " is also an input or the model file");
  }
  return true;
}

// "--Error-- Writing F failed: R.", with the system's reason; false.
bool WriteFailed(const std::string& file, int error) {
  std::cerr << "--Error-- Writing " << file
            << " failed: " << std::strerror(error != 0 ? error : EIO) << "." << std::endl;
  return false;
}

// Corvantis pairs list lines with sequences by identifier, so two sequences
// of one identifier cannot be told apart: false, after the message, for the
// second one.
class IdentifierWatch {
 public:
  explicit IdentifierWatch(const std::string& fastaFile) : _fastaFile(fastaFile) {}
  bool See(const std::string& id) {
    if (_seen.insert(id).second) return true;
    std::cerr << "--Error-- Sequence identifier " << id << " occurs more than once in "
              << _fastaFile << "." << std::endl;
    return false;
  }

 private:
  std::string _fastaFile;
  std::set<std::string> _seen;
};

// Calls visit for every record of the FASTA file, in file order, after
// checking that its identifier is new. Returns the number of records
// visited, or -1 once visit returns false or the file cannot be read.
long ForEachSequence(const std::string& fastaFile,
                     const std::function<bool(const SequenceObject&)>& visit) {
  FastaIO reader(&fastaFile);
  IdentifierWatch watch(fastaFile);
  long count = 0;
  while (reader.HasNext()) {
    std::unique_ptr<SequenceObject> pSeq(reader.NextSequence());
    if (!pSeq) break;
    if (!watch.See(*pSeq->GetID()) || !visit(*pSeq)) return -1;
    ++count;
  }
  if (reader.ReadFailed()) {
    Error("reading " + fastaFile + " failed: " + reader.ErrorText());
    return -1;
  }
  if (count == 0 && !reader.FirstTextLine().empty()) {
    Error(fastaFile + " is not a FASTA file: " + reader.DescribeContent());
    return -1;
  }
  return count;
}

// One word for the model's "#Sequences" line: blanks and control characters
// would split it or start a new line of the file.
std::string AsOneWord(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
  }
  return text.empty() ? "_" : text;
}

// The writer flushes and checks its stream, so a full disk is reported here.
bool WriteModel(const std::string& path, const BackgroundModel& model) {
  BackgroundIO writer(path, 1);
  if (!writer.IsOpenWriting()) return Error("could not write the model file " + path);
  errno = 0;
  if (writer.WriteBackgroundModel(&model) != 1) return WriteFailed(path, errno);
  return true;
}

// Creates the folders leading to a file, as mkdir -p does for its parent.
bool EnsureParentDirectories(const std::string& file) {
  std::string::size_type slash = file.find('/', 1);
  while (slash != std::string::npos) {
    const std::string directory = file.substr(0, slash);
    struct stat info;
    if (stat(directory.c_str(), &info) != 0 && mkdir(directory.c_str(), 0777) != 0 &&
        errno != EEXIST) {
      return Error("cannot create the folder " + directory + ": " + std::strerror(errno));
    }
    slash = file.find('/', slash + 1);
  }
  return true;
}

bool EnsureDirectory(const std::string& directory) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) || Error(directory + " (-d) is not a directory");
  }
  if (mkdir(directory.c_str(), 0777) != 0) {
    return Error("cannot create the output directory " + directory + ": " + std::strerror(errno));
  }
  return true;
}

std::string InDirectory(std::string directory, const std::string& name) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.back() != '/') directory += '/';
  return directory + name;
}

std::string CountOfSequences(long n) {
  return std::to_string(n) + (n == 1 ? " sequence" : " sequences");
}

bool NoSequences(const Settings& s) {
  return Error("no sequence could be read from the FASTA file " + s.fastaFile);
}

bool AddToList(BackgroundList& list, const std::string& id, const std::string& path) {
  return list.Add(id, path) || Error("cannot list the model of sequence '" + id + "'");
}

bool WriteList(const Settings& s, const BackgroundList& list) {
  errno = 0;
  if (!list.Write(s.listFile)) return WriteFailed(s.listFile, errno);
  std::cerr << "Wrote the background list " << s.listFile << " ("
            << CountOfSequences(static_cast<long>(list.Size())) << ")." << std::endl;
  return true;
}

// -o: one model from the counts of all sequences.
bool RunPooled(const Settings& s) {
  BackgroundEstimator estimator(s.order, s.pseudoCount, s.strands);
  BackgroundList list;
  const long n = ForEachSequence(s.fastaFile, [&](const SequenceObject& seq) {
    estimator.AddSequence(&seq);
    return !s.bList || AddToList(list, *seq.GetID(), s.modelFile);
  });
  if (n < 0) return false;
  if (n == 0) return NoSequences(s);
  if (estimator.NumberOfWindows() == 0) {
    Warning("no window of " + std::to_string(s.order + 1) + " letters A, C, G or T in " +
            s.fastaFile + "; the transitions are uniform");
  }
  std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
  pModel->SetFileName(new std::string(AsOneWord(s.fastaFile)));
  if (!EnsureParentDirectories(s.modelFile) || !WriteModel(s.modelFile, *pModel)) return false;
  std::cerr << "Wrote the order-" << s.order << " background model of " << CountOfSequences(n)
            << " to " << s.modelFile << "." << std::endl;
  return !s.bList || WriteList(s, list);
}

// -d: one model per sequence, each in its own file inside the directory.
bool RunPerSequence(const Settings& s) {
  if (!EnsureDirectory(s.modelDirectory)) return false;
  BackgroundEstimator estimator(s.order, s.pseudoCount, s.strands);
  BackgroundList list;  // also hands out the file names
  const long n = ForEachSequence(s.fastaFile, [&](const SequenceObject& seq) {
    const std::string& id = *seq.GetID();
    estimator.Clear();
    estimator.AddSequence(&seq);
    if (estimator.NumberOfWindows() == 0) {
      Warning("sequence '" + id + "' has no window of " + std::to_string(s.order + 1) +
              " letters A, C, G or T; its transitions are uniform");
    }
    std::unique_ptr<BackgroundModel> pModel(estimator.CreateModel());
    pModel->SetFileName(new std::string(AsOneWord(s.fastaFile + ":" + id)));
    const std::string path = InDirectory(s.modelDirectory, list.UniqueFileName(id));
    if (!WriteModel(path, *pModel)) return false;
    return !s.bList || AddToList(list, id, path);
  });
  if (n < 0) return false;
  if (n == 0) return NoSequences(s);
  std::cerr << "Wrote " << n << " order-" << s.order
            << (n == 1 ? " background model to " : " background models to ") << s.modelDirectory
            << "." << std::endl;
  return !s.bList || WriteList(s, list);
}

// -a: every sequence paired with one model that exists already.
bool RunGiven(const Settings& s) {
  {
    // A list that points at an unreadable model would only fail inside Corvantis.
    BackgroundIO reader(s.givenModel, 0);
    std::unique_ptr<BackgroundModel> pModel(reader.ReadBackgroundModel());
    if (!pModel) return Error("cannot read the background model file " + s.givenModel);
  }
  BackgroundList list;
  const long n = ForEachSequence(s.fastaFile, [&](const SequenceObject& seq) {
    return AddToList(list, *seq.GetID(), s.givenModel);
  });
  if (n < 0) return false;
  if (n == 0) return NoSequences(s);
  return WriteList(s, list);
}

}  // namespace

int CorvantisBackgroundMain(int argc, char* argv[]) {
  Settings settings;
  const int concluded = toolcommandline::Conclude(argc, ParseOptions(argc, argv, settings),
                                                  "CorvantisBackground", Usage);
  if (concluded != toolcommandline::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;

  bool done = false;
  if (settings.bModel) {
    done = RunPooled(settings);
  } else if (settings.bDirectory) {
    done = RunPerSequence(settings);
  } else {
    done = RunGiven(settings);
  }
  return done ? kExitSuccess : kExitFailure;
}
