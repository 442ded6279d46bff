/*
 * Tests ReportHtml in two parts. SiteInContext renders one site with its flanking bases in lower
 * case, marks positions beyond either end of the sequence with dots, and reads minus-strand sites
 * as the reverse complement. Write produces a whole page that loads nothing from outside and
 * escapes any text taken from the input files.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ReportHtml.h"

namespace {

ReportedSite Site(int first, int last, char strand, const std::string& text) {
  ReportedSite s;
  s.sequence = "s1";
  s.first = first;
  s.last = last;
  s.strand = strand;
  s.text = text;
  return s;
}

// The sequence: 12 bases, 1-based positions 1 to 12.
const std::string kSequence = "ACGTACGTTTGA";

// For example, Site(5, 7, '+') with flank 2 takes bases 3 to 9, "GTACGTT", and gives "gt" + "ACG"
// + "tt". The same span on '-' is reverse complemented to "AACGTAC", so it shows as "aaCGTac".
// Site(1, 2) has nothing before base 1, so its three-base left flank becomes "...".
TEST(ReportHtml, SiteInContextShowsFlanksInLowerCaseAndDotsPastTheEnds) {
  const struct {
    ReportedSite site;
    int flank;
    const char* shown;
  } cases[] = {
      {Site(5, 7, '+', "ACG"), 2, "gtACGtt"},
      {Site(1, 2, '+', "AC"), 3, "...ACgta"},
      {Site(11, 12, '+', "GA"), 2, "ttGA.."},
      {Site(5, 7, '-', "CGT"), 2, "aaCGTac"},  // the other strand, read 5' to 3'
      {Site(1, 3, '-', "CGT"), 2, "taCGT.."},
      {Site(5, 7, '+', "ACG"), 0, "ACG"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown, ReportHtml::SiteInContext(c.site, &kSequence, c.flank))
        << c.site.first << c.site.strand;
  }
  // With no sequence there is no context, so only the site's own text comes back and the flank of
  // 5 has no effect.
  EXPECT_EQ("CGT", ReportHtml::SiteInContext(Site(5, 7, '-', "CGT"), nullptr, 5));
}

TEST(ReportHtml, PageIsSelfContainedAndEscapesWhatTheFilesHold) {
  MotifReport r;
  r.commandLine = "CorvantisReport -g <a&b>.gff";
  r.gffFile = "<a&b>.gff";
  ReportedRun run;
  run.id = "run<1>";
  run.consensus = "AC\"GT";
  run.sites = {Site(5, 7, '+', "ACG")};
  r.runs = {run};
  MotifMatrix m;
  m.id = run.id;
  m.rows = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  r.matrices = {m};
  MotifGroup g;
  g.rank = 1;
  g.members = {0};
  g.siteSupport = {1};
  r.groups = {g};
  std::ostringstream out;
  ReportHtml::Write(out, r);
  const std::string page = out.str();
  // rfind from position 0 checks that the page begins with the doctype. The later checks look for
  // the content policy, the escaped command line and id, no raw "run<1>", no script or src
  // attribute, and the closing tags at the very end.
  EXPECT_EQ(0u, page.rfind("<!DOCTYPE html>", 0));
  EXPECT_NE(std::string::npos, page.find("content=\"default-src 'none'; style-src "
                                         "'unsafe-inline'\""));
  EXPECT_NE(std::string::npos, page.find("CorvantisReport -g &lt;a&amp;b&gt;.gff"));
  EXPECT_NE(std::string::npos, page.find("<section class=\"group\" id=\"group-1\">"));
  EXPECT_NE(std::string::npos, page.find("run&lt;1&gt;"));
  EXPECT_EQ(std::string::npos, page.find("run<1>"));
  EXPECT_EQ(std::string::npos, page.find("<script"));
  EXPECT_EQ(std::string::npos, page.find("src="));
  EXPECT_EQ("</body>\n</html>\n", page.substr(page.size() - 16));
}

}  // namespace
