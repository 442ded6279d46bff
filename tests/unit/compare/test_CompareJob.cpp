/*
 * Checks the whole comparison job from settings to output. RunJob builds a CompareJob over two
 * string streams, runs it, and keeps the result, the table text and the message text in an
 * Outcome. Each test starts from Defaults, which names the query and target files in the test data
 * folder, and changes only the settings it is about. The tests check the table against stored
 * files, the counts in the messages, that the all-pairs path with three threads gives the same
 * table, that a cut-down page is announced, and that each failure leaves the outputs untouched.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CompareJob.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// kData ends in a slash so that file names can be appended to it directly.
const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/compare/";
const std::string kQueries = kData + "queries.jaspar";
const std::string kTargets = kData + "targets.meme";

// done holds what Run returned; out holds what went to the output stream; messages holds the
// progress, warning and error lines.
struct Outcome {
  bool done = false;
  std::string out, messages;
};

Outcome RunJob(const CompareJob::Settings& settings) {
  std::ostringstream out, messages;
  Outcome outcome;
  // The job writes into out and messages, so both must outlive it; they are read only after Run
  // has returned.
  CompareJob job(settings, out, messages);
  outcome.done = job.Run();
  outcome.out = out.str();
  outcome.messages = messages.str();
  return outcome;
}

CompareJob::Settings Defaults() {
  CompareJob::Settings settings;
  settings.queryFile = kQueries;
  settings.targetFile = kTargets;
  return settings;
}

TEST(CompareJob, WritesTheTableToTheOutputStreamAndSaysWhatItRead) {
  const Outcome outcome = RunJob(Defaults());
  ASSERT_TRUE(outcome.done) << outcome.messages;
  // With no outputFile set, the table goes to the output stream.
  EXPECT_EQ(outcome.out, ReadFile(kData + "expected_default.tsv"));
  // With no evalue set, the job reports its threshold as E <= 10 and keeps 26 matches from 2
  // queries against 22 targets.
  EXPECT_EQ(outcome.messages, "Read 2 query motifs from " + kQueries +
                                  ".\nRead 22 target motifs from " + kTargets +
                                  ".\nWrote 26 matches with E <= 10.\n");
}

TEST(CompareJob, EveryPairInFullGivesTheSameTable) {
  CompareJob::Settings settings = Defaults();
  // Aligning every pair, spread over three threads, must give exactly the table that the default
  // run gives.
  settings.allPairs = true;
  settings.threads = 3;
  const Outcome outcome = RunJob(settings);
  ASSERT_TRUE(outcome.done) << outcome.messages;
  EXPECT_EQ(outcome.out, ReadFile(kData + "expected_default.tsv"));
}

TEST(CompareJob, WritesTheTableAndThePageToTheirFiles) {
  TempDir dir;
  CompareJob::Settings settings = Defaults();
  settings.evalue = 0.01;
  settings.minOverlap = 8;
  settings.outputFile = dir.File("strict.tsv");
  settings.htmlFile = dir.File("page.html");
  const Outcome outcome = RunJob(settings);
  ASSERT_TRUE(outcome.done) << outcome.messages;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadFile(settings.outputFile), ReadFile(kData + "expected_strict.tsv"));
  // rfind from position 0 only tests whether the page begins with the doctype.
  EXPECT_EQ(ReadFile(settings.htmlFile).rfind("<!DOCTYPE html>", 0), 0u);
  // A threshold of 0.01 and a minimum overlap of 8 keep just 3 matches, and the message reports
  // that threshold.
  EXPECT_NE(outcome.messages.find("Wrote 3 matches with E <= 0.01.\n"), std::string::npos);
}

TEST(CompareJob, APageCutToItsFirstQueriesIsAnnounced) {
  TempDir dir;
  CompareJob::Settings settings = Defaults();
  settings.htmlFile = dir.File("page.html");
  settings.htmlQueries = 1;
  const Outcome outcome = RunJob(settings);
  ASSERT_TRUE(outcome.done) << outcome.messages;
  EXPECT_NE(outcome.messages.find("--Warning-- CorvantisCompare: the page shows the first 1 of 2 "
                                  "queries (--html-queries); the table holds every match.\n"),
            std::string::npos)
      << outcome.messages;
}

// Each failure is one error line; no output is put in place, and an old
// table stays as it was when the page cannot be written.
TEST(CompareJob, FailuresAreNamedAndLeaveTheOutputsAsTheyWere) {
  TempDir dir;
  std::string wideRows;
  // Four rows, one per base, each with 65 counts in brackets, make a motif 65 positions wide: one
  // more than the limit that the error names.
  for (const char* letter : {"A", "C", "G", "T"}) {
    wideRows += std::string(letter) + " [";
    for (int i = 0; i < 65; ++i) wideRows += " 1";
    wideRows += " ]\n";
  }
  const std::string wide = dir.Write("wide.jaspar", ">wide\n" + wideRows);
  const std::string old = dir.Write("old.tsv", "old table\n");
  struct Case {
    std::string queries, table, page, message;
  };
  // Each case gives a query file, a table path, a page path ("" for none) and the expected error.
  // The folder "none" is never made, so no temporary file can be created in it.
  const Case cases[] = {
      {wide, old, "",
       "motif wide of " + wide + " is 65 positions wide; at most 64 can be compared"},
      {dir.File("missing.meme"), old, "",
       "cannot open the motif file " + dir.File("missing.meme") + ": No such file or directory"},
      {kQueries, dir.File("none/out.tsv"), "",
       "cannot write " + dir.File("none/out.tsv") +
           ": cannot create a temporary file in the folder " + dir.File("none") +
           ": No such file or directory"},
      {kQueries, old, dir.File("none/page.html"),
       "cannot write " + dir.File("none/page.html") +
           ": cannot create a temporary file in the folder " + dir.File("none") +
           ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CompareJob::Settings settings = Defaults();
    settings.queryFile = c.queries;
    settings.outputFile = c.table;
    settings.htmlFile = c.page;
    const Outcome outcome = RunJob(settings);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.messages.find("--Error-- CorvantisCompare: " + c.message + "\n"),
              std::string::npos)
        << outcome.messages;
    // A run that fails must not report a count of written matches.
    EXPECT_EQ(outcome.messages.find("Wrote"), std::string::npos);
    EXPECT_EQ(ReadFile(old), "old table\n");
  }
}

}  // namespace
