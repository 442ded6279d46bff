/*
 * Tests the job that reads a FASTA file and writes numbered shuffled copies into a folder, driving
 * it only through Settings and a captured message stream. Seeded fills in the test data file and
 * seed 7, and RunJob returns the job's result together with everything it printed. The tests pin
 * the copy file names and the exact messages. They check that copy 1 matches a stored file byte
 * for byte, and that a refusal or a failed write leaves no copy in the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "ShuffleJob.h"
#include "TestSupport.h"

namespace {

using corvantis::test::FileExists;
using corvantis::test::ReadFile;
using corvantis::test::TempDir;

const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/shuffle/";
const std::string kMixed = kData + "mixed_stretches.fa";

ShuffleJob::Settings Seeded(const std::string& folder, long copies) {
  ShuffleJob::Settings settings;
  settings.fastaFile = kMixed;
  settings.outputFolder = folder;
  settings.copies = copies;
  settings.seed = 7;
  // The job is told the seed was given; the clock-seed test clears this flag.
  settings.seedGiven = true;
  return settings;
}

bool RunJob(const ShuffleJob::Settings& settings, std::string& messages) {
  std::ostringstream stream;
  // Messages go to the given stream, so the tests can compare them whole.
  ShuffleJob job(settings, stream);
  const bool done = job.Run();
  messages = stream.str();
  return done;
}

TEST(ShuffleJob, CopyPathsAreNumberedFromOneInsideTheFolder) {
  EXPECT_EQ(ShuffleJob::CopyPath("out", 1), "out/shuffle_1.fa");
  // A trailing slash on the folder gives no doubled slash.
  EXPECT_EQ(ShuffleJob::CopyPath("out/", 12), "out/shuffle_12.fa");
}

TEST(ShuffleJob, WritesEveryCopyIntoANewFolderAndSaysSo) {
  TempDir dir;
  // Neither level of this folder exists yet, so the job has to create both before writing.
  const std::string folder = dir.File("made/here");
  std::string messages;
  ASSERT_TRUE(RunJob(Seeded(folder, 3), messages)) << messages;
  EXPECT_EQ(messages, "Wrote 3 shuffled copies of 6 sequences to " + folder + ".\n");
  EXPECT_EQ(ReadFile(folder + "/shuffle_1.fa"),
            ReadFile(kData + "expected/mixed_stretches_seed7_copy1.fa"));
  EXPECT_TRUE(FileExists(folder + "/shuffle_3.fa"));
  // The presence of copy 3 and absence of copy 4 show that exactly the requested three were
  // written.
  EXPECT_FALSE(FileExists(folder + "/shuffle_4.fa"));
}

TEST(ShuffleJob, AClockSeedIsPrintedSoTheCopiesCanBeMadeAgain) {
  TempDir dir;
  ShuffleJob::Settings settings = Seeded(dir.File("out"), 1);
  settings.seedGiven = false;
  std::string messages;
  ASSERT_TRUE(RunJob(settings, messages)) << messages;
  // rfind at position 0 tests that the messages start with this line. The line and the copy below
  // are those of seed 7, so the run must use seed 7 with seedGiven cleared.
  EXPECT_EQ(messages.rfind("Seed = 7 (give --seed 7 to write the same copies again)\n", 0), 0u)
      << messages;
  EXPECT_EQ(ReadFile(dir.File("out/shuffle_1.fa")),
            ReadFile(kData + "expected/mixed_stretches_seed7_copy1.fa"));
}

// A copy that cannot be written takes the copies written before it along:
// a set of controls with a hole would pass for a smaller set.
TEST(ShuffleJob, AFailedCopyRemovesTheCopiesBeforeIt) {
  TempDir dir;
  const std::string folder = dir.File("out");
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // A directory named like copy 3 makes that write fail after copies 1 and 2 already exist.
  ASSERT_EQ(mkdir((folder + "/shuffle_3.fa").c_str(), 0777), 0);
  std::string messages;
  EXPECT_FALSE(RunJob(Seeded(folder, 4), messages));
  EXPECT_EQ(messages, "--Error-- CorvantisShuffle: cannot write the shuffled copy " + folder +
                          "/shuffle_3.fa: Is a directory\n");
  // Copies 1 and 2 were written before the failure and must be gone; copy 4 is never reached.
  EXPECT_FALSE(FileExists(folder + "/shuffle_1.fa"));
  EXPECT_FALSE(FileExists(folder + "/shuffle_2.fa"));
  EXPECT_FALSE(FileExists(folder + "/shuffle_4.fa"));
}

TEST(ShuffleJob, RefusalsComeBeforeAnyCopyIsWritten) {
  TempDir dir;
  const std::string copies = dir.File("copies");
  const std::string protein =
      dir.Write("protein.fa", ">P1\nMEEPQSDPSVEPPLSQETFSDLWKLLPENNVLSPLPSQAMDDLMLSPDDIEQWF\n");
  ASSERT_EQ(mkdir(copies.c_str(), 0777), 0);
  // This input sits where copy 2 would be written, so writing the copies would overwrite it.
  const std::string inside = dir.Write("copies/shuffle_2.fa", ">a\nACGT\n>b\nGGCC\n");
  struct Case {
    std::string fasta, error;
  };
  const Case cases[] = {
      {dir.File("missing.fa"),
       "cannot open the FASTA file " + dir.File("missing.fa") + ": No such file or directory"},
      {inside,
       "the output -o " + copies + "/shuffle_2.fa is the same file as the input -f " + inside},
      {protein, "record 1 (P1) at line 1 of " + protein +
                    " is not DNA: most of its letters are not A, C, G, T or N and some are no "
                    "nucleotide code at all"},
  };
  // Every case uses the same folder with three copies requested. The missing shuffle_1.fa shows
  // that each refusal comes before the first write.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ShuffleJob::Settings settings = Seeded(copies, 3);
    settings.fastaFile = c.fasta;
    std::string messages;
    EXPECT_FALSE(RunJob(settings, messages));
    EXPECT_EQ(messages, "--Error-- CorvantisShuffle: " + c.error + "\n");
    EXPECT_FALSE(FileExists(copies + "/shuffle_1.fa"));
  }
}

}  // namespace
