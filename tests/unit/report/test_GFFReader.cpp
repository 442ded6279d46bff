/*
 * Tests GFFReader, which reads the GFF files Corvantis writes into ReportedRun records: a header
 * line, then per motif a #id: comment line with its summary values, followed by one tab-separated
 * site line per site. Read wraps a string in a stream named in.gff and returns the reader's result
 * with its error, so each refusal is checked as one whole message with file name and line number.
 * The fixtures form one motif with two sites on opposite strands.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GFFReader.h"

namespace {

const std::string kHeader = "#Velumtrix GFF File\n";
// Tab-separated key: value pairs; the ll: value has two spaces after the colon and must still
// parse.
const std::string kComment =
    "#id: block_X_1\tconsensus: ACGT\tsequences: 2\tinstances: 2\tcs: 1.50\tic: 1.20\tll:  9.25\n";
// Start 3 and end 6 span 4 positions, matching the 4 letters of the site; the score is the sixth
// field.
const std::string kSite1 =
    "s1\tCorvantis\tmisc_feature\t3\t6\t12.5\t+\t.\tid \"block_X_1\"; site \"ACGT\"; \n";
// A minus-strand site with its score in exponent form.
const std::string kSite2 =
    "s2\tCorvantis\tmisc_feature\t1\t4\t1e-05\t-\t.\tid \"block_X_1\"; site \"ACGA\"; \n";

bool Read(const std::string& text, std::vector<ReportedRun>& runs, std::string& error) {
  std::istringstream in(text);
  GFFReader reader(in, "in.gff");
  const bool ok = reader.Read(runs);
  error = reader.Error();
  return ok;
}

TEST(GFFReader, ReadsCommentAndSiteLines) {
  std::vector<ReportedRun> runs;
  std::string error;
  ASSERT_TRUE(Read(kHeader + kComment + kSite1 + kSite2, runs, error)) << error;
  ASSERT_EQ(runs.size(), 1u);
  const ReportedRun& run = runs[0];
  EXPECT_EQ(run.id, "block_X_1");
  EXPECT_EQ(run.consensus, "ACGT");
  EXPECT_EQ(run.sequences, 2);
  EXPECT_EQ(run.instances, 2);
  EXPECT_DOUBLE_EQ(run.cs, 1.5);
  EXPECT_DOUBLE_EQ(run.ic, 1.2);
  EXPECT_DOUBLE_EQ(run.ll, 9.25);
  ASSERT_EQ(run.sites.size(), 2u);
  EXPECT_EQ(run.sites[1].sequence, "s2");
  EXPECT_EQ(run.sites[1].first, 1);
  EXPECT_EQ(run.sites[1].last, 4);
  EXPECT_EQ(run.sites[1].strand, '-');
  EXPECT_DOUBLE_EQ(run.sites[1].score, 1e-05);
  EXPECT_EQ(run.sites[1].text, "ACGA");
  EXPECT_EQ(run.Width(), 4);
}

TEST(GFFReader, HeaderAloneIsNoRunAndDosLineEndsAndBlankLinesAreTolerated) {
  std::vector<ReportedRun> runs;
  std::string error;
  EXPECT_TRUE(Read(kHeader, runs, error)) << error;
  EXPECT_TRUE(runs.empty());
  // CR LF line ends, a blank line after the header and between the sites, and no line end after
  // the last line.
  std::string dos = "#Velumtrix GFF File\r\n\r\n" + kComment + kSite1 + "\n" + kSite2;
  dos.pop_back();  // no line end after the last line
  EXPECT_TRUE(Read(dos, runs, error)) << error;
  EXPECT_EQ(runs.size(), 1u);
}

struct BadCase {
  const char* name;
  std::string text;
  std::string message;  // the whole error line
};

TEST(GFFReader, RefusesWhatCorvantisDoesNotWrite) {
  const std::string otherId =
      "s2\tCorvantis\tmisc_feature\t1\t4\t1\t-\t.\tid \"block_X_2\"; site "
      "\"ACGA\"; \n";
  // Counts announced by a motif are checked once its sites end, and that message names its #id:
  // line; checks on a site name the site's own line. In the span case, 3 to 7 is five positions
  // for four letters.
  const std::vector<BadCase> cases = {
      {"empty", "", "in.gff line 1: empty file; expected the header \"#Velumtrix GFF File\""},
      {"other header", "##gff-version 3\n",
       "in.gff line 1: not a Corvantis GFF file; expected the header \"#Velumtrix GFF File\""},
      {"truncated run", kHeader + kComment + kSite1,
       "in.gff line 2: motif block_X_1 announces 2 sites in 2 sequences but lists 1 in 1 "
       "(truncated file?)"},
      {"site before comment", kHeader + kSite1,
       "in.gff line 2: site line before the first #id: line"},
      {"short comment", kHeader + "#id: block_X_1\tconsensus: ACGT\n",
       "in.gff line 2: not a Corvantis motif line (expected #id:, consensus:, sequences:, "
       "instances:, cs:, ic: and ll: separated by tabs)"},
      {"bad ll",
       kHeader + "#id: a\tconsensus: A\tsequences: 1\tinstances: 1\tcs: 1\tic: 1\tll: x\n",
       "in.gff line 2: the cs:, ic: and ll: values should be numbers"},
      {"eight fields", kHeader + kComment + "s1\tC\tm\t3\t6\t1\t+\t.\n",
       "in.gff line 3: a site line should have 9 tab-separated fields, not 8"},
      {"end before start",
       kHeader + kComment + "s1\tC\tm\t6\t3\t1\t+\t.\tid \"block_X_1\"; site \"ACGT\"; \n",
       "in.gff line 3: the start and end should be positions with start <= end"},
      {"bad strand",
       kHeader + kComment + "s1\tC\tm\t3\t6\t1\t.\t.\tid \"block_X_1\"; site \"ACGT\"; \n",
       "in.gff line 3: the strand should be + or -"},
      {"letters do not span",
       kHeader + kComment + "s1\tC\tm\t3\t7\t1\t+\t.\tid \"block_X_1\"; site \"ACGT\"; \n",
       "in.gff line 3: the site's letters do not span its start and end"},
      {"other identifier", kHeader + kComment + kSite1 + otherId,
       "in.gff line 4: site of motif block_X_2 inside the sites of motif block_X_1"},
      {"identifier twice", kHeader + kComment + kSite1 + kSite2 + kComment,
       "in.gff line 5: motif identifier block_X_1 met twice"},
      {"huge line", kHeader + std::string(GFFReader::MAX_LINE + 5, 'A') + "\n",
       "in.gff line 2: line longer than 65536 bytes"},
  };
  for (const BadCase& c : cases) {
    std::vector<ReportedRun> runs;
    std::string error;
    EXPECT_FALSE(Read(c.text, runs, error)) << c.name;
    EXPECT_EQ(error, c.message) << c.name;
  }
}

}  // namespace
