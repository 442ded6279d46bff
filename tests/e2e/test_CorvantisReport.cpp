// End-to-end tests of CorvantisReport: the real binary on small fixtures,
// exports read back by Biopython, the page opened by headless Chromium.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;

using corvantis::test::RunResult;
using corvantis::test::TempDir;

const std::string kData = CORVANTIS_TEST_DATA_DIR "/report/";
const std::string kGff = kData + "five_runs.gff";
const std::string kMat = kData + "five_runs.mat";
const std::string kFasta = kData + "sequences.fa";
const std::string kPython = "/usr/bin/python3";
const std::string kChromium = "/usr/bin/chromium";
const std::string kControls = CORVANTIS_TEST_DATA_DIR "/controls/";
const std::string kSummaryHeader =
    "rank\tscore\tsupport\truns\trepresentative\twidth\tconsensus\tll\tcs\tic\tsequences\tflag\t"
    "p_value\tz_score\n";

// Runs the built CorvantisReport binary with args; the tests read back its exit status, stdout
// (out) and stderr (err), and expect 0 on success and 255 for every refused input.
RunResult Report(const std::vector<std::string>& args) {
  return corvantis::test::Run(CORVANTIS_REPORT_BINARY, args);
}

// Counts occurrences of what in text, overlaps included, because each search resumes one character
// past the last match: Count("aaa", "aa") finds 0 and 1 and returns 2. The tests use it to count
// rows, logos, hrefs and E= fields.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Returns count lines starting at line from (0-based), each with its newline, so
// Lines("h\na\nb\n", 1, 1) is "a\n" and Lines(summary, 1, 1) is the first data row after the
// header. It stops early when text runs out.
std::string Lines(const std::string& text, std::size_t from, std::size_t count) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t line = 0; line < from + count && at < text.size(); ++line) {
    const std::size_t end = text.find('\n', at);
    // Lines before from are only walked over, to find where line from begins; only lines at or
    // past it are appended.
    if (line >= from) out += text.substr(at, end - at + 1);
    // After the last newline the cursor jumps to the end of text, which ends the loop even if
    // fewer than count lines were found.
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

// A GFF and matrix file of n runs that share no site, so n groups.
void WriteDistinctRuns(const TempDir& dir, int n) {
  std::string gff = "#Velumtrix GFF File\n";
  std::string mat = "#Velumtrix Motif Model\n#\n";
  for (int r = 1; r <= n; ++r) {
    // Run r's sites lie at 10r to 10r+3 in both s1 and s2, so run 3 covers 30-33 and run 4 covers
    // 40-43. No two runs share a site, which keeps every run in a group of its own, and ll equals
    // r, e.g. 7.00 for run 7.
    const std::string id = "block_s_" + std::to_string(r);
    gff += "#id: " + id +
           "\tconsensus: AACC\tsequences: 2\tinstances: 2\tcs: 1.00\tic: 1.00\tll: " +
           std::to_string(r) + ".00\n";
    // Each run lists one site in each of the two sequences, matching the "sequences: 2" and
    // "instances: 2" of its header.
    for (const char* seq : {"s1", "s2"}) {
      gff += std::string(seq) + "\tCorvantis\tmisc_feature\t" + std::to_string(10 * r) + "\t" +
             std::to_string(10 * r + 3) + "\t1\t+\t.\tid \"" + id + "\"; site \"AACC\"; \n";
    }
    // The matrix entry repeats the GFF header's id and consensus; the bad-input cases show that
    // the tool refuses files whose ids or consensus disagree.
    mat += "#ID = " + id + "\n#Score = " + std::to_string(r) + "\n#W = 4\n#Consensus = AACC\n";
    // Four rows in A C G T order with 0.7 on A, A, C, C, matching the consensus AACC, each summing
    // to 1. The literal is split inside a number but concatenates to 0.1. The blank line closes
    // the matrix.
    mat +=
        "0.7\t0.1\t0.1\t0.1\t\n0.7\t0.1\t0.1\t0.1\t\n0.1\t0.7\t0.1\t0.1\t\n0.1\t0.7\t0.1\t0."
        "1\t\n\n";
  }
  // Written as runs.gff and runs.mat, the names the Chromium test passes to -g and -m.
  dir.Write("runs.gff", gff);
  dir.Write("runs.mat", mat);
}

TEST(CorvantisReport, HelpAndVersion) {
  // Both spellings of help must exit 0 and print the usage line on stdout.
  for (const char* option : {"-h", "--help"}) {
    const RunResult r = Report({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: CorvantisReport -g <motifs.gff> -m <motifs.mat>"),
              std::string::npos);
  }
  const RunResult v = Report({"--version"});
  EXPECT_EQ(v.status, 0);
  // --version only has to name the program; no version text is checked.
  EXPECT_NE(v.out.find("CorvantisReport"), std::string::npos);
}

TEST(CorvantisReport, WithoutSequencesTheRunsAreShownUnrefined) {
  TempDir dir;
  // dir.File only forms a path inside the temporary folder; the tool creates the report folder
  // itself, as the error case of a folder under a plain file shows.
  const std::string out = dir.File("report");
  const RunResult r = Report({"-g", kGff, "-m", kMat, "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // The single stderr line gives the counts of runs and groups and where the page went; five runs
  // in three groups means some runs were merged.
  EXPECT_EQ(r.err, "CorvantisReport: 5 runs in 3 groups, not refined (no sequences, -f); report: " +
                       out + "/report.html\n");
  // Without controls the p_value and z_score columns read NA, and without sequences the summary
  // keeps its 14 columns, with no T, p_gumbel or ranked_by.
  EXPECT_EQ(ReadFile(out + "/summary.tsv"),
            kSummaryHeader +
                "1\t3.60\t3\t5\tblock_seqA_1\t8\tCTACAATA\t30.50\t1.50\t1.20\t3\t.\tNA\tNA\n"
                "2\t1.50\t1\t5\tblock_seqA_4\t8\tAGAGCACA\t45.75\t1.80\t1.50\t2\t.\tNA\tNA\n"
                "3\t1.30\t1\t5\tblock_seqA_2\t8\tGAGTCCAA\t20.25\t1.60\t1.30\t3\t.\tNA\tNA\n");
  // Only the header and the first two rows are compared; an unrefined sites table has no site_p or
  // sequence_p columns.
  EXPECT_EQ(Lines(ReadFile(out + "/sites.tsv"), 0, 3),
            "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport\n"
            "1\tblock_seqA_1\tseqA\t11\t18\t+\tCTACACTG\t100\t3\t3\n"
            "1\tblock_seqA_1\tseqB\t21\t28\t+\tGTAGGATA\t100\t3\t3\n");
  const std::string html = ReadFile(out + "/report.html");
  // The page itself says why refinement did not happen.
  EXPECT_NE(html.find("Refinement skipped: without the sequences (-f)"), std::string::npos);
  // rfind(prefix, 0) == 0 tests that the MEME file starts with the prefix. The background is
  // uniform because no -b list was given.
  EXPECT_EQ(ReadFile(out + "/motifs.meme")
                .rfind("MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\n"
                       "Background letter frequencies\n"
                       "A 0.250000 C 0.250000 G 0.250000 T 0.250000\n",
                       0),
            0u);
}

// The refined motifs of the fixture, one site per sequence, each with its
// site and sequence p-values; the root's site (seqA) on the + strand.
TEST(CorvantisReport, SequencesRefineEveryGroupAndRankByT) {
  TempDir dir;
  const std::string out = dir.File("report");
  // The same inputs as the unrefined test plus -f, so every difference in the outputs comes from
  // refinement.
  const RunResult r = Report({"-g", kGff, "-m", kMat, "-f", kFasta, "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "CorvantisReport: 5 runs in 3 groups, refined and ranked by T; report: " + out +
                       "/report.html\n");
  // kSummaryHeader without its trailing newline, so the three refinement columns extend the same
  // header line.
  const std::string header = kSummaryHeader.substr(0, kSummaryHeader.size() - 1);
  // Rank follows T: 15.25, 14.66, 2.14 descend down the rows while ll (30.50, 45.75, 20.25) does
  // not. p_gumbel stays NA without controls, and the consensus may begin with n after refinement.
  EXPECT_EQ(ReadFile(out + "/summary.tsv"), header + "\tT\tp_gumbel\tranked_by\n" +
                                                "1\t3.60\t3\t5\tblock_seqA_1\t8\tnGAGAGGG\t30."
                                                "50\t1.50\t1.20\t3\t.\tNA\tNA\t15.25\tNA\tT\n"
                                                "2\t1.50\t1\t5\tblock_seqA_4\t8\tTCTACACT\t45."
                                                "75\t1.80\t1.50\t2\t.\tNA\tNA\t14.66\tNA\tT\n"
                                                "3\t1.30\t1\t5\tblock_seqA_2\t8\tATCACAGT\t20."
                                                "25\t1.60\t1.30\t1\t.\tNA\tNA\t2.14\tNA\tT\n");
  // Refined sites carry their own coordinates, strand and score. runs_with_site counts the runs
  // that listed that site, so it is 0 for a site only refinement found, such as seqA's at 48-55.
  EXPECT_EQ(
      ReadFile(out + "/sites.tsv"),
      "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport\tsite_p\t"
      "sequence_p\n"
      "1\tblock_seqA_1\tseqA\t48\t55\t+\tGGAGAGGG\t7.57783\t0\t3\t5.06243e-05\t0.00535193\n"
      "1\tblock_seqA_1\tseqC\t31\t38\t+\tGGAGAGGG\t7.6562\t3\t3\t4.80736e-05\t0.00508296\n"
      "1\tblock_seqA_1\tseqD\t45\t52\t+\tAGAGAGGG\t6.24494\t0\t3\t0.000412444\t0.0427858\n"
      "2\tblock_seqA_4\tseqA\t10\t17\t+\tTCTACACT\t7.92868\t0\t1\t7.81688e-06\t0.000828249\n"
      "2\tblock_seqA_4\tseqD\t40\t47\t-\tTCTACACT\t7.69067\t1\t1\t9.91747e-06\t0.0010507\n"
      "3\tblock_seqA_2\tseqA\t3\t10\t+\tATCACAGT\t0.224428\t0\t1\t0.154341\t1\n");
  const std::string html = ReadFile(out + "/report.html");
  // The page states the ranking key and its tie-breaker, ll.
  EXPECT_NE(html.find("Ranked by T (ties: ll)."), std::string::npos);
  // The wide table of groups scrolls sideways instead of being cut off.
  EXPECT_NE(html.find("<div class=\"wide\"><table id=\"groups\">"), std::string::npos);
  // The style rule that lets the groups table scroll sideways.
  EXPECT_NE(html.find(".wide{overflow-x:auto"), std::string::npos);
  // The site of seqC read on the refined motif's strand, with five flanking bases.
  EXPECT_NE(html.find("tgcatGGAGAGGGtgggc"), std::string::npos) << html;
  // The exports hold the refined motifs in rank order; without controls E= claims nothing.
  const std::string meme = ReadFile(out + "/motifs.meme");
  // Exported under the refined consensus, with nsites equal to the three refined sites; E= 1 is
  // what is printed when no control supports an E-value.
  EXPECT_NE(meme.find("MOTIF block_seqA_1 nGAGAGGG\n\nletter-probability matrix: alength= 4 w= 8 "
                      "nsites= 3 E= 1\n"),
            std::string::npos)
      << meme;
  // The MEME file lists rank 1 before rank 2.
  EXPECT_LT(meme.find("block_seqA_1"), meme.find("block_seqA_4"));
  // Every one of the three motifs carries E= 1, not only the first.
  EXPECT_EQ(Count(meme, " E= 1\n"), 3u) << meme;
}

// The part of text from `from` up to the next `next` (or the end).
std::string Block(const std::string& text, const std::string& from, const std::string& next) {
  // The search for next starts at at + 1, so next cannot match where from itself begins. That
  // matters because the callers' next is a prefix of from: Block(gff, "#id: block_seqA_2", "#id:
  // ") runs from that header up to the next run's header, not to an empty span.
  const std::size_t at = text.find(from);
  const std::size_t end = text.find(next, at + 1);
  // With no later next, the block reaches the end of text.
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Two or three sequences: the groups keep the ll order.
TEST(CorvantisReport, FewSequencesRankByLl) {
  TempDir dir;
  const std::string gff = ReadFile(kGff);
  const std::string mat = ReadFile(kMat);
  // The real fixture files, read whole, from which only some runs and sequences are kept.
  const std::string fasta = ReadFile(kFasta);
  // The runs whose sites lie in seqA, seqB and seqD.
  dir.Write("three.gff", "#Velumtrix GFF File\n" + Block(gff, "#id: block_seqA_2", "#id: ") +
                             Block(gff, "#id: block_seqA_4", "#id: "));
  // The matrix file keeps the same two runs, so the ids of the GFF and the matrix file agree.
  dir.Write("three.mat", "#Velumtrix Motif Model\n#\n" + Block(mat, "#ID = block_seqA_2", "#ID") +
                             Block(mat, "#ID = block_seqA_4", "#ID"));
  // The first block runs from seqA up to seqC and so keeps seqA and seqB; the second keeps seqD up
  // to the next record or the end of the file.
  dir.Write("three.fa", Block(fasta, ">seqA", ">seqC") + Block(fasta, ">seqD", ">"));
  const std::string out = dir.File("report");
  const RunResult r = Report({"-g", dir.File("three.gff"), "-m", dir.File("three.mat"), "-f",
                              dir.File("three.fa"), "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string summary = ReadFile(out + "/summary.tsv");
  // Ranked by ll: the group of ll 45.75 leads the group of 20.25, and the runs column reads 2
  // because only two runs were given.
  EXPECT_NE(summary.find("\n1\t1.50\t1\t2\tblock_seqA_4\t"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\n2\t1.30\t1\t2\tblock_seqA_2\t"), std::string::npos) << summary;
  // Each row's ranked_by field, the last before the newline, reads ll.
  EXPECT_EQ(Count(summary, "\tll\n"), 2u) << summary;
  // The page names ll as the ranking key.
  EXPECT_NE(ReadFile(out + "/report.html").find("Ranked by the representative's ll"),
            std::string::npos);
}

// Orthologs: the same refined groups as without the option, ranked by ll
// although the set holds four sequences.
TEST(CorvantisReport, OrthologsRankByLlAtAnySize) {
  TempDir dir;
  const std::string out = dir.File("report");
  // The same four-sequence input as the T-ranked test; --orthologs alone changes the key.
  const RunResult r = Report({"-g", kGff, "-m", kMat, "-f", kFasta, "-o", out, "--orthologs"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "CorvantisReport: 5 runs in 3 groups, refined and ranked by ll; report: " + out +
                       "/report.html\n");
  // Lines skips the header. The rows are the refined ones of the T-ranked test, reordered by ll
  // 45.75, 30.50, 20.25 and marked ll, although block_seqA_1 has the larger T, 15.25 against
  // 14.66.
  EXPECT_EQ(Lines(ReadFile(out + "/summary.tsv"), 1, 3),
            "1\t1.50\t1\t5\tblock_seqA_4\t8\tTCTACACT\t45.75\t1.80\t1.50\t2\t.\tNA\tNA\t14.66\t"
            "NA\tll\n"
            "2\t3.60\t3\t5\tblock_seqA_1\t8\tnGAGAGGG\t30.50\t1.50\t1.20\t3\t.\tNA\tNA\t15.25\t"
            "NA\tll\n"
            "3\t1.30\t1\t5\tblock_seqA_2\t8\tATCACAGT\t20.25\t1.60\t1.30\t1\t.\tNA\tNA\t2.14\t"
            "NA\tll\n");
  // The page gives the orthologs option as the reason for the ll ranking.
  EXPECT_NE(ReadFile(out + "/report.html")
                .find("Ranked by the representative's ll: the sequences are orthologs"),
            std::string::npos);
}

// Two orthologs of 80 bases that share two conserved blocks, and a run with a
// site on each block in both: at 10-17 (GFF score firstScore) and at 54-61
// (secondScore), 19 bases before the 3' end. tail goes after seqB.
void WriteTwoBlocks(const TempDir& dir, int firstScore, int secondScore,
                    const std::string& tail = "", const std::string& tailA = "") {
  // seqA gets tailA and seqB gets tail appended. Both default to empty, which leaves both
  // sequences 80 long with the second site ending 19 bases before the end.
  dir.Write(
      "two.fa",
      ">seqA\nGCTAAAGATTACAGCCTGAAGACAATTACATAACATACACGTCAGCACGATTGCCGGAACTCGTAACTTGTTGGCCCAGT" +
          tailA +
          "\n"
          ">seqB\nGTGAATGATTACAGCCTGAACGCTTAAGGGTTAAGTAAGTGTGATGCATATTGCCGGAACTCGTCGCCTTTACTTGCTG"
          "T" +
          tail + "\n");
  // One run, block_seqA_1, whose header announces 2 sequences and 4 instances, matching the four
  // site lines the loop adds.
  std::string gff =
      "#Velumtrix GFF File\n#id: block_seqA_1\tconsensus: TACAGCCT\tsequences: 2\tinstances: 4\t"
      "cs: 1.00\tic: 1.00\tll: 40.00\n";
  for (const std::string seq : {"seqA", "seqB"}) {
    // Each sequence gets a site at 10-17 scored firstScore and one at 54-61 scored secondScore,
    // both on + under the same run id.
    gff += seq + "\tCorvantis\tmisc_feature\t10\t17\t" + std::to_string(firstScore) +
           "\t+\t.\tid \"block_seqA_1\"; site \"TACAGCCT\"; \n" + seq +
           "\tCorvantis\tmisc_feature\t54\t61\t" + std::to_string(secondScore) +
           "\t+\t.\tid \"block_seqA_1\"; site \"CCGGAACT\"; \n";
  }
  dir.Write("two.gff", gff);
  // Eight rows, one per letter of TACAGCCT, each 0.7 on that letter and 0.1 on the other three.
  dir.Write(
      "two.mat",
      "#Velumtrix Motif Model\n#\n#ID = block_seqA_1\n#Score = 40\n#W = 8\n#Consensus = "
      "TACAGCCT\n"
      "0.1\t0.1\t0.1\t0.7\t\n0.7\t0.1\t0.1\t0.1\t\n0.1\t0.7\t0.1\t0.1\t\n0.7\t0.1\t0.1\t0.1\t\n"
      "0.1\t0.1\t0.7\t0.1\t\n0.1\t0.7\t0.1\t0.1\t\n0.1\t0.7\t0.1\t0.1\t\n0.1\t0.1\t0.1\t0.7\t\n\n");
}

// With --orthologs the second block is a motif of its own.
TEST(CorvantisReport, OrthologsSplitARunOnTwoBlocks) {
  TempDir dir;
  // The first block's sites score higher, 100 against 90.
  WriteTwoBlocks(dir, 100, 90);
  // args ends with -o, so each variant appends its own output folder and the reports do not
  // overwrite each other.
  const std::vector<std::string> args = {"-g", dir.File("two.gff"), "-m", dir.File("two.mat"),
                                         "-f", dir.File("two.fa"),  "-o"};
  std::vector<std::string> plain = args;
  plain.push_back(dir.File("plain"));
  ASSERT_EQ(Report(plain).status, 0);
  // Two newlines in the summary, the header and one row: without --orthologs both blocks stay one
  // motif.
  EXPECT_EQ(Count(ReadFile(dir.File("plain/summary.tsv")), "\n"), 2u);

  std::vector<std::string> orthologs = args;
  // The output folder goes right after -o, then the option under test.
  orthologs.insert(orthologs.end(), {dir.File("split"), "--orthologs"});
  const RunResult r = Report(orthologs);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = dir.File("split");
  // Rank 1 keeps the block of the higher-scoring sites; the other follows it.
  EXPECT_EQ(ReadFile(out + "/sites.tsv"),
            "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport\t"
            "site_p\tsequence_p\n"
            "1\tblock_seqA_1\tseqA\t10\t17\t+\tTACAGCCT\t7.36702\t1\t1\t1.46861e-05\t0.00214189\n"
            "1\tblock_seqA_1\tseqB\t10\t17\t+\tTACAGCCT\t7.36702\t1\t1\t1.46861e-05\t0.00214189\n"
            "2\tblock_seqA_1\tseqA\t54\t61\t+\tCCGGAACT\t7.52325\t1\t1\t1.20752e-05\t0.00176144\n"
            "2\tblock_seqA_1\tseqB\t54\t61\t+\tCCGGAACT\t7.52325\t1\t1\t1.20752e-05\t0.00176144\n");
  // The split-off block is exported under the run id with .2 appended, exactly once.
  EXPECT_EQ(Count(ReadFile(out + "/motifs.meme"), "MOTIF block_seqA_1.2 "), 1u);
  // The page explains where the second motif came from.
  EXPECT_NE(ReadFile(out + "/report.html").find("the second conserved block of its sites"),
            std::string::npos);
  // A control's largest T counts its second blocks too: the run as its own
  // control reaches the second block's T (12.68, above the first's 12.29).
  orthologs.insert(orthologs.end(),
                   {"--control", dir.File("two.gff"), "--control-fasta", dir.File("two.fa")});
  // orthologs now holds the 7 shared arguments, split, --orthologs and the 4 control arguments, 13
  // in all. Index 13 - 6 = 7 is the -o value, which is replaced by controlled so the split report
  // stays as it was.
  orthologs[orthologs.size() - 6] = dir.File("controlled");
  ASSERT_EQ(Report(orthologs).status, 0);
  const std::string summary = ReadFile(dir.File("controlled/summary.tsv"));
  // With one control, p = (1 + controls at or above) / 2. The second block's T 12.68 meets the
  // control's largest T, 12.68, so (1 + 1) / 2 = 1 appears right after the flag column.
  EXPECT_NE(
      summary.find("\n2\t1.00\t1\t1\tblock_seqA_1\t8\tCCGGAACT\t40.00\t1.00\t1.00\t2\t.\t1\t"),
      std::string::npos)
      << summary;
}

// Four sequences of one genome with a copy of TTGACAGCTAGC at 21-32, seqB a
// second one at 71-82; the run found the first copies only.
void WriteSecondSite(const TempDir& dir) {
  // Four sequences, each holding TTGACAGCTAGC starting at 21, and seqB a second copy starting at
  // 71. The GFF below lists only 21-28 in each, so refinement has to find seqB's copy at 71 on its
  // own.
  dir.Write("multi.fa",
            ">seqA\nAGGAGTTAAATCGATGTCTCTTGACAGCTAGCGTTAGCGCGATCTTTGCGCGAATTCTCGAAAGAAAAACCTG"
            "CAACGTACCACATCCCCGCAAGGCTAG\n"
            ">seqB\nTGCGTATATTTAGTCCCGTTTTGACAGCTAGCCATATGAAGCGCACCCAGGGACGCCTCGGGGTTGCACATTGA"
            "CAGCTAGCAGTGAGGAGCCATCGCTC\n"
            ">seqC\nCTTTACCTGGGCGCCCCCCTTTGACAGCTAGCAAAGCCTGCTCAGCAATCTAATTCGCAGGAAGGAAGCTCGGC"
            "CGCGCCATCGGAGACTTCAGCACGAG\n"
            ">seqD\nTATACGCCAGTCAACGCCAATTGACAGCTAGCTCCCTCAGGGTTGGGGAGCACCTACGCAATGACCCATGTGAC"
            "GGTTGTGTGTAAAGGTGAGAGCTCAT\n");
  // The header announces 4 sequences and 4 instances, matching the four site lines added below.
  std::string gff =
      "#Velumtrix GFF File\n#id: block_seqA_1\tconsensus: TTGACAGC\tsequences: 4\tinstances: 4\t"
      "cs: 1.00\tic: 1.00\tll: 40.00\n";
  for (const std::string seq : {"seqA", "seqB", "seqC", "seqD"}) {
    gff +=
        seq +
        "\tCorvantis\tmisc_feature\t21\t28\t100\t+\t.\tid \"block_seqA_1\"; site \"TTGACAGC\"; \n";
  }
  dir.Write("multi.gff", gff);
  std::string mat =
      "#Velumtrix Motif Model\n#\n#ID = block_seqA_1\n#Score = 40\n#W = 8\n#Consensus = TTGACAGC\n";
  // One matrix row per consensus letter, columns in A C G T order: 0.7 where the letter matches
  // and 0.1 on the other three, so each row sums to 1.0, which the tool checks.
  for (char c : std::string("TTGACAGC")) {
    for (char letter : std::string("ACGT")) mat += letter == c ? "0.7\t" : "0.1\t";
    mat += "\n";
  }
  // The trailing blank line ends the matrix, as in the other matrix files.
  dir.Write("multi.mat", mat + "\n");
}

// A second site in a sequence is one more row of the same rank, counted in
// the matrices and on the page; with --orthologs there is none.
TEST(CorvantisReport, ASecondSiteInASequenceIsShownAndCounted) {
  TempDir dir;
  WriteSecondSite(dir);
  const std::vector<std::string> args = {"-g", dir.File("multi.gff"), "-m", dir.File("multi.mat"),
                                         "-f", dir.File("multi.fa"),  "-o"};
  std::vector<std::string> plain = args;
  plain.push_back(dir.File("plain"));
  const RunResult r = Report(plain);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string header =
      "rank\tmotif\tsequence\tfirst\tlast\tstrand\tsite\tscore\truns_with_site\tsupport\t"
      "site_p\tsequence_p\n";
  // Refinement widened the motif to 10 (TTGACAGCTA), so each site spans 21-30 instead of the GFF's
  // 21-28.
  const std::string a =
      "1\tblock_seqA_1\tseqA\t21\t30\t+\tTTGACAGCTA\t11.7368\t1\t1\t9.89916e-07\t0.000180149\n";
  const std::string b =
      "1\tblock_seqA_1\tseqB\t21\t30\t+\tTTGACAGCTA\t12.0191\t1\t1\t7.46444e-07\t0.000135844\n";
  const std::string cd =
      "1\tblock_seqA_1\tseqC\t21\t30\t+\tTTGACAGCTA\t12.289\t1\t1\t5.69901e-07\t0.000103717\n"
      "1\tblock_seqA_1\tseqD\t21\t30\t+\tTTGACAGCTA\t11.9092\t1\t1\t8.33145e-07\t0.000151621\n";
  // seqB's second site follows its first under the same rank, with runs_with_site 0 because no run
  // listed it, and the same score and p-values as the first copy.
  EXPECT_EQ(ReadFile(dir.File("plain/sites.tsv")),
            header + a + b +
                "1\tblock_seqA_1\tseqB\t71\t80\t+\tTTGACAGCTA\t12.0191\t0\t1\t7.46444e-07\t"
                "0.000135844\n" +
                cd);
  // Width 10 and 4 in the sequences column: four sequences although there are five sites.
  const std::string row = "1\t1.00\t1\t1\tblock_seqA_1\t10\tTTGACAGCTA\t40.00\t1.00\t1.00\t4\t";
  EXPECT_EQ(Lines(ReadFile(dir.File("plain/summary.tsv")), 1, 1).substr(0, row.size()), row);
  // nsites counts sites, not sequences: 5 including seqB's second copy.
  EXPECT_NE(ReadFile(dir.File("plain/motifs.meme")).find("w= 10 nsites= 5 E= 1\n"),
            std::string::npos);
  // Each column sums to 5, the counts of the five sites; all five sites are the same, so each
  // column holds a single letter.
  EXPECT_EQ(ReadFile(dir.File("plain/motifs.jaspar")),
            ">block_seqA_1 TTGACAGCTA\n"
            "A  [ 0 0 0 5 0 5 0 0 0 5 ]\n"
            "C  [ 0 0 0 0 5 0 0 5 0 0 ]\n"
            "G  [ 0 0 5 0 0 0 5 0 0 0 ]\n"
            "T  [ 5 5 0 0 0 0 0 0 5 0 ]\n");
  // The page counts the five sites against the four sequences that hold them.
  EXPECT_NE(ReadFile(dir.File("plain/report.html")).find("5 sites in 4 of 4 sequences"),
            std::string::npos);

  std::vector<std::string> orthologs = args;
  orthologs.insert(orthologs.end(), {dir.File("orthologs"), "--orthologs"});
  ASSERT_EQ(Report(orthologs).status, 0);
  // With --orthologs the rows equal the plain ones minus seqB's second site.
  EXPECT_EQ(ReadFile(dir.File("orthologs/sites.tsv")), header + a + b + cd);
}

// The flag column (the 12th) of a summary row.
std::string FlagOf(const std::string& row) {
  // The loop moves past one tab for each of the first 11 columns, so at ends at the start of the
  // 12th field. The field is returned up to the next tab, e.g. "." or "gene_start".
  std::size_t at = 0;
  for (int column = 1; column < 12; ++column) at = row.find('\t', at) + 1;
  return row.substr(at, row.find('\t', at) - at);
}

// The report of WriteTwoBlocks' files with options: rank 1 holds the
// consensus firstRanked, and ranks 1 and 2 carry the flags.
void ExpectTopTwo(const TempDir& dir, const std::vector<std::string>& options,
                  const std::string& firstRanked, const std::string& flags) {
  std::vector<std::string> args = {"-g", dir.File("two.gff"), "-m", dir.File("two.mat"),
                                   "-f", dir.File("two.fa"),  "-o", dir.File("out")};
  // The options are appended after -o out, so each case only lists what it adds.
  args.insert(args.end(), options.begin(), options.end());
  const RunResult r = Report(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string summary = ReadFile(dir.File("out/summary.tsv"));
  // Lines(summary, 1, 1) skips the header, so rank1 and rank2 are the first two data rows.
  const std::string rank1 = Lines(summary, 1, 1), rank2 = Lines(summary, 2, 1);
  // The tabs around the consensus keep it from matching inside a longer field.
  EXPECT_NE(rank1.find("\t" + firstRanked + "\t"), std::string::npos) << summary;
  // The two flags are joined with a space, e.g. ". gene_start" when only rank 2 is flagged.
  EXPECT_EQ(FlagOf(rank1) + " " + FlagOf(rank2), flags) << summary;
}

// With --upstream a motif whose every site ends fewer than 20 bases before
// its sequence's 3' end is the gene's own start: flagged, and ranked last.
TEST(CorvantisReport, UpstreamRanksTheGenesOwnStartLast) {
  struct Case {
    const char* name;
    std::string tail;  // after seqB: its site at 54-61 then ends 19 + tail bases before the end
    std::vector<std::string> options;
    std::string firstRanked;  // consensus of rank 1
    std::string flags;        // of ranks 1 and 2
  };
  // Sites score 90 on the first block and 100 on the second, so without --upstream the second
  // block, CCGGAACT, leads. One more base after seqB puts seqB's site 20 bases from the end, so
  // not every site is fewer than 20 away, and nothing is flagged.
  const std::vector<Case> cases = {
      {"without --upstream the higher-scoring block leads", "", {"--orthologs"}, "CCGGAACT", ". ."},
      {"at the 3' end in both sequences",
       "",
       {"--orthologs", "--upstream"},
       "TACAGCCT",
       ". gene_start"},
      {"20 bases from the end in one sequence",
       "A",
       {"--orthologs", "--upstream"},
       "CCGGAACT",
       ". ."},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE names the case in any failure message from ExpectTopTwo.
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A fresh temporary folder per case, so each case's tail builds its own two.fa.
    WriteTwoBlocks(dir, 90, 100, c.tail);
    ExpectTopTwo(dir, c.options, c.firstRanked, c.flags);
  }
  // Without --orthologs the page still states the gene_start rule.
  TempDir dir;
  WriteTwoBlocks(dir, 90, 100);
  const RunResult r = Report({"-g", dir.File("two.gff"), "-m", dir.File("two.mat"), "-f",
                              dir.File("two.fa"), "-o", dir.File("out"), "--upstream"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile(dir.File("out/report.html"))
                .find("are flagged gene_start and ranked after all others"),
            std::string::npos);
}

// The real run's rank 1 is never at the gene's start while another motif is
// not, so neither is a control's value: the run as its own control is worth
// its first block's T (12.29), not the larger T (12.68) of the block at the
// 3' ends, which then beats it.
TEST(CorvantisReport, ControlsMotifsAtTheGenesStartDoNotCount) {
  TempDir dir;
  WriteTwoBlocks(dir, 90, 100);
  const RunResult r =
      Report({"-g", dir.File("two.gff"), "-m", dir.File("two.mat"), "-f", dir.File("two.fa"), "-o",
              dir.File("out"), "--orthologs", "--upstream", "--control", dir.File("two.gff"),
              "--control-fasta", dir.File("two.fa")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string summary = ReadFile(dir.File("out/summary.tsv"));
  EXPECT_NE(Lines(summary, 1, 1).find("\tTACAGCCT\t40.00\t1.00\t1.00\t2\t.\t1\t"),
            std::string::npos)
      << summary;
  EXPECT_NE(Lines(summary, 2, 1).find("\tCCGGAACT\t40.00\t1.00\t1.00\t2\tgene_start\t0.5\t"),
            std::string::npos)
      << summary;
}

// With --start-codon K the sequences run K bases into their genes: a motif
// whose every site begins at or after 20 bases before the start codon is the
// gene's own start, wherever the 3' end lies.
TEST(CorvantisReport, StartCodonRanksTheGenesOwnStartLast) {
  // 40 coding bases after each sequence: 120 long, the block CCGGAACT at
  // 54-61 then begins 67 - K bases before the start codon at 121 - K.
  const std::string codingA = "TGGCAAGGGGTCCCTAATTATGATGCGCCATGAACTCGAC";
  // codingB goes after seqB as tail, codingA after seqA as tailA.
  const std::string codingB = "ATCGTAGTTGAGCGCTGACCCTAGGATGAGGAGTTGAAGC";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string firstRanked;  // consensus of rank 1
    std::string flags;        // of ranks 1 and 2
  };
  // With K = 50 the block begins 17 bases before the start codon, with 47 exactly 20 (still
  // flagged), with 46 it begins 21 before (not flagged). --upstream alone sees the block end 59
  // bases before the 3' end, well past its limit.
  const std::vector<Case> cases = {
      {"--upstream alone sees no block at the 3' end", {"--upstream"}, "CCGGAACT", ". ."},
      {"the block 17 bases before the start codon",
       {"--start-codon", "50"},
       "TACAGCCT",
       ". gene_start"},
      {"20 bases before it", {"--start-codon=47"}, "TACAGCCT", ". gene_start"},
      {"21 bases before it", {"--start-codon", "46"}, "CCGGAACT", ". ."},
      {"with --upstream too", {"--upstream", "--start-codon", "47"}, "TACAGCCT", ". gene_start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteTwoBlocks(dir, 90, 100, codingB, codingA);
    // --orthologs is always on, so the two blocks are separate motifs that can be ranked against
    // each other.
    std::vector<std::string> options = {"--orthologs"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    ExpectTopTwo(dir, options, c.firstRanked, c.flags);
    const std::string page = ReadFile(dir.File("out/report.html"));
    // Only the first case ends in --upstream, and it has no --start-codon; every other case must
    // state the start-codon rule on its page.
    EXPECT_EQ(page.find("bases before the start codon, which begins") != std::string::npos,
              c.options.back() != "--upstream");
  }
}

// The GFF text of a run file without its runs numbered in dropped (from 1).
std::string WithoutRuns(const std::string& gff, const std::vector<int>& dropped) {
  // Lines before the first "#id:" get run 0, which no caller drops since runs count from 1, so the
  // file header always survives. Each site line keeps the number of the "#id:" line above it.
  std::istringstream lines(gff);
  std::string line;
  std::string kept;
  int run = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("#id:", 0) == 0) ++run;
    // Every kept line is written back with a newline, so a last line without one gains it.
    if (std::find(dropped.begin(), dropped.end(), run) == dropped.end()) kept += line + "\n";
  }
  return kept;
}

// Controls refined on their own shuffled sequences: each control's value is
// its largest T. Ten distinct controls: the real run, eight of its parts and
// one that found nothing.
TEST(CorvantisReport, RefinedControlsGivePGumbelAndTheMemeEValue) {
  TempDir dir;
  const std::string gff = ReadFile(kGff);
  // The real GFF is itself the first control, so its own T values are reached exactly.
  std::vector<std::string> args = {"-g", kGff, "-m", kMat, "-f", kFasta, "--control", kGff};
  // Eight different sets of runs to drop; with the real run and the header-only file that makes
  // ten controls.
  const std::vector<std::vector<int>> parts = {{1}, {2}, {3}, {4}, {5}, {1, 2}, {3, 4}, {2, 5}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // dir.Write returns the path it wrote, which becomes the next control name.
    args.push_back(dir.Write("part" + std::to_string(i) + ".gff", WithoutRuns(gff, parts[i])));
  }
  args.push_back(dir.Write("empty.gff", "#Velumtrix GFF File\n"));
  args.push_back("--control-fasta");
  // The same FASTA ten times, one per control in the same order, since the tool requires equal
  // counts.
  args.insert(args.end(), 10, kFasta);
  args.insert(args.end(), {"-o", dir.File("report")});
  const RunResult r = Report(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string summary = ReadFile(dir.File("report/summary.tsv"));
  // Seven controls reach the first group's T 15.25 (not the two without its run 1, nor the
  // empty one): p = 8 / 11.
  EXPECT_EQ(Lines(summary, 1, 1),
            "1\t3.60\t3\t5\tblock_seqA_1\t8\tnGAGAGGG\t30.50\t1.50\t1.20\t3\t.\t0.727273\t0.34\t"
            "15.25\t0.399985\tT\n")
      << summary;
  const std::string meme = ReadFile(dir.File("report/motifs.meme"));
  // Every one of the three motifs carries an E= field.
  EXPECT_EQ(Count(meme, " E= "), 3u) << meme;
  // The first motif's E= equals its p_gumbel in the summary, 0.399985.
  EXPECT_NE(meme.find(" nsites= 3 E= 0.399985\n"), std::string::npos) << meme;
  const std::string html = ReadFile(dir.File("report/report.html"));
  // The page gives the number of controls.
  EXPECT_NE(html.find("Against 10 shuffled controls"), std::string::npos);
  EXPECT_NE(html.find("p_gumbel is the tail of a Gumbel distribution fitted to the controls' "
                      "largest T (location "),
            std::string::npos);
  // Nine: the fitted tail would be far too thin, so no p_gumbel and an E= that claims nothing.
  args.erase(args.begin() + 18);
  // args held -g to --control kGff at 0-7, the eight parts at 8-15, empty.gff at 16,
  // --control-fasta at 17 and the FASTAs at 18-27. The erase at 18 ran first, so this erase at 8
  // does not shift it; it drops part0, the control without run 1, so the seven that reach 15.25
  // remain: p = (1 + 7) / (9 + 1) = 0.8.
  args.erase(args.begin() + 8);
  ASSERT_EQ(Report(args).status, 0);
  EXPECT_EQ(Lines(ReadFile(dir.File("report/summary.tsv")), 1, 1),
            "1\t3.60\t3\t5\tblock_seqA_1\t8\tnGAGAGGG\t30.50\t1.50\t1.20\t3\t.\t0.8\t0.35\t15.25\t"
            "NA\tT\n");
  EXPECT_EQ(Count(ReadFile(dir.File("report/motifs.meme")), " E= 1\n"), 3u);
  // The page gives the reason p_gumbel is missing.
  EXPECT_NE(ReadFile(dir.File("report/report.html"))
                .find("(no fit: it takes 10 controls, since a fit to fewer gives far too small "
                      "p-values)"),
            std::string::npos);
}

// A control given twice, by its name, a link or a copy, would count twice;
// two that found nothing may agree byte for byte.
TEST(CorvantisReport, AControlGivenTwiceIsRefused) {
  TempDir dir;
  // copy has kGff's bytes under another name and link points at kGff; each must be refused as a
  // repeat of kGff.
  const std::string copy = dir.Write("copy.gff", ReadFile(kGff));
  const std::string link = dir.File("link.gff");
  // ASSERT, because without the link the link case would only repeat another one.
  ASSERT_EQ(symlink(kGff.c_str(), link.c_str()), 0);
  for (const std::string& twice : {kGff, link, copy}) {
    const RunResult r =
        Report({"-g", kGff, "-m", kMat, "-o", dir.File("out"), "--control", kGff, twice});
    // Exit status 255, and the message names the second spelling and the first control.
    EXPECT_EQ(r.status, 255) << twice;
    EXPECT_EQ(r.err, "--Error-- CorvantisReport: the control " + twice + " repeats the control " +
                         kGff + ", so it would count twice; give each control once\n");
  }
  // Two files holding only the header are byte-equal, yet both are accepted.
  const std::string none = dir.Write("none.gff", "#Velumtrix GFF File\n");
  const std::string nothing = dir.Write("nothing.gff", "#Velumtrix GFF File\n");
  EXPECT_EQ(
      Report({"-g", kGff, "-m", kMat, "-o", dir.File("out"), "--control", none, nothing}).status,
      0);
}

TEST(CorvantisReport, ControlSequencesMustHoldTheControlsSites) {
  TempDir dir;
  const std::string fasta = ReadFile(kFasta);
  // Only the sequences before seqC, so the control fails at its first site in seqC.
  const std::string other = dir.Write("other.fa", fasta.substr(0, fasta.find(">seqC")));
  const std::string out = dir.File("report");
  const struct {
    std::vector<std::string> extra;
    std::string message;
  } cases[] = {
      {{"--control", kGff, "--control-fasta", other},
       kGff + " line 5: sequence seqC is not in the FASTA file " + other + " (another data set?)"},
      {{"--control", kGff, kGff, "--control-fasta", kFasta},
       "give every --control its shuffled sequences with --control-fasta, in the same order (2 "
       "--control, 1 --control-fasta)"},
  };
  // The second case gives two --control files but one --control-fasta; the counts must match one
  // for one.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-g", kGff, "-m", kMat, "-f", kFasta, "-o", out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult r = Report(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "--Error-- CorvantisReport: " + c.message + "\n");
    // A refused run leaves no summary behind.
    EXPECT_FALSE(corvantis::test::FileExists(out + "/summary.tsv"));
  }
  const RunResult r = Report({"-g", kGff, "-m", kMat, "-o", out, "--control-fasta", kFasta});
  EXPECT_EQ(r.status, 255);
  // --control-fasta is refused when -f is missing.
  EXPECT_EQ(r.err, "--Error-- CorvantisReport: --control-fasta needs the real sequences (-f)\n");
  // Controls without their sequences: not refined, compared on ll, and said so.
  const RunResult old =
      Report({"-g", kGff, "-m", kMat, "-f", kFasta, "-o", out, "--control", kGff});
  EXPECT_EQ(old.status, 0) << old.err;
  // Controls without sequences only warn; the run goes on unrefined.
  EXPECT_NE(old.err.find("--Warning-- CorvantisReport: the controls come without their shuffled "
                         "sequences (--control-fasta), so the motifs are not refined"),
            std::string::npos)
      << old.err;
  // Unrefined, so the summary header is the plain 14-column one, without T.
  EXPECT_EQ(Lines(ReadFile(out + "/summary.tsv"), 0, 1), kSummaryHeader);
}

TEST(CorvantisReport, BiopythonReadsEveryExportAsTheMatrixFileHoldsIt) {
  TempDir dir;
  const std::string out = dir.File("report");
  ASSERT_EQ(Report({"-g", kGff, "-m", kMat, "-o", out}).status, 0);
  // The script gets the matrix file, the report folder, the motif ids in rank order and each id's
  // site count; the test expects it to exit 0 and print exports agree.
  const RunResult check =
      corvantis::test::Run(kPython, {CORVANTIS_SOURCE_DIR "/tests/tools/check_exports.py", kMat,
                                     out, "block_seqA_1,block_seqA_4,block_seqA_2",
                                     "block_seqA_1=3,block_seqA_4=3,block_seqA_2=3"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "exports agree\n");
}

TEST(CorvantisReport, BackgroundListSetsTheMemeFrequencies) {
  TempDir dir;
  // The list pairs sequence seqA with a background file, one tab-separated line.
  const std::string list =
      dir.Write("bg.list", "seqA\t" CORVANTIS_TEST_DATA_DIR "/program/order0.bg\n");
  // No -o, so the MEME export goes to stdout.
  const RunResult r = Report({"-m", kMat, "--export", "meme", "-b", list});
  ASSERT_EQ(r.status, 0) << r.err;
  // The model's #snf line: 0.266234 0.233766 0.233766 0.266234.
  EXPECT_NE(
      r.out.find("Background letter frequencies\nA 0.266234 C 0.233766 G 0.233766 T 0.266234\n"),
      std::string::npos)
      << r.out;
}

TEST(CorvantisReport, ExportConvertsTheMatrixFileAlone) {
  TempDir dir;
  for (const char* format : {"meme", "jaspar", "transfac"}) {
    const RunResult toStdout = Report({"-m", kMat, "--export", format});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    const std::string file = dir.File(std::string("out.") + format);
    ASSERT_EQ(Report({"-m", kMat, "--export", format, "-o", file}).status, 0);
    // For each format, the file written with -o must equal the stdout output byte for byte.
    EXPECT_EQ(ReadFile(file), toStdout.out);
  }
  // Without the GFF every column holds 100 counts; with it, the run's sites.
  // Without controls there is no E-value to give: E= 1 claims nothing.
  const std::string meme = Report({"-m", kMat, "--export", "meme"}).out;
  // Without -g each motif's site count falls back to 100.
  EXPECT_NE(meme.find("nsites= 100 E= 1\n"), std::string::npos) << meme;
  // Every MOTIF carries exactly one E= field.
  EXPECT_EQ(Count(meme, "E="), Count(meme, "MOTIF ")) << meme;
  const std::string jaspar = Report({"-m", kMat, "-g", kGff, "--export", "jaspar"}).out;
  // With -g the JASPAR counts come from the run's sites instead of the matrix's probabilities.
  EXPECT_EQ(Lines(jaspar, 0, 2), ">block_seqA_1 CTACAATA\nA  [ 0 0 2 0 1 1 0 1 ]\n");
}

TEST(CorvantisReport, NoRunGivesAPageThatSaysSo) {
  TempDir dir;
  // Header-only files: a valid run that found nothing.
  const std::string gff = dir.Write("empty.gff", "#Velumtrix GFF File\n");
  const std::string mat = dir.Write("empty.mat", "#Velumtrix Motif Model\n#\n");
  const RunResult r = Report({"-g", gff, "-m", mat, "-o", dir.File("out")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The summary is only the header, with no row.
  EXPECT_EQ(ReadFile(dir.File("out/summary.tsv")), kSummaryHeader);
  EXPECT_NE(ReadFile(dir.File("out/report.html")).find("No motif was reported"), std::string::npos);
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // {dir} is replaced by the temporary folder
  std::string message;            // after "--Error-- CorvantisReport: "
};

TEST(CorvantisReport, BadInputGivesOneErrorLineAndNoReport) {
  TempDir dir;
  const std::string d = dir.path();
  const std::string gff = ReadFile(kGff);
  const std::string mat = ReadFile(kMat);
  // Cut before the first seqC, so the first run lists fewer sites than its header announces.
  dir.Write("truncated.gff", gff.substr(0, gff.find("seqC")));
  // Dropping the last 40 bytes leaves the last matrix short of rows.
  dir.Write("truncated.mat", mat.substr(0, mat.size() - 40));
  dir.Write("empty.gff", "");
  dir.Write("other.gff", "##gff-version 3\n");
  // Everything before the fifth matrix: four matrices, while the GFF still names block_seqA_5.
  dir.Write("four.mat", mat.substr(0, mat.rfind("#ID = block_seqA_5")));
  const std::string fasta = ReadFile(kFasta);
  dir.Write("no_seqB.fa", fasta.substr(0, fasta.find(">seqB")));
  dir.Write("nofolder", "a file, not a folder");
  // A header and one comment line of 70000 characters, but no matrix, so the GFF's first motif is
  // missing from it.
  dir.Write("long_line.mat", "#Velumtrix Motif Model\n#" + std::string(70000, '1') + "\n");
  // Motifs 1 and 2 swapped: equal width, so only their consensus and score tell.
  std::string swapped = mat;
  // A swap through the temporary name block_seqA_X: each id is 12 characters long, and the first
  // occurrences are renamed 1 to X, 2 to 1, X to 2. Renaming 1 to 2 directly would let the next
  // find hit the renamed id.
  swapped.replace(swapped.find("block_seqA_1"), 12, "block_seqA_X");
  swapped.replace(swapped.find("block_seqA_2"), 12, "block_seqA_1");
  swapped.replace(swapped.find("block_seqA_X"), 12, "block_seqA_2");
  dir.Write("swapped.mat", swapped);
  // The last number of the file cut short: 0.015625 read as 0.0.
  const std::size_t cut = mat.rfind("0.015625");
  // cut + 3 keeps "0.0" of the number, so that position's probabilities sum to 1 - 0.015625 =
  // 0.984375, the sum in the error message.
  dir.Write("cut_number.mat", mat.substr(0, cut + 3) + "\t\n\n");
  const std::vector<ErrorCase> cases = {
      {"empty GFF",
       {"-g", d + "/empty.gff", "-m", kMat, "-o", d + "/out"},
       d + "/empty.gff line 1: empty file; expected the header \"#Velumtrix GFF File\""},
      {"not Corvantis GFF",
       {"-g", d + "/other.gff", "-m", kMat, "-o", d + "/out"},
       d + "/other.gff line 1: not a Corvantis GFF file; expected the header \"#Velumtrix GFF "
           "File\""},
      {"truncated GFF",
       {"-g", d + "/truncated.gff", "-m", kMat, "-o", d + "/out"},
       d + "/truncated.gff line 2: motif block_seqA_1 announces 3 sites in 3 sequences but lists 2 "
           "in 2 (truncated file?)"},
      {"truncated matrix",
       {"-g", kGff, "-m", d + "/truncated.mat", "-o", d + "/out"},
       d + "/truncated.mat, line 65: the file ends after 7 of the 8 rows of matrix block_seqA_5 "
           "(truncated?)"},
      {"GFF as matrix",
       {"-g", kGff, "-m", kGff, "-o", d + "/out"},
       kGff + ", line 1: a GFF file of sites, not a motif file: give the matrix file (Corvantis "
              "-m) or a MEME, JASPAR or TRANSFAC file instead"},
      {"identifiers disagree",
       {"-g", kGff, "-m", d + "/four.mat", "-o", d + "/out"},
       kGff + " reports motif block_seqA_5, which " + d +
           "/four.mat does not hold (files of different runs?)"},
      {"folder cannot be made",
       {"-g", kGff, "-m", kMat, "-o", d + "/nofolder/out"},
       "cannot create the output folder " + d + "/nofolder/out: Not a directory"},
      {"FASTA lacks a sequence",
       {"-g", kGff, "-m", kMat, "-f", d + "/no_seqB.fa", "-o", d + "/out"},
       kGff + " line 4: sequence seqB is not in the FASTA file " + d +
           "/no_seqB.fa (another data set?)"},
      {"matrix file without a matrix",
       {"-g", kGff, "-m", d + "/long_line.mat", "-o", d + "/out"},
       kGff + " reports motif block_seqA_1, which " + d +
           "/long_line.mat does not hold (files of different runs?)"},
      {"missing GFF",
       {"-g", d + "/none.gff", "-m", kMat, "-o", d + "/out"},
       "cannot open the GFF file " + d + "/none.gff: No such file or directory"},
      {"swapped matrices",
       {"-g", kGff, "-m", d + "/swapped.mat", "-o", d + "/out"},
       d + "/swapped.mat line 16: motif block_seqA_1 has the consensus GAGTCCAA, but CTACAATA in " +
           kGff + " (files of different runs?)"},
      {"number cut short",
       {"-g", kGff, "-m", d + "/cut_number.mat", "-o", d + "/out"},
       d + "/cut_number.mat, line 66: the probabilities of the position sum to 0.984375, not 1"},
      {"export of a truncated matrix",
       {"-m", d + "/truncated.mat", "--export", "meme", "-o", d + "/out.meme"},
       d + "/truncated.mat, line 65: the file ends after 7 of the 8 rows of matrix block_seqA_5 "
           "(truncated?)"},
      {"bad export format",
       {"-m", kMat, "--export", "pdf"},
       "--export takes meme, jaspar or transfac, not 'pdf'"},
      {"no output folder", {"-g", kGff, "-m", kMat}, "no output folder given (-o)"},
  };
  // Every case must exit 255 with exactly one stderr line and leave no page, summary or export
  // file behind.
  for (const ErrorCase& c : cases) {
    const RunResult r = Report(c.args);
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_EQ(r.err, "--Error-- CorvantisReport: " + c.message + "\n") << c.name;
    EXPECT_FALSE(corvantis::test::FileExists(d + "/out/report.html")) << c.name;
    EXPECT_FALSE(corvantis::test::FileExists(d + "/out/summary.tsv")) << c.name;
    EXPECT_FALSE(corvantis::test::FileExists(d + "/out.meme")) << c.name;
  }
}

// Controls whose best ll are 40, 25 (and 10), 30.50 (a tie with a group)
// and none (no run): p = (1 + controls at or above) / 5; z against the mean
// 31.8333 and sample standard deviation 7.5884 of 40, 25 and 30.50 (the
// control without a run has no ll). Ranked by p: 45.75 (0.2), 30.50 (0.6),
// 20.25 (0.8).
TEST(CorvantisReport, ControlsGiveEachGroupItsPValueAndZScoreAndRankByP) {
  TempDir dir;
  const std::string out = dir.File("report");
  const std::vector<std::string> controls = {kControls + "best_40.gff", kControls + "best_25.gff",
                                             kControls + "best_30_50.gff",
                                             kControls + "no_run.gff"};
  // z of the leader: the mean of 40, 25 and 30.50 is 31.8333, and (45.75 - 31.8333) / 7.5884 =
  // 1.83. For 30.50 the same gives -0.18.
  const std::string expected =
      kSummaryHeader +
      "1\t1.50\t1\t5\tblock_seqA_4\t8\tAGAGCACA\t45.75\t1.80\t1.50\t2\t.\t0.2\t1.83\n"
      "2\t3.60\t3\t5\tblock_seqA_1\t8\tCTACAATA\t30.50\t1.50\t1.20\t3\t.\t0.6\t-0.18\n"
      "3\t1.30\t1\t5\tblock_seqA_2\t8\tGAGTCCAA\t20.25\t1.60\t1.30\t3\t.\t0.8\t-1.53\n";
  // All after one --control, each after its own, and a mix.
  const std::vector<std::vector<std::string>> spellings = {
      {"--control", controls[0], controls[1], controls[2], controls[3]},
      {"--control", controls[0], "--control", controls[1], "--control=" + controls[2], "--control",
       controls[3]},
      {"--control", controls[0], controls[1], "-o", out, "--control", controls[2], controls[3]},
  };
  // The third spelling repeats -o out between controls, so a list of controls ends at any option
  // and a later --control resumes it; all spellings must give the same summary.
  for (const std::vector<std::string>& spelling : spellings) {
    std::vector<std::string> args = {"-g", kGff, "-m", kMat, "-o", out};
    args.insert(args.end(), spelling.begin(), spelling.end());
    const RunResult r = Report(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out + "/summary.tsv"), expected);
    // Without -f the sites keep their unrefined score, 103 here, and have no p-value columns.
    EXPECT_EQ(Lines(ReadFile(out + "/sites.tsv"), 1, 1),
              "1\tblock_seqA_4\tseqA\t50\t57\t+\tAGAGGGTG\t103\t1\t1\n");
    const std::string html = ReadFile(out + "/report.html");
    EXPECT_NE(html.find("<td>0.2</td><td>1.83</td></tr>"), std::string::npos) << html;
    // The page gives how many GFF files served as controls and which came first.
    EXPECT_NE(html.find("4 GFF files, " + controls[0] + " first"), std::string::npos);
  }
}

TEST(CorvantisReport, ZScoreNeedsTwoControlsWithARunThatDiffer) {
  TempDir dir;
  const std::string out = dir.File("report");
  struct Case {
    std::vector<std::string> controls;
    std::string firstRow;  // p_value and z_score of the group of ll 45.75
  };
  // With two controls p = (1 + 0) / 3 = 0.333333, since none reaches 45.75; with one it is 1 / 2 =
  // 0.5. z needs two controls with a run and different ll: 40 and 25 give mean 32.5 and sample sd
  // 10.6066, so (45.75 - 32.5) / 10.6066 = 1.25.
  const std::vector<Case> cases = {
      {{"best_40.gff", "no_run.gff"}, "0.333333\tNA"},
      {{"best_40.gff", "best_40_again.gff"}, "0.333333\tNA"},
      {{"best_40.gff", "best_25.gff"}, "0.333333\t1.25"},
      {{"no_run.gff"}, "0.5\tNA"},
  };
  // The same best ll from a control of its own: other sites.
  std::string again = ReadFile(kControls + "best_40.gff");
  // The site coordinates change, so the file differs from best_40.gff while keeping the same best
  // ll; a byte-equal copy would be refused as a repeat.
  again.replace(again.find("\t5\t12\t"), 7, "\t6\t13\t");
  dir.Write("best_40_again.gff", again);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-g", kGff, "-m", kMat, "-o", out, "--control"};
    for (const std::string& name : c.controls) {
      args.push_back(name == "best_40_again.gff" ? dir.File(name) : kControls + name);
    }
    const RunResult r = Report(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string row = Lines(ReadFile(out + "/summary.tsv"), 1, 1);
    // Only the row's tail, its last two fields before the newline, is compared.
    EXPECT_EQ(row.substr(row.size() - c.firstRow.size() - 1), c.firstRow + "\n") << c.controls[0];
  }
}

TEST(CorvantisReport, ControlsRunWithOtherOptionsAreRefused) {
  TempDir dir;
  const std::string d = dir.path();
  // Copies of the real run and of a control, each with an options file or not.
  dir.Write("real.gff", ReadFile(kGff));
  dir.Write("real_w8.gff", ReadFile(kGff));
  dir.Write("real_w8.gff.options", ReadFile(kControls + "width_8.options"));
  dir.Write("real_w10.gff", ReadFile(kGff));
  dir.Write("real_w10.gff.options", ReadFile(kControls + "width_10.options"));
  // Five copies of one control, each paired below with a different options file or none.
  for (const char* name : {"w10", "s0", "s2", "no_strand", "w8"}) {
    dir.Write(std::string("control_") + name + ".gff", ReadFile(kControls + "best_40.gff"));
  }
  dir.Write("control_w10.gff.options", ReadFile(kControls + "width_10.options"));
  dir.Write("control_s0.gff.options", ReadFile(kControls + "strand_0.options"));
  dir.Write("control_s2.gff.options", ReadFile(kControls + "strand_2.options"));
  dir.Write("control_no_strand.gff.options", ReadFile(kControls + "no_strand.options"));
  dir.Write("control_w8.gff.options", ReadFile(kControls + "width_8.options"));
  const std::string plus = kControls + "plus_strand_only.gff";
  const std::string wide = kControls + "narrowest_10.gff";
  const std::string tail = "; run the controls with the real run's options";
  // Where no options file exists, the first two cases show strand and narrowest width taken from
  // the GFF itself.
  const std::vector<ErrorCase> cases = {
      {"inferred strand",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--control", kControls + "best_40.gff", plus},
       "the control " + plus + " does not match the real run " + kGff +
           ": it was run on one strand (-s 0), the real run on both (-s 1)" + tail},
      {"inferred width",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--control", wide},
       "the control " + wide + " does not match the real run " + kGff +
           ": its narrowest motif is 10 wide, the real run's 8 (a larger -w?)" + tail},
      {"both options files, width",
       {"-g", d + "/real_w8.gff", "-m", kMat, "-o", d + "/out", "--control",
        d + "/control_w10.gff"},
       "the control " + d + "/control_w10.gff does not match the real run " + d +
           "/real_w8.gff: it was run with -w 10, the real run with -w 8" + tail},
      {"both options files, strand",
       {"-g", d + "/real_w8.gff", "-m", kMat, "-o", d + "/out", "--control", d + "/control_s0.gff"},
       "the control " + d + "/control_s0.gff does not match the real run " + d +
           "/real_w8.gff: it was run on one strand (-s 0), the real run on both (-s 1)" + tail},
      {"real options file, control narrower",
       {"-g", d + "/real_w10.gff", "-m", kMat, "-o", d + "/out", "--control",
        kControls + "best_40.gff"},
       "the control " + kControls + "best_40.gff does not match the real run " + d +
           "/real_w10.gff: it holds a motif 8 wide, narrower than the real run's -w 10" + tail},
      {"control options file, real narrower",
       {"-g", d + "/real.gff", "-m", kMat, "-o", d + "/out", "--control", d + "/control_w10.gff"},
       "the control " + d + "/control_w10.gff does not match the real run " + d +
           "/real.gff: it was run with -w 10, but the real run holds a motif 8 wide" + tail},
      {"bad options file",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--control", d + "/control_s2.gff"},
       d + "/control_s2.gff.options line 2: the strand should be 0 or 1, not '2'"},
      {"options file without strand",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--control", d + "/control_no_strand.gff"},
       d + "/control_no_strand.gff.options line 1: no strand line"},
      {"missing control",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--control", d + "/none.gff"},
       "cannot open the GFF file " + d + "/none.gff: No such file or directory"},
      {"control with export",
       {"-m", kMat, "--export", "meme", "--control", kControls + "best_40.gff"},
       "--control has no use with --export"},
      {"orthologs with export",
       {"-m", kMat, "--export", "meme", "--orthologs"},
       "--orthologs has no use with --export"},
      {"orthologs without sequences",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--orthologs"},
       "--orthologs ranks refined motifs and needs the sequences (-f)"},
      {"symmetric with export",
       {"-m", kMat, "--export", "meme", "--symmetric"},
       "--symmetric has no use with --export"},
      {"symmetric without sequences",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--symmetric"},
       "--symmetric refines motifs and needs the sequences (-f)"},
      {"upstream with export",
       {"-m", kMat, "--export", "meme", "--upstream"},
       "--upstream has no use with --export"},
      {"upstream without sequences",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--upstream"},
       "--upstream ranks refined motifs and needs the sequences (-f)"},
      {"start codon with export",
       {"-m", kMat, "--export", "meme", "--start-codon", "50"},
       "--start-codon has no use with --export"},
      {"start codon without sequences",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--start-codon", "0"},
       "--start-codon ranks refined motifs and needs the sequences (-f)"},
      {"start codon not a number",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--start-codon", "50bp"},
       "--start-codon takes a number of bases from 0, not '50bp'"},
      {"start codon below 0",
       {"-g", kGff, "-m", kMat, "-o", d + "/out", "--start-codon", "-1"},
       "--start-codon takes a number of bases from 0, not '-1'"},
  };
  for (const ErrorCase& c : cases) {
    const RunResult r = Report(c.args);
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_EQ(r.err, "--Error-- CorvantisReport: " + c.message + "\n") << c.name;
    // A refused run leaves no summary and no export file.
    EXPECT_FALSE(corvantis::test::FileExists(d + "/out/summary.tsv")) << c.name;
    EXPECT_FALSE(corvantis::test::FileExists(d + "/out.meme")) << c.name;
  }
  // Matching options files pass.
  const RunResult same = Report(
      {"-g", d + "/real_w8.gff", "-m", kMat, "-o", d + "/out", "--control", d + "/control_w8.gff"});
  // Real run and control both use width_8.options and pass.
  EXPECT_EQ(same.status, 0) << same.err;
}

// The rendered page, as a browser builds it from the file on disk.
std::string RenderedDom(const TempDir& dir, const std::string& page) {
  // --dump-dom prints the page's DOM after loading to stdout. The profile folder lies inside the
  // temporary folder, so each run starts from a fresh profile.
  const RunResult r = corvantis::test::Run(
      kChromium,
      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--user-data-dir=" + dir.File("chromium-profile"), "--dump-dom", "file://" + page});
  // EXPECT rather than ASSERT, so the caller still gets whatever was printed.
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Nothing in the page may reach outside it: a policy that forbids every
// source, and no URL, no src and no link but to the page's own anchors.
void ExpectSelfContained(const std::string& html) {
  // The Content-Security-Policy allows nothing but inline styles, so the browser would block any
  // load from outside the page.
  EXPECT_NE(html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "style-src 'unsafe-inline'\">"),
            std::string::npos);
  EXPECT_EQ(html.find("http://"), std::string::npos);
  EXPECT_EQ(html.find("https://"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);
  // Every href must start with #, so each one points to a place in the page.
  EXPECT_EQ(Count(html, "href=\""), Count(html, "href=\"#"));
}

TEST(CorvantisReport, ChromiumRendersLogosAndRowsForNoneThreeAndOneHundredGroups) {
  // Skipped, not failed, when Chromium is not at its fixed path.
  if (!corvantis::test::FileExists(kChromium)) GTEST_SKIP() << "chromium is not installed";
  TempDir dir;
  // 100 runs, each a group of its own, for a long page.
  WriteDistinctRuns(dir, 100);
  dir.Write("empty.gff", "#Velumtrix GFF File\n");
  dir.Write("empty.mat", "#Velumtrix Motif Model\n#\n");
  struct PageCase {
    std::vector<std::string> inputs;
    std::string folder;
    std::size_t groups;
  };
  const std::vector<PageCase> cases = {
      {{"-g", dir.File("empty.gff"), "-m", dir.File("empty.mat")}, "none", 0},
      {{"-g", kGff, "-m", kMat, "-f", kFasta}, "three", 3},
      {{"-g", dir.File("runs.gff"), "-m", dir.File("runs.mat")}, "hundred", 100}};
  for (const PageCase& c : cases) {
    const std::string out = dir.File(c.folder);
    std::vector<std::string> args = c.inputs;
    args.insert(args.end(), {"-o", out});
    ASSERT_EQ(Report(args).status, 0) << c.folder;
    const std::string page = out + "/report.html";
    // Checked on the file and again on the rendered DOM, since the DOM is what the browser built
    // from the file.
    ExpectSelfContained(ReadFile(page));
    const std::string dom = RenderedDom(dir, page);
    ASSERT_NE(dom.find("<h1>Corvantis report</h1>"), std::string::npos) << c.folder;
    // Two logos per group, none for zero groups.
    EXPECT_EQ(Count(dom, "<svg class=\"logo\""), 2 * c.groups) << c.folder;
    EXPECT_EQ(Count(dom, "<tr class=\"group-row\">"), c.groups) << c.folder;
    EXPECT_EQ(Count(dom, "<section class=\"group\""), c.groups) << c.folder;
    // The no-motif element appears exactly when there is no group.
    EXPECT_EQ(dom.find("id=\"no-motif\"") != std::string::npos, c.groups == 0) << c.folder;
    ExpectSelfContained(dom);
  }
}

}  // namespace
