/*
 * End-to-end tests for the background-model command. Most tests call CorvantisBackgroundMain in
 * process with gtest capturing standard output and error; the fork test and the binary tests run
 * it in another process. Each test checks the exit status, the exact messages and the files left
 * on disk. Written models are read back with BackgroundIO and compared value by value with a model
 * that BackgroundEstimator builds directly from the same texts. Before comparing, each expected
 * value is rounded through six-digit text and single precision. Each test makes its own TempDir,
 * so no test depends on another's files.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundEstimator.h"
#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "CorvantisBackgroundDriver.h"
#include "DriverSupport.h"
#include "GffSupport.h"
#include "SequenceObject.h"
#include "TestSupport.h"

namespace {

using corvantis::test::FileExists;
using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

// Path of the built executable, fixed at compile time; BinaryExitStatuses asserts it is non-empty
// before running it.
const std::string kProgram = CORVANTIS_BACKGROUND_BINARY;

RunResult RunInProcess(const std::vector<std::string>& args) {
  // argv[0] is the program name, so option-parser diagnostics begin with "CorvantisBackground:"
  // exactly as the tests expect.
  std::vector<std::string> words = {"CorvantisBackground"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers point into the strings in words, so words must not change until the call returns;
  // the trailing nullptr keeps argv[argc] null, as a real main receives it.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  RunResult result;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // argc counts the program name, so RunInProcess({"-h"}) passes argc 2.
  result.status = CorvantisBackgroundMain(static_cast<int>(words.size()), argv.data());
  result.err = testing::internal::GetCapturedStderr();
  result.out = testing::internal::GetCapturedStdout();
  return result;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size check comes first so the offset never wraps below zero; e.g. text "abc" and tail "bc"
  // compare from offset 1, while a tail longer than the text returns false.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Returns the entry names without "." and "..". A path that cannot be opened gives an empty set,
// so a comparison with an expected set fails instead of crashing.
std::set<std::string> DirectoryEntries(const std::string& path) {
  std::set<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(dir);
  return names;
}

std::unique_ptr<BackgroundModel> ReadModel(const std::string& path) {
  BackgroundIO reader(path, 0);
  // The returned pointer is taken over by the unique_ptr. A null result stays null, and
  // ExpectReadBackAs asserts against that before using it.
  return std::unique_ptr<BackgroundModel>(reader.ReadBackgroundModel());
}

// What the reader gives back for a value written with six significant digits.
double AsWrittenAndRead(double value) {
  char text[64];
  // "%g" keeps six significant digits, e.g. 0.123456789 prints as "0.123457". strtof then parses
  // it as a float, so the double returned equals what a single-precision reader yields.
  std::snprintf(text, sizeof text, "%g", value);
  return static_cast<double>(std::strtof(text, nullptr));
}

std::unique_ptr<BackgroundModel> EstimateFrom(const std::vector<std::string>& texts, int order,
                                              strand_modes strands) {
  // Pseudo-count 1.0 is used because the runs compared against these models pass no -c.
  BackgroundEstimator estimator(order, 1.0, strands);
  for (const std::string& text : texts) {
    // seq refers to an element of texts, which outlives each loop iteration.
    SequenceObject seq(&text);
    estimator.AddSequence(&seq);
  }
  return std::unique_ptr<BackgroundModel>(estimator.CreateModel());
}

// The file holds `want` as written with six digits and read in single precision.
void ExpectReadBackAs(const BackgroundModel& want, const std::string& path) {
  // ASSERT in a void helper ends only this helper, not the calling test, so later checks in the
  // caller still run.
  auto pRead = ReadModel(path);
  ASSERT_NE(nullptr, pRead) << path;
  ASSERT_EQ(want.GetOrder(), pRead->GetOrder());
  // Order and row count are checked first so the loops below index only rows that exist in both
  // models.
  ASSERT_EQ(want.NumberOfRows(), pRead->NumberOfRows());
  for (int j = 0; j < 4; ++j) {
    // Exact equality works because the expected value goes through the same printing and
    // single-precision parsing as the file.
    EXPECT_EQ(AsWrittenAndRead(want.GetSnfValueAt(j)), pRead->GetSnfValueAt(j));
  }
  for (int r = 0; r < want.NumberOfRows(); ++r) {
    EXPECT_EQ(AsWrittenAndRead(want.GetOligoFrequencyValueAt(r)),
              pRead->GetOligoFrequencyValueAt(r));
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(AsWrittenAndRead(want.GetTransitionMatrixValueAt(r, j)),
                pRead->GetTransitionMatrixValueAt(r, j))
          << "row " << r << " col " << j;
    }
  }
}

// The texts mix lowercase letters and N or n. Their order hsa, mmu, gga matches the FASTA written
// below, so kTexts[i] yields the expected model for the i-th identifier.
const std::vector<std::string> kTexts = {"ACGTTGCAAGGCTNNACGATTTACG", "ggcatTTAGCCAnACG",
                                         "TTTTAAAACCCCGGGGACGTACGTAGCTAG"};

std::string ThreeSequenceFasta(const TempDir& dir) {
  // The header ">hsa upstream" must give the identifier "hsa". An empty line and a "\r\n" header
  // come before the third record. kTexts[2] is split after 15 letters, so the reader has to join
  // the lines back into one sequence.
  return dir.Write("seqs.fa", ">hsa upstream\n" + kTexts[0] + "\n>mmu\n" + kTexts[1] +
                                  "\n\n>gga\r\n" + kTexts[2].substr(0, 15) + "\n" +
                                  kTexts[2].substr(15) + "\n");
}

TEST(CorvantisBackground, HelpAndVersionEndWithStatusZero) {
  const RunResult help = RunInProcess({"-h"});
  EXPECT_EQ(0, help.status);
  // find returning 0 checks that the usage text starts the output, including its leading newline.
  EXPECT_EQ(0u, help.out.find("\nUsage: CorvantisBackground <ARGS>\n"));
  EXPECT_NE(
      std::string::npos,
      help.out.find("  -k <order>          Order of the Markov model, 0 to 8 (default 3).\n"));
  EXPECT_TRUE(EndsWith(help.out, "Version 3.1 -- the bug fix release\n\n"));
  EXPECT_EQ("", help.err);

  // The -x after -v produces no diagnostic and status 0.
  const RunResult version = RunInProcess({"-v", "-x"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(
      "\nVelumtrix -- CorvantisBackground (stand-alone build)\n"
      "  Version 3.1 -- the bug fix release\n",
      version.out);
  EXPECT_EQ("", version.err);

  // No argument at all is misuse: the usage goes to standard error.
  const RunResult none = RunInProcess({});
  // 255 is the status every failing run in these tests expects.
  EXPECT_EQ(255, none.status);
  EXPECT_EQ("", none.out);
  // help.out is reused so the usage shown on error is compared with the text printed for -h.
  EXPECT_EQ("--Error-- CorvantisBackground: no options given; the usage follows.\n" + help.out,
            none.err);
}

TEST(CorvantisBackground, UnknownOptionOrMissingArgumentShowsUsageWithStatus255) {
  const std::string usage = RunInProcess({"-h"}).out;
  const std::string follows =
      "--Error-- CorvantisBackground: unknown option or option without its value; the usage "
      "follows.\n";
  const RunResult unknown = RunInProcess({"-x"});
  EXPECT_EQ(255, unknown.status);
  // The first line is the option parser's own diagnostic, prefixed with argv[0]; the tool's error
  // line and the usage follow it.
  EXPECT_EQ("CorvantisBackground: invalid option -- 'x'\n" + follows + usage, unknown.err);
  EXPECT_EQ("", unknown.out);

  const RunResult missing = RunInProcess({"-f"});
  EXPECT_EQ(255, missing.status);
  EXPECT_EQ("CorvantisBackground: option requires an argument -- 'f'\n" + follows + usage,
            missing.err);
  EXPECT_EQ("", missing.out);
}

TEST(CorvantisBackground, BadSettingsAreFatalWithOneErrorLine) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  const std::string bg = dir.File("m.bg");
  const std::string prefix = "--Error-- CorvantisBackground: ";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case triggers one check. The -k inputs cover out-of-range, negative, trailing junk, empty
  // and overflowing numbers; the -c inputs cover zero, negative, NaN and a word.
  const std::vector<Case> cases = {
      {{"-o", bg}, "no FASTA file given (-f)"},
      {{"-f", fa, "-l", dir.File("l")},
       "no output given: -o (one model), -d (one model per sequence) or -a (a given model) is "
       "required"},
      {{"-f", fa, "-o", bg, "-d", dir.File("d")},
       "-o, -d and -a exclude each other: give one of them"},
      {{"-f", fa, "-o", bg, "-a", bg, "-l", dir.File("l")},
       "-o, -d and -a exclude each other: give one of them"},
      {{"-f", fa, "-a", bg}, "-a needs the background list file to write (-l)"},
      {{"-f", fa, "-k", "9", "-o", bg}, "the order (-k) should be an integer from 0 to 8, not '9'"},
      {{"-f", fa, "-k", "-1", "-o", bg},
       "the order (-k) should be an integer from 0 to 8, not '-1'"},
      {{"-f", fa, "-k", "2x", "-o", bg},
       "the order (-k) should be an integer from 0 to 8, not '2x'"},
      {{"-f", fa, "-k", "", "-o", bg}, "the order (-k) should be an integer from 0 to 8, not ''"},
      {{"-f", fa, "-k", "99999999999", "-o", bg},
       "the order (-k) should be an integer from 0 to 8, not '99999999999'"},
      {{"-f", fa, "-c", "0", "-o", bg},
       "the pseudo-count (-c) should be a number above 0, not '0'"},
      {{"-f", fa, "-c", "-0.5", "-o", bg},
       "the pseudo-count (-c) should be a number above 0, not '-0.5'"},
      {{"-f", fa, "-c", "nan", "-o", bg},
       "the pseudo-count (-c) should be a number above 0, not 'nan'"},
      {{"-f", fa, "-c", "one", "-o", bg},
       "the pseudo-count (-c) should be a number above 0, not 'one'"},
      {{"-f", fa, "-s", "2", "-o", bg}, "the strand (-s) should be 0 or 1, not '2'"},
      {{"-f", fa, "-s", "", "-o", bg}, "the strand (-s) should be 0 or 1, not ''"},
      {{"-f", fa, "-o", bg, "extra"}, "unexpected argument 'extra'"},
      {{"-f", fa, "-o", fa}, "the output -o " + fa + " is the same file as the input -f " + fa},
      {{"-f", fa, "-o", bg, "-l", bg},
       "the outputs -o " + bg + " and -l " + bg + " are the same file"},
      {{"-f", fa, "-d", dir.File("d"), "-l", fa},
       "the output -l " + fa + " is the same file as the input -f " + fa},
      {{"-f", fa, "-d", ""}, "the output directory (-d) is empty"},
      {{"-f", fa, "-d", fa}, fa + " (-d) is not a directory"},
      {{"-f", fa, "-d", dir.File("no/such")},
       "cannot create the output directory " + dir.File("no/such") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    const RunResult result = RunInProcess(c.args);
    EXPECT_EQ(255, result.status) << c.message;
    // Each bad setting yields exactly one error line and nothing on standard output.
    EXPECT_EQ(prefix + c.message + "\n", result.err);
    EXPECT_EQ("", result.out);
  }
  // No case created an output, not even the -d directories, so every check runs before anything is
  // written; "no/such" stays absent because -d does not create missing parents.
  EXPECT_EQ(std::set<std::string>({"seqs.fa"}), DirectoryEntries(dir.path()));
}

TEST(CorvantisBackground, UnreadableOrEmptyFastaIsFatal) {
  TempDir dir;
  const std::string missing = dir.File("missing.fa");
  const RunResult result = RunInProcess({"-f", missing, "-o", dir.File("m.bg")});
  EXPECT_EQ(255, result.status);
  // The reader's own error about the missing file comes before the tool's summary line, and no
  // model file is created.
  EXPECT_EQ("--Error-- FastaIO::FastaIO() unable to open file: " + missing +
                " for reading!\n--Error-- CorvantisBackground: no sequence could be read from the "
                "FASTA file " +
                missing + "\n",
            result.err);
  EXPECT_FALSE(FileExists(dir.File("m.bg")));

  // A file whose first non-empty line lacks '>' is rejected as a whole rather than read as zero
  // sequences.
  const std::string empty = dir.Write("empty.fa", "no header here\n");
  const RunResult none = RunInProcess({"-f", empty, "-d", dir.File("models")});
  EXPECT_EQ(255, none.status);
  EXPECT_EQ("--Error-- CorvantisBackground: " + empty +
                " is not a FASTA file: its first non-empty line does not start with '>'\n",
            none.err);
}

TEST(CorvantisBackground, UnwritableOutputsAreFatal) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  // Write returns the path of a regular file, so appending "/m.bg" gives a parent that is not a
  // directory. Creating the temporary file beside the target then fails with "Not a directory".
  const std::string badModel = dir.Write("a_file", "") + "/m.bg";
  const RunResult model = RunInProcess({"-f", fa, "-o", badModel});
  EXPECT_EQ(255, model.status);
  EXPECT_TRUE(EndsWith(model.err, "--Error-- CorvantisBackground: could not write " + badModel +
                                      ": cannot create a temporary file in the folder " +
                                      dir.File("a_file") + ": Not a directory\n"))
      << model.err;

  for (const char* flag : {"-o", "-l"}) {
    SCOPED_TRACE(flag);
    // /dev/full opens but every write fails with ENOSPC. In the -l case the model goes to a real
    // file, so only the list fails.
    const RunResult full = RunInProcess(
        std::string(flag) == "-o"
            ? std::vector<std::string>{"-f", fa, "-o", "/dev/full"}
            : std::vector<std::string>{"-f", fa, "-o", dir.File("m.bg"), "-l", "/dev/full"});
    EXPECT_EQ(255, full.status);
    EXPECT_TRUE(
        EndsWith(full.err, "--Error-- Writing /dev/full failed: No space left on device.\n"))
        << full.err;
  }

  // Missing parent folders of the list are not created, unlike those of a model given with -o.
  const std::string badList = dir.File("no/such/bg.list");
  const RunResult list = RunInProcess({"-f", fa, "-o", dir.File("m.bg"), "-l", badList});
  EXPECT_EQ(255, list.status);
  EXPECT_TRUE(EndsWith(list.err, "--Error-- CorvantisBackground: could not write " + badList +
                                     ": cannot create a temporary file in the folder " +
                                     dir.File("no/such") + ": No such file or directory\n"))
      << list.err;
}

TEST(CorvantisBackground, ModelFileCreatesMissingFolders) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  const std::string model = dir.File("new/folders/m.bg");
  // The two missing folders new/folders are created before the model is written.
  const RunResult result = RunInProcess({"-f", fa, "-o", model});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(FileExists(model));
}

// A file size limit stands in for a full disk: the order-5 model is larger.
// The model that was there stays whole, and no temporary file is left.
TEST(CorvantisBackground, ModelFileCutShortIsFatalAndKeepsTheOldModel) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  // The per-sequence directory exists in advance, so the run reaches hsa.bg and is cut there.
  ASSERT_EQ(0, mkdir(dir.File("per").c_str(), 0777));
  const std::string errPath = dir.File("stderr");
  const std::vector<std::pair<std::string, std::string>> outputs = {{"-o", dir.File("cut.bg")},
                                                                    {"-d", dir.File("per")}};
  const std::string pooled = dir.Write("cut.bg", "the old pooled model\n");
  const std::string first = dir.Write("per/hsa.bg", "the old model of hsa\n");
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.first);
    const pid_t pid = fork();
    if (pid == 0) {
      // The child's standard error goes to a file because gtest capture does not cross fork; the
      // parent reads that file afterwards.
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0) _exit(127);
      dup2(err, 2);
      // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error, reported as "File too
      // large", instead of killing the child.
      signal(SIGXFSZ, SIG_IGN);
      // Soft and hard limits are both 4000 bytes, enough for neither order-5 model.
      const struct rlimit limit = {4000, 4000};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
      std::vector<std::string> words = {"CorvantisBackground", "-f",         fa, "-k", "5",
                                        output.first,          output.second};
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(&word[0]);
      argv.push_back(nullptr);
      // _exit skips exit handlers and gtest teardown in the child. 127 marks a setup failure,
      // which differs from the 255 the parent expects.
      _exit(CorvantisBackgroundMain(static_cast<int>(words.size()), argv.data()));
    }
    int wstatus = 0;
    ASSERT_EQ(pid, waitpid(pid, &wstatus, 0));
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(255, WEXITSTATUS(wstatus));
    // With -d the first sequence's file, hsa.bg, is the one the limit cuts.
    const std::string cut = output.first == "-o" ? pooled : first;
    const std::string err = ReadFile(errPath);
    EXPECT_TRUE(EndsWith(err, "--Error-- Writing " + cut + " failed: File too large.\n")) << err;
  }
  EXPECT_EQ(ReadFile(pooled), "the old pooled model\n");
  EXPECT_EQ(ReadFile(first), "the old model of hsa\n");
  // "stderr" is the child's error file. No other entry appears in either directory, and per holds
  // only hsa.bg, so the later sequences were never written.
  EXPECT_EQ(std::set<std::string>({"cut.bg", "per", "seqs.fa", "stderr"}),
            DirectoryEntries(dir.path()));
  EXPECT_EQ(std::set<std::string>({"hsa.bg"}), DirectoryEntries(dir.File("per")));
}

TEST(CorvantisBackground, PooledModelReadsBackWithTheSameOrderAndValues) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  // Six runs cover orders 0, 1 and 3 with each strand setting; "-s 0" pairs with plus_strand and
  // "-s 1" with both.
  for (int order : {0, 1, 3}) {
    for (const std::string strand : {"0", "1"}) {
      const std::string bg = dir.File("pooled" + std::to_string(order) + strand + ".bg");
      const RunResult result =
          RunInProcess({"-f", fa, "-k", std::to_string(order), "-s", strand, "-o", bg});
      ASSERT_EQ(0, result.status) << result.err;
      EXPECT_EQ("Wrote the order-" + std::to_string(order) +
                    " background model of 3 sequences to " + bg + ".\n",
                result.err);
      EXPECT_EQ("", result.out);
      auto pWant = EstimateFrom(kTexts, order, strand == "0" ? plus_strand : both);
      ExpectReadBackAs(*pWant, bg);
      // The model file records the FASTA path on a "#Sequences = " line.
      EXPECT_NE(std::string::npos, ReadFile(bg).find("\n#Sequences = " + fa + "\n"));
    }
  }
}

TEST(CorvantisBackground, PooledModelWithListPairsEverySequenceWithIt) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  const std::string bg = dir.File("pooled.bg");
  const std::string list = dir.File("bg.list");
  const RunResult result = RunInProcess({"-f", fa, "-k", "2", "-o", bg, "-l", list});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Wrote the order-2 background model of 3 sequences to " + bg +
                ".\nWrote the background list " + list + " (3 sequences).\n",
            result.err);
  // The list has one line per sequence, in FASTA order: the identifier, a tab, and the model path.
  EXPECT_EQ("hsa\t" + bg + "\nmmu\t" + bg + "\ngga\t" + bg + "\n", ReadFile(list));
  // No -s was given, and the expected model counts both strands.
  ExpectReadBackAs(*EstimateFrom(kTexts, 2, both), bg);
}

TEST(CorvantisBackground, PerSequenceModelsStayInsideTheDirectoryWithDistinctNames) {
  TempDir dir;
  // Identifiers include path parts, ".", ".." and an empty one, to check that file names stay
  // inside the directory.
  const std::string fa = dir.Write("ids.fa",
                                   ">hsa\nACGTACGGT\n>../x\nAAAC\n>a/b\nCCCG\n>a_b\nGGGT\n"
                                   ">.\nTTTA\n>..\nACCA\n>\nGTTG\n");
  const std::string models = dir.File("models");
  const std::string list = dir.File("bg.list");
  // The trailing slash stays in the printed directory and in every listed path; the missing models
  // directory is created.
  const RunResult result = RunInProcess({"-f", fa, "-k", "1", "-d", models + "/", "-l", list});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Wrote 7 order-1 background models to " + models + "/.\nWrote the background list " +
                list + " (7 sequences).\n",
            result.err);

  EXPECT_EQ(std::set<std::string>({"bg.list", "ids.fa", "models"}), DirectoryEntries(dir.path()));
  // A worked trace: '/' becomes '_', a leading '.' becomes '_', so "../x" gives "_._x", "." gives
  // "_" and ".." gives "_.". A name already taken gets "_2": "a_b" follows "a/b" and becomes
  // "a_b_2", and the empty identifier maps to "_", taken by ".", so it becomes "__2".
  EXPECT_EQ(
      std::set<std::string>({"hsa.bg", "_._x.bg", "a_b.bg", "a_b_2.bg", "_.bg", "_..bg", "__2.bg"}),
      DirectoryEntries(models));
  const std::string m = models + "/";
  EXPECT_EQ("hsa\t" + m + "hsa.bg\n../x\t" + m + "_._x.bg\na/b\t" + m + "a_b.bg\na_b\t" + m +
                "a_b_2.bg\n.\t" + m + "_.bg\n..\t" + m + "_..bg\n\t" + m + "__2.bg\n",
            ReadFile(list));
  // These two files hold the models of their own sequences, "../x" and the empty identifier.
  ExpectReadBackAs(*EstimateFrom({"AAAC"}, 1, both), m + "_._x.bg");
  ExpectReadBackAs(*EstimateFrom({"GTTG"}, 1, both), m + "__2.bg");
}

TEST(CorvantisBackground, PerSequenceModelsWithoutListWriteOnlyTheModels) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  const RunResult result = RunInProcess({"-f", fa, "-k", "0", "-s", "0", "-d", dir.File("m")});
  ASSERT_EQ(0, result.status) << result.err;
  // Without -l only the models are written, named after the identifiers.
  EXPECT_EQ(std::set<std::string>({"hsa.bg", "mmu.bg", "gga.bg"}), DirectoryEntries(dir.File("m")));
  for (size_t i = 0; i < 3; ++i) {
    const std::string name = std::string(i == 0 ? "hsa" : i == 1 ? "mmu" : "gga") + ".bg";
    ExpectReadBackAs(*EstimateFrom({kTexts[i]}, 0, plus_strand), dir.File("m/" + name));
  }
}

// Corvantis cannot tell two sequences of one identifier apart, so neither
// the list nor the models are written for them.
TEST(CorvantisBackground, RepeatedIdentifierIsFatal) {
  TempDir dir;
  // The third header's identifier is "s1", the first word, so it repeats the first record.
  const std::string fa = dir.Write("dup.fa", ">s1\nACGT\n>s2\nGGGG\n>s1 again\nTTTT\n");
  const std::string list = dir.File("bg.list");
  const std::string given = dir.File("given.bg");
  // A valid model is built first so the -a run gets past reading its model and stops at the
  // repeated identifier.
  ASSERT_EQ(0, RunInProcess({"-f", ThreeSequenceFasta(dir), "-o", given}).status);
  for (const char* mode : {"-o", "-d", "-a"}) {
    SCOPED_TRACE(mode);
    const std::string target = std::string(mode) == "-a" ? given : dir.File("out");
    const RunResult result = RunInProcess({"-f", fa, "-k", "1", mode, target, "-l", list});
    EXPECT_EQ(255, result.status);
    // All three modes report the same single line, and no list file is written.
    EXPECT_EQ("--Error-- Sequence identifier s1 occurs more than once in " + fa + ".\n",
              result.err);
    EXPECT_FALSE(FileExists(list));
  }
}

TEST(CorvantisBackground, SimilarIdentifiersGetTheirOwnFiles) {
  TempDir dir;
  // "S1" collides with "s1", so name clashes ignore case, and "S1" becomes "S1_2". "s/1" maps to
  // "s_1", so the literal "s_1" that follows becomes "s_1_2".
  const std::string fa = dir.Write("similar.fa", ">s1\nACGT\n>S1\nTTTT\n>s/1\nGGGG\n>s_1\nCC\n");
  const RunResult result = RunInProcess({"-f", fa, "-k", "1", "-d", dir.File("m")});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ(std::set<std::string>({"s1.bg", "S1_2.bg", "s_1.bg", "s_1_2.bg"}),
            DirectoryEntries(dir.File("m")));
}

TEST(CorvantisBackground, SequenceWithoutCleanWindowIsWarnedAbout) {
  TempDir dir;
  // At order 2 a clean window has 3 letters. Every 3-letter window of "ACNNGT" contains N, so
  // "bad" gets uniform transitions, yet the run succeeds and writes both models.
  const std::string fa = dir.Write("n.fa", ">good\nACGTACGT\n>bad\nACNNGT\n");
  const RunResult result = RunInProcess({"-f", fa, "-k", "2", "-d", dir.File("m")});
  ASSERT_EQ(0, result.status);
  EXPECT_EQ(
      "--Warning-- CorvantisBackground: sequence 'bad' has no window of 3 letters A, C, G "
      "or T; its transitions are uniform\nWrote 2 order-2 background models to " +
          dir.File("m") + ".\n",
      result.err);

  const std::string allBad = dir.Write("bad.fa", ">bad\nACNNGT\n");
  const std::string bg = dir.File("bad.bg");
  const RunResult pooled = RunInProcess({"-f", allBad, "-k", "2", "-o", bg});
  ASSERT_EQ(0, pooled.status);
  // In pooled mode the warning names the FASTA file instead of a sequence, and one sequence is
  // reported in the singular.
  EXPECT_EQ("--Warning-- CorvantisBackground: no window of 3 letters A, C, G or T in " + allBad +
                "; the transitions are uniform\nWrote the order-2 background model of 1 "
                "sequence to " +
                bg + ".\n",
            pooled.err);
}

TEST(CorvantisBackground, GivenModelIsPairedWithEverySequence) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  const std::string given = dir.File("promoters.bg");
  ASSERT_EQ(0, RunInProcess({"-f", fa, "-k", "3", "-o", given}).status);
  const std::string before = ReadFile(given);
  const std::string list = dir.File("bg.list");
  // -a needs no -k, because the model is only referenced and never rebuilt.
  const RunResult result = RunInProcess({"-f", fa, "-a", given, "-l", list});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Wrote the background list " + list + " (3 sequences).\n", result.err);
  EXPECT_EQ("hsa\t" + given + "\nmmu\t" + given + "\ngga\t" + given + "\n", ReadFile(list));
  // The given model file is left byte for byte as it was.
  EXPECT_EQ(before, ReadFile(given));
}

TEST(CorvantisBackground, UnreadableGivenModelIsFatal) {
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  const std::string notAModel = dir.Write("not.bg", "#Some other format\n");
  // A file that does not parse as a model stops the run before the list file is created.
  const RunResult result = RunInProcess({"-f", fa, "-a", notAModel, "-l", dir.File("bg.list")});
  EXPECT_EQ(255, result.status);
  EXPECT_TRUE(EndsWith(result.err,
                       "--Error-- CorvantisBackground: cannot read the background "
                       "model file " +
                           notAModel + "\n"))
      << result.err;
  EXPECT_FALSE(FileExists(dir.File("bg.list")));
}

TEST(CorvantisBackground, BinaryExitStatuses) {
  ASSERT_FALSE(kProgram.empty());
  TempDir dir;
  const std::string fa = ThreeSequenceFasta(dir);
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"-h"}, 0},
      {{"-v"}, 0},
      {{}, 255},
      {{"-q"}, 255},
      {{"-f", fa, "-k", "9", "-o", dir.File("x.bg")}, 255},
      {{"-f", dir.File("missing.fa"), "-o", dir.File("x.bg")}, 255},
      {{"-f", fa, "-o", "/dev/full"}, 255},
      {{"-f", fa, "-o", dir.File("x.bg"), "-l", dir.File("x.list")}, 0},
  };
  for (const Case& c : cases) {
    // These run the built executable as a separate process, so the statuses are those a shell
    // would see; "-q" is an unknown option.
    const RunResult result = corvantis::test::Run(kProgram, c.args);
    EXPECT_EQ(c.status, result.status) << result.err;
  }
  // The last case succeeded, so its list pairs all three identifiers with x.bg.
  EXPECT_EQ("hsa\t" + dir.File("x.bg") + "\nmmu\t" + dir.File("x.bg") + "\ngga\t" +
                dir.File("x.bg") + "\n",
            ReadFile(dir.File("x.list")));
}

// The sites planted in the bundled example (examples/footprint/sites.tsv).
std::vector<corvantis::test::Site> FootprintSites() {
  std::vector<corvantis::test::Site> sites;
  std::stringstream in(
      ReadFile(std::string(CORVANTIS_SOURCE_DIR) + "/examples/footprint/sites.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = corvantis::test::SplitFields(line, '\t');
    // A line "hsa\t10\t20" yields the site {"hsa", 11, 20}. Empty lines and lines starting with
    // '#' are skipped.
    sites.push_back({fields[0], std::stoi(fields[1]) + 1, std::stoi(fields[2])});
  }
  return sites;
}

// Builds the backgrounds for the bundled example and runs Corvantis on them
// with a fixed clock: the best motif covers the planted block.
TEST(CorvantisBackground, ExampleDataSetRunsThroughCorvantis) {
  TempDir dir;
  const std::string fa = std::string(CORVANTIS_SOURCE_DIR) + "/examples/footprint/sequences.fa";
  const std::string bg = dir.File("background.bg");
  const std::string list = dir.File("background.list");
  // The backgrounds come from the built executable at order 2, with a list that the driver reads
  // through -b.
  const RunResult background =
      corvantis::test::Run(kProgram, {"-f", fa, "-k", "2", "-o", bg, "-l", list});
  ASSERT_EQ(0, background.status) << background.err;

  const std::string gff = dir.File("motifs.gff");
  const std::string mat = dir.File("motifs.mat");
  const RunResult run = corvantis::test::RunDriver(
      {"-f", fa, "-b", list, "-i", "hsa", "-s", "1", "-r", "10", "-o", gff, "-m", mat}, 1765843200);
  // Only the first 2000 characters of the error text are shown, to keep failure output short.
  ASSERT_EQ(0, run.status) << run.err.substr(0, 2000);
  const std::string output = ReadFile(gff);
  EXPECT_EQ(0u, output.find("#Velumtrix GFF File\n")) << output.substr(0, 200);
  const std::vector<corvantis::test::Site> planted = FootprintSites();
  // The bundled example plants seven sites, and the best motif must cover at least six of them.
  ASSERT_EQ(planted.size(), 7u);
  EXPECT_GE(
      corvantis::test::PlantedSitesFound(planted, corvantis::test::BestMotifSites(output), 10), 6);
  // The matrix file starts with its fixed header, and the first motif's ID begins with
  // "block_hsa_".
  EXPECT_EQ(0u, ReadFile(mat).find("#Velumtrix Motif Model\n#\n#ID = block_hsa_"));
}

}  // namespace
