// RunMatrices: the matrix file read for the report, truncated and damaged
// files refused with their line, and the cross-check against the GFF runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunMatrices.h"

namespace {

// A file holding this header alone reads as no reported run.
const std::string kHeader = "#Velumtrix Motif Model\n#\n";

std::string Block(const std::string& id, const std::string& consensus, const std::string& score,
                  const std::string& rows) {
  return "#ID = " + id + "\n#Score = " + score + "\n#W = 2\n#Consensus = " + consensus + "\n" +
         rows + "\n";
}

// Rows here use tabs and a trailing tab. The second block below uses blanks and a CRLF ending, and
// both forms are read.
const std::string kRows = "0.7\t0.1\t0.1\t0.1\t\n0.1\t0.1\t0.1\t0.7\t\n";

bool Read(const std::string& text, std::vector<RunMatrices::Entry>& entries, std::string& error) {
  std::istringstream in(text);
  return RunMatrices::Read(in, "m.mat", entries, error);
}

TEST(RunMatrices, ReadsRowsAsWrittenWithIdentifierConsensusAndScore) {
  std::vector<RunMatrices::Entry> entries;
  std::string error;
  ASSERT_TRUE(Read(kHeader + Block("block_a_1", "AT", "12.25", kRows) +
                       Block("block_a_2", "AT", "-3", "0.25 0.25 0.25 0.25\r\n1 0 0 0\n"),
                   entries, error))
      << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].matrix.id, "block_a_1");
  EXPECT_EQ(entries[0].matrix.consensus, "AT");
  EXPECT_DOUBLE_EQ(entries[0].score, 12.25);
  EXPECT_GE(entries[0].line, 3);
  // rows[1][3] is the fourth value of the second row, 0.7.
  EXPECT_DOUBLE_EQ(entries[0].matrix.rows[1][3], 0.7);
  EXPECT_DOUBLE_EQ(entries[1].matrix.rows[1][0], 1.0);
}

TEST(RunMatrices, DamagedFilesAreRefusedWithTheirLine) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {kHeader, ""},  // no run reported: the header alone
      {"MEME version 4\n\nALPHABET= ACGT\n\nMOTIF a\nletter-probability matrix: w= 1\n"
       "0.25 0.25 0.25 0.25\n",
       "m.mat: a MEME file, not a Corvantis matrix file"},
      {"", "m.mat"},
      {kHeader + Block("a", "AT", "1", "0.7 0.1 0.1 0.1\n0.1 0.1 0.1 0.\n"), "m.mat, line 8: "},
      {kHeader + Block("a", "AT", "1", "0.7 0.1 0.1 0.1\n0.1 0.1 0.1\n"), "m.mat, line 8: "},
      {kHeader + "#ID = a\n#Score = 1\n#W = 2\n#Consensus = AT\n0.7 0.1 0.1 0.1\n", "m.mat"},
      {kHeader + Block("a", "AT", "1", "0.7 0.1 0.1 0.1\n0.1 0.1 -0.1 0.9\n"), "m.mat, line 8: "},
  };
  // The damaged second rows add up to 0.3, hold three values or hold a negative value. A block
  // without its closing blank line is refused with the file name alone.
  for (const auto& c : cases) {
    std::vector<RunMatrices::Entry> entries;
    std::string error;
    const bool read = Read(c.text, entries, error);
    if (c.error.empty()) {
      EXPECT_TRUE(read) << error;
      EXPECT_TRUE(entries.empty());
      continue;
    }
    EXPECT_FALSE(read) << c.text;
    EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << error;
  }
}

// The seven instances become the matched matrix's site count.
ReportedRun MakeRun(const std::string& id, const std::string& consensus, double ll) {
  ReportedRun run;
  run.id = id;
  run.consensus = consensus;
  run.ll = ll;
  run.instances = 7;
  ReportedSite site;
  site.first = 1;
  site.last = 2;
  run.sites.push_back(site);
  return run;
}

TEST(RunMatrices, MatchPairsByIdentifierAndRefusesAnotherRunsMatrix) {
  std::vector<RunMatrices::Entry> entries;
  std::string error;
  ASSERT_TRUE(Read(kHeader + Block("b", "AT", "5.125", kRows) + Block("a", "AT", "12.3456", kRows),
                   entries, error));
  const struct {
    std::vector<ReportedRun> runs;
    std::string error;
  } cases[] = {
      {{MakeRun("a", "AT", 12.35), MakeRun("b", "AT", 5.13)}, ""},
      {{MakeRun("a", "AT", 12.35), MakeRun("b", "AT", 5.14)},
       "m.mat line 3: motif b has the score 5.125, but the ll 5.14 in r.gff"},
      {{MakeRun("a", "AT", 12.35), MakeRun("b", "AA", 5.13)},
       "m.mat line 3: motif b has the consensus AT, but AA in r.gff"},
      {{MakeRun("a", "AT", 12.35)}, "m.mat line 3: motif b, which r.gff does not report"},
      {{MakeRun("a", "AT", 12.35), MakeRun("c", "AT", 5.13)}, "r.gff reports motif c, which m.mat"},
  };
  // The GFF ll carries two decimals: 5.13 passes for the score 5.125 while 5.14 is refused, and
  // 12.35 passes for 12.3456.
  for (const auto& c : cases) {
    // Every case starts from the same entries, read once above.
    std::vector<RunMatrices::Entry> copy = entries;
    std::vector<MotifMatrix> matrices;
    const bool matched = RunMatrices::Match(c.runs, "r.gff", copy, "m.mat", matrices, error);
    if (c.error.empty()) {
      ASSERT_TRUE(matched) << error;
      ASSERT_EQ(matrices.size(), 2u);
      // The matrices follow the order of the runs, a first, although the file lists b first.
      EXPECT_EQ(matrices[0].id, "a");
      EXPECT_EQ(matrices[0].sites, 7);
      continue;
    }
    EXPECT_FALSE(matched);
    EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << error;
  }
}

}  // namespace
