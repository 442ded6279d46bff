/*
 * Checks CorvantisSearch over the test data set. CreateRun reads the FASTA file and refuses sets
 * that cannot be searched. LoadBackgroundModels reads one identifier and model path per line, and
 * RunOnce writes each run through a CorvantisOutputs. The calls go in that order: CreateRun, then
 * the background list, then runs into opened outputs, then Close. SetQuietProgress is global, so
 * each test that silences the progress listings turns them back on before it ends.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CorvantisOutputs.h"
#include "CorvantisRun.h"
#include "CorvantisSearch.h"
#include "Progress.h"
#include "RandomNumber.h"
#include "TestSupport.h"

namespace {

// CORVANTIS_TEST_DATA_DIR comes from the build and names the test data directory.
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/program/";

CorvantisSearch::Parameters Parameters(const std::string& fasta) {
  CorvantisSearch::Parameters p;
  p.fastaFile = kData + fasta;
  p.rootID = "root";
  p.wLength = 6;
  return p;
}

// Standard error of loading `list` into a search over sequences.fa, with the
// progress listings on.
struct Loaded {
  bool result;
  std::string err;
};

// CreateRun runs quiet, so the captured text holds only the loading messages.
Loaded LoadList(const std::string& list) {
  CorvantisSearch search(Parameters("sequences.fa"));
  VELUMTRIX::SetQuietProgress(true);
  EXPECT_TRUE(search.CreateRun());
  VELUMTRIX::SetQuietProgress(false);
  std::istringstream in(list);
  testing::internal::CaptureStderr();
  Loaded loaded;
  loaded.result = search.LoadBackgroundModels(in, "bg.list");
  loaded.err = testing::internal::GetCapturedStderr();
  return loaded;
}

// The closing bar shows where the path ends, so a trailing blank would show in the expected text.
std::string Pair(const std::string& id, const std::string& path) {
  return "DEBUG: Read pair: " + id + "|" + path + "|\n";
}

// In the expected output this line appears only after the first pair read.
const char kModelPseudoCounts[] = "Pseudo Counts = 0.119063  0.104543  0.104543  0.119063  \n";

TEST(CorvantisSearch, LoadsTheListLineByLineAsCorvantisReadsIt) {
  const std::string o0 = kData + "order0.bg", o1 = kData + "order1.bg";
  // The lines "nosep" and the empty line each print "next line" instead of a pair, a tab separates
  // as a blank does, and one more "next line" follows the last pair.
  const Loaded loaded = LoadList("root " + o1 + "\nnosep\n\nseqB\t" + o0 + "\nseqC " + o1 +
                                 "\nseqD " + o0 + "\nseqE " + o1 + "\n");
  EXPECT_TRUE(loaded.result);
  EXPECT_EQ(loaded.err, "Load the background models.\n" + Pair("root", o1) + kModelPseudoCounts +
                            "next line\nnext line\n" + Pair("seqB", o0) + Pair("seqC", o1) +
                            Pair("seqD", o0) + Pair("seqE", o1) + "next line\n");
}

TEST(CorvantisSearch, ListProblemsEndTheLoadingWithTheirMessages) {
  const std::string o0 = kData + "order0.bg";
  const struct {
    const char* name;
    std::string list;
    std::string lastLines;  // the end of standard error
  } cases[] = {
      {"unknown_identifier", "ghost " + o0 + "\n",
       "--Error-- Problems scoring sequence ghost with bgModel: " + o0 + "\n"},
      {"sequences_without_model", "root " + o0,
       "--Error-- No background model for sequence(s) seqB, seqC, seqD, seqE.\n"},
      {"path_ends_in_a_blank", "root " + o0 + " \n",
       "--Warning-- The model path of root in bg.list, line 1, ends in a blank or tab: '" + o0 +
           " '.\nnext line\n--Error-- No background model for sequence(s) root, seqB, seqC, seqD, "
           "seqE.\n"},
      {"model_file_given_as_list", "#Velumtrix Background Model v1.0\n#Order = 0\n",
       "--Error-- bg.list is a background model file, not a background list: give the list of "
       "sequence identifiers and model files (as CorvantisBackground -l writes it) instead.\n"},
  };
  for (const auto& c : cases) {
    const Loaded loaded = LoadList(c.list);
    EXPECT_FALSE(loaded.result) << c.name;
    ASSERT_GE(loaded.err.size(), c.lastLines.size()) << c.name;
    EXPECT_EQ(loaded.err.substr(loaded.err.size() - c.lastLines.size()), c.lastLines) << c.name;
  }
}

TEST(CorvantisSearch, RefusesDataSetsThatCannotBeSearched) {
  const struct {
    const char* fasta;
    std::string root;
    int width;
    std::string message;
  } cases[] = {
      {"one_sequence.fa", "only", 6,
       "Error\n Too few sequences in fasta file, there should be at least 2 sequences.\n"},
      {"sequences.fa", "nosuch", 6,
       "--Error-- Root sequence nosuch not found in " + kData + "sequences.fa.\n"},
      {"duplicate_ids.fa", "root", 6,
       "--Error-- Sequence identifier seqB occurs more than once in " + kData +
           "duplicate_ids.fa.\n"},
      {"short_root.fa", "root", 6,
       "--Error-- The motif width 6 (-w) is larger than the root sequence root, which has 5 "
       "positions.\n"},
      {"empty_record.fa", "root", 6,
       "--Error-- Record 2 (seqB) of " + kData +
           "empty_record.fa, line 3, has no sequence letters.\n"},
  };
  // Quiet for the whole loop, so only the refusal messages are compared, in full.
  VELUMTRIX::SetQuietProgress(true);
  for (const auto& c : cases) {
    CorvantisSearch::Parameters p = Parameters(c.fasta);
    p.rootID = c.root;
    p.wLength = c.width;
    CorvantisSearch search(p);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(search.CreateRun()) << c.fasta;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.fasta;
  }
  VELUMTRIX::SetQuietProgress(false);
}

// A whole run to a GFF file: the comment line of each reported run has its
// seven fields and the file is complete only after Close().
TEST(CorvantisSearch, RunsWriteTheirResultsThroughTheOutputs) {
  const corvantis::test::TempDir dir;
  // A fixed seed makes the two runs repeat, so the GFF can be compared byte for byte with the
  // expected file.
  RandomNumber::InitRandomNumber(20261216);
  VELUMTRIX::SetQuietProgress(true);
  CorvantisSearch search(Parameters("sequences.fa"));
  ASSERT_TRUE(search.CreateRun());
  std::istringstream list("root " + kData + "order1.bg\nseqB " + kData + "order0.bg\nseqC " +
                          kData + "order1.bg\nseqD " + kData + "order0.bg\nseqE " + kData +
                          "order1.bg\n");
  ASSERT_TRUE(search.LoadBackgroundModels(list, "bg.list"));
  CorvantisOutputs outputs(dir.File("out.gff"), dir.File("out.mat"));
  ASSERT_TRUE(outputs.Open());
  testing::internal::CaptureStderr();
  // Run numbers start at 1.
  for (int r = 1; r <= 2; ++r) ASSERT_TRUE(search.RunOnce(r, outputs));
  testing::internal::GetCapturedStderr();
  VELUMTRIX::SetQuietProgress(false);
  // Before Close, no GFF file exists at its path.
  EXPECT_FALSE(corvantis::test::FileExists(dir.File("out.gff")));
  ASSERT_TRUE(outputs.Close());
  const std::string gff = corvantis::test::ReadFile(dir.File("out.gff"));
  const std::string expected = corvantis::test::ReadFile(std::string(CORVANTIS_TEST_DATA_DIR) +
                                                         "/program/expected/plus_strand.gff");
  EXPECT_EQ(gff, expected);
}

}  // namespace
