/*
 * Runs the CorvantisCompare binary as a child process on a JASPAR query file and a MEME target
 * file from the test data folder, and checks what it writes. It checks the tab-separated table on
 * standard output or in the -o file, compared byte for byte with expected files, and the counts it
 * reports on standard error. It also checks the HTML page and its optional cap on queries. Every
 * test goes through Compare, which passes the arguments to the shared Run helper and gets status,
 * standard output and standard error back together. Refused inputs must end with status 255 and a
 * '--Error-- CorvantisCompare:' line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

// The binary path and data folder are compile-time macros; kData ends in a slash so file names can
// be appended to it directly.
const std::string kBinary = CORVANTIS_COMPARE_BINARY;
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/compare/";
const std::string kQueries = kData + "queries.jaspar";
const std::string kTargets = kData + "targets.meme";

// Fixes the binary path so each test lists only the arguments it varies.
RunResult Compare(const std::vector<std::string>& args) {
  return corvantis::test::Run(kBinary, args);
}

// Counts matches that may overlap, since each search restarts one character past the last hit: for
// text "aaa" and word "aa" it returns 2. For an empty word find succeeds at every position from 0
// to the text's size, so the result is size + 1.
std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The default run writes the table to standard output and three summary lines to standard error;
// the strict run sends its table to -o and must leave standard output empty.
TEST(CorvantisCompare, WritesTheExpectedTableByteForByte) {
  const RunResult plain = Compare({"-q", kQueries, "-t", kTargets});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, ReadFile(kData + "expected_default.tsv"));
  // Two queries, 22 targets and 26 matches at the default cut-off of E <= 10, so a change to the
  // data files or to the default threshold fails here.
  EXPECT_EQ(plain.err, "Read 2 query motifs from " + kQueries + ".\nRead 22 target motifs from " +
                           kTargets + ".\nWrote 26 matches with E <= 10.\n");

  TempDir dir;
  const std::string out = dir.File("strict.tsv");
  // A lower E cut-off, a minimum overlap of 8 and two threads together select the smaller
  // reference table.
  const RunResult strict = Compare({"-q", kQueries, "-t", kTargets, "--evalue", "0.01",
                                    "--min-overlap", "8", "-o", out, "-j", "2"});
  ASSERT_EQ(strict.status, 0) << strict.err;
  EXPECT_EQ(strict.out, "");
  EXPECT_EQ(ReadFile(out), ReadFile(kData + "expected_strict.tsv"));
}

// The table must not depend on the thread count or on --all-pairs, so a change in row order or a
// pair dropped by the prefilter shows as a difference from the same reference file.
TEST(CorvantisCompare, SameTableForAnyThreadsAndWithThePrefilterOff) {
  for (const char* threads : {"1", "2", "5"}) {
    const RunResult r = Compare({"-q", kQueries, "-t", kTargets, "-j", threads});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReadFile(kData + "expected_default.tsv")) << "-j " << threads;
  }
  // The status is not asserted here; a failed run still fails through the output comparison.
  const RunResult all = Compare({"-q", kQueries, "-t", kTargets, "--all-pairs"});
  EXPECT_EQ(all.out, ReadFile(kData + "expected_default.tsv"));
}

TEST(CorvantisCompare, ReadsGzipAndStandardInput) {
  TempDir dir;
  const std::string gz = dir.File("targets.meme.gz");
  // Compresses the targets with the system gzip through the shell; the test stops if that fails,
  // since the rest needs the .gz file.
  ASSERT_EQ(std::system(("gzip -c " + kTargets + " > " + gz).c_str()), 0);
  const RunResult zipped = Compare({"-q", kQueries, "-t", gz});
  ASSERT_EQ(zipped.status, 0) << zipped.err;
  EXPECT_EQ(zipped.out, ReadFile(kData + "expected_default.tsv"));

  const std::string out = dir.File("stdin.tsv");
  // Run takes only an argument list, so the shell does the redirection: '-q -' reads the queries
  // from standard input. Standard error is discarded because only the -o file is compared.
  const std::string command =
      kBinary + " -q - -t " + kTargets + " -o " + out + " < " + kQueries + " 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(out), ReadFile(kData + "expected_default.tsv"));
}

TEST(CorvantisCompare, HtmlPageShowsEveryMatchWithItsAlignedLogos) {
  TempDir dir;
  const std::string page = dir.File("page.html");
  const std::string table = dir.File("table.tsv");
  const RunResult r =
      Compare({"-q", kQueries, "-t", kTargets, "--evalue", "0.01", "--html", page, "-o", table});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = ReadFile(page);
  // rfind from position 0 only asks whether the page starts with the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(Count(html, "<svg"), 4u);  // two matches, two logos each
  EXPECT_NE(html.find("crp_reverse (reverse complement)"), std::string::npos);
  // A query with no match still gets a heading, with its name in parentheses, followed by a "No
  // match." paragraph.
  EXPECT_NE(html.find("<h2>rbs_like (RBS_LIKE)</h2>\n<p>No match.</p>"), std::string::npos);
  EXPECT_NE(html.find("</html>\n"), std::string::npos);
}

// The JASPAR name and the MEME alternative name follow the motifs into the
// last two columns and onto the page; "." stands for a motif without one.
TEST(CorvantisCompare, NamesOfTheMotifFilesShowInTheTableAndPage) {
  TempDir dir;
  std::string meme = ReadFile(kTargets);
  // 18 is the length of "MOTIF crp_reverse\n", so only that header line is replaced, adding the
  // alternative name CRP_rev.
  meme.replace(meme.find("MOTIF crp_reverse\n"), 18, "MOTIF crp_reverse CRP_rev\n");
  // The roles are swapped here: the edited MEME file is the query and the JASPAR file is the
  // target, so query_name comes from MEME and target_name from JASPAR.
  const std::string queries = dir.Write("named.meme", meme);
  const std::string page = dir.File("page.html");
  // The cut-off 1e-5 leaves only the two matches to crp listed below.
  const RunResult r = Compare({"-q", queries, "-t", kQueries, "--evalue", "1e-5", "--html", page});
  ASSERT_EQ(r.status, 0) << r.err;
  // E is twice p in both rows (9.39646e-09 * 2 = 1.87929e-08), which fits the two motifs of the
  // target file; crp_shifted has no alternative name, so its column holds ".".
  EXPECT_EQ(r.out,
            "query\ttarget\toffset\torientation\toverlap\tscore\tp\tE\tq\tquery_name\t"
            "target_name\n"
            "crp_reverse\tcrp\t0\t-\t14\t12\t9.39646e-09\t1.87929e-08\t1.87929e-08\tCRP_rev\tCRP\n"
            "crp_shifted\tcrp\t-3\t+\t11\t9\t1.0042e-06\t2.00839e-06\t2.00839e-06\t.\tCRP\n");
  const std::string html = ReadFile(page);
  EXPECT_NE(html.find("<h2>crp_reverse (CRP_rev)</h2>"), std::string::npos) << html;
  // A query without an alternative name gets a heading without parentheses.
  EXPECT_NE(html.find("<h2>crp_shifted</h2>"), std::string::npos);
  // One row per matching query shows target crp with its JASPAR name CRP.
  EXPECT_EQ(Count(html, "<td class=\"name\">crp</td><td class=\"name\">CRP</td>"), 2u);
}

// A capped page is the whole page cut after its first query, with a line
// saying so; the table keeps every match.
TEST(CorvantisCompare, HtmlPageHoldsTheFirstQueriesAndSaysHowManyAreLeftOut) {
  TempDir dir;
  const std::string whole = dir.File("whole.html"), capped = dir.File("capped.html");
  const std::string table = dir.File("table.tsv");
  ASSERT_EQ(Compare({"-q", kQueries, "-t", kTargets, "--html", whole}).status, 0);
  const RunResult two =
      Compare({"-q", kQueries, "-t", kTargets, "--html", capped, "--html-queries", "2"});
  ASSERT_EQ(two.status, 0) << two.err;
  // A cap of 2 with exactly 2 queries leaves nothing out, so the page must equal the uncapped one
  // and no warning may appear.
  EXPECT_EQ(ReadFile(capped), ReadFile(whole));
  EXPECT_EQ(two.err.find("--Warning--"), std::string::npos) << two.err;

  const RunResult one = Compare(
      {"-q", kQueries, "-t", kTargets, "--html", capped, "--html-queries", "1", "-o", table});
  ASSERT_EQ(one.status, 0) << one.err;
  // The cap affects only the page; the table still equals the full reference.
  EXPECT_EQ(ReadFile(table), ReadFile(kData + "expected_default.tsv"));
  const std::string page = ReadFile(whole);
  // Splits the whole page at the first two query headings, so the expected capped page can be
  // built from its pieces.
  const std::size_t first = page.find("<h2>"), second = page.find("<h2>", first + 1);
  ASSERT_NE(second, std::string::npos);
  // The expected page is the head, the notice, the first query's section, and closing tags in
  // place of the rest.
  EXPECT_EQ(ReadFile(capped),
            page.substr(0, first) +
                "<p>This page shows the first 1 of 2 queries (1 left out); the table holds the "
                "matches of every query.</p>\n" +
                page.substr(first, second - first) + "</body>\n</html>\n");
  EXPECT_NE(one.err.find("--Warning-- CorvantisCompare: the page shows the first 1 of 2 queries "
                         "(--html-queries); the table holds every match.\n"),
            std::string::npos)
      << one.err;
}

// One malformed motif file: the name it is written under, its content, and the message expected
// after the file path.
struct BadInput {
  const char* name;
  const char* text;
  const char* message;  // after "<file>, "
};

TEST(CorvantisCompare, RefusesBadMotifFilesWithFileLineAndStatus255) {
  const std::string meme = "MEME version 4\nMOTIF a\nletter-probability matrix: alength= 4 w= 2\n";
  // bad_sum's row adds to 0.5 + 0.1 + 0.1 + 0.014 = 0.714, and truncated.meme declares w= 3 but
  // gives one row, so its message reports 1 of 3.
  const BadInput cases[] = {
      {"zero_columns.meme", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 0\n",
       "line 3: a motif needs at least one position; the width is 0"},
      {"nan.meme", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 1\nNaN 0 0 1\n",
       "line 4: the value NaN is not a number"},
      {"negative.jaspar", ">a\nA [ 1 -1 ]\nC [ 1 1 ]\nG [ 1 1 ]\nT [ 1 1 ]\n",
       "line 2: the value -1 is negative"},
      {"bad_sum.meme",
       "MEME version 4\nMOTIF a\nletter-probability matrix: w= 1\n0.5 0.1 0.1 0.014\n",
       "line 4: the probabilities of the position sum to 0.714, not 1"},
      {"truncated.meme",
       "MEME version 4\nMOTIF a\nletter-probability matrix: w= 3\n0.25 0.25 0.25 0.25\n",
       "line 4: the file ends after 1 of the 3 rows of motif a (truncated?)"},
      {"cut_number.transfac", "ID a\nP0 A C G T\n01 1 0 0 0\n02 0 1 0 0\n03 0 0 1 ",
       "line 5: expected 4 values, found 3"},
      {"unclosed.transfac", "ID a\nP0 A C G T\n01 1 0 0 0\n02 0 1 0 0\n",
       "line 1: the file ends inside this motif, before its closing \"//\" (truncated?)"},
      {"no_motif.txt", "just words\n", "line 1: not a motif file of a known format"},
      {"sites.gff", "#Velumtrix GFF File\n#id: block_seqA_1\tconsensus: CTACAATA\n",
       "line 1: a GFF file of sites, not a motif file: give the matrix file (Corvantis -m)"},
      {"hits.gff3", "##gff-version 3\n", "line 1: a GFF file of sites, not a motif file"},
      {"features.gff", "chr\tsrc\tgene\t10\t40\t.\t+\t.\tID=g1\n",
       "line 1: a GFF file of sites, not a motif file"},
      // Nine tab-separated numbers are a row of a matrix, not a GFF line.
      {"tabbed_rows.jaspar", "1\t2\t3\t4\t5\t6\t7\t8\t9\n",
       "line 1: the file ends after 1 of the 4 rows of motif tabbed_rows (truncated?)"},
  };
  TempDir dir;
  // Every refused run must leave this earlier output exactly as it was, as the last check of the
  // loop shows.
  const std::string out = dir.Write("old.tsv", "old table\n");
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir.Write(c.name, c.text);
    // Each bad file is tried as query and as target, and the message must be the same on either
    // side.
    for (bool asQuery : {false, true}) {
      const RunResult r = asQuery ? Compare({"-q", bad, "-t", kTargets, "-o", out})
                                  : Compare({"-q", kQueries, "-t", bad, "-o", out});
      EXPECT_EQ(r.status, 255);
      // find rather than equality, so other lines on standard error do not fail the check.
      EXPECT_NE(r.err.find("--Error-- CorvantisCompare: " + bad + ", " + c.message),
                std::string::npos)
          << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(ReadFile(out), "old table\n");  // left as it was
    }
  }
}

// Builds a JASPAR motif of 65 columns with every count 1, one more than the 64 the message allows.
TEST(CorvantisCompare, RefusesMotifsWiderThanItCompares) {
  std::string rows;
  for (const char* letter : {"A", "C", "G", "T"}) {
    rows += std::string(letter) + " [";
    for (int i = 0; i < 65; ++i) rows += " 1";
    rows += " ]\n";
  }
  TempDir dir;
  const std::string wide = dir.Write("wide.jaspar", ">wide\n" + rows);
  const RunResult r = Compare({"-q", wide, "-t", kTargets});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("--Error-- CorvantisCompare: motif wide of " + wide +
                       " is 65 positions wide; at most 64 can be compared"),
            std::string::npos)
      << r.err;
}

TEST(CorvantisCompare, RefusesBadCommandLinesWithStatus255) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Messages are matched as substrings, so some cases give only the part that matters, as for
  // --min-overlap.
  const Case cases[] = {
      {{"-t", kTargets}, "no query motif file given (-q)"},
      {{"-q", kQueries}, "no target motif file given (-t)"},
      {{"-q", "-", "-t", "-"}, "only one of the query and target files can be standard input"},
      {{"-q", kQueries, "-t", kTargets, "--evalue", "abc"}, "(--evalue) should be a number"},
      {{"-q", kQueries, "-t", kTargets, "--min-overlap", "0"}, "(--min-overlap) should be"},
      {{"-q", kQueries, "-t", kTargets, "-j", "0"}, "(-j) should be an integer from 1 to 64"},
      {{"-q", kQueries, "-t", kTargets, "--html-queries", "0"},
       "(--html-queries) should be a whole number from 1, not '0'"},
      {{"-q", kQueries, "-t", kTargets, "--bogus"}, "unknown option --bogus"},
      {{"-q", kQueries, "-t"}, "the option -t needs a value"},
      {{"-q", kQueries, "-t", "/nonexistent/x.meme"},
       "cannot open the motif file /nonexistent/x.meme"},
      {{"-q", kQueries, "-t", kTargets, "-o", "/nonexistent/dir/out.tsv"},
       "cannot write /nonexistent/dir/out.tsv: cannot create a temporary file in the folder "
       "/nonexistent/dir: No such file or directory"},
  };
  for (const Case& c : cases) {
    const RunResult r = Compare(c.args);
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_NE(r.err.find("--Error-- CorvantisCompare: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // -h and -v succeed, while running with no arguments at all is an error.
  EXPECT_EQ(Compare({"-h"}).status, 0);
  EXPECT_EQ(Compare({"-v"}).status, 0);
  EXPECT_EQ(Compare({}).status, 255);
}

}  // namespace
