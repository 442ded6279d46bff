/*
 * Checks CorvantisOutputs, which writes a run's settings file and holds the GFF and matrix outputs
 * of a search. Settings are key and value lines, with "-" for an empty file name. They are refused
 * whole when a value holds a line break, which leaves the earlier file in place. Open prepares
 * both outputs, but the files reach their paths only at Close, so a run that never closes leaves
 * the earlier contents. A matrix path that cannot be written makes Open fail, and no GFF file is
 * left.
 */
#include <gtest/gtest.h>

#include <string>

#include "CorvantisOutputs.h"
#include "TestSupport.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using corvantis::test::FileExists;
using corvantis::test::ReadFile;
using corvantis::test::TempDir;

TEST(CorvantisOutputs, RunSettingsReadBackExactly) {
  TempDir dir;
  CorvantisSearch::Parameters search;
  search.fastaFile = "groups/g1.fa";
  search.rootID = "b0001";
  search.bStrand = both;
  search.wLength = 12;
  search.priorValue = 0.1;
  search.T = 1.0 / 3.0;
  const std::string path = dir.File("run.settings");
  // Runs 20 and this seed are written as given. The empty GFF name is written as "-" and the
  // both-strand mode as 1.
  ASSERT_TRUE(CorvantisOutputs::WriteRunSettings(path, search, 20, 1234567890123LL, "bg.list", "",
                                                 "out.mat"));
  // The threshold gets sixteen significant digits, enough for stod to give back exactly 1/3, as
  // the next line checks.
  EXPECT_EQ(ReadFile(path),
            "# settings of a complete Corvantis run\n"
            "width 12\nstrand 1\nruns 20\nprior 0.1\nthreshold 0.3333333333333333\n"
            "seed 1234567890123\nfasta groups/g1.fa\nlist bg.list\nroot b0001\ngff -\n"
            "matrix out.mat\n");
  EXPECT_EQ(1.0 / 3.0, std::stod("0.3333333333333333"));
  search.bStrand = plus_strand;
  ASSERT_TRUE(CorvantisOutputs::WriteRunSettings(path, search, 1, 7, "", "out.gff", ""));
  EXPECT_NE(std::string::npos, ReadFile(path).find("\nstrand 0\n"));
  EXPECT_NE(std::string::npos, ReadFile(path).find("\ngff out.gff\nmatrix -\n"));
}

// A value on two lines would read back as another key: nothing is written,
// and the settings of an earlier run stay.
TEST(CorvantisOutputs, ValueWithALineBreakIsRefusedAndTheOldFileStays) {
  TempDir dir;
  const std::string path = dir.Write("run.settings", "old\n");
  // A carriage return counts as a line break just as a newline does.
  for (const char* value : {"a\nroot x", "a\rb"}) {
    CaptureStderr();
    EXPECT_FALSE(
        CorvantisOutputs::WriteSettingsFile(path, "# h", {{"width", "8"}, {"fasta", value}}));
    EXPECT_EQ("--Error-- The settings file " + path +
                  " cannot hold the fasta value, which holds a line break.\n",
              GetCapturedStderr());
    EXPECT_EQ("old\n", ReadFile(path));
  }
}

TEST(CorvantisOutputs, FilesAppearOnlyWhenClosed) {
  TempDir dir;
  const std::string gff = dir.Write("out.gff", "earlier\n");
  const std::string matrix = dir.File("out.mat");
  {
    // Open only prepares the outputs: the earlier GFF stays and no matrix file appears yet.
    CorvantisOutputs outputs(gff, matrix);
    ASSERT_TRUE(outputs.Open());
    EXPECT_TRUE(outputs.HasMatrix());
    EXPECT_EQ("earlier\n", ReadFile(gff));
    EXPECT_FALSE(FileExists(matrix));
  }  // never closed: the run did not finish
  EXPECT_EQ("earlier\n", ReadFile(gff));
  EXPECT_FALSE(FileExists(matrix));

  CorvantisOutputs outputs(gff, matrix);
  ASSERT_TRUE(outputs.Open());
  ASSERT_TRUE(outputs.Close());
  // After Close, the GFF path holds the new output and the matrix file exists.
  EXPECT_NE("earlier\n", ReadFile(gff));
  EXPECT_TRUE(FileExists(matrix));
}

// An output that cannot be written ends the program before the first run,
// and a matrix file that fails leaves no GFF output behind.
TEST(CorvantisOutputs, AMatrixFileThatCannotBeWrittenIsReportedBeforeTheGff) {
  TempDir dir;
  const std::string gff = dir.File("out.gff");
  const std::string matrix = dir.File("missing/out.mat");
  CaptureStderr();
  {
    CorvantisOutputs outputs(gff, matrix);
    // Open fails, and its message about the matrix comes first on standard error.
    EXPECT_FALSE(outputs.Open());
  }
  const std::string err = GetCapturedStderr();
  EXPECT_EQ(0u, err.find("--Error-- PMWIO(): Unable to open file " + matrix + " for writing.\n"))
      << err;
  EXPECT_FALSE(FileExists(gff));
}

}  // namespace
