#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunResult;
using testsupport::TempDir;

const std::string kScan = CORVANTIS_SCAN_BINARY;
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/scan";

std::string Data(const std::string& name) { return kData + "/" + name; }

// (sequence, first, last, strand) of every GFF site line.
std::set<std::tuple<std::string, long, long, char>> Sites(const std::string& gff) {
  std::set<std::tuple<std::string, long, long, char>> sites;
  std::istringstream lines(gff);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string seq, source, feature, score, strand;
    long first = 0, last = 0;
    fields >> seq >> source >> feature >> first >> last >> score >> strand;
    sites.emplace(seq, first, last, strand[0]);
  }
  return sites;
}

TEST(CorvantisScan, FindsThePlantedSitesOnBothStrands) {
  const RunResult result = testsupport::Run(
      kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-6"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The planted copies; the one holding an N (seqB 151-162) is skipped.
  const std::set<std::tuple<std::string, long, long, char>> planted = {{"seqA", 51, 62, '+'},
                                                                       {"seqA", 201, 212, '-'},
                                                                       {"seqB", 11, 22, '-'},
                                                                       {"seqC", 1, 12, '-'},
                                                                       {"seqC", 289, 300, '+'}};
  EXPECT_EQ(Sites(result.out), planted);
  EXPECT_EQ(result.out, ReadFile(Data("expected/planted.gff")));
}

TEST(CorvantisScan, WritesTheTableWithScorePValueAndLetters) {
  TempDir dir;
  const RunResult result =
      testsupport::Run(kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue",
                               "1e-6", "-o", dir.File("hits.gff"), "--tsv", dir.File("hits.tsv")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(dir.File("hits.gff")), ReadFile(Data("expected/planted.gff")));
  EXPECT_EQ(ReadFile(dir.File("hits.tsv")), ReadFile(Data("expected/planted.tsv")));
}

TEST(CorvantisScan, PlusStrandOnlyKeepsThePlusSites) {
  const RunResult result = testsupport::Run(
      kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-6", "-s", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::set<std::tuple<std::string, long, long, char>> plus = {{"seqA", 51, 62, '+'},
                                                                    {"seqC", 289, 300, '+'}};
  EXPECT_EQ(Sites(result.out), plus);
}

TEST(CorvantisScan, MemeFileWithTheSameProbabilitiesGivesTheSameHits) {
  for (const char* order : {"0", "2"}) {
    const RunResult matrix = testsupport::Run(
        kScan,
        {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue", "1e-3", "-k", order});
    const RunResult meme = testsupport::Run(
        kScan,
        {"-m", Data("planted.meme"), "-f", Data("planted.fa"), "--pvalue", "1e-3", "-k", order});
    ASSERT_EQ(matrix.status, 0) << matrix.err;
    ASSERT_EQ(meme.status, 0) << meme.err;
    EXPECT_GT(Sites(matrix.out).size(), 5u);
    EXPECT_EQ(meme.out, matrix.out) << "order " << order;
  }
}

TEST(CorvantisScan, ReadsGzipAndStandardInputAlike) {
  TempDir dir;
  const std::string gz = dir.File("planted.fa.gz");
  ASSERT_EQ(std::system(("gzip -c '" + Data("planted.fa") + "' > '" + gz + "'").c_str()), 0);
  const std::vector<std::string> common = {"-m", Data("planted.meme"), "--pvalue", "1e-4", "-k",
                                           "1"};
  std::vector<std::string> plain = common, zipped = common;
  plain.insert(plain.end(), {"-f", Data("planted.fa")});
  zipped.insert(zipped.end(), {"-f", gz});
  const RunResult fromPlain = testsupport::Run(kScan, plain);
  const RunResult fromGzip = testsupport::Run(kScan, zipped);
  ASSERT_EQ(fromPlain.status, 0) << fromPlain.err;
  EXPECT_EQ(fromGzip.out, fromPlain.out);
  // Standard input, with the model estimated from it first.
  const std::string command = "'" + kScan + "' -m '" + Data("planted.meme") +
                              "' --pvalue 1e-4 -k 1 -f - < '" + gz + "' > '" +
                              dir.File("stdin.gff") + "' 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("stdin.gff")), fromPlain.out);
}

TEST(CorvantisScan, ScoresEachSequenceAgainstItsListedModel) {
  const RunResult listed = testsupport::Run(
      kScan, {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1e-4", "-b", "planted.list"},
      kData);
  // The list pairs every sequence with the model estimated from the whole file.
  const RunResult pooled = testsupport::Run(
      kScan, {"-m", "planted.mat", "-f", "planted.fa", "--pvalue", "1e-4", "-k", "2"}, kData);
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The same windows; the p-values differ in the last digits, as the model
  // file holds its probabilities to six digits.
  EXPECT_EQ(Sites(listed.out), Sites(pooled.out));
  EXPECT_GT(Sites(listed.out).size(), 5u);
  EXPECT_NE(listed.err.find("Read 1 background model for 3 sequences"), std::string::npos);
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

TEST(CorvantisScan, BadInputEndsWithAClearErrorAndStatus255) {
  const ErrorCase cases[] = {
      {"malformed_matrix",
       {"-m", "malformed_row.mat", "-f", "planted.fa"},
       "--Error-- CorvantisScan: the matrix file malformed_row.mat is malformed"},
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
       "--Error-- CorvantisScan: the motif file planted.fa is neither a Corvantis matrix file"},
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
      {"order_too_high",
       {"-m", "planted.mat", "-f", "planted.fa", "-k", "9"},
       "the order (-k) should be an integer from 0 to 8, not '9'"},
  };
  for (const ErrorCase& c : cases) {
    const RunResult result = testsupport::Run(kScan, c.args, kData);
    EXPECT_EQ(result.status, 255) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
  }
}

TEST(CorvantisScan, HelpGoesToStandardOutputWithStatus0) {
  const RunResult result = testsupport::Run(kScan, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Usage: CorvantisScan <ARGS>"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

}  // namespace

namespace {

// The report's MEME export of a matrix file scans like the matrix file itself:
// same hits, same letters, scores equal to the printed digits.
TEST(CorvantisScan, MemeWrittenByTheReportScansLikeTheMatrixFile) {
  TempDir dir;
  const std::string meme = dir.File("planted.meme");
  const RunResult exported = testsupport::Run(
      CORVANTIS_REPORT_BINARY, {"-m", Data("planted.mat"), "--export", "meme", "-o", meme});
  ASSERT_EQ(exported.status, 0) << exported.err;
  for (const char* order : {"0", "2"}) {
    SCOPED_TRACE(order);
    const std::vector<std::string> common = {"-f", Data("planted.fa"), "--pvalue", "1e-3", "-k",
                                             order};
    std::vector<std::string> fromMatrix = {"-m", Data("planted.mat")};
    std::vector<std::string> fromMeme = {"-m", meme};
    fromMatrix.insert(fromMatrix.end(), common.begin(), common.end());
    fromMeme.insert(fromMeme.end(), common.begin(), common.end());
    const RunResult matrix = testsupport::Run(kScan, fromMatrix);
    const RunResult report = testsupport::Run(kScan, fromMeme);
    ASSERT_EQ(matrix.status, 0) << matrix.err;
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_GT(Sites(matrix.out).size(), 5u);
    EXPECT_EQ(report.out, matrix.out);
  }
}

}  // namespace
