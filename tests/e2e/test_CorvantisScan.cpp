/*
 * End-to-end tests of the CorvantisScan binary. Each test runs it as a child process, through
 * corvantis::test::Run or through std::system when shell redirection, gzip, TMPDIR or ulimit are
 * needed, then checks its exit status, standard output, standard error and the files it wrote.
 * Inputs come from the scan test-data folder, golden outputs from its expected subfolder, and
 * scratch files from a TempDir made per test. Sites turns GFF text into a set of sites, so hits
 * can be compared without regard to line order, and RandomFasta makes large inputs that are the
 * same on every run. Successful runs must match a golden file or a second run that should agree;
 * failing runs must end with status 255, a --Error-- message, and no change to earlier outputs or
 * leftover temporary files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

// Both paths come from compile-time macros, so the tests run the binary and read the data of the
// build that compiled them.
const std::string kScan = CORVANTIS_SCAN_BINARY;
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/scan";

// Joins a bare file name onto the scan data folder, giving the absolute paths used by runs that
// are not started inside that folder.
std::string Data(const std::string& name) { return kData + "/" + name; }

// Records of random letters (a fixed linear congruential sequence), seqA,
// seqB, seqC over and over, so that planted.list pairs each with a model.
std::string RandomFasta(int records, int length) {
  std::string text;
  // The seed is fixed, so every call with the same arguments returns byte-identical text.
  unsigned state = 12345;
  for (int r = 0; r < records; ++r) {
    // The names cycle through the three letters, so record 4 (counting from 0) is named seqB and
    // record 5 is named seqC.
    text += std::string(">seq") + "ABC"[r % 3] + "\n";
    for (int i = 0; i < length; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and does not depend
      // on the platform.
      state = state * 1103515245u + 12345u;
      // Uses bits 16 and 17 of the state, because the low bits of this kind of generator repeat
      // with short periods.
      text += "ACGT"[(state >> 16) & 3];
    }
    // Each record is a header plus one line of length letters, so the file is about records ×
    // (length + 6) bytes.
    text += '\n';
  }
  return text;
}

// (sequence, first, last, strand) of every GFF site line.
std::set<std::tuple<std::string, long, long, char>> Sites(const std::string& gff) {
  std::set<std::tuple<std::string, long, long, char>> sites;
  std::istringstream lines(gff);
  std::string line;
  while (std::getline(lines, line)) {
    // Skips blank lines and the ## header and # note lines, so only site lines are counted.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string seq, source, feature, score, strand;
    long first = 0, last = 0;
    // Reads the first seven whitespace-separated GFF columns: sequence, source, feature, start,
    // end, score and strand. The attribute column is not read.
    fields >> seq >> source >> feature >> first >> last >> score >> strand;
    // Keeps only the first character of the strand column. Being a set, duplicate sites collapse
    // into one entry.
    sites.emplace(seq, first, last, strand[0]);
  }
  return sites;
}

TEST(CorvantisScan, FindsThePlantedSitesOnBothStrands) {
  // At a threshold of 1e-6 only the planted copies should pass; random windows are not expected
  // to.
  const RunResult result = corvantis::test::Run(
      kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-6"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The planted copies; the one holding an N (seqB 151-162) is skipped.
  const std::set<std::tuple<std::string, long, long, char>> planted = {{"seqA", 51, 62, '+'},
                                                                       {"seqA", 201, 212, '-'},
                                                                       {"seqB", 11, 22, '-'},
                                                                       {"seqC", 1, 12, '-'},
                                                                       {"seqC", 289, 300, '+'}};
  // Compares the sites first, so that a failure shows which sites are missing or extra before the
  // byte-for-byte check against the golden file.
  EXPECT_EQ(Sites(result.out), planted);
  EXPECT_EQ(result.out, ReadFile(Data("expected/planted.gff")));
}

// With -o and --tsv, both outputs go to files and nothing may be written to standard output.
TEST(CorvantisScan, WritesTheTableWithScorePValueAndLetters) {
  TempDir dir;
  const RunResult result = corvantis::test::Run(
      kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-6", "-o",
              dir.File("hits.gff"), "--tsv", dir.File("hits.tsv")});
  ASSERT_EQ(result.status, 0) << result.err;
  // An empty standard output shows that the GFF goes to the -o file instead of to the console, not
  // to both.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(dir.File("hits.gff")), ReadFile(Data("expected/planted.gff")));
  EXPECT_EQ(ReadFile(dir.File("hits.tsv")), ReadFile(Data("expected/planted.tsv")));
}

TEST(CorvantisScan, PlusStrandOnlyKeepsThePlusSites) {
  const RunResult result = corvantis::test::Run(
      kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-6", "-s", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::set<std::tuple<std::string, long, long, char>> plus = {{"seqA", 51, 62, '+'},
                                                                    {"seqC", 289, 300, '+'}};
  EXPECT_EQ(Sites(result.out), plus);
}

TEST(CorvantisScan, MemeFileWithTheSameProbabilitiesGivesTheSameHits) {
  // Order 0 and order 2 use different background models, so the two file formats are compared
  // under both.
  for (const char* order : {"0", "2"}) {
    const RunResult matrix = corvantis::test::Run(
        kScan,
        {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-3", "-k", order});
    const RunResult meme = corvantis::test::Run(
        kScan,
        {"-m", Data("planted.meme"), "-f", Data("planted.fa"), "--pvalue", "1e-3", "-k", order});
    ASSERT_EQ(matrix.status, 0) << matrix.err;
    ASSERT_EQ(meme.status, 0) << meme.err;
    // With more than the five planted sites, matching outputs cannot come only from the planted
    // hits.
    EXPECT_GT(Sites(matrix.out).size(), 5u);
    EXPECT_EQ(meme.out, matrix.out) << "order " << order;
  }
}

TEST(CorvantisScan, ReadsGzipAndStandardInputAlike) {
  TempDir dir;
  const std::string gz = dir.File("planted.fa.gz");
  // gzip -c writes the compressed copy into the temporary folder and leaves the data file
  // unchanged.
  ASSERT_EQ(std::system(("gzip -c '" + Data("planted.fa") + "' > '" + gz + "'").c_str()), 0);
  const std::vector<std::string> common = {"-m", Data("planted.meme"), "--pvalue", "1e-4", "-k",
                                           "1"};
  std::vector<std::string> plain = common, zipped = common;
  plain.insert(plain.end(), {"-f", Data("planted.fa")});
  zipped.insert(zipped.end(), {"-f", gz});
  const RunResult fromPlain = corvantis::test::Run(kScan, plain);
  const RunResult fromGzip = corvantis::test::Run(kScan, zipped);
  ASSERT_EQ(fromPlain.status, 0) << fromPlain.err;
  // Compressed and plain input must produce byte-identical GFF.
  EXPECT_EQ(fromGzip.out, fromPlain.out);
  // Standard input, with the model estimated from it first.
  const std::string command = "'" + kScan + "' -m '" + Data("planted.meme") +
                              "' --pvalue 1e-4 -k 1 -f - < '" + gz + "' > '" +
                              dir.File("stdin.gff") + "' 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("stdin.gff")), fromPlain.out);
  // Standard input with listed models is kept in a temporary file as well
  // (hits too many to keep are found by reading it again), removed at the end.
  const RunResult listed = corvantis::test::Run(
      kScan, {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1e-4", "-b", "planted.list"},
      kData);
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::string spoolFolder = dir.File("tmp");
  // mkdir fails if the folder already exists, and the && chain then stops. TMPDIR points the
  // program's temporary file at this new folder, where it can be checked afterwards.
  const std::string listedCommand = "mkdir '" + spoolFolder + "' && cd '" + kData +
                                    "' && TMPDIR='" + spoolFolder + "' '" + kScan +
                                    "' -m planted.mat --pvalue 1e-4 -b planted.list -f - < '" + gz +
                                    "' > '" + dir.File("listed.gff") + "' 2> /dev/null";
  ASSERT_EQ(std::system(listedCommand.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("listed.gff")), listed.out);
  // rmdir only succeeds on an empty folder, so status 0 proves the spooled copy of standard input
  // was deleted.
  EXPECT_EQ(std::system(("rmdir '" + spoolFolder + "'").c_str()), 0) << "a spool was left";
}

TEST(CorvantisScan, ScoresEachSequenceAgainstItsListedModel) {
  const RunResult listed = corvantis::test::Run(
      kScan, {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1e-4", "-b", "planted.list"},
      kData);
  // The list pairs every sequence with the model estimated from the whole file.
  const RunResult pooled = corvantis::test::Run(
      kScan, {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1e-4", "-k", "2"}, kData);
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The same windows; the p-values differ in the last digits, as the model
  // file holds its probabilities to six digits.
  EXPECT_EQ(Sites(listed.out), Sites(pooled.out));
  // More than five sites means the matching sets include random hits, not just the planted ones.
  EXPECT_GT(Sites(listed.out).size(), 5u);
  // Standard error must report that a single model was read and used for all three sequences.
  EXPECT_NE(listed.err.find("Read 1 background model for 3 sequences"), std::string::npos);
}

// One failing invocation: a name that labels the assertion, the arguments, and text that must
// appear in standard error.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

TEST(CorvantisScan, BadInputEndsWithAClearErrorAndStatus255) {
  // Every case runs inside kData, so the names in the expected messages are given exactly as they
  // are written on the command line.
  const ErrorCase cases[] = {
      {"malformed_matrix",
       {"-m", "malformed_row.mat", "-f", "planted.fa"},
       "--Error-- CorvantisScan: malformed_row.mat, line 8: expected 4 values, found 3\n"},
      {"unknown_motif",
       {"-m", "planted.mat", "--motif", "nope", "-f", "planted.fa"},
       "--Error-- CorvantisScan: no motif 'nope' in planted.mat (it holds: planted)"},
      {"pvalue_zero",
       {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "0"},
       "--Error-- CorvantisScan: the p-value (--pvalue) should be a number above 0 and at most 1, "
       "not '0'"},
      {"pvalue_above_one",
       {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1.5"},
       "should be a number above 0 and at most 1, not '1.5'"},
      {"pvalue_text",
       {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "small"},
       "not 'small'"},
      {"malformed_meme",
       {"-m", "planted.fa", "-f", "planted.fa"},
       "--Error-- CorvantisScan: planted.fa, line 2: "},
      {"gff_of_sites",
       {"-m", "../report/five_runs.gff", "-f", "planted.fa"},
       "--Error-- CorvantisScan: ../report/five_runs.gff, line 1: a GFF file of sites, not a "
       "motif file: give the matrix file (Corvantis -m) or a MEME, JASPAR or TRANSFAC file "
       "instead\n"},
      {"gff_of_hits",
       {"-m", "expected/planted.gff", "-f", "planted.fa"},
       "--Error-- CorvantisScan: expected/planted.gff, line 1: a GFF file of sites"},
      {"missing_fasta",
       {"-m", "dos_line_ends.meme", "-f", "missing.fa"},
       "--Error-- CorvantisScan: cannot open the FASTA file missing.fa"},
      {"missing_from_list",
       {"-m", "planted.mat", "-f", "planted.fa", "-b", "seqB_missing.list"},
       "--Error-- CorvantisScan: sequence 'seqB' of planted.fa has no background model in "
       "seqB_missing.list"},
      {"list_and_order",
       {"-m", "planted.mat", "-f", "planted.fa", "-b", "planted.list", "-k", "1"},
       "-b and -k exclude each other"},
      {"no_motif_file", {"-f", "planted.fa"}, "no motif file given (-m)"},
      {"truncated_motif_file",
       {"-m", "truncated_last_number.meme", "-f", "planted.fa"},
       "--Error-- CorvantisScan: truncated_last_number.meme, line 23: the last row of motif "
       "planted has no line end; the file may be truncated\n"},
      {"rank_past_the_end",
       {"-m", "planted.mat", "--rank", "2", "-f", "planted.fa"},
       "--Error-- CorvantisScan: no motif of rank 2 in planted.mat: it holds 1 motif"},
      {"rank_zero",
       {"-m", "planted.mat", "--rank", "0", "-f", "planted.fa"},
       "the rank (--rank) should be a whole number from 1, not '0'"},
      {"rank_and_motif",
       {"-m", "planted.mat", "--rank", "1", "--motif", "planted", "-f", "planted.fa"},
       "--motif and --rank exclude each other"},
      {"qvalue_zero",
       {"-m", "planted.mat", "-f", "planted.fa", "--qvalue", "0"},
       "the q-value (--qvalue) should be a number above 0 and at most 1, not '0'"},
      {"output_folder_missing",
       {"-m", "planted.mat", "-f", "planted.fa", "-o", "no/such/folder/hits.gff"},
       "--Error-- CorvantisScan: cannot write no/such/folder/hits.gff: cannot create a temporary "
       "file in the folder no/such/folder: No such file or directory"},
      {"output_device_full",
       {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1", "-o", "/dev/full"},
       "--Error-- CorvantisScan: cannot write /dev/full: No space left on device"},
      {"order_too_high",
       {"-m", "planted.mat", "-f", "planted.fa", "-k", "9"},
       "the order (-k) should be an integer from 0 to 8, not '9'"},
  };
  for (const ErrorCase& c : cases) {
    const RunResult result = corvantis::test::Run(kScan, c.args, kData);
    EXPECT_EQ(result.status, 255) << c.name;
    // A substring match is enough here, because some messages go on with details that vary.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
  }
}

// Misuse: the reason on a --Error-- line, then the usage, all on standard
// error, with status 255; nothing on standard output.
TEST(CorvantisScan, MisuseShowsTheUsageOnStandardErrorWithStatus255) {
  // Each case is a command line the program cannot parse, as opposed to input it cannot read.
  const ErrorCase cases[] = {
      {"unknown_option",
       {"-m", "planted.mat", "-f", "planted.fa", "--nosuch", "1"},
       "--Error-- CorvantisScan: unknown option --nosuch\n"},
      {"unknown_letter",
       {"-m", "planted.mat", "-f", "planted.fa", "-W", "16"},
       "--Error-- CorvantisScan: unknown option -W\n"},
      {"missing_value",
       {"-m", "planted.mat", "-f"},
       "--Error-- CorvantisScan: the option -f needs a value\n"},
      {"no_fasta", {"-m", "planted.mat"}, "--Error-- CorvantisScan: no FASTA file given (-f)\n"},
      {"no_arguments", {}, "--Error-- CorvantisScan: no arguments given\n"},
  };
  for (const ErrorCase& c : cases) {
    const RunResult result = corvantis::test::Run(kScan, c.args, kData);
    EXPECT_EQ(result.status, 255) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    // Position 0 means the --Error-- line comes first on standard error, before the usage text.
    EXPECT_EQ(result.err.find(c.message), 0u) << c.name << ": " << result.err;
    // The usage text must come after the reason.
    EXPECT_NE(result.err.find("Usage: CorvantisScan <ARGS>"), std::string::npos) << c.name;
  }
}

// A run that fails leaves the old outputs as they were and no temporary
// file: a gzip file cut short fails after many records were scanned.
TEST(CorvantisScan, AFailedRunLeavesTheOldOutputsUntouched) {
  TempDir dir;
  // 300 records of 1000 letters, cycling seqA to seqC, so planted.list has a model for every
  // record.
  const std::string whole = dir.Write("big.fa", RandomFasta(300, 1000));
  ASSERT_EQ(std::system(("gzip -c '" + whole + "' > '" + dir.File("whole.gz") + "'").c_str()), 0);
  const std::string zipped = ReadFile(dir.File("whole.gz"));
  // Half of the compressed bytes still decode into many records before the stream ends early, so
  // the failure comes in the middle of the scan and not at the start.
  dir.Write("cut.fa.gz", zipped.substr(0, zipped.size() / 2));
  // Removes the whole archive, so the final listing holds only the files the test expects.
  std::remove(dir.File("whole.gz").c_str());
  corvantis::test::WriteFile(dir.File("hits.gff"), "old gff\n");
  corvantis::test::WriteFile(dir.File("hits.tsv"), "old table\n");
  const RunResult result = corvantis::test::Run(
      kScan,
      {"-m", "planted.mat", "-f", dir.File("cut.fa.gz"), "-b", "planted.list", "--pvalue", "0.5",
       "-o", dir.File("hits.gff"), "--tsv", dir.File("hits.tsv")},
      kData);
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("--Error-- CorvantisScan: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("cut.fa.gz"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(dir.File("hits.gff")), "old gff\n");
  EXPECT_EQ(ReadFile(dir.File("hits.tsv")), "old table\n");
  // ls -A also lists hidden files, so a temporary file named with a leading dot would make the
  // listing differ.
  const RunResult listing = corvantis::test::Run("/bin/ls", {"-A", dir.path()});
  // Exactly four entries: the old outputs plus the two inputs, with no temporary or partial file.
  EXPECT_EQ(listing.out, "big.fa\ncut.fa.gz\nhits.gff\nhits.tsv\n");
}

// A file-size limit stands in for a full disk: the spool of standard input
// and the outputs are both checked, and nothing partial is left behind.
TEST(CorvantisScan, AFullDiskEndsTheRunWithTheReason) {
  TempDir dir;
  // 300 × 1007 bytes of letters and headers is about 302 KB, which is above either size limit.
  dir.Write("big.fa", RandomFasta(300, 1000));  // about 300 KB
  corvantis::test::WriteFile(dir.File("hits.gff"), "old gff\n");
  const std::string scan = "'" + kScan + "' -m '" + Data("planted.mat") + "' ";
  // ulimit -f counts blocks of 512 bytes in dash, of 1024 in bash: 125 or 250 KB.
  const std::string limit =
      "cd '" + dir.path() + "' && ulimit -f 250 && TMPDIR='" + dir.path() + "' ";
  // Reading from standard input forces the input to be spooled to a file under TMPDIR, and that
  // write is the first to hit the limit.
  const std::string spooled = limit + scan + "-k 1 -f - -o hits.gff < big.fa 2> spool.err";
  // The command is wrapped in sh -c inside double quotes, so the single-quoted paths stay intact
  // and ulimit affects only this run.
  EXPECT_NE(std::system(("sh -c \"" + spooled + "\"").c_str()), 0);
  EXPECT_NE(ReadFile(dir.File("spool.err"))
                .find("--Error-- CorvantisScan: cannot write the temporary file " + dir.path() +
                      "/CorvantisScan-"),
            std::string::npos)
      << ReadFile(dir.File("spool.err"));
  // File too large is the text for EFBIG, the error a write past the ulimit -f limit returns.
  EXPECT_NE(ReadFile(dir.File("spool.err")).find(": File too large\n"), std::string::npos);
  // Every window reported: the GFF outgrows the limit.
  const std::string output = limit + scan + "-k 1 -f big.fa --pvalue 1 -o hits.gff 2> out.err";
  EXPECT_NE(std::system(("sh -c \"" + output + "\"").c_str()), 0);
  EXPECT_NE(ReadFile(dir.File("out.err"))
                .find("--Error-- CorvantisScan: cannot write hits.gff: File too large\n"),
            std::string::npos)
      << ReadFile(dir.File("out.err"));
  // The failed write must not have replaced the old GFF.
  EXPECT_EQ(ReadFile(dir.File("hits.gff")), "old gff\n");
  const RunResult listing = corvantis::test::Run("/bin/ls", {"-A", dir.path()});
  // Apart from the input and the old GFF, only the two redirected error files may exist: no spool,
  // no partial output.
  EXPECT_EQ(listing.out, "big.fa\nhits.gff\nout.err\nspool.err\n");
}

TEST(CorvantisScan, EmptyIdentifierIsRefused) {
  TempDir dir;
  // The second header has a space right after '>', so its identifier is empty.
  dir.Write("empty_id.fa", ">a\nACGTACGTACGTACGT\n> no identifier\nACGTACGTACGTAC\n");
  const RunResult result =
      corvantis::test::Run(kScan, {"-m", Data("planted.mat"), "-f", dir.File("empty_id.fa")});
  EXPECT_EQ(result.status, 255);
  // Records are counted from 1, and the message names the file as it was given.
  EXPECT_NE(result.err.find("--Error-- CorvantisScan: record 2 of " + dir.File("empty_id.fa") +
                            " has an empty identifier\n"),
            std::string::npos)
      << result.err;
}

// Above order 2 the p-values come from the single-nucleotide frequencies:
// said once on standard error and once in each output.
TEST(CorvantisScan, OrderAboveTwoFallsBackToOrder0AndSaysSo) {
  TempDir dir;
  const RunResult result =
      corvantis::test::Run(kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "-k", "3",
                                   "-o", dir.File("hits.gff"), "--tsv", dir.File("hits.tsv")});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string note =
      "p-values of background models above order 2 are computed under their order-0 frequencies";
  // The first and last positions are equal only if the warning appears at most once; the next
  // check makes sure it appears.
  EXPECT_EQ(result.err.find("--Warning-- CorvantisScan: " + note + ".\n"),
            result.err.rfind("--Warning-- CorvantisScan: " + note + ".\n"));
  EXPECT_NE(result.err.find(note), std::string::npos) << result.err;
  // Offset 0: the note is the very first line of the table.
  EXPECT_EQ(ReadFile(dir.File("hits.tsv")).find("# " + note + "\n"), 0u);
  // The leading \n means the note is a comment line inside the GFF, not its first line.
  EXPECT_NE(ReadFile(dir.File("hits.gff")).find("\n# " + note + "\n"), std::string::npos);
  // Order 2 is exact: no note.
  const RunResult exact =
      corvantis::test::Run(kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "-k", "2"});
  // Order 2 gives exact p-values, so standard error must carry no warning at all.
  EXPECT_EQ(exact.err.find("--Warning--"), std::string::npos) << exact.err;
}

TEST(CorvantisScan, RankPicksTheMotifAtThatPlaceInTheFile) {
  TempDir dir;
  const std::string meme = ReadFile(Data("planted.meme"));
  const std::size_t motif = meme.find("MOTIF");
  // Copies the file from its first MOTIF line to the end, so the copy holds the same probabilities
  // as the first motif.
  std::string second = meme.substr(motif);
  // Replaces the whole first line of the copy, up to but not including its newline, so only the
  // name changes.
  second.replace(0, second.find('\n'), "MOTIF second");
  // The new file holds planted at rank 1 and second at rank 2, with equal probabilities, so only
  // selection by name or rank can tell their hits apart.
  dir.Write("two.meme", meme + "\n" + second);
  const RunResult byRank = corvantis::test::Run(
      kScan,
      {"-m", dir.File("two.meme"), "--rank", "2", "-f", Data("planted.fa"), "--pvalue", "1e-6"});
  ASSERT_EQ(byRank.status, 0) << byRank.err;
  const RunResult byName =
      corvantis::test::Run(kScan, {"-m", dir.File("two.meme"), "--motif", "second", "-f",
                                   Data("planted.fa"), "--pvalue", "1e-6"});
  // Choosing by rank and choosing by name must give the same GFF.
  EXPECT_EQ(byRank.out, byName.out);
  EXPECT_NE(byRank.out.find("Name=second;"), std::string::npos);
  // The Name attribute shows that the second motif was scanned, not the first.
  EXPECT_EQ(byRank.out.find("Name=planted;"), std::string::npos);
}

TEST(CorvantisScan, HelpGoesToStandardOutputWithStatus0) {
  const RunResult result = corvantis::test::Run(kScan, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Usage: CorvantisScan <ARGS>"), std::string::npos);
  // The help text must list every motif format the scan accepts.
  EXPECT_NE(result.out.find("a MEME, JASPAR, TRANSFAC or Corvantis matrix"), std::string::npos);
  // Help is normal output, so standard error stays empty.
  EXPECT_EQ(result.err, "");
}

}  // namespace

namespace {

// The report's MEME export of a matrix file scans like the matrix file itself:
// same hits, same letters, scores equal to the printed digits.
TEST(CorvantisScan, MemeWrittenByTheReportScansLikeTheMatrixFile) {
  TempDir dir;
  const std::string meme = dir.File("planted.meme");
  // The report binary converts the matrix file into a MEME file, which is then scanned in place of
  // the matrix.
  const RunResult exported = corvantis::test::Run(
      CORVANTIS_REPORT_BINARY, {"-m", Data("planted.mat"), "--export", "meme", "-o", meme});
  ASSERT_EQ(exported.status, 0) << exported.err;
  for (const char* order : {"0", "2"}) {
    // Labels any failure in this loop with the order being tested.
    SCOPED_TRACE(order);
    const std::vector<std::string> common = {"-f", Data("planted.fa"), "--pvalue", "1e-3", "-k",
                                             order};
    std::vector<std::string> fromMatrix = {"-m", Data("planted.mat")};
    std::vector<std::string> fromMeme = {"-m", meme};
    fromMatrix.insert(fromMatrix.end(), common.begin(), common.end());
    fromMeme.insert(fromMeme.end(), common.begin(), common.end());
    const RunResult matrix = corvantis::test::Run(kScan, fromMatrix);
    const RunResult report = corvantis::test::Run(kScan, fromMeme);
    ASSERT_EQ(matrix.status, 0) << matrix.err;
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_GT(Sites(matrix.out).size(), 5u);
    // Byte-identical output means the exported MEME file carries enough digits to reproduce the
    // scores of the matrix file.
    EXPECT_EQ(report.out, matrix.out);
  }
}

}  // namespace
