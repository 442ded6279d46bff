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

TEST(MotifGrouping, SitesMatchWhenTheyShareAPositionOnEitherStrand) {
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 15, 22, '+')));
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 18, 25, '-')));
  EXPECT_FALSE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 19, 26, '+')));
  EXPECT_FALSE(MotifGrouping::SitesMatch(Site("a", 19, 26, '+'), Site("a", 11, 18, '+')));
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("a", 11, 18, '-')));
  EXPECT_FALSE(MotifGrouping::SitesMatch(Site("a", 11, 18, '+'), Site("b", 11, 18, '+')));
  // A wide site holding a narrow one matches it.
  EXPECT_TRUE(MotifGrouping::SitesMatch(Site("a", 1, 30, '+'), Site("a", 20, 27, '-')));
}

// The fixture: run 1 and its copy shifted by two (run 3) and read on the
// other strand (run 5); a distinct motif (run 2); an artifact with the best ll
// whose sites are its own reverse complement, found by one run (run 4).
TEST(MotifGrouping, GroupsShiftedAndReverseCopiesAndRanksBySupportTimesIC) {
  const std::vector<ReportedRun> runs = FiveRuns();
  ASSERT_EQ(runs.size(), 5u);
  const std::vector<MotifGroup> groups = MotifGrouping::GroupAndRank(runs);
  ASSERT_EQ(groups.size(), 3u);

  EXPECT_EQ(groups[0].rank, 1);
  EXPECT_EQ(runs[groups[0].Representative()].id, "block_seqA_1");
  ASSERT_EQ(groups[0].Support(), 3);
  EXPECT_EQ(runs[groups[0].members[1]].id, "block_seqA_3");  // best ll first
  EXPECT_EQ(runs[groups[0].members[2]].id, "block_seqA_5");
  EXPECT_DOUBLE_EQ(groups[0].score, 3 * 1.20);  // the representative's ic
  EXPECT_EQ(groups[0].siteSupport, std::vector<int>({3, 3, 3}));

  EXPECT_EQ(runs[groups[1].Representative()].id, "block_seqA_4");
  EXPECT_EQ(groups[1].Support(), 1);
  EXPECT_DOUBLE_EQ(groups[1].score, 1.50);
  EXPECT_EQ(runs[groups[2].Representative()].id, "block_seqA_2");
  EXPECT_EQ(groups[2].rank, 3);
}

// A run whose sites are the windows of `seqs` sequences starting at `first`.
ReportedRun RunAt(const std::string& id, double ll, double ic, int seqs, int first, int width) {
  ReportedRun run;
  run.id = id;
  run.ll = ll;
  run.ic = ic;
  for (int i = 0; i < seqs; ++i) {
    run.sites.push_back(Site("s" + std::to_string(i), first, first + width - 1, '+'));
  }
  return run;
}

// Runs started at width 8 settle on different windows of a longer motif;
// windows sharing a few positions are the same motif.
TEST(MotifGrouping, WindowsOfALongerMotifFormOneGroup) {
  const std::vector<ReportedRun> runs = {RunAt("left", 50.0, 1.4, 6, 101, 8),
                                         RunAt("right", 48.0, 1.4, 6, 107, 8),
                                         RunAt("apart", 47.0, 1.4, 6, 109, 8)};
  const std::vector<MotifGroup> groups = MotifGrouping::GroupAndRank(runs);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].members, std::vector<int>({0, 1}));
  EXPECT_EQ(groups[1].members, std::vector<int>({2}));  // no position shared with "left"
}

// The score is support times the representative's ic; the ll only breaks ties.
TEST(MotifGrouping, RanksBySupportTimesInformationContent) {
  struct Case {
    const char* name;
    std::vector<ReportedRun> runs;
    std::string first;  // the representative of the group ranked first
  };
  const std::vector<Case> cases = {
      {"two runs beat the best single ll",
       {RunAt("single", 90.0, 1.5, 4, 1, 8), RunAt("a", 60.0, 1.3, 4, 201, 8),
        RunAt("b", 55.0, 1.3, 4, 202, 8)},
       "a"},
      // Summing ll would rank the wide, weak motif first (200 against 120).
      {"conserved columns beat many weak ones",
       {RunAt("wide", 100.0, 0.6, 6, 1, 20), RunAt("wide2", 100.0, 0.6, 6, 3, 20),
        RunAt("sharp", 60.0, 1.6, 6, 201, 8), RunAt("sharp2", 60.0, 1.6, 6, 202, 8)},
       "sharp"},
      {"a tie goes to the better ll",
       {RunAt("low", 40.0, 1.0, 4, 1, 8), RunAt("high", 70.0, 1.0, 4, 201, 8)},
       "high"},
  };
  for (const Case& c : cases) {
    const std::vector<MotifGroup> groups = MotifGrouping::GroupAndRank(c.runs);
    ASSERT_FALSE(groups.empty()) << c.name;
    EXPECT_EQ(c.runs[groups[0].Representative()].id, c.first) << c.name;
    for (const MotifGroup& g : groups) {
      EXPECT_DOUBLE_EQ(g.score, g.Support() * c.runs[g.Representative()].ic) << c.name;
    }
  }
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
