#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ReportBuilder.h"

namespace {

RefinedSite Site(const std::string& sequence, int first, int last) {
  RefinedSite r;
  r.site.sequence = sequence;
  r.site.first = first;
  r.site.last = last;
  return r;
}

RefinementData Data() {
  RefinementData data;
  data.Add("g1", std::string(100, 'A'));
  data.Add("g2", std::string(60, 'C'));
  return data;
}

// Without a start codon the sequences end at it: a site of the gene's start
// ends fewer than GENE_START_REACH (20) bases before the 3' end.
TEST(ReportBuilder, AtGeneStartWhenEverySiteEndsNearTheThreePrimeEnd) {
  const RefinementData data = Data();
  const struct {
    std::vector<RefinedSite> sites;
    bool atStart;
  } cases[] = {
      {{Site("g1", 70, 81)}, true},   // 19 bases after it
      {{Site("g1", 70, 80)}, false},  // 20
      {{Site("g1", 90, 100), Site("g2", 30, 41)}, true},
      {{Site("g1", 90, 100), Site("g2", 30, 40)}, false},  // one site is enough to say no
      {{}, false},
  };
  for (const auto& c : cases) {
    RefinedMotif refined;
    refined.sites = c.sites;
    EXPECT_EQ(c.atStart, ReportBuilder::AtGeneStart(refined, data, -1)) << c.sites.size();
  }
}

// With a start codon 30 bases from the 3' end (counting itself) of a
// 100-base sequence, its first base is base 71: a site of the gene's start
// begins at base 51 or later.
TEST(ReportBuilder, AtGeneStartWithAStartCodonCountsFromItsFirstBase) {
  const RefinementData data = Data();
  for (const auto& c : {std::make_pair(51, true), std::make_pair(50, false),
                        std::make_pair(95, true), std::make_pair(1, false)}) {
    RefinedMotif refined;
    refined.sites = {Site("g1", c.first, c.first + 5)};
    EXPECT_EQ(c.second, ReportBuilder::AtGeneStart(refined, data, 30)) << c.first;
  }
}

TEST(ReportBuilder, OutputFilesAreTheFolderFilesInOrderOrTheExport) {
  ReportSettings s;
  s.output = "rep/";
  const std::vector<std::pair<std::string, std::string>> folder = {
      {"-o", "rep/summary.tsv"},   {"-o", "rep/sites.tsv"},       {"-o", "rep/motifs.meme"},
      {"-o", "rep/motifs.jaspar"}, {"-o", "rep/motifs.transfac"}, {"-o", "rep/report.html"}};
  EXPECT_EQ(folder, ReportBuilder::OutputFiles(s));
  s.bExport = true;
  s.output = "m.meme";
  const std::vector<std::pair<std::string, std::string>> file = {{"-o", "m.meme"}};
  EXPECT_EQ(file, ReportBuilder::OutputFiles(s));
  for (const char* toStdout : {"", "-"}) {
    s.output = toStdout;
    EXPECT_TRUE(ReportBuilder::OutputFiles(s).empty()) << toStdout;
  }
}

TEST(ReportBuilder, LargestTOfNoRunIsZero) {
  EXPECT_EQ(0.0, ReportBuilder::LargestT({}, Data(), false, false, false, -1));
}

}  // namespace
