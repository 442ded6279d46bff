// Input that is damaged, compressed, endless or not what it claims, given to
// the real programs: each ends with status 255 and a message naming the file,
// or, for compressed lists and models, reads like the plain file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

const std::string kProgram = std::string(CORVANTIS_TEST_DATA_DIR) + "/program";
const std::string kReport = std::string(CORVANTIS_TEST_DATA_DIR) + "/report";

std::string Program(const std::string& name) { return kProgram + "/" + name; }

// zlib's "wb1" mode writes gzip at compression level 1. Each ASSERT here returns only from this
// helper, so on failure gtest records it but SetUp keeps going with a missing or partial file.
void Gzip(const std::string& text, const std::string& path) {
  gzFile out = gzopen(path.c_str(), "wb1");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(gzwrite(out, text.data(), static_cast<unsigned>(text.size())),
            static_cast<int>(text.size()));
  ASSERT_EQ(gzclose(out), Z_OK);
}

// A list pairing the five identifiers of sequences.fa with one model.
std::string ListOf(const std::string& model) {
  std::string list;
  // The parentheses are needed because id and "\t" are both const char*, so id + "\t" would not
  // compile; "\t" + model makes a std::string first. Each of the five lines reads, for example,
  // "root<TAB><model path>".
  for (const char* id : {"root", "seqB", "seqC", "seqD", "seqE"})
    list += id + ("\t" + model) + "\n";
  return list;
}

// The fixtures: models, lists and matrices made from the committed ones.
class HostileInput : public testing::Test {
 protected:
  void SetUp() override {
    const std::string model = ReadFile(Program("order0.bg"));
    // Cut inside the last value of the last row: "0.266234\t\n\n" -> "0.26".
    _dir.Write("cut.bg", model.substr(0, model.size() - 7));
    // The tail of a longer model written over this one.
    _dir.Write("junk.bg", model + "0.266234\t0.233766\t0.233766\t0.266234\t\n\n");
    // The same model, unchanged, in gzip form; its list and gz.list.gz name it by the .gz path.
    Gzip(model, _dir.File("model.bg.gz"));
    // A first line of raw bytes ahead of a valid model; MessagesEscapeTheBytesTheyQuote expects
    // them quoted back escaped. The length is given so all seven bytes are kept.
    _dir.Write("binary.bg", std::string("\x01\xff\x1b[2J\n", 7) + model);
    // Each broken or packed model gets a plain list "<name>.list" that pairs all five sequences
    // with it.
    for (const char* name : {"cut.bg", "junk.bg", "model.bg.gz", "binary.bg"}) {
      _dir.Write(std::string(name) + ".list", ListOf(_dir.File(name)));
    }
    // Both the list and the model it names are compressed, so one run reads two gzip files.
    Gzip(ListOf(_dir.File("model.bg.gz")), _dir.File("gz.list.gz"));
    _dir.Write("plain.list", ListOf(Program("order0.bg")));

    const std::string matrix = ReadFile(kReport + "/five_runs.mat");
    _dir.Write("id.mat", matrix + "#ID = block_root_6\n");
    _dir.Write("score.mat", matrix + "#ID = block_root_6\n#Score = 12.5\n");
    // A file of header lines with no motif at all, refused with a different message from the
    // truncated one.
    _dir.Write("header.mat", "#Velumtrix Motif Model\n#\n");

    _dir.Write("rna.fa", ">root\nACGTACGTAC\n>mir1 precursor\nUGAGGUAGUAGGUUGUAUAGUU\n");
    // Appends a record whose header holds bytes below 0x20 and 0xff, to see how the header is
    // echoed on standard error.
    _dir.Write("control.fa",
               ReadFile(Program("sequences.fa")) + std::string(">x\x01y\xffz\nACGTACGT\n"));
  }

  std::string File(const std::string& name) const { return _dir.File(name); }

  TempDir _dir;
};

struct Expectation {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  std::string message;  // a whole line of standard error, or a part of one
};

// Checks exit status 255 and that standard error holds the message anywhere. SCOPED_TRACE tags any
// failure with the case name.
void ExpectRefused(const Expectation& c, const RunResult& result) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
}

TEST_F(HostileInput, DamagedModelsAreRefusedByEveryReader) {
  const std::string cut = "--Error-- BackgroundIO::ReadBackgroundModel(): " + File("cut.bg") +
                          ", line 22: the file ends inside this line, right after a value: the "
                          "file may be truncated.\n";
  const std::string junk = "--Error-- BackgroundIO::ReadBackgroundModel(): " + File("junk.bg") +
                           ", line 24: data after the end of the model (is the file the end of "
                           "one model written over another?): 0.266234\t0.233766\t0.233766\t"
                           "0.266234\n";
  const std::vector<Expectation> cases = {
      {"Corvantis, cut",
       CORVANTIS_BINARY,
       {"-f", Program("sequences.fa"), "-b", File("cut.bg.list"), "-i", "root", "-r", "1", "-o",
        File("out.gff")},
       cut},
      {"Corvantis, junk",
       CORVANTIS_BINARY,
       {"-f", Program("sequences.fa"), "-b", File("junk.bg.list"), "-i", "root", "-r", "1", "-o",
        File("out.gff")},
       junk},
      {"CorvantisScan, cut",
       CORVANTIS_SCAN_BINARY,
       {"-m", kReport + "/five_runs.mat", "-f", Program("sequences.fa"), "-b", File("cut.bg.list")},
       cut},
      {"CorvantisScan, junk",
       CORVANTIS_SCAN_BINARY,
       {"-m", kReport + "/five_runs.mat", "-f", Program("sequences.fa"), "-b",
        File("junk.bg.list")},
       junk},
      {"CorvantisReport, cut",
       CORVANTIS_REPORT_BINARY,
       {"-m", kReport + "/five_runs.mat", "--export", "meme", "-b", File("cut.bg.list")},
       cut},
      {"CorvantisReport, junk",
       CORVANTIS_REPORT_BINARY,
       {"-m", kReport + "/five_runs.mat", "--export", "meme", "-b", File("junk.bg.list")},
       junk},
  };
  // The three tools must word the model error alike; only the list path differs between the cut
  // and junk cases.
  for (const Expectation& c : cases) ExpectRefused(c, corvantis::test::Run(c.program, c.args));
  // Both Corvantis cases aim at the same out.gff, so one check shows neither refused run left it
  // behind.
  EXPECT_FALSE(corvantis::test::FileExists(File("out.gff")));
}

// One rule for every tool: a list or model compressed with gzip reads like
// the plain file, so the outputs are the same byte for byte.
TEST_F(HostileInput, GzipListsAndModelsReadLikePlainOnes) {
  // Each command is the program followed by its arguments, ending at "-b". The list path is
  // appended last, so the two runs differ only in that one argument.
  const std::vector<std::vector<std::string>> pairs = {
      {CORVANTIS_BINARY, "-f", Program("sequences.fa"), "-i", "root", "-r", "2", "--seed", "7",
       "-b"},
      {CORVANTIS_SCAN_BINARY, "-m", kReport + "/five_runs.mat", "-f", Program("sequences.fa"),
       "-b"},
      {CORVANTIS_REPORT_BINARY, "-m", kReport + "/five_runs.mat", "--export", "meme", "-b"},
  };
  for (const std::vector<std::string>& command : pairs) {
    SCOPED_TRACE(command[0]);
    std::vector<std::string> args(command.begin() + 1, command.end());
    std::vector<std::string> plain = args, packed = args;
    plain.push_back(File("plain.list"));
    packed.push_back(File("gz.list.gz"));
    const RunResult expected = corvantis::test::Run(command[0], plain);
    const RunResult actual = corvantis::test::Run(command[0], packed);
    // A failing plain run would make the comparison meaningless, so this check stops the test
    // rather than going on.
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(actual.status, 0) << actual.err;
    EXPECT_EQ(actual.out, expected.out);
    // Guards against a pass where both runs printed nothing.
    EXPECT_NE(actual.out, "");
  }
}

TEST_F(HostileInput, MatrixCutAfterAMotifHeaderIsRefused) {
  const std::string id = File("id.mat") +
                         ", line 68: matrix block_root_6 has a header but no rows (the file may "
                         "be truncated)\n";
  const std::string score = File("score.mat") +
                            ", line 69: matrix block_root_6 has a header but no rows (the file "
                            "may be truncated)\n";
  std::vector<Expectation> cases;
  for (const auto& tool : std::vector<std::pair<std::string, std::string>>{
           {"CorvantisScan", CORVANTIS_SCAN_BINARY},
           {"CorvantisCompare", CORVANTIS_COMPARE_BINARY},
           {"CorvantisLogo", CORVANTIS_LOGO_BINARY},
           {"CorvantisReport", CORVANTIS_REPORT_BINARY}}) {
    // Builds the argument list for the current tool. Every branch returns the same vector type so
    // the lambda's return type can be deduced; anything not matched gets the CorvantisReport
    // arguments.
    const auto args = [&](const std::string& matrix) {
      if (tool.first == "CorvantisScan")
        return std::vector<std::string>{"-m", matrix, "-f", Program("sequences.fa")};
      if (tool.first == "CorvantisCompare")
        return std::vector<std::string>{"-q", matrix, "-t", kReport + "/five_runs.mat"};
      if (tool.first == "CorvantisLogo") return std::vector<std::string>{"-m", matrix};
      return std::vector<std::string>{"-m", matrix, "--export", "meme"};
    };
    // Matrix errors carry the tool's name, unlike the shared model messages above.
    const std::string prefix = "--Error-- " + tool.first + ": ";
    cases.push_back({"after #ID", tool.second, args(File("id.mat")), prefix + id});
    cases.push_back({"after #Score", tool.second, args(File("score.mat")), prefix + score});
    // This message has no trailing newline, so it only needs to match the start of a line.
    cases.push_back({"header alone", tool.second, args(File("header.mat")),
                     prefix + File("header.mat") + ": the file holds no motif"});
  }
  for (const Expectation& c : cases) {
    const RunResult result = corvantis::test::Run(c.program, c.args);
    ExpectRefused(c, result);
    // A refused matrix must not leave partial results on standard output.
    EXPECT_EQ(result.out, "") << c.name;
  }
}

TEST_F(HostileInput, RnaIsRefusedByEveryFastaReader) {
  const std::string fasta = File("rna.fa");
  const std::string why = "is RNA (it holds U), which is not read: write T for U to read it as DNA";
  const std::vector<Expectation> cases = {
      {"Corvantis",
       CORVANTIS_BINARY,
       {"-f", fasta, "-b", File("plain.list"), "-i", "root", "-o", File("out.gff")},
       "--Error-- Reading " + fasta + " failed: record 2 (mir1), line 3, " + why + ".\n"},
      {"CorvantisBackground",
       CORVANTIS_BACKGROUND_BINARY,
       {"-f", fasta, "-k", "1", "-o", File("out.bg")},
       "--Error-- CorvantisBackground: reading " + fasta + " failed: record 2 (mir1), line 3, " +
           why + "\n"},
      {"CorvantisReport",
       CORVANTIS_REPORT_BINARY,
       {"-g", kReport + "/five_runs.gff", "-m", kReport + "/five_runs.mat", "-f", fasta, "-o",
        File("report")},
       "--Error-- CorvantisReport: cannot read the FASTA file " + fasta +
           ": record 2 (mir1), line 3, " + why + "\n"},
      {"CorvantisScan",
       CORVANTIS_SCAN_BINARY,
       {"-m", kReport + "/five_runs.mat", "-f", fasta},
       "--Error-- " + fasta + ", line 5: record 'mir1' " + why + "\n"},
      {"CorvantisShuffle",
       CORVANTIS_SHUFFLE_BINARY,
       {"-f", fasta, "-n", "1", "--seed", "1", "-o", File("shuffled")},
       "--Error-- CorvantisShuffle: record 2 (mir1) at line 3 of " + fasta + " " + why + "\n"},
  };
  for (const Expectation& c : cases) ExpectRefused(c, corvantis::test::Run(c.program, c.args));
}

// Bytes quoted from a file reach the terminal escaped, never raw.
TEST_F(HostileInput, MessagesEscapeTheBytesTheyQuote) {
  const RunResult header =
      corvantis::test::Run(CORVANTIS_BINARY,
                           {"-f", File("control.fa"), "-b", Program("models.list"), "-i", "root",
                            "-r", "1", "-o", File("out.gff")},
                           kProgram);
  // The header's bytes 0x01 and 0xff must appear as the four-character forms \x01 and \xff, with
  // lowercase hex.
  EXPECT_NE(header.err.find("Next sequence: x\\x01y\\xffz\n"), std::string::npos) << header.err;
  const RunResult model = corvantis::test::Run(
      CORVANTIS_SCAN_BINARY, {"-m", kReport + "/five_runs.mat", "-f", Program("sequences.fa"), "-b",
                              File("binary.bg.list")});
  EXPECT_EQ(model.status, 255);
  // Only the unprintable bytes are escaped; the printable "[2J" that follows them is kept as it
  // is.
  EXPECT_NE(model.err.find("--Error-- BackgroundIO(): First line reads: \n\\x01\\xff\\x1b[2J\n"),
            std::string::npos)
      << model.err;
  for (const RunResult* result : {&header, &model}) {
    // Any byte below 0x20 other than newline or tab fails. Bytes from 0x20 upward pass here, so
    // the checks above are what show 0xff was escaped.
    for (char c : result->err) {
      const unsigned char byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\n' || c == '\t') << "raw byte " << int(byte);
    }
  }
}

// Runs a program under a cap on its address space, which stands for "bounded
// memory"; AddressSanitizer reserves far more for its shadow, so it runs free.
RunResult RunCapped(const std::string& program, std::vector<std::string> args,
                    const char* kilobytes) {
#if defined(__SANITIZE_ADDRESS__)
  (void)kilobytes;
  // With sh -c, the program becomes $0 and its arguments "$@", so they pass through without being
  // split again. exec hands the program's own exit status back.
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\"", program};
#else
  // ulimit -v takes kilobytes: "512000" is 500 MiB and "1048576" is 1 GiB.
  std::vector<std::string> shell = {
      "-c", std::string("ulimit -v ") + kilobytes + "; exec \"$0\" \"$@\"", program};
#endif
  shell.insert(shell.end(), args.begin(), args.end());
  return corvantis::test::Run("/bin/sh", shell);
}

// /dev/zero holds no header and never ends: every FASTA reader stops after
// a bounded prelude.
TEST_F(HostileInput, DevZeroAsFastaIsRefusedByEveryTool) {
  struct stat info;
  // Skipped where /dev/zero is missing or is not a character device.
  if (stat("/dev/zero", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/zero";
  // 1048576 is 2^20 bytes, the prelude each reader scans for a '>' before giving up.
  const std::string binary =
      "it holds binary data, not FASTA text (no header line in its first 1048576 bytes)";
  const std::vector<Expectation> cases = {
      {"Corvantis",
       CORVANTIS_BINARY,
       {"-f", "/dev/zero", "-b", File("plain.list"), "-i", "root", "-o", File("out.gff")},
       "--Error-- Reading /dev/zero failed: " + binary + ".\n"},
      {"CorvantisBackground",
       CORVANTIS_BACKGROUND_BINARY,
       {"-f", "/dev/zero", "-k", "1", "-o", File("out.bg")},
       "--Error-- CorvantisBackground: reading /dev/zero failed: " + binary + "\n"},
      {"CorvantisReport",
       CORVANTIS_REPORT_BINARY,
       {"-g", kReport + "/five_runs.gff", "-m", kReport + "/five_runs.mat", "-f", "/dev/zero", "-o",
        File("report")},
       "--Error-- CorvantisReport: cannot read the FASTA file /dev/zero: " + binary + "\n"},
      {"CorvantisScan",
       CORVANTIS_SCAN_BINARY,
       {"-m", kReport + "/five_runs.mat", "-f", "/dev/zero"},
       "--Error-- /dev/zero, line 1: no header line ('>') in the first 1048576 bytes: this is "
       "not FASTA\n"},
      {"CorvantisShuffle",
       CORVANTIS_SHUFFLE_BINARY,
       {"-f", "/dev/zero", "-n", "1", "--seed", "1", "-o", File("shuffled")},
       "--Error-- CorvantisShuffle: /dev/zero has no header line ('>') in its first 1048576 "
       "bytes: this is not FASTA\n"},
  };
  // Each tool runs under a 500 MiB address-space cap and must still end with its own message.
  for (const Expectation& c : cases) ExpectRefused(c, RunCapped(c.program, c.args, "512000"));
  EXPECT_FALSE(corvantis::test::FileExists(File("out.gff")));
}

// A small file that unpacks to more letters than a motif search takes is
// refused by every tool that holds such a data set, while the memory taken
// is still small; CorvantisBackground, which counts a record as it reads it,
// takes the same record (a chromosome's length) within the same memory.
TEST_F(HostileInput, GzipBombIsRefusedInBoundedMemory) {
  // 2^27 + 2^20 = 135266304 letters, one 2^20 block past the 134217728 limit named in the
  // messages. The loop writes 129 blocks.
  const std::size_t letters = (std::size_t(1) << 27) + (1 << 20);
  {
    gzFile out = gzopen(File("bomb.fa.gz").c_str(), "wb1");
    ASSERT_NE(out, nullptr);
    gzputs(out, ">big\n");
    const std::string block(1 << 20, 'A');
    for (std::size_t written = 0; written < letters; written += block.size()) {
      ASSERT_EQ(gzwrite(out, block.data(), static_cast<unsigned>(block.size())),
                static_cast<int>(block.size()));
    }
    ASSERT_EQ(gzclose(out), Z_OK);
  }
  // Lets Corvantis find a model for the one sequence "big".
  _dir.Write("big.list", "big\t" + Program("order0.bg") + "\n");
  const std::string bomb = File("bomb.fa.gz");
  // 134217728 is 2^27, the limit on letters read for one data set.
  const std::string over = "brings the letters read to more than 134217728, the most that are read";
  const std::vector<Expectation> cases = {
      {"Corvantis",
       CORVANTIS_BINARY,
       {"-f", bomb, "-b", File("big.list"), "-i", "big", "-o", File("out.gff")},
       "--Error-- Reading " + bomb + " failed: record 1 (big), line 1, " + over + ".\n"},
      {"CorvantisReport",
       CORVANTIS_REPORT_BINARY,
       {"-g", kReport + "/five_runs.gff", "-m", kReport + "/five_runs.mat", "-f", bomb, "-o",
        File("report")},
       "--Error-- CorvantisReport: cannot read the FASTA file " + bomb +
           ": record 1 (big), line 1, " + over + "\n"},
      {"CorvantisShuffle",
       CORVANTIS_SHUFFLE_BINARY,
       {"-f", bomb, "-n", "1", "--seed", "1", "-o", File("shuffled")},
       "--Error-- CorvantisShuffle: record at line 1 of " + bomb + " " + over + "\n"},
  };
  // Under a 1 GiB cap, each tool must refuse the data and leave none of its outputs behind, as the
  // three checks below confirm.
  for (const Expectation& c : cases) ExpectRefused(c, RunCapped(c.program, c.args, "1048576"));
  EXPECT_FALSE(corvantis::test::FileExists(File("out.gff")));
  EXPECT_FALSE(corvantis::test::FileExists(File("report")));
  EXPECT_FALSE(corvantis::test::FileExists(File("shuffled")));

  // The same file under the same cap must succeed here, and the model it writes must hold a
  // "#Sequences" line.
  const RunResult counted = RunCapped(CORVANTIS_BACKGROUND_BINARY,
                                      {"-f", bomb, "-k", "2", "-o", File("big.bg")}, "1048576");
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_NE(ReadFile(File("big.bg")).find("#Sequences"), std::string::npos);
}

}  // namespace
