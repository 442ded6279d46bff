// The whole Corvantis program, run in process through CorvantisMain with a
// fixed clock on the small fixtures of tests/data/program: standard error,
// the GFF file and the matrix file against committed expected files, the
// determinism of a run, and bad input of every kind.
//
// The fixture directory is the working directory of every run, because the
// background lists name their model files relative to it; outputs go to a
// TempDir through absolute paths, so nothing is ever written to the fixtures.
//
// Regenerating the expected files (only after an intended change of the
// program's output, never to make a failing test pass):
//     CORVANTIS_UPDATE_EXPECTED=1 ./test_CorvantisProgram --gtest_filter='*Golden.Outputs*'
// rewrites tests/data/program/expected/ and skips the comparison; review the
// diff before committing it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CorvantisDriver.h"
#include "DriverSupport.h"
#include "TestSupport.h"

namespace {

using corvantis::test::FileExists;
using corvantis::test::ReadFile;
using corvantis::test::TempDir;
using corvantis::test::WriteFile;

const std::string kFixtures = std::string(CORVANTIS_TEST_DATA_DIR) + "/program";
const std::string kExpected = kFixtures + "/expected";

const std::time_t kClock = 20261216;

const char kGffHeader[] = "#Velumtrix GFF File\n";
const char kMatrixHeader[] = "#Velumtrix Motif Model\n#\n";

// Placeholders in argument lists for the output files in the TempDir.
const char kGffPlaceholder[] = "@GFF@";
const char kMatrixPlaceholder[] = "@MAT@";

bool UpdatingExpectedFiles() {
  const char* value = std::getenv("CORVANTIS_UPDATE_EXPECTED");
  return value != nullptr && std::string(value) == "1";
}

using corvantis::test::WorkingDirectory;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::string gff;     // content of the GFF file, empty when it does not exist
  std::string matrix;  // content of the matrix file, empty when it does not exist
  bool gffExists = false;
  bool matrixExists = false;
  std::string gffPath;  // where the run was asked to write them
  std::string matrixPath;
};

std::vector<std::string> WithOutputs(std::vector<std::string> args, const TempDir& dir) {
  for (std::string& arg : args) {
    if (arg == kGffPlaceholder) arg = dir.File("out.gff");
    if (arg == kMatrixPlaceholder) arg = dir.File("out.mat");
  }
  return args;
}

// Runs the program inside the fixture directory with outputs in a fresh TempDir.
Outcome RunProgram(const std::vector<std::string>& args, std::time_t clock = kClock) {
  const TempDir dir;
  Outcome outcome;
  const WorkingDirectory here(kFixtures);
  EXPECT_TRUE(here.entered());
  const corvantis::test::RunResult run = corvantis::test::RunDriver(WithOutputs(args, dir), clock);
  outcome.status = run.status;
  outcome.err = run.err;
  outcome.out = run.out;
  outcome.gffPath = dir.File("out.gff");
  outcome.matrixPath = dir.File("out.mat");
  outcome.gffExists = FileExists(dir.File("out.gff"));
  outcome.matrixExists = FileExists(dir.File("out.mat"));
  outcome.gff = ReadFile(dir.File("out.gff"));
  outcome.matrix = ReadFile(dir.File("out.mat"));
  return outcome;
}

std::string SeedLine(std::time_t clock) {
  srandom(static_cast<unsigned int>(clock));
  return "Seed = " + std::to_string(random()) + "\n";
}

int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Independent check of GFF site lines against the FASTA file they came from.

std::multimap<std::string, std::string> ReadFastaRecords(const std::string& path) {
  std::multimap<std::string, std::string> records;
  std::istringstream in(ReadFile(path));
  std::string line, id, letters;
  bool inRecord = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>') {
      if (inRecord) records.emplace(id, letters);
      id = line.substr(1, line.find_first_of(" \t") - 1);
      letters.clear();
      inRecord = true;
    } else if (inRecord) {
      for (char c : line) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        letters += std::string("ACGT").find(upper) != std::string::npos ? upper : 'N';
      }
    }
  }
  if (inRecord) records.emplace(id, letters);
  return records;
}

std::string ReverseComplement(const std::string& letters) {
  std::string rc(letters.rbegin(), letters.rend());
  for (char& c : rc) {
    c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : 'N';
  }
  return rc;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
    fields.push_back(line.substr(from, tab - from));
    from = tab + 1;
  }
  fields.push_back(line.substr(from));
  return fields;
}

int NumberAfter(const std::string& comment, const std::string& key) {
  const size_t at = comment.find(key);
  return at == std::string::npos ? -1 : std::atoi(comment.c_str() + at + key.size());
}

// Every site line must name a real stretch of its sequence (forward
// positions, letters read on its strand) and belong to the comment line
// above it, whose counts of sequences and instances it must match.
void ExpectSitesMatchSequences(const std::string& gff, const std::string& fastaPath,
                               const std::string& rootID) {
  const std::multimap<std::string, std::string> records =
      ReadFastaRecords(kFixtures + "/" + fastaPath);
  std::istringstream in(gff);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line + "\n", kGffHeader);
  std::string comment;
  std::set<std::string> sequences;
  int instances = 0;
  auto closeBlock = [&]() {
    if (comment.empty()) return;
    EXPECT_EQ(NumberAfter(comment, "\tsequences: "), static_cast<int>(sequences.size())) << comment;
    EXPECT_EQ(NumberAfter(comment, "\tinstances: "), instances) << comment;
  };
  while (std::getline(in, line)) {
    if (line.compare(0, 5, "#id: ") == 0) {
      closeBlock();
      comment = line;
      sequences.clear();
      instances = 0;
      EXPECT_EQ(line.compare(5, 7 + rootID.size(), "block_" + rootID + "_"), 0) << line;
      continue;
    }
    SCOPED_TRACE(line);
    ASSERT_FALSE(comment.empty());
    const std::vector<std::string> fields = SplitTabs(line);
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[1], "Corvantis");
    EXPECT_EQ(fields[2], "misc_feature");
    EXPECT_EQ(fields[7], ".");
    const std::string motifID = comment.substr(5, comment.find('\t') - 5);
    const std::string prefix = "id \"" + motifID + "\"; site \"";
    ASSERT_EQ(fields[8].compare(0, prefix.size(), prefix), 0);
    const std::string site = fields[8].substr(prefix.size(), fields[8].size() - prefix.size() - 3);
    EXPECT_EQ(fields[8].substr(fields[8].size() - 3), "\"; ");
    const int first = std::atoi(fields[3].c_str());
    const int last = std::atoi(fields[4].c_str());
    EXPECT_EQ(last - first + 1, static_cast<int>(site.size()));
    bool found = false;
    const auto range = records.equal_range(fields[0]);
    for (auto it = range.first; it != range.second && !found; ++it) {
      const std::string& letters = it->second;
      if (first < 1 || last > static_cast<int>(letters.size()) || first > last) continue;
      const std::string forward = letters.substr(first - 1, last - first + 1);
      found = site == (fields[6] == "+" ? forward : ReverseComplement(forward));
    }
    EXPECT_TRUE(found) << "no sequence " << fields[0] << " holds this site";
    EXPECT_TRUE(fields[6] == "+" || fields[6] == "-");
    sequences.insert(fields[0]);
    ++instances;
  }
  closeBlock();
}

// ---------------------------------------------------------------------------
// Golden runs: exact standard error, GFF file and matrix file.

struct GoldenCase {
  const char* name;  // also the stem of the expected files
  std::vector<std::string> args;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> GoldenArgs(std::vector<std::string> more) {
  std::vector<std::string> args = {
      "-f", "sequences.fa",  "-b", "models.list",     "-i", "root", "-w", "6", "-r", "2",
      "-o", kGffPlaceholder, "-m", kMatrixPlaceholder};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<GoldenCase>& GoldenCases() {
  static const std::vector<GoldenCase> cases = {
      {"plus_strand", GoldenArgs({})},
      {"both_strands", GoldenArgs({"-s", "1"})},
      // The last list line yields no model: the comment's information content
      // is taken against uniform frequencies.
      {"last_model_missing",
       GoldenArgs({"-b", "last_model_missing.list", "-p", "0.3", "-t", "0.5"})},
  };
  return cases;
}

class Golden : public testing::TestWithParam<GoldenCase> {};

void CompareOrUpdate(const std::string& actual, const std::string& path) {
  if (UpdatingExpectedFiles()) {
    WriteFile(path, actual);
    return;
  }
  ASSERT_TRUE(FileExists(path)) << path << " is missing; see the top of this file";
  EXPECT_EQ(actual, ReadFile(path)) << "differs from " << path;
}

TEST_P(Golden, OutputsMatchExpectedFiles) {
  const GoldenCase& c = GetParam();
  const Outcome outcome = RunProgram(c.args);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  const std::string stem = kExpected + "/" + c.name;
  CompareOrUpdate(outcome.err, stem + ".stderr");
  CompareOrUpdate(outcome.gff, stem + ".gff");
  CompareOrUpdate(outcome.matrix, stem + ".mat");
  if (UpdatingExpectedFiles()) GTEST_SKIP() << "wrote the expected files of " << c.name;
}

TEST_P(Golden, SitesMatchTheSequences) {
  const Outcome outcome = RunProgram(GetParam().args);
  ASSERT_EQ(outcome.status, 0);
  EXPECT_GT(Count(outcome.gff, "#id: "), 0) << "the fixture should give at least one motif";
  ExpectSitesMatchSequences(outcome.gff, "sequences.fa", "root");
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CorvantisProgram, SameClockGivesIdenticalOutputs) {
  const Outcome first = RunProgram(GoldenArgs({"-s", "1"}));
  const Outcome second = RunProgram(GoldenArgs({"-s", "1"}));
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.err, first.err);
  EXPECT_EQ(second.gff, first.gff);
  EXPECT_EQ(second.matrix, first.matrix);
}

TEST(CorvantisProgram, DifferentClockGivesDifferentSeedLine) {
  const Outcome first = RunProgram(GoldenArgs({}), kClock);
  const Outcome second = RunProgram(GoldenArgs({}), kClock + 1);
  EXPECT_EQ(first.err.compare(0, SeedLine(kClock).size(), SeedLine(kClock)), 0);
  EXPECT_EQ(second.err.compare(0, SeedLine(kClock + 1).size(), SeedLine(kClock + 1)), 0);
  EXPECT_NE(SeedLine(kClock), SeedLine(kClock + 1));
}

// Without -o the GFF goes to standard output, and nothing else does; the
// results do not depend on where they are written.
TEST(CorvantisProgram, GffToStandardOutputWhenNoOutputFile) {
  const Outcome toFile = RunProgram(GoldenArgs({}));
  std::vector<std::string> args = GoldenArgs({});
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-o") args.erase(args.begin() + i, args.begin() + i + 2);
  }
  const Outcome toStdout = RunProgram(args);
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_FALSE(toStdout.gffExists);
  EXPECT_EQ(toStdout.out, toFile.gff);
  EXPECT_EQ(toStdout.err, toFile.err);
  EXPECT_EQ(toStdout.matrix, toFile.matrix);
  EXPECT_GT(Count(toStdout.out, "#id: "), 0);
}

// With no model for the last list line the comment line measures the
// information content against uniform frequencies, which makes it equal to
// the consensus score.
TEST(CorvantisProgram, CommentWithoutLastModelUsesUniformFrequencies) {
  const Outcome withModel = RunProgram(GoldenArgs({"-r", "3"}));
  const Outcome withoutModel = RunProgram(GoldenArgs({"-r", "3", "-b", "last_model_missing.list"}));
  ASSERT_EQ(withoutModel.status, 0);
  ASSERT_GT(Count(withoutModel.gff, "#id: "), 0);
  std::istringstream lines(withoutModel.gff);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 5, "#id: ") != 0) continue;
    const std::vector<std::string> fields = SplitTabs(line);
    ASSERT_EQ(fields.size(), 7u) << line;
    EXPECT_EQ(fields[4].substr(4), fields[5].substr(4)) << line;  // "cs: x" and "ic: x"
  }
  // The scores themselves come from the general model, attached by the first line.
  EXPECT_NE(withModel.gff, withoutModel.gff);
}

// Widths reported per motif: from the matrix file ("#W = "), and from the
// GFF (consensus length, and the length of every site).
std::map<std::string, int> MatrixWidths(const std::string& matrix) {
  std::map<std::string, int> widths;
  std::istringstream in(matrix);
  std::string line, id;
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "#ID = ") == 0) id = line.substr(6);
    if (line.compare(0, 5, "#W = ") == 0) widths[id] = std::atoi(line.c_str() + 5);
  }
  return widths;
}

// With -t 2 each pass asks for one more column on each side without
// looking at the flanks; the site list refuses when a site lies at the edge
// of its sequence. The motif at the very start of every sequence makes that
// happen: every reported width must still equal the sites' real length.
TEST(CorvantisProgram, RefusedWideningAddsNothingToTheWidth) {
  for (const char* strand : {"0", "1"}) {
    SCOPED_TRACE(strand);
    const Outcome outcome =
        RunProgram({"-f", "motif_at_start.fa", "-b", "models.list", "-i", "root", "-w", "8", "-r",
                    "3", "-t", "2", "-s", strand, "-o", kGffPlaceholder, "-m", kMatrixPlaceholder});
    ASSERT_EQ(outcome.status, 0);
    ExpectSitesMatchSequences(outcome.gff, "motif_at_start.fa", "root");
    const std::map<std::string, int> widths = MatrixWidths(outcome.matrix);
    ASSERT_GT(widths.size(), 0u);
    bool refused = false;
    std::istringstream lines(outcome.gff);
    std::string motifID;
    for (std::string line; std::getline(lines, line);) {
      const std::vector<std::string> fields = SplitTabs(line);
      if (line.compare(0, 5, "#id: ") == 0) {
        motifID = fields[0].substr(5);
        ASSERT_EQ(widths.count(motifID), 1u) << motifID;
        EXPECT_EQ(static_cast<int>(fields[1].size() - 11), widths.at(motifID)) << line;
        refused = refused || widths.at(motifID) < 8 + 3 * 2;
      } else if (fields.size() == 9) {
        EXPECT_EQ(std::atoi(fields[4].c_str()) - std::atoi(fields[3].c_str()) + 1,
                  widths.at(motifID))
            << line;
      }
    }
    EXPECT_TRUE(refused) << "no widening was refused; the test shows nothing";
  }
}

// The names in a folder, "." and ".." left out.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(dir);
  return names;
}

// The file in `folder` whose name begins with `prefix`, or "".
std::string FileStartingWith(const std::string& folder, const std::string& prefix) {
  for (const std::string& name : FolderEntries(folder)) {
    if (name.compare(0, prefix.size(), prefix) == 0) return folder + "/" + name;
  }
  return "";
}

// Runs the program in a child process until `mark` appears on its standard
// error, then sends it `signal`. The child's wait status.
int RunUntilThenSignal(const std::vector<std::string>& args, const std::string& mark, int signal,
                       std::string& err) {
  std::vector<std::string> words = {"Corvantis"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  int channel[2];
  if (pipe(channel) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(channel[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(channel[1], 2) < 0 || chdir(kFixtures.c_str()) != 0) {
      _exit(127);
    }
    _exit(CorvantisMain(static_cast<int>(words.size()), argv.data(), kClock));
  }
  close(channel[1]);

  char buffer[4096];
  // The poll limit only guards against a hang; a healthy run gets there in milliseconds.
  pollfd ready = {channel[0], POLLIN, 0};
  while (err.find(mark) == std::string::npos && poll(&ready, 1, 120000) > 0) {
    const ssize_t got = read(channel[0], buffer, sizeof buffer);
    if (got <= 0) break;
    err.append(buffer, static_cast<size_t>(got));
  }
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
  close(channel[0]);
  return status;
}

// A huge run count starts at once and writes each run's results as soon as
// that run ends, into the GFF file's temporary file until the program ends.
// The program runs in a child process, stopped once the third run has begun;
// with the same clock its first two runs are the golden ones.
TEST(CorvantisProgram, MillionRunsStartAtOnceAndWriteAsTheyGo) {
  const TempDir dir;
  const std::string third = "\n---- run: 3\n";
  std::string err;
  const int status =
      RunUntilThenSignal(WithOutputs(GoldenArgs({"-r", "1000000"}), dir), third, SIGKILL, err);
  EXPECT_NE(err.find(third), std::string::npos) << "the third run never started";
  EXPECT_TRUE(WIFSIGNALED(status)) << "the program ended by itself";
  // Runs 1 and 2 are complete; later ones may have ended before the kill.
  const std::string golden = ReadFile(kExpected + "/plus_strand.gff");
  const std::string pending = FileStartingWith(dir.path(), ".out.gff.");
  ASSERT_NE(pending, "") << "no temporary GFF file";
  EXPECT_EQ(ReadFile(pending).substr(0, golden.size()), golden);
  EXPECT_FALSE(FileExists(dir.File("out.gff"))) << "an unfinished GFF file took its place";
}

// SIGTERM or SIGINT in the middle of the runs: the program ends as the signal
// says, and leaves neither a GFF nor a matrix file, finished or not; files of
// an earlier run stay as they were.
TEST(CorvantisProgram, SignalLeavesNoPartialOutputs) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const TempDir dir;
    WriteFile(dir.File("out.mat"), "earlier matrix\n");
    std::string err;
    const int status = RunUntilThenSignal(WithOutputs(GoldenArgs({"-r", "1000000"}), dir),
                                          "\n---- run: 3\n", signal, err);
    ASSERT_TRUE(WIFSIGNALED(status)) << err;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(FolderEntries(dir.path()), std::set<std::string>{"out.mat"});
    EXPECT_EQ(ReadFile(dir.File("out.mat")), "earlier matrix\n");
  }
}

// A fatal error after the outputs were opened leaves the files of an
// earlier run as they were and no temporary file.
TEST(CorvantisProgram, FatalErrorKeepsEarlierOutputs) {
  const TempDir dir;
  WriteFile(dir.File("out.gff"), "earlier gff\n");
  const WorkingDirectory here(kFixtures);
  ASSERT_TRUE(here.entered());
  const corvantis::test::RunResult run =
      corvantis::test::RunDriver(WithOutputs(GoldenArgs({"-i", "nosuch"}), dir), kClock);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(FolderEntries(dir.path()), std::set<std::string>{"out.gff"});
  EXPECT_EQ(ReadFile(dir.File("out.gff")), "earlier gff\n");
}

// --settings writes the effective settings after the outputs are complete;
// nothing else of the run changes.
TEST(CorvantisProgram, SettingsFileHoldsTheEffectiveSettings) {
  const Outcome plain = RunProgram(GoldenArgs({"-s", "1"}));
  const TempDir dir;
  const std::string settings = dir.File("run.settings");
  for (const std::string& spelling : {std::string("--settings"), std::string("--settings=")}) {
    SCOPED_TRACE(spelling);
    std::vector<std::string> more = {"-s", "1"};
    if (spelling == "--settings") {
      more.insert(more.end(), {"--settings", settings});
    } else {
      more.push_back(spelling + settings);
    }
    const Outcome withSettings = RunProgram(GoldenArgs(more));
    EXPECT_EQ(withSettings.status, 0);
    EXPECT_EQ(withSettings.err, plain.err);
    EXPECT_EQ(withSettings.gff, plain.gff);
    EXPECT_EQ(withSettings.matrix, plain.matrix);
    const std::string expected =
        "# settings of a complete Corvantis run\n"
        "width 6\nstrand 1\nruns 2\nprior 0.5\nthreshold 1\n"
        "seed " +
        std::to_string(kClock) +
        "\n"
        "fasta sequences.fa\nlist models.list\nroot root\n"
        "gff " +
        withSettings.gffPath + "\nmatrix " + withSettings.matrixPath + "\n";
    EXPECT_EQ(ReadFile(settings), expected);
  }
  // Values as Corvantis takes them: a refused width is the default, -s 0 one strand.
  const Outcome defaults =
      RunProgram({"-f", "sequences.fa", "-b", "models.list", "-i", "root", "-w", "1", "-r", "1",
                  "-p", "0.25", "-t", "0.1", "--seed", "42", "--quiet", "--settings", settings});
  EXPECT_EQ(defaults.status, 0);
  EXPECT_EQ(ReadFile(settings),
            "# settings of a complete Corvantis run\nwidth 8\nstrand 0\nruns 1\nprior 0.25\n"
            "threshold 0.1\nseed 42\nfasta sequences.fa\nlist models.list\nroot root\n"
            "gff -\nmatrix -\n");
}

// A run that fails writes no settings file: the file's presence means a
// complete run.
TEST(CorvantisProgram, FailedRunWritesNoSettingsFile) {
  const TempDir dir;
  const std::string settings = dir.File("run.settings");
  const Outcome failed = RunProgram(GoldenArgs({"-i", "nosuch", "--settings", settings}));
  EXPECT_EQ(failed.status, 255);
  EXPECT_FALSE(FileExists(settings));
  const Outcome unwritable =
      RunProgram(GoldenArgs({"-r", "1", "--settings", dir.File("no_such_dir/run.settings")}));
  EXPECT_EQ(unwritable.status, 255);
  EXPECT_NE(unwritable.err.find("--Error-- Cannot create a temporary file in the folder " +
                                dir.File("no_such_dir") + ": No such file or directory.\n"),
            std::string::npos)
      << unwritable.err;
}

// ---------------------------------------------------------------------------
// Bad input.

const char kTooFew[] =
    "Error\n Too few sequences in fasta file, there should be at least 2 sequences.\n";
const char kDefaultPseudoCounts[] = "Pseudo Counts = 0.05  0.05  0.05  0.05  \n";

// Standard error of loading sequences.fa or one of its variants with the
// same five identifiers, up to its last record (extraAfter: an identifier
// that occurs twice).
std::string LoadedFive(const std::string& extraAfter = "") {
  std::string text = "Create Quenolith run.\nOpen sequence file for reading.\n";
  for (const char* id : {"root", "seqB", "seqC", "seqD", "seqE"}) {
    text += std::string("Next sequence: ") + id + "\n";
    if (extraAfter == id) text += "Next sequence: " + extraAfter + "\n";
  }
  return text;
}

const char kRootLine[] = "DEBUG:  Root sequence: root\n";
const char kFivePseudoCounts[] = "Pseudo Counts = 0.0223607  0.0223607  0.0223607  0.0223607  \n";
// The pseudo-counts from the first model read, for five sequences (both
// fixture models have the same single-nucleotide frequencies).
const char kModelPseudoCounts[] = "Pseudo Counts = 0.119063  0.104543  0.104543  0.119063  \n";
const char kLoadModels[] = "Load the background models.\n";
const char kNoInstances[] = "Warning: 0 or 1 instance found => stopping iteration\n";

std::string ModelNotFound(const std::string& path) {
  return "--Error-- BackgroundIO::BackgroundIO() unable to open file: " + path +
         " for reading!\n--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is "
         "not open for reading\n";
}

std::string Pair(const std::string& id, const std::string& path) {
  return "DEBUG: Read pair: " + id + "|" + path + "|\n";
}

// A list line whose model file cannot be opened.
std::string Unopened(const std::string& id, const std::string& path) {
  return Pair(id, path) + ModelNotFound(path);
}

const char kNoModelForAny[] =
    "--Error-- No background model for sequence(s) root, seqB, seqC, seqD, seqE.\n";

// Stands for a file that must not exist; kAny for content that is not checked.
const char kNoFile[] = "<no file>";
const char kAny[] = "<any>";

struct BadInputCase {
  const char* name;
  std::vector<std::string> args;  // run in the fixture directory
  int status;
  // The whole standard error after the seed line when complete, otherwise
  // pieces that must appear in this order.
  std::vector<std::string> err;
  bool complete;
  std::string gff = kNoFile;                // content of the -o file
  std::string matrix = kNoFile;             // content of the -m file
  std::string out = "";                     // standard output
  std::vector<std::string> noSitesIn = {};  // sequences that must hold no reported site
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> Args(const std::string& fasta, const std::string& list,
                              std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"-f", fasta, "-b", list, "-i", "root", "-o", kGffPlaceholder};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<BadInputCase>& BadInputCases() {
  static const std::vector<BadInputCase> cases = {
      {"OneSequence",
       {"-f", "one_sequence.fa", "-b", "models.list", "-i", "only", "-o", kGffPlaceholder, "-m",
        kMatrixPlaceholder},
       255,
       {"Create Quenolith run.\nOpen sequence file for reading.\nNext sequence: only\n"
        "DEBUG:  Root sequence: only\n",
        kDefaultPseudoCounts, kTooFew},
       true},
      {"NoRecords",
       Args("no_records.fa", "models.list"),
       255,
       {"Create Quenolith run.\nOpen sequence file for reading.\n", kDefaultPseudoCounts,
        "--Error-- no_records.fa is not a FASTA file: its first non-empty line does not start "
        "with '>'.\n"},
       true},
      // Input that is not DNA: another compressor's data, protein.
      {"FastaCompressedByXz",
       Args("xz_compressed.fa.xz", "models.list"),
       255,
       {"Create Quenolith run.\nOpen sequence file for reading.\n", kDefaultPseudoCounts,
        "--Error-- Reading xz_compressed.fa.xz failed: it holds xz-compressed data, which is not "
        "read; decompress it or compress it with gzip.\n"},
       true},
      {"ProteinFasta",
       Args("protein.fa", "models.list", {"-i", "P1"}),
       255,
       {"--Error-- Reading protein.fa failed: record 1 (P1), line 1, is not DNA: most of its "
        "letters are not A, C, G, T or N and some are no nucleotide code at all.\n"},
       false},
      // The blank that ends a path is easy to miss: it is named.
      {"ListPathEndsInABlank",
       Args("sequences.fa", "trailing_blank.list", {"-r", "1"}),
       255,
       {Pair("seqB", "order1.bg ") + ModelNotFound("order1.bg ") +
            "--Warning-- The model path of seqB in trailing_blank.list, line 2, ends in a blank "
            "or tab: 'order1.bg '.\n",
        "--Error-- No background model for sequence(s) seqB.\n"},
       false},
      // A model file given where the list belongs is named as such.
      {"ModelFileGivenAsList",
       Args("sequences.fa", "order0.bg"),
       255,
       {std::string(kLoadModels) +
        "--Error-- order0.bg is a background model file, not a background list: give the list of "
        "sequence identifiers and model files (as CorvantisBackground -l writes it) instead.\n"},
       false},
      {"FastaCutShort",
       Args("cut_short.fa.gz", "models.list"),
       255,
       {"--Error-- Reading cut_short.fa.gz failed: the compressed data ends early (truncated gzip "
        "file).\n"},
       false},
      {"RecordWithoutLetters",
       Args("empty_record.fa", "models.list"),
       255,
       {"--Error-- Record 2 (seqB) of empty_record.fa, line 3, has no sequence letters.\n"},
       false},
      {"RecordWithEmptyIdentifier",
       Args("empty_identifier.fa", "models.list"),
       255,
       {"--Error-- Record 2 (no identifier) of empty_identifier.fa, line 3, has an empty "
        "identifier.\n"},
       false},
      {"FastaMissing",
       Args("missing.fa", "models.list"),
       255,
       {"Create Quenolith run.\nOpen sequence file for reading.\n"
        "--Error-- FastaIO::FastaIO() unable to open file: missing.fa for reading!\n",
        kDefaultPseudoCounts, kTooFew},
       true},
      {"FastaIsADirectory",
       Args(".", "models.list"),
       255,
       {"Create Quenolith run.\nOpen sequence file for reading.\n"
        "--Error-- FastaIO::FastaIO() unable to open file: . for reading!\n",
        kDefaultPseudoCounts, kTooFew},
       true},
      {"RootNotFound",
       Args("sequences.fa", "models.list", {"-i", "nosuch", "-m", kMatrixPlaceholder}),
       255,
       {LoadedFive(), kFivePseudoCounts,
        "--Error-- Root sequence nosuch not found in sequences.fa.\n"},
       true},
      {"RootIdentifierIsCaseSensitive",
       Args("sequences.fa", "models.list", {"-i", "ROOT"}),
       255,
       {LoadedFive(), kFivePseudoCounts,
        "--Error-- Root sequence ROOT not found in sequences.fa.\n"},
       true},
      {"ListMissing",
       Args("sequences.fa", "missing.list"),
       255,
       {LoadedFive(), kRootLine, kFivePseudoCounts, kLoadModels,
        "--Error-- Unable to open background list file missing.list for reading.\n"},
       true},
      {"ListIsADirectory",
       Args("sequences.fa", "."),
       255,
       {LoadedFive(), kRootLine, kFivePseudoCounts, kLoadModels,
        "--Error-- Unable to open background list file . for reading.\n"},
       true},
      // A missing model file is skipped; an identifier that names no sequence is fatal.
      {"UnknownIdentifier",
       Args("sequences.fa", "unknown_identifier.list", {"-m", kMatrixPlaceholder}),
       255,
       {LoadedFive(), kRootLine, kFivePseudoCounts, kLoadModels, Pair("root", "order0.bg"),
        kModelPseudoCounts, Pair("seqB", "missing.bg"), ModelNotFound("missing.bg"),
        Pair("ghost", "order1.bg"),
        "--Error-- Problems scoring sequence ghost with bgModel: order1.bg\n"},
       true},
      // Paths written for another folder: after the open errors, one line says
      // where relative paths are looked for; absolute ones need no such line.
      {"ListWrittenForAnotherFolder",
       Args("sequences.fa", "other_folder.list"),
       255,
       {LoadedFive(), kRootLine, kFivePseudoCounts, kLoadModels,
        Unopened("root", "models/order1.bg") + Unopened("seqB", "models/order0.bg") +
            Unopened("seqC", "models/order1.bg") + Unopened("seqD", "models/order0.bg") +
            Unopened("seqE", "models/order1.bg") + "next line\n" + kNoModelForAny +
            "--Warning-- The model paths in other_folder.list are read relative to the current "
            "folder, not to the list's folder; run from the folder they were written for or give "
            "absolute paths.\n"},
       true},
      {"ListWithMissingAbsolutePaths",
       Args("sequences.fa", "absolute_missing.list"),
       255,
       {LoadedFive(), kRootLine, kFivePseudoCounts, kLoadModels,
        Unopened("root", "/nonexistent-corvantis/order1.bg") +
            Unopened("seqB", "/nonexistent-corvantis/order0.bg") +
            Unopened("seqC", "/nonexistent-corvantis/order1.bg") +
            Unopened("seqD", "/nonexistent-corvantis/order0.bg") +
            Unopened("seqE", "/nonexistent-corvantis/order1.bg") + "next line\n" + kNoModelForAny},
       true},
      // A line that begins with its separator has the empty identifier.
      {"EmptyIdentifier",
       Args("sequences.fa", "empty_identifier.list"),
       255,
       {LoadedFive(), kRootLine, kFivePseudoCounts, kLoadModels, Pair("", "order0.bg"),
        "--Error-- Problems scoring sequence  with bgModel: order0.bg\n"},
       true},
      // A carriage return ending a list line is no part of the path.
      {"DosLineEnds",
       Args("sequences.fa", "dos_line_ends.list", {"-r", "1"}),
       255,
       {std::string(kLoadModels) + Pair("root", "order0.bg") + kModelPseudoCounts +
        Pair("seqB", "order1.bg") + "next line\n" +
        "--Error-- No background model for sequence(s) seqC, seqD, seqE.\n"},
       false},
      {"ModelWithImpossibleProbability",
       Args("sequences.fa", "impossible_probability.list"),
       255,
       {Pair("seqB", "impossible_probability.bg") +
            "--Error-- BackgroundIO::ReadBackgroundModel(): impossible_probability.bg, line 10 "
            "(section #snf): the value is not a probability above 0 and at most 1: -1\n",
        "--Error-- No background model for sequence(s) seqB.\n"},
       false},
      {"ManySequencesWithoutModel",
       {"-f", "twelve.fa", "-b", "one_model.list", "-i", "s01", "-o", kGffPlaceholder},
       255,
       {"--Error-- No background model for sequence(s) s02, s03, s04, s05, s06, s07, s08, s09, "
        "s10, s11 and 1 more.\n"},
       false},
      {"ListEndsWithLineBreak",
       Args("sequences.fa", "models.list", {"-r", "1"}),
       0,
       {std::string(kLoadModels) + Pair("root", "order1.bg") + kModelPseudoCounts +
        Pair("seqB", "order0.bg") + Pair("seqC", "order1.bg") + Pair("seqD", "order0.bg") +
        Pair("seqE", "order1.bg") + "next line\nReset Masks.\n"},
       false,
       kAny},
      {"ListWithoutFinalLineBreak",
       Args("sequences.fa", "no_final_line_break.list", {"-r", "1"}),
       255,
       {std::string(kLoadModels) + Pair("root", "order0.bg") + kModelPseudoCounts +
        Pair("seqB", "order1.bg") +
        "--Error-- No background model for sequence(s) seqC, seqD, seqE.\n"},
       false},
      // Tab or blank as separator; empty lines and lines without separator;
      // a second blank belongs to the path.
      {"ListLineForms",
       Args("sequences.fa", "line_forms.list", {"-r", "1"}),
       255,
       {std::string(kLoadModels) + Pair("root", "order0.bg") + kModelPseudoCounts +
        "next line\nnext line\n" + Pair("seqB", " order1.bg") + ModelNotFound(" order1.bg") +
        Pair("seqC", "order1.bg") + "next line\n" +
        "--Error-- No background model for sequence(s) seqB, seqD, seqE.\n"},
       false},
      {"GffUnopenable",
       {"-f", "sequences.fa", "-b", "models.list", "-i", "root", "-o", "no_such_dir/out.gff", "-m",
        kMatrixPlaceholder},
       255,
       {"--Error-- GFFWriter(): Unable to open file no_such_dir/out.gff for writing.\n"
        "--Error-- Cannot create a temporary file in the folder no_such_dir: No such file or "
        "directory.\n"},
       true},
      {"MatrixUnopenable",
       Args("sequences.fa", "models.list", {"-m", "no_such_dir/out.mat"}),
       255,
       {"--Error-- PMWIO(): Unable to open file no_such_dir/out.mat for writing.\n"
        "--Error-- Cannot create a temporary file in the folder no_such_dir: No such file or "
        "directory.\n"},
       true},
      {"MatrixUnopenableWithoutOutputFile",
       {"-f", "sequences.fa", "-b", "models.list", "-i", "root", "-m", "no_such_dir/out.mat"},
       255,
       {"--Error-- PMWIO(): Unable to open file no_such_dir/out.mat for writing.\n"
        "--Error-- Cannot create a temporary file in the folder no_such_dir: No such file or "
        "directory.\n"},
       true},
      // seqC and seqE are shorter than the motif and can hold no site.
      {"SequencesShorterThanWidth",
       Args("short_sequences.fa", "models.list", {"-w", "8", "-r", "3"}),
       0,
       {"---- run: 3\n"},
       false,
       kAny,
       kNoFile,
       "",
       {"seqC", "seqE"}},
      {"AllNSequence",
       Args("all_n_sequence.fa", "models.list", {"-w", "6", "-r", "3"}),
       0,
       {LoadedFive(), kRootLine, "---- run: 3\n"},
       false,
       kAny},
      {"DuplicateIdentifiers",
       Args("duplicate_ids.fa", "models.list", {"-w", "6", "-r", "3"}),
       255,
       {LoadedFive("seqB"), kRootLine,
        "Pseudo Counts = 0.0204124  0.0204124  0.0204124  0.0204124  \n"
        "--Error-- Sequence identifier seqB occurs more than once in duplicate_ids.fa.\n"},
       true},
      // The root is shorter than the motif: it can never hold a site.
      {"RootShorterThanWidth",
       Args("short_root.fa", "models.list", {"-w", "6", "-r", "3"}),
       255,
       {kRootLine, kFivePseudoCounts,
        "--Error-- The motif width 6 (-w) is larger than the root sequence root, which has 5 "
        "positions.\n"},
       false},
      {"LargestWidth",
       Args("sequences.fa", "models.list", {"-w", "2147483647", "-r", "2"}),
       255,
       {"--Error-- The motif width 2147483647 (-w) is larger than the root sequence root, which "
        "has "},
       false},
      {"GffOnFullDisk",
       {"-f", "sequences.fa", "-b", "models.list", "-i", "root", "-o", "/dev/full"},
       255,
       {"--Error-- Writing /dev/full failed: No space left on device.\n"},
       true,
       kNoFile},
      // The matrix file's header waits in its buffer; the first run's matrix
      // is where the full disk shows.
      {"MatrixOnFullDisk",
       Args("sequences.fa", "models.list", {"-m", "/dev/full", "-r", "3", "-w", "6"}),
       255,
       {"---- run: 1\n",
        "--Error-- PWMIO::WriteMatrix(): File not open for writing\n"
        "--Error-- Writing /dev/full failed: No space left on device.\n"},
       false,
       kAny},
  };
  return cases;
}

class BadInput : public testing::TestWithParam<BadInputCase> {};

void ExpectFile(bool exists, const std::string& content, const std::string& expected,
                const char* what) {
  if (expected == kAny) return;
  if (expected == kNoFile) {
    EXPECT_FALSE(exists) << what << " should not exist";
    return;
  }
  EXPECT_TRUE(exists) << what << " should exist";
  EXPECT_EQ(content, expected) << what;
}

std::string FastaOf(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-f") return args[i + 1];
  }
  return "";
}

TEST_P(BadInput, ReportsAndEndsAsExpected) {
  const BadInputCase& c = GetParam();
  const Outcome outcome = RunProgram(c.args);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  const std::string seed = SeedLine(kClock);
  ASSERT_EQ(outcome.err.compare(0, seed.size(), seed), 0) << outcome.err;
  if (c.complete) {
    std::string expected = seed;
    for (const std::string& piece : c.err) expected += piece;
    EXPECT_EQ(outcome.err, expected);
  } else {
    size_t from = seed.size();
    for (const std::string& piece : c.err) {
      const size_t at = outcome.err.find(piece, from);
      ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << piece;
      from = at + piece.size();
    }
  }
  ExpectFile(outcome.gffExists, outcome.gff, c.gff, "GFF file");
  ExpectFile(outcome.matrixExists, outcome.matrix, c.matrix, "matrix file");
  if (c.status == 0) {
    ExpectSitesMatchSequences(outcome.gff, FastaOf(c.args), "root");
    for (const std::string& id : c.noSitesIn) {
      EXPECT_EQ(outcome.gff.find("\n" + id + "\t"), std::string::npos) << id << " holds a site";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, testing::ValuesIn(BadInputCases()),
                         [](const testing::TestParamInfo<BadInputCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

void ExpectSameOutcome(const Outcome& actual, const Outcome& expected) {
  EXPECT_EQ(actual.status, expected.status);
  EXPECT_EQ(actual.out, expected.out);
  EXPECT_EQ(actual.err, expected.err);
  EXPECT_EQ(actual.gff, expected.gff);
  EXPECT_EQ(actual.matrix, expected.matrix);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// --seed T stands for the clock everywhere: the run equals one started at T,
// whatever the clock reads now, in both spellings.
TEST(Reproducible, SeedReplacesTheClock) {
  const Outcome atClock = RunProgram(GoldenArgs({"-s", "1"}), kClock);
  const std::string seed = std::to_string(kClock);
  ExpectSameOutcome(RunProgram(GoldenArgs({"-s", "1", "--seed", seed}), 1), atClock);
  ExpectSameOutcome(RunProgram(GoldenArgs({"--seed=" + seed, "-s", "1"}), 999), atClock);
}

TEST(Reproducible, BadSeedWarnsAndUsesTheClock) {
  for (const char* bad : {"12.5", "abc", "-3", "99999999999999999999", ""}) {
    SCOPED_TRACE(bad);
    const Outcome outcome = RunProgram(GoldenArgs({"--seed", bad}), kClock);
    const Outcome atClock = RunProgram(GoldenArgs({}), kClock);
    const std::string warning = std::string("Warning\n Quenolith: seed ") + bad +
                                " should be a whole number of seconds from 0 to "
                                "9223372036854775807 => using the clock\n";
    EXPECT_EQ(outcome.err,
              SeedLine(kClock) + warning + atClock.err.substr(SeedLine(kClock).size()));
    EXPECT_EQ(outcome.gff, atClock.gff);
  }
}

// --quiet drops the progress listings and nothing else: what remains is, line
// for line and in order, what a full run prints besides its progress.
TEST(Reproducible, QuietKeepsSeedWarningsAndErrorsOnly) {
  const std::vector<std::string> args = GoldenArgs({"-b", "last_model_missing.list", "-r", "3"});
  std::vector<std::string> quietArgs = args;
  quietArgs.push_back("--quiet");
  const Outcome full = RunProgram(args);
  const Outcome quiet = RunProgram(quietArgs);
  EXPECT_EQ(quiet.gff, full.gff);
  EXPECT_EQ(quiet.matrix, full.matrix);
  std::vector<std::string> kept;
  for (const std::string& line : Lines(full.err)) {
    if (line.rfind("Seed = ", 0) == 0 || line.find("Error") != std::string::npos ||
        line.find("Warning") != std::string::npos) {
      kept.push_back(line);
    }
  }
  EXPECT_EQ(Lines(quiet.err), kept);
  EXPECT_GT(Lines(full.err).size(), 20 * kept.size());
}

// --progress bar off a terminal prints what --quiet prints, and the run's
// outputs stay those of a run with the progress listings; --progress lines
// is the default, byte for byte.
TEST(Reproducible, ProgressBarOffATerminalPrintsWhatQuietPrints) {
  const std::vector<std::string> args = GoldenArgs({"-b", "last_model_missing.list", "-r", "3"});
  std::vector<std::string> quietArgs = args, barArgs = args, linesArgs = args;
  quietArgs.push_back("--quiet");
  barArgs.insert(barArgs.end(), {"--progress", "bar"});
  linesArgs.insert(linesArgs.end(), {"--progress", "lines"});
  const Outcome full = RunProgram(args);
  const Outcome bar = RunProgram(barArgs);
  EXPECT_EQ(bar.status, 0);
  EXPECT_EQ(bar.err, RunProgram(quietArgs).err);
  EXPECT_EQ(bar.gff, full.gff);
  EXPECT_EQ(bar.matrix, full.matrix);
  const Outcome lines = RunProgram(linesArgs);
  EXPECT_EQ(lines.err, full.err);
  EXPECT_EQ(lines.gff, full.gff);
  const Outcome bad = RunProgram(GoldenArgs({"--progress", "dots"}));
  EXPECT_EQ(bad.status, 255);
  EXPECT_EQ(bad.err, SeedLine(kClock) + "--Error-- --progress takes lines or bar, not 'dots'.\n");
  EXPECT_FALSE(bad.gffExists);
}

// On a terminal, one line drawn in place: the runs done, then erased; the
// seed line and the warnings, and none of the progress listings.
TEST(Reproducible, ProgressBarOnATerminalIsOneLineUpdatedInPlace) {
  const WorkingDirectory here(kFixtures);
  ASSERT_TRUE(here.entered());
  const corvantis::test::RunResult run = corvantis::test::Run(
      "/usr/bin/python3",
      {std::string(CORVANTIS_SOURCE_DIR) + "/tests/tools/check_progress_bar.py", CORVANTIS_BINARY,
       "-f", "sequences.fa", "-b", "last_model_missing.list", "-i", "root", "-w", "6", "-r", "3",
       "--seed", "42", "--progress", "bar"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("runs 3/3 ["), std::string::npos) << run.out;
}

TEST(Reproducible, GzipFastaGivesTheSameRun) {
  Outcome plain = RunProgram(GoldenArgs({"-s", "1"}));
  Outcome packed = RunProgram(GoldenArgs({"-s", "1", "-f", "sequences.fa.gz"}));
  ExpectSameOutcome(packed, plain);
}

TEST(Reproducible, WindowsLineEndsInTheListChangeNothing) {
  ExpectSameOutcome(RunProgram(GoldenArgs({"-b", "dos_models.list"})), RunProgram(GoldenArgs({})));
}

TEST(Reproducible, LongHelpAndVersion) {
  const corvantis::test::RunResult help = corvantis::test::RunDriver({"--help"}, kClock);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: Corvantis <ARGS>"), std::string::npos);
  EXPECT_NE(help.out.find("  --seed <T>"), std::string::npos);
  EXPECT_EQ(help.err, SeedLine(kClock));
  const corvantis::test::RunResult longVersion = corvantis::test::RunDriver({"--version"}, kClock);
  const corvantis::test::RunResult shortVersion = corvantis::test::RunDriver({"-v"}, kClock);
  EXPECT_EQ(longVersion.status, 0);
  EXPECT_EQ(longVersion.out, shortVersion.out);
  EXPECT_EQ(longVersion.err, shortVersion.err);
}

TEST(Reproducible, StandardOutputOnFullDiskFails) {
  const corvantis::test::RunResult result = corvantis::test::Run(
      "/bin/sh",
      {"-c", "exec \"$0\" \"$@\" > /dev/full", CORVANTIS_BINARY, "-f", "sequences.fa", "-b",
       "models.list", "-i", "root", "-r", "2", "-w", "6", "--quiet"},
      kFixtures);
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("--Error-- Writing standard output failed: No space left on device.\n"),
            std::string::npos)
      << result.err;
}

namespace {

// /dev/zero never ends a line: given as the list or as a model, the program
// must stop with a clear message, quickly and in bounded memory (the shell
// caps the address space at 100 MB).
TEST(BoundedInput, DevZeroAsListOrModelEndsQuickly) {
  struct stat info;
  if (stat("/dev/zero", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/zero";
  const TempDir dir;
  const std::string zeroModel = dir.Write("zero_model.list", "root /dev/zero\n");
  const struct {
    const char* name;
    std::string list;
    std::string message;
  } cases[] = {
      {"list", "/dev/zero",
       "--Error-- The background list /dev/zero, line 1: line longer than 65536 bytes\n"},
      {"model", zeroModel,
       "--Error-- /dev/zero, line 1, is longer than 1048576 bytes: this is not a background model "
       "file.\n"},
  };
  // 100 MB of address space is the bound; AddressSanitizer reserves far more
  // than that for its own shadow memory, so its builds run without the limit.
#if defined(__SANITIZE_ADDRESS__)
  const char* limited = "exec \"$0\" \"$@\"";
#else
  const char* limited = "ulimit -v 102400; exec \"$0\" \"$@\"";
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const corvantis::test::RunResult result =
        corvantis::test::Run("/bin/sh",
                             {"-c", limited, CORVANTIS_BINARY, "-f", "sequences.fa", "-b", c.list,
                              "-i", "root", "-r", "1", "--quiet", "-o", dir.File("out.gff")},
                             kFixtures);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(FileExists(dir.File("out.gff")));
  }
}

}  // namespace
