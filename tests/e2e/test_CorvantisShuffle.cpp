/*
 * End-to-end tests for the shuffle binary, plus one in-process call of CorvantisShuffleMain, that
 * check each written copy against what a shuffle must keep: headers, lengths, every letter outside
 * A/C/G/T in place, and the counts of words up to length k inside each nucleotide stretch.
 * ReadRecords parses the original and the copies the same way, and WordCounts counts case-folded
 * words; ExpectShuffledCopy and ExpectSixtyPerLine combine them for each copy file. The remaining
 * tests fix reproducibility by seed and copy index, the equivalence of plain, gzip and standard
 * input, and the exact error lines with exit status 255 for bad input, failed writes and misuse.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CorvantisShuffleDriver.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::Run;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

const std::string kBinary = CORVANTIS_SHUFFLE_BINARY;
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/shuffle/";
// Six records, as the expected messages count; its masked record 2 has 65 columns and plain record
// 1 has 102, which the --columns error case relies on.
const std::string kMixed = kData + "mixed_stretches.fa";

// header keeps the whole '>' line, description included, so a copy must reproduce it byte for
// byte.
struct Record {
  std::string header;
  std::string sequence;
};

// The records of a FASTA file as this test reads them: header lines without
// line ends, sequence lines joined without white space.
std::vector<Record> ReadRecords(const std::string& path) {
  std::vector<Record> records;
  std::string text = ReadFile(path);
  std::size_t from = 0;
  while (from < text.size()) {
    // A last line without a line end runs to the end of the text; from then becomes size + 1 and
    // ends the loop.
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    // Dropping a trailing '\r' lets CRLF and LF files parse to equal records.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '>') {
      records.push_back({line, ""});
    } else if (!records.empty()) {
      for (char c : line) {
        if (!std::isspace(static_cast<unsigned char>(c))) records.back().sequence += c;
      }
    }
  }
  return records;
}

// Only these eight letters form shuffled stretches; N, gaps and other codes are treated as fixed
// characters that must stay where they are.
bool IsNucleotide(char c) { return std::string("ACGTacgt").find(c) != std::string::npos; }

// Counts overlapping words with case folded, so soft-masked letters count with their capitals; for
// example "ACa" with k = 2 gives AC:1 and CA:1, and a stretch shorter than k gives an empty map.
std::map<std::string, int> WordCounts(const std::string& stretch, int k) {
  std::map<std::string, int> counts;
  for (std::size_t i = 0; i + k <= stretch.size(); ++i) {
    std::string word = stretch.substr(i, k);
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++counts[word];
  }
  return counts;
}

// Everything a copy must keep of the original, checked record by record.
void ExpectShuffledCopy(const std::vector<Record>& original, const std::string& copyPath, int k) {
  const std::vector<Record> copy = ReadRecords(copyPath);
  ASSERT_EQ(copy.size(), original.size()) << copyPath;
  for (std::size_t r = 0; r < copy.size(); ++r) {
    const std::string& before = original[r].sequence;
    const std::string& after = copy[r].sequence;
    EXPECT_EQ(copy[r].header, original[r].header);
    // Equal lengths guard the substr calls below; an ASSERT here returns only from this helper.
    ASSERT_EQ(after.size(), before.size()) << original[r].header;
    for (std::size_t i = 0; i < before.size();) {
      // Any non-nucleotide must come back at the same index, which also keeps stretch boundaries
      // aligned between before and after.
      if (!IsNucleotide(before[i])) {
        EXPECT_EQ(after[i], before[i]) << original[r].header << " position " << i;
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < before.size() && IsNucleotide(before[end])) ++end;
      const std::string stretchBefore = before.substr(i, end - i);
      const std::string stretchAfter = after.substr(i, end - i);
      // Every length up to k is compared, so k = 2 also requires equal single-letter counts.
      for (int length = 1; length <= k; ++length) {
        EXPECT_EQ(WordCounts(stretchAfter, length), WordCounts(stretchBefore, length))
            << stretchBefore << " -> " << stretchAfter;
      }
      // With dinucleotide counts kept, the first and last letter of each stretch must also be
      // kept, compared case-insensitively.
      if (k == 2) {
        EXPECT_EQ(std::toupper(stretchAfter.front()), std::toupper(stretchBefore.front()));
        EXPECT_EQ(std::toupper(stretchAfter.back()), std::toupper(stretchBefore.back()));
      }
      i = end;
    }
  }
}

// Sequence lines hold 60 letters, the last line of a record fewer.
void ExpectSixtyPerLine(const std::string& path) {
  const std::string text = ReadFile(path);
  std::size_t from = 0;
  // Starting at 60 lets the first sequence line pass; a line after a short one in the same record
  // fails, so 130 letters must come out as 60, 60, 10.
  std::size_t previous = 60;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    // The file must end with a line end, else the last line is reported here.
    ASSERT_NE(end, std::string::npos) << path << " lacks its last line end";
    const std::size_t width = end - from;
    if (text[from] == '>') {
      previous = 60;
    } else {
      EXPECT_EQ(previous, 60u) << "a short line before the end of a record in " << path;
      EXPECT_GE(width, 1u);
      EXPECT_LE(width, 60u);
      previous = width;
    }
    from = end + 1;
  }
}

// Runs the binary as a child process and returns its status and both output streams.
RunResult Shuffle(const std::vector<std::string>& args) { return Run(kBinary, args); }

TEST(CorvantisShuffle, CopiesKeepHeadersLengthsOtherLettersAndWordCounts) {
  const std::vector<Record> original = ReadRecords(kMixed);
  // Two word lengths times ten seeds, three copies each.
  for (int k : {1, 2}) {
    for (int seed = 1; seed <= 10; ++seed) {
      TempDir dir;
      const RunResult result = Shuffle({"-f", kMixed, "-n", "3", "-k", std::to_string(k), "--seed",
                                        std::to_string(seed), "-o", dir.path()});
      ASSERT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "Wrote 3 shuffled copies of 6 sequences to " + dir.path() + ".\n");
      for (int copy = 1; copy <= 3; ++copy) {
        const std::string path = dir.File("shuffle_" + std::to_string(copy) + ".fa");
        ExpectShuffledCopy(original, path, k);
        ExpectSixtyPerLine(path);
      }
      // Exactly -n files are written, no more.
      EXPECT_FALSE(corvantis::test::FileExists(dir.File("shuffle_4.fa")));
    }
  }
}

// Each record of a column copy keeps its letters, without the gaps; the
// columns' joint order is checked in the unit tests.
TEST(CorvantisShuffle, ColumnCopiesDropTheGapsAndKeepEachRecordsLetters) {
  TempDir dir;
  // Both records have 10 columns; '-' and '.' mark gaps, which the copies drop.
  const std::string aligned = dir.Write("aligned.fa", ">x one\nACGT--TTGA\n>y\nAC-TAATT.A\n");
  const RunResult result =
      Shuffle({"--columns", "-f", aligned, "-n", "2", "--seed", "9", "-o", dir.File("out")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "Wrote 2 shuffled copies of the columns of an alignment of 2 sequences "
            "to " +
                dir.File("out") + ".\n");
  const std::vector<Record> original = ReadRecords(aligned);
  for (const char* name : {"out/shuffle_1.fa", "out/shuffle_2.fa"}) {
    const std::vector<Record> copy = ReadRecords(dir.File(name));
    ASSERT_EQ(copy.size(), 2u);
    for (std::size_t r = 0; r < copy.size(); ++r) {
      EXPECT_EQ(copy[r].header, original[r].header);
      std::string letters = original[r].sequence;
      letters.erase(std::remove_if(letters.begin(), letters.end(),
                                   [](char c) { return c == '-' || c == '.'; }),
                    letters.end());
      // Only single-letter counts are compared, since column shuffling keeps each record's letters
      // but not their words.
      EXPECT_EQ(WordCounts(copy[r].sequence, 1), WordCounts(letters, 1)) << name;
    }
  }
}

TEST(CorvantisShuffle, SeedFixesEveryByte) {
  TempDir dir;
  const RunResult result =
      Shuffle({"-f", kMixed, "-n", "1", "--seed", "7", "-o", dir.File("copies")});
  ASSERT_EQ(result.status, 0) << result.err;
  // A stored golden copy: any change to the random stream or to the output layout for seed 7
  // changes these bytes.
  EXPECT_EQ(ReadFile(dir.File("copies/shuffle_1.fa")),
            ReadFile(kData + "expected/mixed_stretches_seed7_copy1.fa"));
}

TEST(CorvantisShuffle, CopyDependsOnSeedAndIndexButNotOnTheNumberOfCopies) {
  TempDir dir;
  // Copy 1 of a run with -n 3 must equal copy 1 of a run with -n 1, so each copy depends on seed
  // and index only.
  ASSERT_EQ(Shuffle({"-f", kMixed, "-n", "3", "--seed", "11", "-o", dir.File("a")}).status, 0);
  ASSERT_EQ(Shuffle({"-f", kMixed, "-n", "1", "--seed", "11", "-o", dir.File("b")}).status, 0);
  ASSERT_EQ(Shuffle({"-f", kMixed, "-n", "1", "--seed", "12", "-o", dir.File("c")}).status, 0);
  const std::string first = ReadFile(dir.File("a/shuffle_1.fa"));
  EXPECT_EQ(ReadFile(dir.File("b/shuffle_1.fa")), first);
  EXPECT_NE(ReadFile(dir.File("c/shuffle_1.fa")), first);
  EXPECT_NE(ReadFile(dir.File("a/shuffle_2.fa")), first);
  EXPECT_NE(ReadFile(dir.File("a/shuffle_3.fa")), ReadFile(dir.File("a/shuffle_2.fa")));
}

TEST(CorvantisShuffle, WithoutSeedTheClockSeedIsPrintedAndRepeatsTheCopies) {
  TempDir dir;
  const std::string folder = dir.File("clock");
  std::vector<std::string> words = {"CorvantisShuffle", "-f", kMixed, "-n", "2", "-o", folder};
  std::vector<char*> argv;
  // argv points into the strings of words, which must outlive the call, and ends with nullptr as a
  // real argv does.
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  // The call runs in this process, so standard error is captured instead of read from a child.
  testing::internal::CaptureStderr();
  // The third argument stands in for the clock seed, which makes the printed seed line
  // predictable; the rerun below with --seed 424242 must reproduce both copies.
  const int status = CorvantisShuffleMain(static_cast<int>(words.size()), argv.data(), 424242);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << err;
  EXPECT_EQ(err,
            "Seed = 424242 (give --seed 424242 to write the same copies again)\n"
            "Wrote 2 shuffled copies of 6 sequences to " +
                folder + ".\n");
  ASSERT_EQ(Shuffle({"-f", kMixed, "-n", "2", "--seed", "424242", "-o", dir.File("seeded")}).status,
            0);
  for (const char* name : {"/shuffle_1.fa", "/shuffle_2.fa"}) {
    EXPECT_EQ(ReadFile(folder + name), ReadFile(dir.File("seeded") + name));
  }
}

TEST(CorvantisShuffle, GzipAndStandardInputReadLikeThePlainFile) {
  TempDir dir;
  const std::string packed = dir.File("mixed.fa.gz");
  gzFile out = gzopen(packed.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const std::string text = ReadFile(kMixed);
  // Writes the plain file gzip-compressed with zlib so the same records arrive in three forms.
  ASSERT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())),
            static_cast<int>(text.size()));
  ASSERT_EQ(gzclose(out), Z_OK);

  ASSERT_EQ(Shuffle({"-f", kMixed, "-n", "1", "--seed", "3", "-o", dir.File("plain")}).status, 0);
  ASSERT_EQ(Shuffle({"-f", packed, "-n", "1", "--seed", "3", "-o", dir.File("gzip")}).status, 0);
  // "-f -" reads standard input; the redirected input is the gzip file, so decompression must work
  // on the stream too.
  const RunResult piped =
      corvantis::test::Run("/bin/sh", {"-c", "'" + kBinary + "' -f - -n 1 --seed 3 -o '" +
                                                 dir.File("stdin") + "' < '" + packed + "'"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  const std::string expected = ReadFile(dir.File("plain/shuffle_1.fa"));
  // Guards against two empty or missing files comparing equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadFile(dir.File("gzip/shuffle_1.fa")), expected);
  EXPECT_EQ(ReadFile(dir.File("stdin/shuffle_1.fa")), expected);
}

TEST(CorvantisShuffle, HelpAndVersionEndWithStatusZero) {
  for (const char* option : {"-h", "--help"}) {
    const RunResult result = Shuffle({option});
    EXPECT_EQ(result.status, 0);
    // Help goes to standard output with nothing on standard error.
    EXPECT_NE(result.out.find("Usage: CorvantisShuffle"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
  for (const char* option : {"-v", "--version"}) {
    const RunResult result = Shuffle({option});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("CorvantisShuffle"), std::string::npos);
  }
}

TEST(CorvantisShuffle, BadInputIsFatalWithOneErrorLine) {
  TempDir dir;
  const std::string aFile = dir.Write("a_file", "x");
  const std::string noRecords = dir.Write("no_records.fa", "ACGT\n");
  const std::string out = dir.File("out");
  struct Case {
    std::vector<std::string> args;
    std::string error;  // after "--Error-- CorvantisShuffle: "
  };
  const std::vector<Case> cases = {
      {{"-f", dir.File("missing.fa"), "-n", "2", "-o", out},
       "cannot open the FASTA file " + dir.File("missing.fa") + ": No such file or directory"},
      {{"-f", dir.path(), "-n", "2", "-o", out},
       "cannot open the FASTA file " + dir.path() + ": Is a directory"},
      {{"-f", noRecords, "-n", "2", "-o", out},
       "no sequence could be read from the FASTA file " + noRecords},
      {{"-f", kMixed, "-n", "0", "-o", out},
       "the number of copies (-n) should be an integer from 1 to 100000, not '0'"},
      {{"-f", kMixed, "-n", "100001", "-o", out},
       "the number of copies (-n) should be an integer from 1 to 100000, not '100001'"},
      {{"-f", kMixed, "-n", "2x", "-o", out},
       "the number of copies (-n) should be an integer from 1 to 100000, not '2x'"},
      {{"-f", kMixed, "-n", "2", "-k", "3", "-o", out},
       "the word length (-k) should be 1 or 2, not '3'"},
      {{"-f", kMixed, "-n", "2", "-k", "0", "-o", out},
       "the word length (-k) should be 1 or 2, not '0'"},
      {{"-f", kMixed, "-n", "2", "--seed", "-1", "-o", out},
       "the seed (--seed) should be an integer from 0 to 18446744073709551615, not '-1'"},
      {{"-f", kMixed, "-n", "2", "--seed", "18446744073709551616", "-o", out},
       "the seed (--seed) should be an integer from 0 to 18446744073709551615, not "
       "'18446744073709551616'"},
      {{"-n", "2", "-o", out}, "no FASTA file given (-f)"},
      {{"-f", kMixed, "-o", out}, "no number of copies given (-n)"},
      {{"-f", kMixed, "-n", "2"}, "no output folder given (-o)"},
      {{"-f", kMixed, "-n", "2", "-o", aFile + "/sub"},
       "cannot create the output folder " + aFile + "/sub: " + aFile + " is not a folder"},
      {{"-f", kMixed, "-n", "2", "-o", out, "extra"}, "unexpected argument 'extra'"},
      {{"--columns", "-f", kMixed, "-n", "2", "-o", out},
       "the FASTA file " + kMixed +
           " is no alignment: record 2 (masked) has 65 columns, record 1 (plain) 102; align "
           "the sequences first (for example with mafft)"},
      {{"--columns", "-k", "1", "-f", kMixed, "-n", "2", "-o", out},
       "-k keeps the words of each stretch, which --columns does not shuffle; give one of them"},
      {{"--columns", "--window", "0", "-f", kMixed, "-n", "2", "-o", out},
       "the window (--window) should be an integer from 1 to 1000000000, not '0'"},
      {{"--window", "40", "-f", kMixed, "-n", "2", "-o", out}, "--window needs --columns"},
  };
  for (const Case& c : cases) {
    const RunResult result = Shuffle(c.args);
    // Each case must fail with 255 and exactly one prefixed line on standard error and nothing on
    // standard output.
    EXPECT_EQ(result.status, 255) << c.error;
    EXPECT_EQ(result.err, "--Error-- CorvantisShuffle: " + c.error + "\n");
    EXPECT_EQ(result.out, "");
  }
  // No case may have started writing copies into the output folder.
  EXPECT_FALSE(corvantis::test::FileExists(out + "/shuffle_1.fa"));
}

TEST(CorvantisShuffle, UnwritableCopyIsFatalAndNamed) {
  TempDir dir;
  const std::string blocked = dir.File("out/shuffle_2.fa");
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0777), 0);
  // A folder occupying the second copy's path makes that write fail with "Is a directory".
  ASSERT_EQ(mkdir(blocked.c_str(), 0777), 0);  // a folder where the copy should go
  const RunResult result = Shuffle({"-f", kMixed, "-n", "3", "-o", dir.File("out")});
  EXPECT_EQ(result.status, 255);
  // find instead of equality, because without --seed a seed line precedes the error.
  EXPECT_NE(result.err.find("--Error-- CorvantisShuffle: cannot write the shuffled copy " +
                            blocked + ": Is a directory\n"),
            std::string::npos)
      << result.err;
  // A set of controls with a hole would pass for a smaller set.
  EXPECT_FALSE(corvantis::test::FileExists(dir.File("out/shuffle_1.fa")));
}

// A write that fails (here: the file size limit, as a full disk would) leaves
// no copy, empty or partial, and no temporary file.
TEST(CorvantisShuffle, FailedWriteLeavesNoCopy) {
  TempDir dir;
  // A copy far over the limit of 1 block, an error message well below it.
  std::string text = ">big\n";
  for (int i = 0; i < 100; ++i)
    text += "ACGTTGCAAGGCTTACGATCGATCGGATCCATGCAAGTCGATCGTTAGCAGCTAGCAT\n";
  const std::string big = dir.Write("big.fa", text);
  // trap '' XFSZ ignores the file-size signal so the write fails with "File too large" instead of
  // killing the process; ulimit -f 1 caps files at one block; exec "$0" "$@" then runs kBinary
  // with the arguments that follow.
  const RunResult result = corvantis::test::Run(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", kBinary, "-f", big, "-n",
                  "2", "--seed", "1", "-o", dir.File("out")});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "--Error-- CorvantisShuffle: cannot write the shuffled copy " +
                            dir.File("out/shuffle_1.fa") + ": File too large\n");
  const RunResult listing = corvantis::test::Run("/bin/ls", {"-A", dir.File("out")});
  // ls -A also lists hidden entries, so a leftover temporary file would make the listing
  // non-empty.
  EXPECT_EQ(listing.out, "");
}

// Data compressed by another program, and protein, are refused.
TEST(CorvantisShuffle, InputThatIsNotDnaIsRefused) {
  TempDir dir;
  // The literal is split so "\xFD" does not absorb the following hex digit, and the explicit
  // length 8 keeps the embedded zero bytes.
  const std::string xz = dir.Write("seqs.fa.xz", std::string("\xFD"
                                                             "7zXZ\0\0\x04\xE6",
                                                             8));
  const std::string protein =
      dir.Write("protein.fa", ">P1\nMEEPQSDPSVEPPLSQETFSDLWKLLPENNVLSPLPSQAMDDLMLSPDDIEQWF\n");
  const struct {
    std::string fasta;
    std::string error;
  } cases[] = {
      {xz, "cannot read the FASTA file " + xz +
               ": it holds xz-compressed data, which is not read; decompress it or compress it "
               "with gzip"},
      {protein, "record 1 (P1) at line 1 of " + protein +
                    " is not DNA: most of its letters are not A, C, G, T or N and some are no "
                    "nucleotide code at all"},
  };
  for (const auto& c : cases) {
    // Without --seed, stderr would start with a seed line; exact equality here shows these errors
    // are raised before it is printed.
    const RunResult result = Shuffle({"-f", c.fasta, "-n", "1", "-o", dir.File("out")});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "--Error-- CorvantisShuffle: " + c.error + "\n");
    EXPECT_FALSE(corvantis::test::FileExists(dir.File("out/shuffle_1.fa")));
  }
}

// Misuse shows the usage on standard error, after a --Error-- line.
TEST(CorvantisShuffle, UnknownOptionShowsUsageOnStandardErrorWithStatus255) {
  const struct {
    std::vector<std::string> args;
    std::string firstLines;
  } cases[] = {
      {{"--bogus"},
       kBinary + ": unrecognized option '--bogus'\n--Error-- CorvantisShuffle: unknown option or "
                 "option without its value; the usage follows.\n"},
      {{"-f", kMixed, "-n"},
       kBinary + ": option requires an argument -- 'n'\n--Error-- CorvantisShuffle: unknown "
                 "option or option without its value; the usage follows.\n"},
      {{}, "--Error-- CorvantisShuffle: no options given; the usage follows.\n"},
  };
  for (const auto& c : cases) {
    const RunResult result = Shuffle(c.args);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    // Only the leading lines are compared exactly, since the usage text follows them.
    EXPECT_EQ(result.err.substr(0, c.firstLines.size()), c.firstLines);
    // The usage must still appear on standard error, after the error line.
    EXPECT_NE(result.err.find("Usage: CorvantisShuffle"), std::string::npos);
  }
}

}  // namespace
