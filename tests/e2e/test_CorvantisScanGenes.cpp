// CorvantisScan with an annotation: the nearest genes of every hit, the scan
// restricted to the windows upstream of gene starts, and bad annotations.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

const std::string kScan = CORVANTIS_SCAN_BINARY;
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/scan";
// Helper scripts are read from the source tree, not from the build tree.
const std::string kTools = std::string(CORVANTIS_SOURCE_DIR) + "/tests/tools";

std::string Data(const std::string& name) { return kData + "/" + name; }

// Splits text into its lines without the newline characters; a final newline does not produce an
// empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Splits a TSV row on tabs, keeping empty fields in the middle; a trailing tab does not add an
// empty last field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// The golden outputs of the planted sites, each line with the genes of
// planted_genes.gff3 added (worked out by hand from its comments): the
// nearest plus-strand gene starting at or after the hit's first base, the
// nearest minus-strand gene starting at or before its last base.
TEST(CorvantisScanGenes, EachHitNamesItsNearestGeneDownstreamOnEachStrand) {
  TempDir dir;
  const RunResult result =
      corvantis::test::Run(kScan, {"-m", Data("planted.mat"), "-f", Data("planted.fa"), "--pvalue",
                                   "1e-6", "--genes", Data("planted_genes.gff3"), "-o",
                                   dir.File("hits.gff"), "--tsv", dir.File("hits.tsv")});
  ASSERT_EQ(result.status, 0) << result.err;
  // Standard error must report how many genes were read from the annotation.
  EXPECT_NE(result.err.find("Read 5 genes from " + Data("planted_genes.gff3") + ".\n"),
            std::string::npos)
      << result.err;
  // One entry per golden site line, in file order. A semicolon in a gene name is written as %3B in
  // the GFF attributes, because the semicolon separates GFF3 attributes.
  const char* const attributes[] = {";plus_gene=alpA;plus_distance=8",
                                    ";plus_gene=alp%3BC;plus_distance=48;minus_gene=b0002;"
                                    "minus_distance=11",
                                    ";plus_gene=betB;plus_distance=8;minus_gene=gene-b1;"
                                    "minus_distance=3",
                                    "", ""};
  // In the TSV the same name is written as alp;C, and a strand with no gene nearby gives '.' for
  // both the name and the distance.
  const char* const columns[] = {"\talpA\t8\t.\t.", "\talp;C\t48\tb0002\t11",
                                 "\tbetB\t8\tgene-b1\t3", "\t.\t.\t.\t.", "\t.\t.\t.\t."};
  const std::vector<std::string> gff = Lines(ReadFile(Data("expected/planted.gff")));
  const std::vector<std::string> tsv = Lines(ReadFile(Data("expected/planted.tsv")));
  // The golden files have two header lines followed by the five site lines.
  ASSERT_EQ(gff.size(), 7u);
  ASSERT_EQ(tsv.size(), 7u);
  std::string expectedGff = gff[0] + "\n" + gff[1] + "\n";
  std::string expectedTsv =
      tsv[0] + "\n" + tsv[1] + "\tplus_gene\tplus_distance\tminus_gene\tminus_distance\n";
  for (int i = 0; i < 5; ++i) {
    expectedGff += gff[2 + i] + attributes[i] + "\n";
    expectedTsv += tsv[2 + i] + columns[i] + "\n";
  }
  EXPECT_EQ(ReadFile(dir.File("hits.gff")), expectedGff);
  EXPECT_EQ(ReadFile(dir.File("hits.tsv")), expectedTsv);
  const RunResult validated =
      corvantis::test::Run("/usr/bin/gt", {"gff3validator", dir.File("hits.gff")});
  EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
}

// --upstream-only N tests exactly the windows whose nearest gene downstream
// on some strand starts at most N bases past them: the same windows, scores
// and p-values as the full scan's rows with such a gene, and q-values by
// Benjamini-Hochberg over those windows alone.
TEST(CorvantisScanGenes, UpstreamOnlyTestsTheWindowsNearAGeneStartAlone) {
  TempDir dir;
  const std::vector<std::string> common = {
      "-m",      Data("planted.mat"),        "-f", Data("planted.fa"),  "-k", "1",
      "--genes", Data("planted_genes.gff3"), "-o", dir.File("hits.gff")};
  const struct {
    const char* name;
    std::vector<std::string> options;
  } runs[] = {{"full.tsv", {"--pvalue", "1"}},
              {"all.tsv", {"--upstream-only", "20", "--pvalue", "1"}},
              {"strict.tsv", {"--upstream-only", "20", "--pvalue", "0.02"}},
              {"q.tsv", {"--upstream-only", "20", "--qvalue", "0.9"}}};
  for (const auto& run : runs) {
    std::vector<std::string> args = common;
    args.insert(args.end(), run.options.begin(), run.options.end());
    args.insert(args.end(), {"--tsv", dir.File(run.name)});
    const RunResult result = corvantis::test::Run(kScan, args);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  // The row without its q-value, by the full scan's rows near a gene start.
  const auto withoutQ = [](std::vector<std::string> fields) {
    // Field 7 is the q-value. It is removed because the restricted scan computes it over fewer
    // windows, so it differs from the full scan's value. The vector is taken by value, so erasing
    // from it does not change the caller's copy.
    fields.erase(fields.begin() + 7);
    std::string row;
    // Every field, the last one too, gets a trailing tab; both sides are built the same way, so
    // they can still be compared.
    for (const std::string& field : fields) row += field + "\t";
    return row;
  };
  std::vector<std::string> near, restricted;
  for (const std::string& line : Lines(ReadFile(dir.File("full.tsv")))) {
    const std::vector<std::string> f = Fields(line);
    if (line[0] == '#' || f[0] == "sequence") continue;
    // Nine base columns plus four gene columns; index 10 is plus_distance and index 12 is
    // minus_distance.
    ASSERT_EQ(f.size(), 13u) << line;
    // A row counts as upstream if either strand's gene starts at most 20 bases away; '.' means no
    // gene on that strand.
    if ((f[10] != "." && std::stol(f[10]) <= 20) || (f[12] != "." && std::stol(f[12]) <= 20))
      near.push_back(withoutQ(f));
  }
  const std::string all = ReadFile(dir.File("all.tsv"));
  for (const std::string& line : Lines(all)) {
    if (line[0] != '#' && line.compare(0, 9, "sequence\t") != 0)
      restricted.push_back(withoutQ(Fields(line)));
  }
  // The bounds check that the upstream filter keeps a real subset of the windows: more than a
  // handful, fewer than all.
  EXPECT_GT(near.size(), 100u);
  EXPECT_LT(near.size(), 1000u);
  // Same rows, in the same order, with equal scores and p-values.
  EXPECT_EQ(restricted, near);
  EXPECT_NE(all.find("# windows: those at most 20 bases upstream of a gene start in " +
                     Data("planted_genes.gff3") + "\n"),
            std::string::npos);
  const RunResult check =
      corvantis::test::Run("/usr/bin/python3", {kTools + "/check_qvalues.py", dir.File("all.tsv"),
                                                dir.File("strict.tsv"), dir.File("q.tsv"), "0.9"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(CorvantisScanGenes, BadAnnotationOrOptionsEndWithAClearErrorAndStatus255) {
  TempDir dir;
  const std::string broken =
      dir.Write("broken.gff3", "##gff-version 3\nseqA\tt\tgene\t9\t5\t.\t+\t.\tID=a\n");
  // Single spaces separate the columns instead of tabs.
  const std::string spaces = dir.Write("spaces.gff", "seqA t gene 1 9 . + . ID=a\n");
  const std::string none = dir.Write("none.gff3", "##gff-version 3\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"start_past_end",
       {"--genes", broken},
       "--Error-- CorvantisScan: the annotation " + broken +
           ", line 2: start and end must be whole numbers from 1, the start at most the end\n"},
      {"not_tab_separated",
       {"--genes", spaces},
       "--Error-- CorvantisScan: the annotation " + spaces +
           ", line 1: a feature line needs 9 tab-separated columns (GFF3)\n"},
      {"no_genes",
       {"--genes", none},
       "--Error-- CorvantisScan: the annotation " + none +
           ": holds no gene or CDS feature with a strand\n"},
      {"fasta_as_genes",
       {"--genes", Data("planted.fa")},
       "planted.fa, line 1: a feature line needs 9"},
      {"missing",
       {"--genes", dir.File("missing.gff")},
       "--Error-- CorvantisScan: cannot open the annotation " + dir.File("missing.gff")},
      {"upstream_without_genes",
       {"--upstream-only", "100"},
       "--Error-- CorvantisScan: --upstream-only needs the genes: give --genes\n"},
      {"upstream_negative",
       {"--genes", Data("planted_genes.gff3"), "--upstream-only", "-5"},
       "the upstream length (--upstream-only) should be a whole number from 0, not '-5'"},
      {"upstream_text",
       {"--genes", Data("planted_genes.gff3"), "--upstream-only", "far"},
       "not 'far'"},
      {"genes_empty", {"--genes", ""}, "the annotation file (--genes) is empty"},
  };
  // Every case adds its options to a valid matrix and FASTA, so the error can only come from the
  // annotation or gene options.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-m", Data("planted.mat"), "-f", Data("planted.fa"),
                                     "-o", dir.File("hits.gff")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult result = corvantis::test::Run(kScan, args);
    EXPECT_EQ(result.status, 255) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    // hits.gff is never created in this folder, so finding it would mean a failed run wrote output
    // before it gave up.
    EXPECT_FALSE(corvantis::test::FileExists(dir.File("hits.gff"))) << c.name;
  }
}

}  // namespace
