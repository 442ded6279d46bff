#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GFFReader.h"
#include "MotifGrouping.h"

namespace {

std::vector<ReportedRun> FiveRuns() {
  std::ifstream in(CORVANTIS_TEST_DATA_DIR "/report/five_runs.gff");
  GFFReader reader(in, "five_runs.gff");
  std::vector<ReportedRun> runs;
  EXPECT_TRUE(reader.Read(runs)) << reader.Error();
  return runs;
}

ReportedSite Site(const std::string& seq, int first, int last, char strand) {
  ReportedSite s;
  s.sequence = seq;
  s.first = first;
  s.last = last;
  s.strand = strand;
  return s;
}

TEST(MotifGrouping, SitesMatchWhenTheyShareHalfTheShorterSiteOnEitherStrand) {
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 15, 22, '+')));
  EXPECT_FALSE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 16, 23, '+')));
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 11, 18, '-')));
  EXPECT_FALSE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("b", 11, 18, '+')));
  // A wide site holding a narrow one matches it.
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 1, 30, '+'), Site("a", 20, 27, '-')));
}

// The fixture: run 1 and its copy shifted by two (run 3) and read on the
// other strand (run 5); a distinct motif (run 2); an artifact with the best ll
// whose sites are its own reverse complement, found by one run (run 4).
TEST(MotifGrouping, GroupsShiftedAndReverseCopiesAndRanksBySummedLL) {
  const std::vector<ReportedRun> runs = FiveRuns();
  ASSERT_EQ(runs.size(), 5u);
  const std::vector<MotifGroup> groups = MotifGrouping::GroupAndRank(runs);
  ASSERT_EQ(groups.size(), 3u);

  EXPECT_EQ(groups[0].rank, 1);
  EXPECT_EQ(runs[groups[0].Representative()].id, "block_seqA_1");
  ASSERT_EQ(groups[0].Support(), 3);
  EXPECT_EQ(runs[groups[0].members[1]].id, "block_seqA_3");  // best ll first
  EXPECT_EQ(runs[groups[0].members[2]].id, "block_seqA_5");
  EXPECT_DOUBLE_EQ(groups[0].score, 30.5 + 28.0 + 25.0);
  EXPECT_EQ(groups[0].siteSupport, std::vector<int>({3, 3, 3}));

  EXPECT_EQ(runs[groups[1].Representative()].id, "block_seqA_4");
  EXPECT_EQ(groups[1].Support(), 1);
  EXPECT_EQ(runs[groups[2].Representative()].id, "block_seqA_2");
  EXPECT_EQ(groups[2].rank, 3);
}

TEST(MotifGrouping, RunsSharingTooFewSitesStayApart) {
  std::vector<ReportedRun> runs(2);
  runs[0].id = "a";
  runs[0].ll = 2.0;
  runs[1].id = "b";
  runs[1].ll = 1.0;
  // b shares one of its five sites with a: 20% of b, 100% of a.
  runs[0].sites = {Site("s1", 1, 8, '+')};
  runs[1].sites = {Site("s1", 1, 8, '+'), Site("s2", 1, 8, '+'), Site("s3", 1, 8, '+'),
                   Site("s4", 1, 8, '+'), Site("s5", 1, 8, '+')};
  EXPECT_TRUE(MotifGrouping::RunsMatch(runs[0], runs[1]));
  runs[1].sites.push_back(Site("s6", 1, 8, '+'));  // now 1 of 6: below 20%
  EXPECT_FALSE(MotifGrouping::RunsMatch(runs[0], runs[1]));
  EXPECT_EQ(MotifGrouping::GroupAndRank(runs).size(), 2u);
  EXPECT_TRUE(MotifGrouping::GroupAndRank({}).empty());
}

TEST(MotifGrouping, FlagsGroupsWhoseSitesAreLowComplexity) {
  EXPECT_DOUBLE_EQ(MotifGrouping::LetterEntropy("AAAAAAAA"), 0.0);
  EXPECT_DOUBLE_EQ(MotifGrouping::LetterEntropy("ATATATAT"), 1.0);
  EXPECT_DOUBLE_EQ(MotifGrouping::LetterEntropy("ACGTacgt"), 2.0);
  std::vector<ReportedRun> runs(2);
  runs[0].ll = 5.0;
  runs[0].sites = {Site("s1", 1, 8, '+'), Site("s2", 1, 8, '-')};
  runs[0].sites[0].text = "AAAAAAAA";  // 0 bits
  runs[0].sites[1].text = "ATATATAT";  // 1 bit: mean 0.5
  runs[1].ll = 1.0;
  runs[1].sites = {Site("s3", 1, 8, '+')};
  runs[1].sites[0].text = "ACGTACGA";
  const std::vector<MotifGroup> groups = MotifGrouping::GroupAndRank(runs);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_DOUBLE_EQ(groups[0].siteEntropy, 0.5);
  EXPECT_TRUE(groups[0].lowComplexity);
  EXPECT_EQ(groups[0].rank, 1);  // flagged, not demoted
  EXPECT_FALSE(groups[1].lowComplexity);
}

}  // namespace
