// What every tool owes the files around it, tried with the real programs as a
// user meets them: an output that names an input (by another spelling, a
// link or a hard link) is refused before anything is written; a signal
// ignored at start (nohup, `cmd &` in a script) lets the run finish with the
// same outputs; SIGTERM, SIGINT and SIGHUP leave no temporary file behind;
// usage and version text that cannot be written is an error.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;
using corvantis::test::WriteFile;

const std::string kData = CORVANTIS_TEST_DATA_DIR;

// How a child process starts: its folder, the signal it ignores from the
// start (0: none), its standard streams and its TMPDIR.
struct Launch {
  std::string cwd;
  int ignored = 0;
  int in = -1;  // a descriptor for standard input; /dev/null when negative
  std::string out = "/dev/null";
  std::string err = "/dev/null";
  std::string tmpdir;
};

// The ignored signal is held back from the fork until the child ignores it,
// so that one sent at once cannot end the child before it starts.
pid_t Start(const std::string& binary, const std::vector<std::string>& args, const Launch& how) {
  sigset_t held, previous;
  sigemptyset(&held);
  if (how.ignored != 0) sigaddset(&held, how.ignored);
  sigprocmask(SIG_BLOCK, &held, &previous);
  const pid_t pid = fork();
  if (pid != 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return pid;
  }
  if (how.ignored != 0) signal(how.ignored, SIG_IGN);  // kept across exec, as nohup does
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  const int in = how.in >= 0 ? how.in : open("/dev/null", O_RDONLY);
  const int out = open(how.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(how.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
    _exit(127);
  }
  if (!how.cwd.empty() && chdir(how.cwd.c_str()) != 0) _exit(127);
  if (!how.tmpdir.empty()) setenv("TMPDIR", how.tmpdir.c_str(), 1);
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

int WaitFor(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid ? status : -1;
}

// Every entry below `folder` (links as "-> target"), with the content of each file.
void Snapshot(const std::string& folder, const std::string& prefix,
              std::map<std::string, std::string>& entries) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      char target[4096];
      const ssize_t length = readlink(path.c_str(), target, sizeof target);
      entries[prefix + name] = "-> " + std::string(target, length > 0 ? length : 0);
    } else if (S_ISDIR(info.st_mode)) {
      entries[prefix + name + "/"] = "";
      Snapshot(path, prefix + name + "/", entries);
    } else if (S_ISFIFO(info.st_mode)) {
      entries[prefix + name] = "fifo";
    } else {
      entries[prefix + name] = ReadFile(path);
    }
  }
  closedir(dir);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  Snapshot(folder, "", entries);
  return entries;
}

void Copy(const std::string& from, const std::string& to) { WriteFile(to, ReadFile(from)); }

// The fixtures of every tool in one folder, with a symbolic and a hard link
// to the FASTA file and a report folder holding a summary.
void FillFolder(const TempDir& dir) {
  for (const char* name : {"sequences.fa", "models.list", "order0.bg", "order1.bg"}) {
    Copy(kData + "/program/" + name, dir.File(name));
  }
  for (const char* name : {"queries.jaspar", "targets.meme"}) {
    Copy(kData + "/compare/" + name, dir.File(name));
  }
  for (const char* name : {"planted.fa", "planted.mat", "planted.list", "order2.bg"}) {
    Copy(kData + "/scan/" + name, dir.File(name));
  }
  for (const char* name : {"five_runs.gff", "five_runs.mat"}) {
    Copy(kData + "/report/" + name, dir.File(name));
  }
  ASSERT_EQ(symlink("sequences.fa", dir.File("link.fa").c_str()), 0);
  ASSERT_EQ(link(dir.File("sequences.fa").c_str(), dir.File("hard.fa").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("rep").c_str(), 0777), 0);
  Copy(kData + "/report/five_runs.gff", dir.File("rep/summary.tsv"));
  ASSERT_EQ(mkdir(dir.File("copies").c_str(), 0777), 0);
  Copy(kData + "/program/sequences.fa", dir.File("copies/shuffle_2.fa"));
  ASSERT_EQ(mkdir(dir.File("models").c_str(), 0777), 0);
  Copy(kData + "/program/sequences.fa", dir.File("models/root.bg"));
}

struct Clash {
  const char* binary;
  std::vector<std::string> args;
  std::string message;  // the last line of standard error
};

TEST(OutputsAndSignals, AnOutputNamingAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::vector<std::string> corvantis = {"-f", "sequences.fa", "-b", "models.list",
                                              "-i", "root",         "-w", "6"};
  auto Corvantis = [&](std::vector<std::string> more) {
    more.insert(more.begin(), corvantis.begin(), corvantis.end());
    return more;
  };
  const std::string refused = "; nothing was written.";
  const std::vector<Clash> clashes = {
      {CORVANTIS_BINARY, Corvantis({"-o", "./sequences.fa"}),
       "--Error-- The output -o ./sequences.fa is the same file as the input -f sequences.fa" +
           refused},
      {CORVANTIS_BINARY, Corvantis({"-m", "models.list"}),
       "--Error-- The output -m models.list is the same file as the input -b models.list" +
           refused},
      {CORVANTIS_BINARY, Corvantis({"--settings", "link.fa"}),
       "--Error-- The output --settings link.fa is the same file as the input -f sequences.fa" +
           refused},
      {CORVANTIS_BINARY, Corvantis({"-o", "hard.fa"}),
       "--Error-- The output -o hard.fa is the same file as the input -f sequences.fa" + refused},
      {CORVANTIS_BINARY, Corvantis({"-o", "order1.bg"}),
       "--Error-- The output -o order1.bg is the same file as the model order1.bg listed in -b "
       "models.list" +
           refused},
      {CORVANTIS_BINARY, Corvantis({"-o", "x", "-m", "./x"}),
       "--Error-- The outputs -o x and -m ./x are the same file" + refused},
      {CORVANTIS_BACKGROUND_BINARY,
       {"-f", "sequences.fa", "-o", "./sequences.fa"},
       "--Error-- CorvantisBackground: the output -o ./sequences.fa is the same file as the input "
       "-f sequences.fa"},
      {CORVANTIS_BACKGROUND_BINARY,
       {"-f", "sequences.fa", "-a", "order0.bg", "-l", "./order0.bg"},
       "--Error-- CorvantisBackground: the output -l ./order0.bg is the same file as the input -a "
       "order0.bg"},
      {CORVANTIS_BACKGROUND_BINARY,
       {"-f", "models/root.bg", "-d", "models", "-l", "m.list"},
       "--Error-- CorvantisBackground: the output -d models/root.bg is the same file as the "
       "input -f models/root.bg"},
      {CORVANTIS_COMPARE_BINARY,
       {"-q", "queries.jaspar", "-t", "targets.meme", "-o", "./queries.jaspar"},
       "--Error-- CorvantisCompare: the output -o ./queries.jaspar is the same file as the input "
       "-q queries.jaspar"},
      {CORVANTIS_COMPARE_BINARY,
       {"-q", "queries.jaspar", "-t", "targets.meme", "-o", "c.tsv", "--html", "./c.tsv"},
       "--Error-- CorvantisCompare: the outputs -o c.tsv and --html ./c.tsv are the same file"},
      {CORVANTIS_REPORT_BINARY,
       {"-m", "planted.mat", "--export", "meme", "-o", "./planted.mat"},
       "--Error-- CorvantisReport: the output -o ./planted.mat is the same file as the input -m "
       "planted.mat"},
      {CORVANTIS_REPORT_BINARY,
       {"-g", "rep/summary.tsv", "-m", "five_runs.mat", "-o", "./rep"},
       "--Error-- CorvantisReport: the output -o ./rep/summary.tsv is the same file as the input "
       "-g rep/summary.tsv"},
      {CORVANTIS_SCAN_BINARY,
       {"-m", "planted.mat", "-f", "planted.fa", "-o", "./planted.fa"},
       "--Error-- CorvantisScan: the output -o ./planted.fa is the same file as the input -f "
       "planted.fa"},
      {CORVANTIS_SCAN_BINARY,
       {"-m", "planted.mat", "-f", "planted.fa", "-b", "planted.list", "--tsv", "./order2.bg"},
       "--Error-- CorvantisScan: the output --tsv ./order2.bg is the same file as the model "
       "order2.bg listed in -b planted.list"},
      {CORVANTIS_SCAN_BINARY,
       {"-m", "planted.mat", "-f", "planted.fa", "-o", "hits.gff", "--tsv", "./hits.gff"},
       "--Error-- CorvantisScan: the outputs -o hits.gff and --tsv ./hits.gff are the same file"},
      {CORVANTIS_SHUFFLE_BINARY,
       {"-f", "copies/shuffle_2.fa", "-n", "3", "-o", "./copies/"},
       "--Error-- CorvantisShuffle: the output -o ./copies/shuffle_2.fa is the same file as the "
       "input -f copies/shuffle_2.fa"},
  };
  for (const Clash& clash : clashes) {
    SCOPED_TRACE(clash.message);
    const TempDir dir;
    FillFolder(dir);
    const std::map<std::string, std::string> before = Snapshot(dir.path());
    const corvantis::test::RunResult run =
        corvantis::test::Run(clash.binary, clash.args, dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    const std::string last = clash.message + "\n";
    EXPECT_TRUE(run.err.size() >= last.size() &&
                run.err.compare(run.err.size() - last.size(), last.size(), last) == 0)
        << run.err;
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// A run started with the signal ignored gets it over and over, and ends as
// a run that never got it, with the same outputs byte for byte.
TEST(OutputsAndSignals, AnIgnoredSignalLetsTheRunFinish) {
  struct Run {
    const char* binary;
    std::vector<std::string> args;
  };
  const std::vector<Run> runs = {
      {CORVANTIS_BINARY,
       {"-f", "sequences.fa", "-b", "models.list", "-i", "root", "-w", "6", "-r", "60", "--seed",
        "5", "--quiet", "-o", "out/run.gff", "-m", "out/run.mat", "--settings", "out/run.txt"}},
      {CORVANTIS_SHUFFLE_BINARY, {"-f", "sequences.fa", "-n", "100", "--seed", "7", "-o", "out"}},
  };
  for (const Run& run : runs) {
    const TempDir quiet;
    FillFolder(quiet);
    ASSERT_EQ(mkdir(quiet.File("out").c_str(), 0777), 0);
    Launch calm;
    calm.cwd = quiet.path();
    ASSERT_EQ(WaitFor(Start(run.binary, run.args, calm)), 0);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(run.binary) + " with signal " + std::to_string(signal));
      const TempDir dir;
      FillFolder(dir);
      ASSERT_EQ(mkdir(dir.File("out").c_str(), 0777), 0);
      Launch how;
      how.cwd = dir.path();
      how.ignored = signal;
      const pid_t pid = Start(run.binary, run.args, how);
      int status = 0;
      int sent = 0;
      while (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, signal);
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      EXPECT_GT(sent, 0);
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_TRUE(Snapshot(dir.File("out")) == Snapshot(quiet.File("out")))
          << "the outputs differ from those of a run without the signal";
    }
  }
}

// Waits until a file whose name begins with `prefix` appears in `folder`.
bool AppearsIn(const std::string& folder, const std::string& prefix) {
  for (int tries = 0; tries < 20000; ++tries) {
    for (const auto& entry : Snapshot(folder)) {
      if (entry.first.compare(0, prefix.size(), prefix) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Each run blocks on a named pipe that stands where its last output goes
// (written in place, as a device is), while the temporary files of its
// other outputs exist; the signal must take those with it.
TEST(OutputsAndSignals, ASignalLeavesNoTemporaryFile) {
  struct Blocked {
    const char* binary;
    std::vector<std::string> args;
    std::string fifo;     // in the output folder "out"
    std::string pending;  // the prefix of a temporary file that exists meanwhile
  };
  const std::vector<Blocked> runs = {
      {CORVANTIS_REPORT_BINARY,
       {"-g", "five_runs.gff", "-m", "five_runs.mat", "-o", "out"},
       "report.html",
       ".motifs.transfac."},
      {CORVANTIS_COMPARE_BINARY,
       {"-q", "queries.jaspar", "-t", "targets.meme", "-o", "out/c.tsv", "--html", "out/c.html"},
       "c.html",
       ".c.tsv."},
      {CORVANTIS_SCAN_BINARY,
       {"-m", "planted.mat", "-f", "planted.fa", "-o", "out/h.gff", "--tsv", "out/h.tsv"},
       "h.tsv",
       ".h.gff."},
  };
  for (const Blocked& run : runs) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(run.binary) + " with signal " + std::to_string(signal));
      const TempDir dir;
      FillFolder(dir);
      ASSERT_EQ(mkdir(dir.File("out").c_str(), 0777), 0);
      ASSERT_EQ(mkfifo(dir.File("out/" + run.fifo).c_str(), 0600), 0);
      Launch how;
      how.cwd = dir.path();
      how.err = dir.File("stderr");
      const pid_t pid = Start(run.binary, run.args, how);
      const bool pending = AppearsIn(dir.File("out"), run.pending);
      kill(pid, signal);
      const int status = WaitFor(pid);
      ASSERT_TRUE(pending) << ReadFile(dir.File("stderr"));
      ASSERT_TRUE(WIFSIGNALED(status)) << ReadFile(dir.File("stderr"));
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(Snapshot(dir.File("out")),
                (std::map<std::string, std::string>{{run.fifo, "fifo"}}));
    }
  }
}

// Standard input is kept in TMPDIR while the scan reads it; a signal takes
// the copy with it.
TEST(OutputsAndSignals, ASignalRemovesTheCopyOfStandardInput) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const TempDir dir;
    FillFolder(dir);
    ASSERT_EQ(mkdir(dir.File("tmp").c_str(), 0777), 0);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    Launch how;
    how.cwd = dir.path();
    how.in = channel[0];
    how.tmpdir = dir.File("tmp");
    const pid_t pid = Start(CORVANTIS_SCAN_BINARY, {"-m", "planted.mat", "-f", "-"}, how);
    close(channel[0]);
    const std::string text = ">a\nACGTACGTACGTACGT\n";
    ASSERT_EQ(write(channel[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const bool spooled = AppearsIn(dir.File("tmp"), "CorvantisScan-");
    kill(pid, signal);  // the pipe is still open: the copy is not complete
    const int status = WaitFor(pid);
    close(channel[1]);
    ASSERT_TRUE(spooled);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Snapshot(dir.File("tmp")), (std::map<std::string, std::string>{}));
  }
}

// Endless input that is no FASTA file ends at once, with nothing left in TMPDIR.
TEST(OutputsAndSignals, EndlessStandardInputIsRefusedQuickly) {
  const TempDir dir;
  FillFolder(dir);
  ASSERT_EQ(mkdir(dir.File("tmp").c_str(), 0777), 0);
  Launch how;
  how.cwd = dir.path();
  how.in = open("/dev/zero", O_RDONLY);
  how.err = dir.File("stderr");
  how.tmpdir = dir.File("tmp");
  const int status = WaitFor(Start(CORVANTIS_SCAN_BINARY, {"-m", "planted.mat", "-f", "-"}, how));
  close(how.in);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(ReadFile(dir.File("stderr")),
            "--Error-- CorvantisScan: standard input holds a NUL byte: it is binary data, not a "
            "FASTA file\n");
  EXPECT_EQ(Snapshot(dir.File("tmp")), (std::map<std::string, std::string>{}));
}

// The spool takes what the FASTA readers take before the first record, and
// refuses what they would refuse.
TEST(OutputsAndSignals, StandardInputKeepsTheReadersBoundBeforeItsFirstRecord) {
  const TempDir dir;
  FillFolder(dir);
  const std::string records = ReadFile(dir.File("planted.fa"));
  for (const std::size_t blank : {std::size_t(1) << 20, (std::size_t(1) << 20) + 1}) {
    corvantis::test::WriteFile(dir.File("in.fa"), std::string(blank, '\n') + records);
    Launch how;
    how.cwd = dir.path();
    how.in = open(dir.File("in.fa").c_str(), O_RDONLY);
    how.err = dir.File("stderr");
    const int status = WaitFor(Start(CORVANTIS_SCAN_BINARY, {"-m", "planted.mat", "-f", "-"}, how));
    close(how.in);
    ASSERT_TRUE(WIFEXITED(status));
    const bool over = blank > (std::size_t(1) << 20);
    EXPECT_EQ(WEXITSTATUS(status), over ? 255 : 0) << ReadFile(dir.File("stderr"));
    EXPECT_EQ(ReadFile(dir.File("stderr"))
                      .find("--Error-- CorvantisScan: standard input holds more "
                            "than 1048576 bytes before its first '>': it is "
                            "not a FASTA file\n") == 0,
              over);
  }
}

// Usage and version text into a full disk: status 255 and the reason.
TEST(OutputsAndSignals, HelpAndVersionIntoAFullDiskFail) {
  struct stat info;
  if (stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/full";
  const std::vector<std::pair<const char*, std::string>> tools = {
      {CORVANTIS_BINARY, "--Error-- Writing standard output failed"},
      {CORVANTIS_BACKGROUND_BINARY,
       "--Error-- CorvantisBackground: cannot write to standard output"},
      {CORVANTIS_COMPARE_BINARY, "--Error-- CorvantisCompare: cannot write to standard output"},
      {CORVANTIS_LOGO_BINARY, "--Error-- CorvantisLogo: cannot write to standard output"},
      {CORVANTIS_REPORT_BINARY, "--Error-- CorvantisReport: cannot write to standard output"},
      {CORVANTIS_SCAN_BINARY, "--Error-- CorvantisScan: cannot write to standard output"},
      {CORVANTIS_SHUFFLE_BINARY, "--Error-- CorvantisShuffle: cannot write to standard output"},
  };
  const TempDir dir;
  for (const auto& tool : tools) {
    const bool corvantis = std::string(tool.first) == CORVANTIS_BINARY;
    const std::vector<std::string> options = {"-h", "-v", corvantis ? "--help" : "-h"};
    for (const std::string& option : options) {
      SCOPED_TRACE(std::string(tool.first) + " " + option);
      Launch how;
      how.out = "/dev/full";
      how.err = dir.File("stderr");
      const int status = WaitFor(Start(tool.first, {option}, how));
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 255);
      const std::string err = ReadFile(dir.File("stderr"));
      EXPECT_NE(err.find(tool.second), std::string::npos) << err;
      EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
    }
  }
}

}  // namespace
