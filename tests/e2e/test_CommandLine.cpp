// Command-line handling of the Corvantis driver: usage text, version banner,
// warnings for out-of-range values, exit statuses and the seed line. Every
// case runs twice: as the real binary (seed digits masked, since the clock
// seeds it) and in process with a fixed clock (compared whole), both inside a
// TempDir. The settings that only show in a real run (strand, repeated
// paths, run count) are checked on the small data set of tests/data/program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "CorvantisDriver.h"
#include "DriverSupport.h"
#include "RandomNumber.h"
#include "TestSupport.h"

namespace {

// The exact standard output expected whenever parsing ends without a run: it has 25 lines (checked
// at the end), and with the seed line, warnings and missing-option lines going to standard error.
const char kUsage[] =
    "\n"
    "Usage: Corvantis <ARGS>\n"
    "\n"
    " Required Arguments\n"
    "  -f <fastaFile>      Sequences in FASTA format\n"
    "  -b <bgFile>         File containing a list of sequence ids and background model file "
    "names.\n"
    "  -i <value>          Defines the root sequence of the data set. <value> should be\n"
    "                      similar to the identifier of the sequence in the fasta file.\n"
    "                      \n"
    "\n"
    " Optional Arguments\n"
    "  -s <0|1>            Select strand. (default plus strand)\n"
    "                      0 is only input sequences, 1 include reverse complement.\n"
    "  -p <value>          Sets prior probability of 1 motif copy.\n"
    "     \n"
    "  -w <value>          Sets length of the motif (default 8).\n"
    "  -r <runs>           Set number of times the Quenolith should be repeated\n"
    "  -t <value>          Sets threshold to extend motif length (default = 1.0).\n"
    " Output formatting Arguments\n"
    "  -o <outFile>        Output file to write results (default stdout).\n"
    "  -m <matrixFile>     Output file to write retrieved motif models.\n"
    "\n"
    "Version 3.1 -- the bug fix release\n"
    "Questions and Remarks: <corvantis-maintainers@example.org>\n"
    "\n";

// Expected for -v, which prints this and stops, so options after it are never looked at (see
// VersionIgnoresLaterOptions).
const char kBanner[] =
    "\n"
    "Velumtrix -- Corvantis (stand-alone build)\n"
    "  Version 3.1 -- the bug fix release\n";

// Each range warning is expected once per occurrence of its option, in command-line order, ahead
// of any missing-option lines.
const char kPriorWarning[] =
    "Warning\n Quenolith: prior should be between 0 and 1 -> reset to default value 0.5\n";
const char kWidthWarning[] =
    "Warning\n Quenolith: motif length should be greater than 1 => set to default 8\n";
const char kRunsWarning[] =
    "Warning\n Quenolith: number of runs should be greater than 1. Default = 100.\n";

// shown is the value as the program prints it back: "1e999" comes back as "inf" and 1234567 as
// "1.23457e+06", the stream's default six significant digits.
std::string ThresholdWarning(const std::string& shown) {
  return "Warning threshold " + shown + " out of range, using default value 1.0 instead.\n";
}

// Stands for the program name (argv[0]) in getopt's own diagnostics.
const char kProgram[] = "@PROGRAM@";

// getopt's own diagnostics, with the placeholder in place of argv[0] until WithProgram fills it
// in.
std::string InvalidOption(char letter) {
  return std::string(kProgram) + ": invalid option -- '" + letter + "'\n";
}

std::string MissingArgument(char letter) {
  return std::string(kProgram) + ": option requires an argument -- '" + letter + "'\n";
}

// Replaces every placeholder. The search goes on past the name just put in, so a program name that
// held the placeholder would not be replaced again without end.
std::string WithProgram(std::string text, const std::string& program) {
  const std::string marker = kProgram;
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), program);
    at += program.size();
  }
  return text;
}

// One parameterised case: the arguments after the program name, the expected standard output,
// standard error and exit status.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  // Holds the placeholder for argv[0]; the missing-option lines are not written here but added by
  // MissingRequired.
  std::string err;  // after the seed line
  int status;
};

// Names the case in test listings and failure messages instead of dumping its bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

// The first line of the GFF output, checked in LaterOutputFileReplacesEarlier.
const char kGffHeader[] = "#Velumtrix GFF File\n";

// A complete command line gets as far as loading the sequences; here the
// FASTA file does not exist, so the run holds too few sequences.
std::string FastaMissing(const std::string& path) {
  // The expected standard error when all three required options are given but the FASTA path
  // cannot be opened; the path appears exactly as given on the command line.
  return "Create Quenolith run.\nOpen sequence file for reading.\n"
         "--Error-- FastaIO::FastaIO() unable to open file: " +
         path +
         " for reading!\n"
         "Pseudo Counts = 0.05  0.05  0.05  0.05  \n"
         "Error\n Too few sequences in fasta file, there should be at least 2 sequences.\n";
}

// The three required options, for cases that must get past the required check.
const std::vector<std::string> kRequired = {"-f", "seqs.fa", "-b", "bg.list", "-i", "root"};

// Extra arguments follow the required ones, so a repeated -f in more comes later and is the one
// used (see RepeatedPathsAccepted).
std::vector<std::string> Required(std::vector<std::string> more) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Cases whose values are checked leave out the required options, so the
// program stops with the usage text right after parsing.
const std::vector<CommandLineCase>& Cases() {
  // Built once, on the first call; INSTANTIATE_TEST_SUITE_P reads the cases from here. -h is no
  // option of the program: it gives getopt's invalid-option message and the usage text, yet exits
  // with 0.
  static const std::vector<CommandLineCase> cases = {
      {"NoArguments", {}, kUsage, "", 255},
      {"HelpIsAnInvalidOption", {"-h"}, kUsage, InvalidOption('h'), 0},
      {"HelpStopsACompleteCommandLine", Required({"-h"}), kUsage, InvalidOption('h'), 0},
      {"UnknownLetterStopsBeforeLaterOptions",
       {"-x", "-v", "-p", "0"},
       kUsage,
       InvalidOption('x'),
       255},
      {"UnknownLongOption", Required({"--no-such-option"}), kUsage,
       std::string(kProgram) + ": unrecognized option '--no-such-option'\n", 255},
      {"MissingArgument", Required({"-f"}), kUsage, MissingArgument('f'), 255},
      {"MissingLongArgument", Required({"--settings"}), kUsage,
       std::string(kProgram) + ": option '--settings' requires an argument\n", 255},
      {"Version", {"-v"}, kBanner, "", 0},
      {"VersionBeforeBadOption", {"-v", "-h"}, kBanner, "", 0},
      {"VersionIgnoresLaterOptions", {"-p", "0", "-v", "-p", "1", "-q"}, kBanner, kPriorWarning, 0},
      {"VersionWithoutRequiredOptions", {"-f", "seqs.fa", "-v"}, kBanner, "", 0},
      {"MissingFasta", {"-b", "bg.list", "-i", "root"}, kUsage, "", 255},
      {"MissingBackgroundList", {"-f", "seqs.fa", "-i", "root"}, kUsage, "", 255},
      {"MissingRoot", {"-f", "seqs.fa", "-b", "bg.list"}, kUsage, "", 255},
      {"OptionalOutputsDoNotReplaceRequired", {"-o", "out.gff", "-m", "out.mat"}, kUsage, "", 255},
      {"CompleteCommandLine", Required({"-o", "out.gff", "-m", "out.mat", "-s", "1"}), "",
       FastaMissing("seqs.fa"), 255},
      // Without -o the GFF header goes to standard output at once.
      {"NonOptionWordsIgnored", Required({"extra", "words"}), kGffHeader, FastaMissing("seqs.fa"),
       255},

      {"PriorZero", {"-p", "0"}, kUsage, kPriorWarning, 255},
      {"PriorOne", {"-p", "1"}, kUsage, kPriorWarning, 255},
      {"PriorNegative", {"-p", "-0.5"}, kUsage, kPriorWarning, 255},
      {"PriorNotANumberText", {"-p", "abc"}, kUsage, kPriorWarning, 255},
      {"PriorNan", {"-p", "nan"}, kUsage, kPriorWarning, 255},
      {"PriorInfinite", {"-p", "inf"}, kUsage, kPriorWarning, 255},
      {"PriorJustBelowOne", {"-p", "0.999"}, kUsage, "", 255},
      {"PriorNumericPrefix", {"-p", "0.3xyz"}, kUsage, "", 255},
      {"PriorAttached", {"-p0"}, kUsage, kPriorWarning, 255},

      {"WidthOne", {"-w", "1"}, kUsage, kWidthWarning, 255},
      {"WidthZero", {"-w", "0"}, kUsage, kWidthWarning, 255},
      {"WidthText", {"-w", "abc"}, kUsage, kWidthWarning, 255},
      {"WidthHugeNegative", {"-w", "-99999999999999999999"}, kUsage, kWidthWarning, 255},
      {"WidthTwo", {"-w", "2"}, kUsage, "", 255},
      {"WidthAttached", {"-w10"}, kUsage, "", 255},
      {"WidthHuge", {"-w", "99999999999999999999"}, kUsage, "", 255},
      {"WidthFractionTruncated", {"-w", "1.9"}, kUsage, kWidthWarning, 255},

      {"RunsZero", {"-r", "0"}, kUsage, kRunsWarning, 255},
      {"RunsNegative", {"-r", "-3"}, kUsage, kRunsWarning, 255},
      {"RunsOne", {"-r", "1"}, kUsage, "", 255},
      {"RunsLargestInt", {"-r", "2147483647"}, kUsage, "", 255},
      {"RunsHuge",
       {"-r", "99999999999999999999"},
       kUsage,
       "--Warning-- The number of runs 99999999999999999999 is out of range; using 2147483647 "
       "runs.\n",
       255},
      {"RunsJustBeyondInt",
       {"-r", "2147483648"},
       kUsage,
       "--Warning-- The number of runs 2147483648 is out of range; using 2147483647 runs.\n",
       255},
      {"RunsHugeNegative",
       {"-r", "-99999999999999999999"},
       kUsage,
       std::string(kRunsWarning) +
           "--Warning-- The number of runs -99999999999999999999 is out of range; using 100 "
           "runs.\n",
       255},

      {"ThresholdZero", {"-t", "0"}, kUsage, "", 255},
      {"ThresholdTwo", {"-t", "2"}, kUsage, "", 255},
      {"ThresholdAboveTwo", {"-t", "2.01"}, kUsage, ThresholdWarning("2.01"), 255},
      {"ThresholdNegative", {"-t", "-0.1"}, kUsage, ThresholdWarning("-0.1"), 255},
      {"ThresholdNan", {"-t", "nan"}, kUsage, ThresholdWarning("nan"), 255},
      {"ThresholdInfinite", {"-t", "1e999"}, kUsage, ThresholdWarning("inf"), 255},
      {"ThresholdLarge", {"-t", "1234567"}, kUsage, ThresholdWarning("1.23457e+06"), 255},

      {"StrandValuesNeverWarn", {"-s", "0", "-s", "abc", "-s", "2", "-s", "-1"}, kUsage, "", 255},
      {"RepeatedOptionCheckedEachTime",
       {"-p", "0", "-p", "0.3", "-p", "1"},
       kUsage,
       std::string(kPriorWarning) + kPriorWarning,
       255},
      {"WarningsInCommandLineOrder",
       {"-t", "3", "-w", "1", "-p", "2", "-r", "0"},
       kUsage,
       ThresholdWarning("3") + kWidthWarning + kPriorWarning + kRunsWarning,
       255},
      {"WarningsBeforeInvalidOption",
       {"-r", "0", "-h", "-w", "0"},
       kUsage,
       std::string(kRunsWarning) + InvalidOption('h'),
       0},
      {"RepeatedPathsAccepted", Required({"-f", "other.fa", "-o", "a.gff", "-o", "b.gff"}), "",
       FastaMissing("other.fa"), 255},
  };
  return cases;
}

// Each case runs in both TEST_P bodies below, as the binary and in process.
class CommandLine : public testing::TestWithParam<CommandLineCase> {};

// A command line that stops for a missing required option names each one
// missing before the usage text; a bare "Corvantis" shows the usage alone.
std::string MissingRequired(const CommandLineCase& c) {
  // Only cases that end with the usage text and status 255 and have at least one argument get the
  // lines; a bare command (NoArguments) shows the usage alone.
  if (c.out != kUsage || c.status != 255 || c.args.empty()) return "";
  // A bad option ends parsing before the required options are looked at.
  for (const char* diagnostic : {"invalid option", "requires an argument", "unrecognized"}) {
    // A getopt diagnostic means parsing stopped before the required options were checked, so no
    // missing-option lines follow it.
    if (c.err.find(diagnostic) != std::string::npos) return "";
  }
  std::string text;
  const std::pair<const char*, const char*> required[] = {{"-f", "-f (the FASTA file)"},
                                                          {"-b", "-b (the background list)"},
                                                          {"-i", "-i (the root sequence)"}};
  for (const auto& option : required) {
    bool given = false;
    // A prefix test, so an attached value such as "-fseqs.fa" counts as given.
    for (const std::string& arg : c.args) given = given || arg.rfind(option.first, 0) == 0;
    // Lines come in the fixed order -f, -b, -i, whatever the order on the command line.
    if (!given) text += std::string("--Error-- Missing required option ") + option.second + ".\n";
  }
  return text;
}

// Replaces the digits of the leading seed line, which depend on the clock.
std::string MaskSeedDigits(const std::string& err) {
  const std::string prefix = "Seed = ";
  // Text without the seed line comes back unchanged, so the comparison shows the whole of it.
  if (err.compare(0, prefix.size(), prefix) != 0) return err;
  size_t end = prefix.size();
  while (end < err.size() && std::isdigit(static_cast<unsigned char>(err[end]))) ++end;
  // Needs at least one digit followed by a newline: "Seed = 42\nWarning" becomes "Seed =
  // N\nWarning", while "Seed = \n" stays as it is.
  if (end == prefix.size() || end >= err.size() || err[end] != '\n') return err;
  return prefix + "N" + err.substr(end);
}

TEST_P(CommandLine, BinaryPrintsExactOutputAndStatus) {
  const CommandLineCase& c = GetParam();
  const std::string program = CORVANTIS_BINARY;
  const corvantis::test::TempDir work;
  // Runs in the TempDir, so relative outputs such as out.gff land there and not in the source
  // tree.
  const corvantis::test::RunResult result = corvantis::test::Run(program, c.args, work.path());
  EXPECT_EQ(result.out, c.out);
  // The expected text is assembled in the same order the program writes it: seed line, diagnostics
  // with the real program path, then missing-option lines.
  EXPECT_EQ(MaskSeedDigits(result.err),
            "Seed = N\n" + WithProgram(c.err, program) + MissingRequired(c));
  EXPECT_EQ(result.status, c.status);
}

using InProcessResult = corvantis::test::RunResult;
using corvantis::test::WorkingDirectory;

// The clock goes straight to the driver, so the seed is fixed and standard error can be compared
// whole.
InProcessResult RunInProcess(const std::string& program, const std::vector<std::string>& args,
                             std::time_t clock) {
  return corvantis::test::RunDriver(args, clock, program);
}

// With glibc, srandom(1) makes random() start with this value.
const std::time_t kFixedClock = 1;
const char kFixedSeedLine[] = "Seed = 1804289383\n";

TEST_P(CommandLine, InProcessPrintsExactOutputAndStatus) {
  const CommandLineCase& c = GetParam();
  const corvantis::test::TempDir work;
  // WorkingDirectory holds the TempDir as the working directory while it lives; ASSERT stops the
  // case if the change failed, so no file is written elsewhere.
  const WorkingDirectory inWork(work.path());
  ASSERT_TRUE(inWork.entered());
  const InProcessResult result = RunInProcess("Corvantis", c.args, kFixedClock);
  EXPECT_EQ(result.out, c.out);
  // "Corvantis" is the argv[0] passed in process, so it replaces the placeholder in getopt's
  // messages.
  EXPECT_EQ(result.err, kFixedSeedLine + WithProgram(c.err, "Corvantis") + MissingRequired(c));
  EXPECT_EQ(result.status, c.status);
}

// Each case is named by its name field, so test names and filters use names like PriorZero; gtest
// needs them unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CommandLineCase>& info) {
                           return std::string(info.param.name);
                         });

// The expected line is rebuilt from srandom and random with the same clock, so the seed printed is
// the first random() after srandom(clock).
TEST(CommandLineSeed, SameClockGivesSameSeedLine) {
  const std::time_t clock = 1700000000;
  srandom(static_cast<unsigned int>(clock));
  const std::string expected = "Seed = " + std::to_string(random()) + "\n";

  const InProcessResult first = RunInProcess("Corvantis", {"-v"}, clock);
  const InProcessResult second = RunInProcess("Corvantis", {"-h"}, clock);
  EXPECT_EQ(first.err, expected);
  // -h writes more after the seed line, so only its start is compared.
  EXPECT_EQ(second.err.substr(0, expected.size()), expected);
}

// Clock 1 must give the glibc seed line above, and clock 2 a different one.
TEST(CommandLineSeed, DifferentClocksGiveDifferentSeedLines) {
  const InProcessResult one = RunInProcess("Corvantis", {"-v"}, 1);
  const InProcessResult two = RunInProcess("Corvantis", {"-v"}, 2);
  EXPECT_EQ(one.err, kFixedSeedLine);
  EXPECT_NE(one.err, two.err);
}

// The sampling generator must be seeded from the same clock value.
TEST(CommandLineSeed, SeedsSamplingGeneratorFromClock) {
  // Records five draws after seeding from the clock; the shared generator state is then moved to
  // another seed, and the driver must seed it back from the same clock for the draws to repeat.
  const std::time_t clock = 1234567;
  RandomNumber::InitRandomNumber(clock);
  RandomNumber generator;
  std::vector<float> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(generator.GetUniform());

  RandomNumber::InitRandomNumber(clock + 99);
  RunInProcess("Corvantis", {"-v"}, clock);
  // The generator object was made before the run, so the match shows the driver reset state that
  // this object shares.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(generator.GetUniform(), expected[i]) << "draw " << i;
}

// A bad option earlier in the process must not leave getopt mid-word.
TEST(CommandLineState, RepeatedCallsStartParsingAfresh) {
  // "-vx" bundles -v and -x; -v stops parsing before x is read, leaving getopt partway through the
  // word.
  const InProcessResult stopped = RunInProcess("Corvantis", {"-vx"}, kFixedClock);
  EXPECT_EQ(stopped.out, kBanner);
  // The next call must read "-p 0" from its first argument: one prior warning, then all three
  // missing-option lines in their fixed order.
  const InProcessResult next = RunInProcess("Corvantis", {"-p", "0"}, kFixedClock);
  EXPECT_EQ(next.err, std::string(kFixedSeedLine) + kPriorWarning +
                          "--Error-- Missing required option -f (the FASTA file).\n"
                          "--Error-- Missing required option -b (the background list).\n"
                          "--Error-- Missing required option -i (the root sequence).\n");
  EXPECT_EQ(next.status, 255);
}

// The small data set of tests/data/program, with a background list written
// into the TempDir that names the model files by absolute path.
class FixtureData {
 public:
  // The list maps five sequence ids to model files, alternating between the two models. Absolute
  // paths keep it usable from inside the TempDir.
  FixtureData() {
    const std::string data = std::string(CORVANTIS_TEST_DATA_DIR) + "/program/";
    _fasta = data + "sequences.fa";
    // Written into the TempDir, so each FixtureData has its own copy.
    _list = _work.Write("models.list", "root " + data + "order1.bg\nseqB " + data +
                                           "order0.bg\nseqC " + data + "order1.bg\nseqD " + data +
                                           "order0.bg\nseqE " + data + "order1.bg\n");
  }
  const corvantis::test::TempDir& work() const { return _work; }
  const std::string& fasta() const { return _fasta; }
  // A complete command line on the data set, GFF to out.gff in the TempDir.
  std::vector<std::string> Args(const std::vector<std::string>& more) const {
    // A complete command line of two runs with motif width 6, the GFF going to the fixture's
    // TempDir; later arguments in more override these.
    std::vector<std::string> args = {"-f", _fasta, "-b", _list, "-i", "root",
                                     "-w", "6",    "-r", "2",   "-o", _work.File("out.gff")};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions that return
  // void.
  InProcessResult Run(const std::vector<std::string>& args) const {
    const WorkingDirectory inWork(_work.path());
    EXPECT_TRUE(inWork.entered());
    return RunInProcess("Corvantis", args, kFixedClock);
  }
  // Reads the GFF that the -o in Args names.
  std::string Gff() const { return corvantis::test::ReadFile(_work.File("out.gff")); }

 private:
  corvantis::test::TempDir _work;
  std::string _fasta;
  std::string _list;
};

// Overlapping matches count, since the search resumes one character past the last hit: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// Paths seen by an earlier call count for nothing in the next one.
TEST(CommandLineState, EarlierRequiredOptionsAreForgotten) {
  // The first call must run to the end, so a later failure comes only from options it forgot.
  const FixtureData data;
  ASSERT_EQ(data.Run(data.Args({"-r", "1"})).status, 0);
  // Only -i is given now, so the usage text and status 255 show that -f and -b from the call
  // before are gone.
  const InProcessResult next = data.Run({"-i", "root"});
  EXPECT_EQ(next.out, kUsage);
  EXPECT_EQ(next.status, 255);
}

// -s 0 and any text reading as 0 search the given strand only: no
// minus-strand site in the listings (last column -1) or in the GFF.
TEST(CommandLineSettings, StrandZeroSearchesThePlusStrandOnly) {
  // "abc" is expected to act as 0.
  for (const char* value : {"0", "abc"}) {
    SCOPED_TRACE(value);
    const FixtureData data;
    const InProcessResult result = data.Run(data.Args({"-s", value}));
    ASSERT_EQ(result.status, 0);
    // Site listings end each line with the strand: 1 for plus, -1 for minus.
    EXPECT_EQ(Count(result.err, "\t-1\n"), 0);
    EXPECT_GT(Count(result.err, "\t1\n"), 0);
    EXPECT_GT(Count(data.Gff(), "\t+\t.\t"), 0);
    EXPECT_EQ(Count(data.Gff(), "\t-\t.\t"), 0);
  }
}

// Any other integer searches both strands: the first site list already
// holds one site per sequence on each strand.
TEST(CommandLineSettings, StrandOneSearchesBothStrands) {
  // 2 and -1 search both strands as 1 does.
  for (const char* value : {"1", "2", "-1"}) {
    SCOPED_TRACE(value);
    const FixtureData data;
    const InProcessResult result = data.Run(data.Args({"-s", value}));
    ASSERT_EQ(result.status, 0);
    // Five sequences are in the data set, so the first site list holds at least five minus-strand
    // lines.
    EXPECT_GE(Count(result.err, "\t-1\n"), 5);
    EXPECT_GT(Count(data.Gff(), "\t-\t.\t"), 0);
  }
}

TEST(CommandLineSettings, LaterFastaFileReplacesEarlier) {
  const FixtureData data;
  // The leading -f names a file that does not exist; Args then adds the real -f, and the later one
  // wins, so there is no open error and the last sequence, seqE, is reached.
  std::vector<std::string> args = {"-f", data.work().File("a.fa")};
  for (const std::string& arg : data.Args({})) args.push_back(arg);
  const InProcessResult used = data.Run(args);
  EXPECT_EQ(used.status, 0);
  EXPECT_EQ(used.err.find("unable to open file"), std::string::npos);
  EXPECT_NE(used.err.find("Next sequence: seqE\n"), std::string::npos);

  // Here the missing relative path comes last, so it replaces the real file, is looked up in the
  // TempDir and ends the run with status 255.
  const InProcessResult missing = data.Run(data.Args({"-f", "b.fa"}));
  EXPECT_EQ(missing.status, 255);
  EXPECT_NE(missing.err.find(FastaMissing("b.fa")), std::string::npos);
}

TEST(CommandLineSettings, LaterOutputFileReplacesEarlier) {
  const FixtureData data;
  const std::string a = data.work().File("a.gff");
  const std::string b = data.work().File("b.gff");
  const InProcessResult result = data.Run(data.Args({"-o", a, "-o", b}));
  EXPECT_EQ(result.status, 0);
  // Earlier -o paths are never even created; only the last one is written.
  EXPECT_FALSE(corvantis::test::FileExists(a));
  EXPECT_FALSE(corvantis::test::FileExists(data.work().File("out.gff")));
  // sizeof counts the closing null, hence the - 1.
  EXPECT_EQ(corvantis::test::ReadFile(b).compare(0, sizeof kGffHeader - 1, kGffHeader), 0);
  EXPECT_GT(Count(corvantis::test::ReadFile(b), "#id: block_root_"), 0);
}

// -r 0 warns and falls back to 100 runs.
TEST(CommandLineSettings, RunsZeroGivesTheDefaultHundredRuns) {
  const FixtureData data;
  const InProcessResult result = data.Run(data.Args({"-r", "0"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find(kRunsWarning), std::string::npos);
  // Each run prints one header, and one of them is numbered 100.
  EXPECT_EQ(Count(result.err, "---- run: "), 100);
  EXPECT_NE(result.err.find("\n---- run: 100\n\n"), std::string::npos);
}

TEST(CommandLineSettings, RunsOneMakesOneRun) {
  const FixtureData data;
  const InProcessResult result = data.Run(data.Args({"-r", "1"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err.find(kRunsWarning), std::string::npos);
  EXPECT_EQ(Count(result.err, "---- run: "), 1);
  // One mask reset for the one run.
  EXPECT_EQ(Count(result.err, "Reset Masks.\n"), 1);
}

// These driver functions are called directly; nothing may reach standard error, and the usage text
// is followed by the banner.
TEST(CommandLineFunctions, InstructionsAndVersionWriteOnlyStandardOutput) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  instructions();
  version();
  cleanup();
  cleanup();  // twice: null paths are skipped
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kUsage) + kBanner);
}

// Counts the newlines of the expected usage text itself, so a change to its layout must keep 25
// lines.
TEST(CommandLineFunctions, UsageHasTwentyFiveLines) {
  const std::string usage = kUsage;
  int lines = 0;
  for (char c : usage) lines += c == '\n';
  EXPECT_EQ(lines, 25);
}

}  // namespace
