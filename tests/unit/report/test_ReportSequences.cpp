// ReportSequences: sites the FASTA file cannot hold are refused with the GFF
// line; the sequences are kept for the page and for refinement.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ReportSequences.h"

namespace {

ReportedRun RunWithSite(const std::string& sequence, int first, int last, char strand,
                        const std::string& text) {
  ReportedRun run;
  run.id = "block_a_1";
  ReportedSite site;
  site.sequence = sequence;
  site.first = first;
  site.last = last;
  site.strand = strand;
  site.text = text;
  site.line = 3;
  run.sites.push_back(site);
  return run;
}

TEST(ReportSequences, SitesMustLieInTheirSequenceWithTheirLetters) {
  // Record a spans two lines, so its letters are ACGTACGG (8 letters). A second record named a
  // follows b. Site a 2-4 is CGT, whose reverse complement ACG matches the minus-strand case. Site
  // a 1-2 is AC, so CC, the start of the later a, is refused.
  const std::string fasta = ">a first\nACGTAC\nGG\n>b\nTTTT\n>a again\nCCCC\n";
  const struct {
    ReportedRun run;
    std::string error;
  } cases[] = {
      {RunWithSite("a", 2, 4, '+', "CGT"), ""},
      {RunWithSite("a", 2, 4, '-', "acg"), ""},  // case does not matter
      {RunWithSite("a", 7, 8, '+', "GG"), ""},
      {RunWithSite("c", 1, 2, '+', "TT"), "r.gff line 3: sequence c is not in the FASTA file s.fa"},
      {RunWithSite("b", 3, 5, '+', "TTT"),
       "r.gff line 3: site 3-5 of motif block_a_1 lies beyond the end of sequence b (4 letters)"},
      {RunWithSite("a", 1, 2, '+', "CC"),
       "r.gff line 3: sequence a in s.fa does not hold the letters CC"},
  };
  for (const auto& c : cases) {
    std::istringstream in(fasta);
    std::map<std::string, std::string> letters;
    RefinementData all;
    std::string error;
    // The FASTA and GFF names are used only in messages. Letters and the refinement data are
    // filled as the file is read.
    const bool read = ReportSequences::Read(in, "s.fa", {c.run}, "r.gff", letters, &all, error);
    if (c.error.empty()) {
      EXPECT_TRUE(read) << error;
      // The refinement data holds a and b, two records, and a keeps its first record's 8 letters.
      EXPECT_EQ(all.Size(), 2);  // the second "a" is ignored
      EXPECT_EQ(all.Length(0), 8);
      continue;
    }
    EXPECT_FALSE(read);
    // Only the start of the message is compared, so the error may go on with more text.
    EXPECT_EQ(error.compare(0, c.error.size(), c.error), 0) << error;
  }
}

TEST(ReportSequences, OnlyTheSequencesWithSitesAreKeptForThePage) {
  std::istringstream in(">a\nACGTNN\n>b\nTTTT\n");
  std::map<std::string, std::string> letters;
  std::string error;
  // A null refinement target is accepted, and only the letters map is filled.
  ASSERT_TRUE(ReportSequences::Read(in, "s.fa", {RunWithSite("a", 1, 2, '+', "AC")}, "r.gff",
                                    letters, nullptr, error));
  ASSERT_EQ(letters.size(), 1u);
  // Sequence b has no site and is dropped. The N letters of a are kept as they are.
  EXPECT_EQ(letters["a"], "ACGTNN");
}

}  // namespace
