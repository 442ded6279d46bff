// The corvantis-controls script, with stand-ins for Corvantis and
// CorvantisReport that record how they were called: the script's own work is
// the options it passes on, the seeds, the files and the order of the steps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "GffSupport.h"
#include "TestSupport.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::RunResult;
using testsupport::TempDir;

// The script is run from the source tree through bash; the shuffle program is the built binary.
const std::string kScript = std::string(CORVANTIS_SOURCE_DIR) + "/scripts/corvantis-controls";
const std::string kShuffle = CORVANTIS_SHUFFLE_BINARY;
const std::string kFasta = std::string(CORVANTIS_SOURCE_DIR) + "/examples/footprint/sequences.fa";

// A folder with the real CorvantisShuffle and stand-ins for the other two
// programs; each stand-in appends its arguments to calls.txt, and Corvantis
// writes its -o file, or fails when its arguments contain `failOn`.
class ProgramFolder {
 public:
  // Writes shell scripts named Corvantis and CorvantisReport into a temporary folder. Each appends
  // its name and arguments as one line to calls.txt, so Calls() gives the exact order of calls.
  // With failOn set, the Corvantis script prints "broken" to standard error and exits 3 whenever
  // its arguments contain that text.
  explicit ProgramFolder(const std::string& failOn = "") {
    const std::string calls = _dir.File("calls.txt");
    std::string corvantis = "#!/bin/sh\necho \"Corvantis $*\" >> '" + calls + "'\n";
    // An empty failOn adds no case statement, so that script never fails. The check follows the
    // echo, so a failing call is still recorded.
    if (!failOn.empty()) {
      corvantis += "case \"$*\" in *" + failOn + "*) echo broken >&2; exit 3 ;; esac\n";
    }
    // Writes a one-line GFF header to the file after each -o, so later steps find the file the run
    // should have written.
    corvantis +=
        "while [ $# -gt 0 ]; do\n"
        "  if [ \"$1\" = -o ]; then echo '#Velumtrix GFF File' > \"$2\"; fi\n"
        "  shift\n"
        "done\n";
    _dir.Write("Corvantis", corvantis);
    _dir.Write("CorvantisReport", "#!/bin/sh\necho \"CorvantisReport $*\" >> '" + calls + "'\n");
    // Mode 0755 makes both scripts executable, so the script under test can run them from this
    // folder.
    chmod(_dir.File("Corvantis").c_str(), 0755);
    chmod(_dir.File("CorvantisReport").c_str(), 0755);
    // The real shuffle binary is linked in under its plain name; the tests check ready() first and
    // stop if the link could not be made.
    _linked = symlink(kShuffle.c_str(), _dir.File("CorvantisShuffle").c_str()) == 0;
  }
  bool ready() const { return _linked; }
  const std::string& path() const { return _dir.path(); }
  std::string Calls() const { return ReadFile(_dir.File("calls.txt")); }

 private:
  TempDir _dir;
  bool _linked = false;
};

// Passes the script to /bin/bash as its first argument, so the script file need not be executable.
RunResult Controls(const std::vector<std::string>& args) {
  std::vector<std::string> words = {kScript};
  words.insert(words.end(), args.begin(), args.end());
  return testsupport::Run("/bin/bash", words);
}

// With -n 3 and seed 40, the real run gets --seed 40 and control k gets seed 40 + k, its own
// shuffled copy and GFF, and --quiet. The report gets the real files and every control GFF.
TEST(CorvantisControls, RunsTheRealRunTheShuffleEachControlAndTheReport) {
  ProgramFolder programs;
  ASSERT_TRUE(programs.ready());
  TempDir work;
  const std::string real = work.File("real.gff");
  const std::string dir = work.File("controls");
  const RunResult result =
      Controls({"-n", "3",    "--seed", "40", "-d",      dir,       "-B",  programs.path(),
                "--", "-f",   kFasta,   "-b", "bg.list", "-i",      "hsa", "-s",
                "1",  "-w10", "-o",     real, "-m",      "real.mat"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string copy = dir + "/shuffled/shuffle_";
  // Control lines drop the real run's -f, -o and -m but keep -b, -i, -s and -w10 in their order,
  // then add their own -f, -o and seed (41, 42, 43).
  EXPECT_EQ(programs.Calls(), "Corvantis -f " + kFasta + " -b bg.list -i hsa -s 1 -w10 -o " + real +
                                  " -m real.mat --seed 40\n"
                                  "Corvantis -b bg.list -i hsa -s 1 -w10 -f " +
                                  copy + "1.fa -o " + dir +
                                  "/gff/control_1.gff --seed 41 --quiet\n"
                                  "Corvantis -b bg.list -i hsa -s 1 -w10 -f " +
                                  copy + "2.fa -o " + dir +
                                  "/gff/control_2.gff --seed 42 --quiet\n"
                                  "Corvantis -b bg.list -i hsa -s 1 -w10 -f " +
                                  copy + "3.fa -o " + dir +
                                  "/gff/control_3.gff --seed 43 --quiet\n"
                                  "CorvantisReport -g " +
                                  real + " -m real.mat -f " + kFasta + " -b bg.list -o " + dir +
                                  "/report --control " + dir + "/gff/control_1.gff " + dir +
                                  "/gff/control_2.gff " + dir + "/gff/control_3.gff\n");
  // The copies are CorvantisShuffle's own for the same seed.
  TempDir direct;
  // Runs the shuffle directly with the same FASTA, count and seed 40. Byte-equal copies show that
  // the script passes these through unchanged.
  ASSERT_EQ(
      testsupport::Run(kShuffle, {"-f", kFasta, "-n", "3", "--seed", "40", "-o", direct.path()})
          .status,
      0);
  for (const char* name : {"1.fa", "2.fa", "3.fa"}) {
    EXPECT_EQ(ReadFile(copy + name), ReadFile(direct.File(std::string("shuffle_") + name)));
  }
  // Each control's output goes to its own log under logs/control_<k>.log.
  EXPECT_TRUE(FileExists(dir + "/logs/control_3.log"));
  // Beside each GFF file, the options the report compares.
  const std::string options = "width 10\nstrand 1\n";
  EXPECT_EQ(ReadFile(real + ".options"),
            "# corvantis-controls: the options of the run that wrote real.gff\n" + options);
  EXPECT_EQ(ReadFile(dir + "/gff/control_2.gff.options"),
            "# corvantis-controls: the options of the run that wrote control_2.gff\n" + options);
}

// An existing -o file of the real run is reused instead of rerun. The script's --seed 9 overrides
// the --seed 3 after --, so control 1 gets 10. Arguments after --report replace the report's
// default ones.
TEST(CorvantisControls, ExistingRealRunIsUsedAndReportArgumentsReplaceItsFile) {
  ProgramFolder programs;
  ASSERT_TRUE(programs.ready());
  TempDir work;
  const std::string real = work.Write("real.gff", "#Velumtrix GFF File\n");
  const std::string dir = work.File("c");
  const RunResult result =
      Controls({"-n", "1",      "--seed",        "9",      "-k",          "1",        "-d",
                dir,  "-B",     programs.path(), "--",     "-f" + kFasta, "-b",       "bg.list",
                "-i", "hsa",    "-o" + real,     "--seed", "3",           "--report", "-g",
                real, "--html", "r.html"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Standard error holds exactly the reuse notice and the shuffle summary; the example FASTA has 8
  // sequences.
  EXPECT_EQ(result.err, "corvantis-controls: using the existing real run " + real +
                            "\nWrote 1 shuffled copy of 8 sequences to " + dir + "/shuffled.\n");
  // Joined -f and -o values are dropped from the control line just like separate ones. The report
  // gets only -g, --html and the control list.
  EXPECT_EQ(programs.Calls(),
            "Corvantis -b bg.list -i hsa -f " + dir + "/shuffled/shuffle_1.fa -o " + dir +
                "/gff/control_1.gff --seed 10 --quiet\n"
                "CorvantisReport -g " +
                real + " --html r.html --control " + dir + "/gff/control_1.gff\n");
}

// The dry run lists all four steps in order, including the shuffle call with its default word
// length -k 2 and seed 5, and the control seed 6.
TEST(CorvantisControls, DryRunPrintsTheCommandsAndRunsNothing) {
  TempDir work;
  const std::string dir = work.File("c");
  const RunResult result =
      Controls({"-n", "1", "--seed", "5", "-d", dir, "--dry-run", "--", "-f", "in.fa", "-b",
                "bg.list", "-i", "r", "-o", "out.gff", "-m", "out.mat"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Corvantis -f in.fa -b bg.list -i r -o out.gff -m out.mat --seed 5\n"
            "CorvantisShuffle -f in.fa -n 1 -k 2 --seed 5 -o " +
                dir +
                "/shuffled\n"
                "Corvantis -b bg.list -i r -f " +
                dir + "/shuffled/shuffle_1.fa -o " + dir +
                "/gff/control_1.gff --seed 6 --quiet\n"
                "CorvantisReport -g out.gff -m out.mat -f in.fa -b bg.list -o " +
                dir + "/report --control " + dir + "/gff/control_1.gff\n");
  // Nothing is created, not even the -d folder.
  EXPECT_FALSE(FileExists(dir));
}

// Controls run one at a time here. Control 2 fails, so control 3 never starts and no report runs.
// The status is 255 and the error names the log that captured the failing run's standard error.
TEST(CorvantisControls, FailingControlRunIsFatalAndNamesItsLog) {
  ProgramFolder programs("shuffle_2.fa");
  ASSERT_TRUE(programs.ready());
  TempDir work;
  const std::string real = work.Write("real.gff", "#Velumtrix GFF File\n");
  const std::string dir = work.File("c");
  const RunResult result = Controls({"-n", "3", "--seed", "1", "-d", dir, "-B", programs.path(),
                                     "--", "-f", kFasta, "-o", real, "-m", "real.mat"});
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("--Error-- corvantis-controls: Corvantis failed on control 2; see " +
                            dir + "/logs/control_2.log\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(ReadFile(dir + "/logs/control_2.log"), "broken\n");
  EXPECT_EQ(programs.Calls().find("shuffle_3.fa"), std::string::npos);
  EXPECT_EQ(programs.Calls().find("CorvantisReport"), std::string::npos);
}

// With two jobs, control 4 is started before the failure ends the script, yet the error still
// names control 2 and no report runs.
TEST(CorvantisControls, ParallelControlsReportTheFirstFailingOne) {
  ProgramFolder programs("shuffle_2.fa");
  ASSERT_TRUE(programs.ready());
  TempDir work;
  const std::string real = work.Write("real.gff", "#Velumtrix GFF File\n");
  const std::string dir = work.File("c");
  const RunResult result =
      Controls({"-n", "4", "--seed", "1", "-j", "2", "-d", dir, "-B", programs.path(), "--", "-f",
                kFasta, "-o", real, "-m", "real.mat"});
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("--Error-- corvantis-controls: Corvantis failed on control 2; see " +
                            dir + "/logs/control_2.log\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(programs.Calls().find("shuffle_4.fa"), std::string::npos);
  EXPECT_EQ(programs.Calls().find("CorvantisReport"), std::string::npos);
}

// The real programs on the bundled example: a background, the real run, three
// controls two at a time and the report with their p-values.
TEST(CorvantisControls, WholePipelineOnTheBundledExample) {
  TempDir work;
  const std::string bin = work.File("bin");
  // Holds links to the three real programs under their own names, for the script's -B folder.
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  for (const std::string& program :
       {std::string(CORVANTIS_BINARY), kShuffle, std::string(CORVANTIS_REPORT_BINARY)}) {
    // Keeps the part after the last '/'; with no slash, rfind gives npos and npos + 1 wraps to 0,
    // so the whole path is kept.
    const std::string name = program.substr(program.rfind('/') + 1);
    ASSERT_EQ(symlink(program.c_str(), (bin + "/" + name).c_str()), 0);
  }
  const std::string list = work.File("bg.list");
  // Builds the background list from the same FASTA with word length 2; the real run and the
  // controls read it through -b.
  ASSERT_EQ(testsupport::Run(CORVANTIS_BACKGROUND_BINARY,
                             {"-f", kFasta, "-k", "2", "-o", work.File("bg.bg"), "-l", list})
                .status,
            0);
  const std::string dir = work.File("controls");
  // A real run with -r 10 and --quiet, followed by three controls run two at a time.
  const RunResult result = Controls({"-n",     "3",
                                     "--seed", "11",
                                     "-j",     "2",
                                     "-d",     dir,
                                     "-B",     bin,
                                     "--",     "-f",
                                     kFasta,   "-b",
                                     list,     "-i",
                                     "hsa",    "-s",
                                     "1",      "-r",
                                     "10",     "--quiet",
                                     "-o",     work.File("real.gff"),
                                     "-m",     work.File("real.mat")});
  ASSERT_EQ(result.status, 0) << result.err;
  // The script prints the report's path on standard error.
  EXPECT_NE(result.err.find("report: " + dir + "/report/report.html"), std::string::npos);
  const std::string summary = ReadFile(dir + "/report/summary.tsv");
  std::istringstream rows(summary);
  std::string row;
  std::getline(rows, row);
  const std::vector<std::string> header = testsupport::SplitFields(row, '\t');
  // The summary has 14 columns, ending with p_value and z_score.
  ASSERT_EQ(header.size(), 14u);
  EXPECT_EQ(header[12], "p_value");
  EXPECT_EQ(header[13], "z_score");
  // With three controls p is 1/4, 2/4, 3/4 or 1; ranked by p.
  double previous = 0.0;
  int groups = 0;
  while (std::getline(rows, row)) {
    // at(12) throws on a row with fewer than 13 fields, so a short row fails the test instead of
    // reading past the end.
    const double p = std::stod(testsupport::SplitFields(row, '\t').at(12));
    EXPECT_TRUE(p == 0.25 || p == 0.5 || p == 0.75 || p == 1.0) << row;
    EXPECT_GE(p, previous) << summary;
    previous = p;
    ++groups;
  }
  EXPECT_GT(groups, 0);
  for (const char* name : {"real.gff.options", "controls/gff/control_3.gff.options"}) {
    // Both options files hold width 8 and strand 1 although only -s 1 was passed, so the width
    // written is not taken from the command line alone.
    EXPECT_NE(ReadFile(work.File(name)).find("\nwidth 8\nstrand 1\n"), std::string::npos) << name;
  }
}

// A -B folder that does not exist gives the script no shuffle program. Since real.gff already
// exists, the error comes from the shuffle step and names the FASTA file and the target folder.
TEST(CorvantisControls, MissingShuffleProgramIsFatal) {
  TempDir work;
  const std::string real = work.Write("real.gff", "#Velumtrix GFF File\n");
  const std::string dir = work.File("c");
  const RunResult result = Controls({"-n", "2", "--seed", "1", "-d", dir, "-B", "/nonexistent",
                                     "--", "-f", kFasta, "-o", real, "-m", "real.mat"});
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("--Error-- corvantis-controls: CorvantisShuffle could not write the "
                            "copies of " +
                            kFasta + " to " + dir + "/shuffled\n"),
            std::string::npos)
      << result.err;
}

// Each bad command line must give status 255 and exactly one error line, with nothing else on
// standard error.
TEST(CorvantisControls, BadArgumentsAreFatalWithOneErrorLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // after "--Error-- corvantis-controls: "
  };
  // Valid Corvantis options, which with() appends after a case's own options so each case differs
  // only in the part it tests.
  const std::vector<std::string> options = {"--", "-f", "in.fa", "-o", "out.gff", "-m", "out.mat"};
  auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), options.begin(), options.end());
    return head;
  };
  // "-o -" gets the same message as no -o at all, and the seed's upper bound is eighteen nines.
  const std::vector<Case> cases = {
      {with({"-d", "c", "--seed", "1"}), "no number of controls given (-n)"},
      {with({"-n", "0", "-d", "c", "--seed", "1"}),
       "the number of controls (-n) should be an integer from 1 to 100000, not '0'"},
      {with({"-n", "100001", "-d", "c", "--seed", "1"}),
       "the number of controls (-n) should be an integer from 1 to 100000, not '100001'"},
      {with({"-n", "x", "-d", "c", "--seed", "1"}),
       "the number of controls (-n) should be an integer from 1 to 100000, not 'x'"},
      {with({"-n", "2", "--seed", "1"}), "no folder given (-d)"},
      {with({"-n", "2", "-d", "c", "-k", "3", "--seed", "1"}),
       "the word length (-k) should be 1 or 2, not '3'"},
      {with({"-n", "2", "-d", "c", "--seed", "-4"}),
       "the seed (--seed) should be an integer from 0 to 999999999999999999, not '-4'"},
      {{"-n", "2", "-d", "c", "--seed", "1", "--"}, "no Corvantis options given after --"},
      {{"-n", "2", "-d", "c", "--seed", "1", "--", "-o", "x.gff"},
       "the Corvantis options give no FASTA file (-f)"},
      {{"-n", "2", "-d", "c", "--seed", "1", "--", "-f", "in.fa"},
       "the Corvantis options give no GFF file (-o) for the real run"},
      {{"-n", "2", "-d", "c", "--seed", "1", "--", "-f", "in.fa", "-o", "-"},
       "the Corvantis options give no GFF file (-o) for the real run"},
      {{"-n", "2", "-d", "c", "--seed", "1", "--", "-f", "in.fa", "-o", "out.gff"},
       "the Corvantis options give no matrix file (-m), which the report needs (or give --report)"},
      {with({"-n", "2", "-d", "c", "-j", "0", "--seed", "1"}),
       "the number of jobs (-j) should be an integer from 1 to 64, not '0'"},
      {{"-n", "2", "-d", "c", "--seed", "1", "--", "-f", "in.fa", "-w"},
       "Corvantis option -w needs a value"},
      {{"-n"}, "-n needs a value"},
  };
  for (const Case& c : cases) {
    const RunResult result = Controls(c.args);
    EXPECT_EQ(result.status, 255) << c.error;
    EXPECT_EQ(result.err, "--Error-- corvantis-controls: " + c.error + "\n");
  }
  // An unknown option before -- also prints the usage, so only substrings are checked here.
  const RunResult unknown = Controls({"-x"});
  EXPECT_EQ(unknown.status, 255);
  EXPECT_NE(unknown.err.find("Usage: corvantis-controls"), std::string::npos);
  EXPECT_NE(unknown.err.find("unknown option '-x' (Corvantis options follow --)"),
            std::string::npos);
}

// Unlike an unknown option, --help prints the usage on standard output with status 0.
TEST(CorvantisControls, HelpGoesToStandardOutputWithStatusZero) {
  const RunResult result = Controls({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("Usage: corvantis-controls", 0), 0u);
  EXPECT_EQ(result.err, "");
}

// Without --seed the script prints "Seed = <n>" first on standard error. Only the real run's line
// ends in "--seed <n>", since the shuffle line continues with -o and the control uses n + 1.
TEST(CorvantisControls, WithoutSeedTheClockSeedIsPrinted) {
  const RunResult result = Controls(
      {"-n", "1", "-d", "c", "--dry-run", "--", "-f", "in.fa", "-o", "out.gff", "-m", "o.mat"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string prefix = "Seed = ";
  ASSERT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
  const std::string seed =
      result.err.substr(prefix.size(), result.err.find(' ', prefix.size()) - prefix.size());
  EXPECT_NE(result.out.find("--seed " + seed + "\n"), std::string::npos) << result.out;
}

}  // namespace
