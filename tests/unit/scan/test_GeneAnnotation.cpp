/*
 * Tests how GeneAnnotation reads GFF3 text and answers queries about it. Each test builds the text
 * line by line with Feature and passes it through Read under the file name "genes.gff". The tests
 * cover how genes are named, which feature type is used, and the nearest gene downstream on each
 * strand compared with a brute-force search. They also cover the merged upstream-window ranges,
 * and error messages that quote the file and line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GeneAnnotation.h"

namespace {

// One malformed input: name labels the failure in the test output, and message is a substring that
// Error() must contain.
struct Problem {
  const char* name;
  std::string text;
  const char* message;
};

// The name "genes.gff" is the one the expected error messages quote.
bool Read(GeneAnnotation& genes, const std::string& text) {
  std::istringstream in(text);
  return genes.Read(in, "genes.gff");
}

// Builds a nine-column, tab-separated GFF3 line on sequence "chr", with "." for score and phase.
// Feature("gene", 10, 20, "+", "ID=g1") gives chr, src, gene, 10, 20, ., +, ., ID=g1 joined by
// tabs, plus a newline.
std::string Feature(const std::string& type, int start, int end, const std::string& strand,
                    const std::string& attributes) {
  return "chr\tsrc\t" + type + "\t" + std::to_string(start) + "\t" + std::to_string(end) + "\t.\t" +
         strand + "\t.\t" + attributes + "\n";
}

TEST(GeneAnnotation, NamesGenesByNameGeneLocusTagThenId) {
  GeneAnnotation genes;
  // The version line ends in CR LF, so that line ending must be accepted.
  ASSERT_TRUE(Read(genes, "##gff-version 3\r\n" + Feature("gene", 10, 20, "+", "ID=g1;Name=lexA") +
                              Feature("gene", 30, 40, "+", "ID=g2;gene=rec%3BA") +
                              Feature("gene", 50, 60, "+", "ID=g3;locus_tag=b0003") +
                              Feature("gene", 70, 80, "+", "ID=g4; Note=x") +
                              Feature("gene", 90, 99, "+", "Note=none") +
                              Feature("gene", 95, 99, "+", "ID=tab%09name")));
  // Name comes first, then gene (its %3B decoded to ";"), then locus_tag, then ID, even with a
  // space before the next attribute. With no ID, the name is built from sequence and start,
  // "chr:90". The ID "tab%09name" is kept still encoded.
  const char* expected[] = {"lexA", "rec;A", "b0003", "g4", "chr:90", "tab%09name"};
  const int starts[] = {10, 30, 50, 70, 90, 95};
  for (int i = 0; i < 6; ++i) {
    // A one-base hit at exactly the gene's start finds that gene.
    const GeneAnnotation::Nearest nearest = genes.DownstreamPlus("chr", starts[i], starts[i]);
    ASSERT_NE(nearest.gene, nullptr) << i;
    EXPECT_EQ(nearest.gene->name, expected[i]) << i;
  }
}

// Prodigal writes CDS features only, with a trailing ";" and two spaces in
// its version line; an annotation with genes has its CDS lines ignored.
TEST(GeneAnnotation, TakesGenesWhenThereAreAnyElseCds) {
  GeneAnnotation prodigal;
  ASSERT_TRUE(Read(prodigal,
                   "##gff-version  3\n"
                   "# Sequence Data: seqnum=1;seqlen=5000;seqhdr=\"chr\"\n"
                   "chr\tProdigal_v2.6.3\tCDS\t337\t2799\t338.0\t+\t0\tID=1_2;partial=00;\n"
                   "chr\tProdigal_v2.6.3\tCDS\t3000\t3500\t9.0\t-\t0\tID=1_3;partial=00;\n"));
  // With no gene lines, the CDS lines are used. A version line with two spaces and attributes
  // ending in ";" are both accepted.
  EXPECT_EQ(prodigal.Genes(), 2u);
  EXPECT_EQ(prodigal.DownstreamPlus("chr", 300, 321).gene->name, "1_2");
  // For a minus-strand gene the start is its GFF end, 3500, so the hit 3600..3621 is 100 bases
  // past it.
  EXPECT_EQ(prodigal.DownstreamMinus("chr", 3600, 3621).gene->name, "1_3");

  GeneAnnotation both;
  ASSERT_TRUE(Read(both, Feature("CDS", 5, 50, "+", "ID=cds1") +
                             Feature("gene", 10, 50, "+", "ID=gene1") +
                             Feature("mRNA", 8, 50, "+", "ID=rna1") +
                             Feature("gene", 60, 70, ".", "ID=unstranded")));
  // Once any gene exists, the CDS and mRNA lines are ignored, and the unstranded gene is dropped,
  // which leaves one.
  EXPECT_EQ(both.Genes(), 1u);
  EXPECT_EQ(both.DownstreamPlus("chr", 1, 3).gene->name, "gene1");
  // The distance is 7: gene start 10 minus hit end 3.
  EXPECT_EQ(both.DownstreamPlus("chr", 1, 3).distance, 7);
}

// Against a brute-force search over every gene, for every hit of 3 to 6
// bases in a 120-base sequence.
TEST(GeneAnnotation, NearestGenesDownstreamAgreeWithASearchOfEveryGene) {
  // Each value is the gene's start on its own strand. A '+' gene spans first..first+5, and a '-'
  // gene spans first-5..first. The repeated {90, '+'} checks ties.
  const std::vector<std::pair<int, char>> starts = {{15, '+'}, {15, '-'}, {40, '+'}, {52, '-'},
                                                    {53, '-'}, {90, '+'}, {90, '+'}, {110, '-'}};
  std::string text = "##gff-version 3\n";
  for (const auto& gene : starts) {
    const int start = gene.second == '+' ? gene.first : gene.first - 5;
    const int end = gene.second == '+' ? gene.first + 5 : gene.first;
    text += Feature("gene", start, end, std::string(1, gene.second),
                    "ID=" + std::to_string(gene.first) + gene.second);
  }
  GeneAnnotation genes;
  ASSERT_TRUE(Read(genes, text));
  for (int width = 3; width <= 6; ++width) {
    for (int first = 1; first + width - 1 <= 120; ++first) {
      const int last = first + width - 1;
      // On plus, the nearest gene is the least '+' start at or after the hit's first base. On
      // minus, it is the greatest '-' start at or before its last base.
      int plus = -1, minus = -1;  // brute force: the nearest start, or -1
      for (const auto& gene : starts) {
        if (gene.second == '+' && gene.first >= first && (plus < 0 || gene.first < plus))
          plus = gene.first;
        if (gene.second == '-' && gene.first <= last && gene.first > minus) minus = gene.first;
      }
      const GeneAnnotation::Nearest p = genes.DownstreamPlus("chr", first, last);
      const GeneAnnotation::Nearest m = genes.DownstreamMinus("chr", first, last);
      ASSERT_EQ(p.gene != nullptr, plus >= 0) << first;
      ASSERT_EQ(m.gene != nullptr, minus >= 0) << first;
      if (p.gene) {
        EXPECT_EQ(p.gene->start, plus);
        // A gene may start inside the hit, which makes the distance negative: hit 12..17 against
        // gene 15 gives 15 - 17 = -2.
        EXPECT_EQ(p.distance, plus - last);
      }
      if (m.gene) {
        EXPECT_EQ(m.gene->start, minus);
        EXPECT_EQ(m.distance, first - minus);
      }
    }
  }
  // A sequence with no features has no nearest gene.
  EXPECT_EQ(genes.DownstreamPlus("other", 1, 3).gene, nullptr);
}

// A window is upstream when its nearest gene downstream on some strand
// starts at most N bases past it: the merged ranges hold exactly those.
TEST(GeneAnnotation, UpstreamWindowsAreThoseWithinNBasesOfAGeneStart) {
  GeneAnnotation genes;
  ASSERT_TRUE(
      Read(genes, Feature("gene", 30, 40, "+", "ID=a") + Feature("gene", 5, 12, "-", "ID=b") +
                      Feature("gene", 70, 80, "-", "ID=c") + Feature("gene", 75, 90, "+", "ID=d")));
  // Window starts are 0-based: the window at start s covers bases s+1..s+width.
  const std::int64_t length = 100;
  for (int width : {1, 4, 10}) {
    for (std::int64_t upstream : {0, 3, 20}) {
      // Each range holds the half-open window starts [first, second).
      const auto ranges = genes.UpstreamWindows("chr", length, width, upstream);
      for (std::int64_t start = 0; start + width <= length; ++start) {
        const std::int64_t first = start + 1, last = start + width;
        const GeneAnnotation::Nearest p = genes.DownstreamPlus("chr", first, last);
        const GeneAnnotation::Nearest m = genes.DownstreamMinus("chr", first, last);
        const bool wanted =
            (p.gene && p.distance <= upstream) || (m.gene && m.distance <= upstream);
        bool listed = false;
        for (const auto& range : ranges)
          listed = listed || (start >= range.first && start < range.second);
        EXPECT_EQ(listed, wanted) << width << " " << upstream << " " << start;
      }
      // Strictly less means the ranges are sorted and neither overlap nor touch, so adjacent ones
      // must already be merged.
      for (std::size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LT(ranges[i - 1].second, ranges[i].first);
    }
  }
  EXPECT_TRUE(genes.UpstreamWindows("other", length, 4, 10).empty());
  // A sequence of 3 bases holds no window of width 4.
  EXPECT_TRUE(genes.UpstreamWindows("chr", 3, 4, 10).empty());
}

TEST(GeneAnnotation, RefusesBrokenLinesNamingTheFileAndLine) {
  // Line numbers count header and comment lines too. A file with no usable feature is reported
  // without a line number. "too_long" is 2097152 bytes with no newline.
  const Problem problems[] = {
      {"eight_columns", "##gff-version 3\nchr\tsrc\tgene\t1\t9\t.\t+\t.\n",
       "the annotation genes.gff, line 2: a feature line needs 9 tab-separated columns (GFF3)"},
      {"blank_separated", "chr src gene 1 9 . + . ID=a\n",
       "the annotation genes.gff, line 1: a feature line needs 9 tab-separated columns (GFF3)"},
      {"ten_columns", "chr\tsrc\tgene\t1\t9\t.\t+\t.\tID=a\textra\n",
       "the annotation genes.gff, line 1: a feature line needs 9 tab-separated columns (GFF3)"},
      {"start_zero", Feature("gene", 0, 9, "+", "ID=a"),
       "the annotation genes.gff, line 1: start and end must be whole numbers from 1, the start "
       "at most the end"},
      {"start_past_end", "#c\n" + Feature("CDS", 10, 9, "+", "ID=a"),
       "genes.gff, line 2: start and end"},
      {"negative_end", "chr\tsrc\tgene\t1\t-9\t.\t+\t.\tID=a\n",
       "genes.gff, line 1: start and end"},
      {"huge_start", "chr\tsrc\tgene\t99999999999999999999\t1\t.\t+\t.\tID=a\n",
       "line 1: start and end"},
      {"bad_strand", Feature("gene", 1, 9, "plus", "ID=a"),
       "the annotation genes.gff, line 1: the strand must be +, -, . or ?"},
      {"no_gene", "##gff-version 3\n" + Feature("mRNA", 1, 9, "+", "ID=a"),
       "the annotation genes.gff: holds no gene or CDS feature with a strand"},
      {"empty", "", "the annotation genes.gff: holds no gene or CDS feature with a strand"},
      {"fasta_not_gff", ">chr\nACGT\n", "genes.gff, line 1: a feature line needs 9"},
      {"too_long", std::string(2 << 20, 'x'),
       "the annotation genes.gff, line 1: longer than 1048576 bytes: this is not GFF3"},
  };
  // Each input gets a fresh annotation, so no earlier error or gene carries over.
  for (const Problem& problem : problems) {
    GeneAnnotation genes;
    EXPECT_FALSE(Read(genes, problem.text)) << problem.name;
    EXPECT_NE(genes.Error().find(problem.message), std::string::npos)
        << problem.name << ": " << genes.Error();
  }
}

}  // namespace
