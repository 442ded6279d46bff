/*
 * Checks the two tab-separated tables ReportTables writes from a MotifReport, and its number
 * formatting. The summary has one row per motif group and the sites table one row per site of each
 * group's representative run. The Report fixture builds three runs and two groups. Each test
 * compares the whole output text, so any change in columns, their order or their rounding shows as
 * a mismatch. A refined report adds columns and takes width, consensus, sequences and sites from
 * the refined motif rather than from the run.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ReportTables.h"

namespace {

// The last position is derived from the text: first 3 with ACGT gives 3..6, as the sites table
// shows.
ReportedSite Site(const std::string& sequence, int first, char strand, const std::string& text,
                  double score) {
  ReportedSite s;
  s.sequence = sequence;
  s.first = first;
  s.last = first + static_cast<int>(text.size()) - 1;
  s.strand = strand;
  s.text = text;
  s.score = score;
  return s;
}

// Two runs of one motif in one group and a run of its own in a second.
MotifReport Report() {
  MotifReport r;
  ReportedRun a;
  // The tab in this id is written as a blank ("run 1"), so a value never splits a row.
  a.id = "run\t1";
  a.consensus = "ACGT";
  a.sequences = 2;
  a.instances = 2;
  a.cs = 5.5;
  a.ic = 1.234;
  a.ll = 20.005;
  a.sites = {Site("s1", 3, '+', "ACGT", 4.25), Site("s 2", 10, '-', "ACGA", 0.1234567)};
  // Run b copies a's sites and differs only in id and a lower ll.
  ReportedRun b = a;
  b.id = "run_2";
  b.ll = 10.0;
  ReportedRun c = a;
  c.id = "run_3";
  c.consensus = "TTTT";
  c.sequences = 1;
  // Run c keeps only its first site, ACGT at s1 position 3.
  c.sites.resize(1);
  r.runs = {a, b, c};
  MotifGroup first;
  first.rank = 1;
  first.members = {0, 1};
  first.score = 2.468;
  // The per-site counts appear in runs_with_site: 2 for ACGT at s1 and 1 for ACGA at s 2.
  first.siteSupport = {2, 1};
  first.pValue = 0.01;
  first.zScore = 2.5;
  MotifGroup second;
  second.rank = 2;
  second.members = {2};
  second.score = 1.0;
  second.siteSupport = {1};
  // Both flags are joined with a comma. A group with no flag shows ".", and this group, with no
  // p-value set, shows NA for p_value and z_score.
  second.lowComplexity = true;
  second.atGeneStart = true;
  r.groups = {first, second};
  return r;
}

TEST(ReportTables, SummaryHasOneRowPerGroupWithoutTabsInsideValues) {
  std::ostringstream out;
  ReportTables::WriteSummary(out, Report());
  EXPECT_EQ(out.str(),
            "rank\tscore\tsupport\truns\trepresentative\twidth\tconsensus\tll\tcs\tic\tsequences"
            "\tflag\tp_value\tz_score\n"
            "1\t2.47\t2\t3\trun 1\t4\tACGT\t20.00\t5.50\t1.23\t2\t.\t0.01\t2.50\n"
            "2\t1.00\t1\t3\trun_3\t4\tTTTT\t20.00\t5.50\t1.23\t1\tlow_complexity,gene_start\tNA"
            "\tNA\n");
}

TEST(ReportTables, SitesOfEachGroupsRepresentativeWithTheirSupport) {
  std::ostringstream out;
  ReportTables::WriteSites(out, Report());
  EXPECT_EQ(out.str(),
            "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport\n"
            "1\trun 1\ts1\t3\t6\t+\tACGT\t4.25\t2\t2\n"
            "1\trun 1\ts 2\t10\t13\t-\tACGA\t0.123457\t1\t2\n"
            "2\trun_3\ts1\t3\t6\t+\tACGT\t4.25\t1\t1\n");
}

// A refined group shows its refined motif: width, consensus, sequences and
// sites, with T, p_gumbel and ranked_by after the columns of every report.
TEST(ReportTables, RefinedGroupsShowTheirRefinedMotif) {
  MotifReport r = Report();
  r.refined = true;
  r.rankedBy = "T";
  // Only the first group is kept, so each table has rows for rank 1 alone.
  r.groups.resize(1);
  RefinedMotif refined;
  refined.matrix.consensus = "CGTAC";
  // The refined width, 5, comes from the five matrix rows.
  refined.matrix.rows.resize(5);
  RefinedSite site;
  site.site = Site("s9", 7, '+', "CGTAC", 3.5);
  site.siteP = 1e-4;
  site.sequenceP = 2e-3;
  // Both refined sites lie on s9, and the summary's sequences column shows 1.
  refined.sites = {site, site};
  refined.T = 12.345;
  r.groups[0].refined = refined;
  r.groups[0].refinedSiteSupport = {2, 1};
  r.groups[0].pGumbel = 0.0421;
  std::ostringstream summary, sites;
  ReportTables::WriteSummary(summary, r);
  ReportTables::WriteSites(sites, r);
  EXPECT_EQ(summary.str(),
            "rank\tscore\tsupport\truns\trepresentative\twidth\tconsensus\tll\tcs\tic\tsequences"
            "\tflag\tp_value\tz_score\tT\tp_gumbel\tranked_by\n"
            "1\t2.47\t2\t3\trun 1\t5\tCGTAC\t20.00\t5.50\t1.23\t1\t.\t0.01\t2.50\t12.35\t0.0421"
            "\tT\n");
  EXPECT_EQ(sites.str(),
            "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport"
            "\tsite_p\tsequence_p\n"
            "1\trun 1\ts9\t7\t11\t+\tCGTAC\t3.5\t2\t2\t0.0001\t0.002\n"
            "1\trun 1\ts9\t7\t11\t+\tCGTAC\t3.5\t1\t2\t0.0001\t0.002\n");
}

TEST(ReportTables, NumbersInSixDigitsAndTwoDecimals) {
  // Number gives six significant digits in general notation: 0.1234567 becomes 0.123457 and
  // 1234567 becomes 1.23457e+06. TwoDecimals always keeps two fixed decimals.
  EXPECT_EQ("0.123457", ReportTables::Number(0.1234567));
  EXPECT_EQ("1e-10", ReportTables::Number(1e-10));
  EXPECT_EQ("1.23457e+06", ReportTables::Number(1234567.0));
  EXPECT_EQ("-0.50", ReportTables::TwoDecimals(-0.5));
  EXPECT_EQ("1234567.00", ReportTables::TwoDecimals(1234567.0));
}

}  // namespace
