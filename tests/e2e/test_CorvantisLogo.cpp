/*
 * End-to-end tests that run the CorvantisLogo binary as a child process through the shared Run
 * helper, then check its exit status, standard output, standard error and written files against
 * fixture SVGs and exact messages. One test cuts each inline SVG out of a CorvantisCompare HTML
 * page and expects the logo tool to write the same drawing, with only an XML declaration and the
 * SVG namespace added. The others cover choosing a motif by identifier or name, reading gzip and
 * standard input, errors that end with status 255 and leave an existing output untouched, a full
 * disk, and the help and version texts.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

const std::string kBinary = CORVANTIS_LOGO_BINARY;
// kMotifs and kExpected end in a slash, so fixture file names are appended directly.
const std::string kMotifs = std::string(CORVANTIS_TEST_DATA_DIR) + "/motifs/";
const std::string kExpected = std::string(CORVANTIS_TEST_DATA_DIR) + "/logo/";
const std::string kMeme = kMotifs + "two_motifs.meme";
// kDeclaration and kNamespace are the two parts a stand-alone logo has and the inline page SVG
// lacks; the comparison test splices them in.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kNamespace = " xmlns=\"http://www.w3.org/2000/svg\"";

RunResult Logo(const std::vector<std::string>& args) { return corvantis::test::Run(kBinary, args); }

TEST(CorvantisLogo, WritesTheExpectedSvgByteForByte) {
  const RunResult first = Logo({"-m", kMeme});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, ReadFile(kExpected + "crp_like.svg"));
  EXPECT_EQ(first.err, "Wrote the logo of crp_like (5 positions) to standard output.\n");

  TempDir dir;
  // The output is filled with other text first, so the comparison at the end shows that -o
  // replaces an existing file rather than adding to it.
  const std::string out = dir.Write("M00002.svg", "an older logo");
  const RunResult reverse =
      Logo({"-m", kMotifs + "two_motifs.transfac", "-i", "M00002", "-r", "-o", out});
  ASSERT_EQ(reverse.status, 0) << reverse.err;
  EXPECT_EQ(reverse.out, "");
  EXPECT_EQ(ReadFile(out), ReadFile(kExpected + "M00002_reverse.svg"));
  EXPECT_EQ(reverse.err,
            "Wrote the logo of M00002 (reverse complement, 3 positions) to " + out + ".\n");
}

// The logo a CorvantisCompare page draws for a query matched with itself is
// the logo this tool writes, for every motif of every format.
TEST(CorvantisLogo, IsTheLogoTheComparePageDraws) {
  // Each fixture format with the identifiers of its motifs; compare runs each file as both query
  // and target.
  const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
      {"two_motifs.meme", {"crp_like", "second"}},
      {"two_motifs.jaspar", {"MA0001.1", "MA0004.1"}},
      {"two_motifs.transfac", {"V$MYOD_01", "M00002"}},
      {"two_motifs.mat", {"crp_like", "second"}}};
  TempDir dir;
  for (const auto& file : files) {
    const std::string motifs = kMotifs + file.first;
    const std::string page = dir.File(file.first + ".html");
    const RunResult compare = corvantis::test::Run(
        CORVANTIS_COMPARE_BINARY,
        {"-q", motifs, "-t", motifs, "--evalue", "1e9", "--html", page, "-o", dir.File("t.tsv")});
    ASSERT_EQ(compare.status, 0) << compare.err;
    const std::string html = ReadFile(page);
    for (const std::string& id : file.second) {
      SCOPED_TRACE(file.first + " " + id);
      // The search starts at the motif's <h2> heading, so the first <svg after it belongs to that
      // motif; if either find fails, start is npos, end becomes npos too, and the assertion stops
      // the case.
      const std::size_t start = html.find("<svg", html.find("<h2>" + id));
      const std::size_t end = html.find("</svg>", start);
      ASSERT_NE(end, std::string::npos);
      // The + 6 keeps the six characters of the closing </svg> tag.
      const std::string inline_svg = html.substr(start, end + 6 - start);
      const RunResult logo = Logo({"-m", motifs, "-i", id});
      ASSERT_EQ(logo.status, 0) << logo.err;
      // substr(4) drops the leading "<svg", so the namespace attribute lands right after the tag
      // name; the file version also ends in a newline.
      EXPECT_EQ(logo.out, kDeclaration + "<svg" + kNamespace + inline_svg.substr(4) + "\n");
    }
  }
}

TEST(CorvantisLogo, PicksByNameAndReadsGzipAndStandardInput) {
  const std::string expected = ReadFile(kExpected + "crp_like.svg");
  EXPECT_EQ(Logo({"-m", kMeme, "-i", "CRP"}).out, expected);  // crp_like's name in the file
  // "-o -" sends the logo to standard output, just as leaving out -o does.
  EXPECT_EQ(Logo({"-m", kMotifs + "two_motifs.mat", "-o", "-"}).out, expected);

  TempDir dir;
  const std::string gz = dir.File("two_motifs.meme.gz");
  ASSERT_EQ(std::system(("gzip -c " + kMeme + " > " + gz).c_str()), 0);
  EXPECT_EQ(Logo({"-m", gz}).out, expected);
  const std::string out = dir.File("stdin.svg");
  // "-m -" reads the motifs from standard input through shell redirection; standard error is
  // thrown away because only the written file is checked.
  const std::string command = kBinary + " -m - -o " + out + " < " + kMeme + " 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(out), expected);
}

// Each error: one line naming the file, status 255, nothing on standard
// output, and an existing output file left as it was.
TEST(CorvantisLogo, RefusesBadInputWithStatus255) {
  TempDir dir;
  // This file must still read "kept" after every case, whatever argument failed.
  const std::string out = dir.Write("kept.svg", "kept");
  const std::string empty = dir.Write("empty.meme", "");
  const std::string cut = std::string(CORVANTIS_TEST_DATA_DIR) + "/scan/truncated_last_number.meme";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  // Each err is the text that follows the common "--Error-- CorvantisLogo: " prefix added in the
  // loop below.
  const std::vector<Case> cases = {
      {"unknown identifier",
       {"-m", kMeme, "-i", "crp", "-o", out},
       "no motif 'crp' in " + kMeme + " (it holds: crp_like, second)"},
      {"unreadable file",
       {"-m", dir.File("missing.meme"), "-o", out},
       "cannot open the motif file " + dir.File("missing.meme") + ": No such file or directory"},
      {"no motif", {"-m", empty, "-o", out}, empty + ": the file holds no motif (it is empty)"},
      {"truncated file",
       {"-m", cut, "-o", out},
       cut + ", line 23: the last row of motif planted has no line end; the file may be truncated"},
      {"no motif file", {"-o", out}, "no motif file given (-m)"},
      {"empty identifier", {"-m", kMeme, "-i", ""}, "the motif identifier (-i) is empty"},
      {"output is the input",
       {"-m", kMeme, "-o", kMotifs + "./two_motifs.meme"},
       "the output -o " + kMotifs + "./two_motifs.meme is the same file as the input -m " + kMeme},
      {"output folder missing",
       {"-m", kMeme, "-o", dir.File("no/logo.svg")},
       "cannot write " + dir.File("no/logo.svg") +
           ": cannot create a temporary file in the "
           "folder " +
           dir.File("no") + ": No such file or directory"},
      {"extra argument", {"-m", kMeme, "logo.svg"}, "unexpected argument 'logo.svg'"},
  };
  // The same four checks apply to every case: exit status, empty standard output, the one-line
  // message, and the untouched output file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = Logo(c.args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "--Error-- CorvantisLogo: " + c.err + "\n");
    EXPECT_EQ(ReadFile(out), "kept");
  }
}

TEST(CorvantisLogo, FullDiskOnStandardOutputIsAnError) {
  // The test needs a device whose writes always fail for lack of space, so it is skipped where
  // /dev/full is absent.
  if (!corvantis::test::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string err = dir.File("stderr");
  // std::system returns a wait status, which is decoded below with WIFEXITED and WEXITSTATUS.
  const int status = std::system((kBinary + " -m " + kMeme + " > /dev/full 2> " + err).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(ReadFile(err),
            "--Error-- CorvantisLogo: cannot write to standard output: No space left on device\n");
}

TEST(CorvantisLogo, HelpAndVersion) {
  for (const char* option : {"-h", "--help"}) {
    const RunResult r = Logo({option});
    EXPECT_EQ(r.status, 0);
    // A position of 0 means the usage line, including its leading newline, starts the output.
    EXPECT_EQ(r.out.find("\nUsage: CorvantisLogo -m <motifs> [OPTIONS]\n"), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  for (const char* option : {"-v", "--version"}) {
    const RunResult r = Logo({option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("\nVelumtrix -- CorvantisLogo (stand-alone build)\n  Version "), 0u)
        << r.out;
  }
}

}  // namespace
