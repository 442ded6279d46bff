// ReportFiles: all files or none; a file that cannot be written leaves the
// files of the previous report untouched and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "ReportFiles.h"
#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

std::size_t Entries(const std::string& directory) {
  std::size_t n = 0;
  for (const char* name : {"summary.tsv", "sites.tsv", "report.html"}) {
    struct stat info;
    n += stat((directory + "/" + name).c_str(), &info) == 0;
  }
  return n;
}

TEST(ReportFiles, AFailedFileLeavesThePreviousReport) {
  TempDir dir;
  dir.Write("summary.tsv", "old summary\n");
  dir.Write("sites.tsv", "old sites\n");
  // A folder where the temporary sites file would go: it cannot be opened.
  const std::string blocker = dir.File(".sites.tsv." + std::to_string(getpid()) + ".tmp");
  ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
  std::string error;
  {
    ReportFiles files(dir.path());
    ASSERT_TRUE(files.Add(
        "summary.tsv", [](std::ostream& o) { o << "new summary\n"; }, error));
    EXPECT_FALSE(files.Add(
        "sites.tsv", [](std::ostream& o) { o << "new sites\n"; }, error));
    EXPECT_NE(error.find("cannot write " + dir.File("sites.tsv")), std::string::npos) << error;
    EXPECT_FALSE(files.Commit(error));
  }
  EXPECT_EQ(ReadFile(dir.File("summary.tsv")), "old summary\n");
  EXPECT_EQ(ReadFile(dir.File("sites.tsv")), "old sites\n");
  struct stat info;
  EXPECT_NE(stat(dir.File(".summary.tsv." + std::to_string(getpid()) + ".tmp").c_str(), &info), 0);
  rmdir(blocker.c_str());
  {
    ReportFiles files(dir.path() + "/");
    ASSERT_TRUE(files.Add(
        "summary.tsv", [](std::ostream& o) { o << "new summary\n"; }, error));
    ASSERT_TRUE(files.Add(
        "sites.tsv", [](std::ostream& o) { o << "new sites\n"; }, error));
    ASSERT_TRUE(files.Commit(error)) << error;
  }
  EXPECT_EQ(ReadFile(dir.File("summary.tsv")), "new summary\n");
  EXPECT_EQ(ReadFile(dir.File("sites.tsv")), "new sites\n");
  EXPECT_EQ(Entries(dir.path()), 2u);
}

TEST(ReportFiles, FolderIsCreatedOrRefused) {
  TempDir dir;
  std::string error;
  EXPECT_TRUE(ReportFiles::EnsureDirectory(dir.File("new"), error));
  EXPECT_TRUE(ReportFiles::EnsureDirectory(dir.File("new"), error));
  const std::string file = dir.Write("file", "x");
  EXPECT_FALSE(ReportFiles::EnsureDirectory(file, error));
  EXPECT_EQ(error, "the output folder " + file + " is not a folder");
  EXPECT_FALSE(ReportFiles::EnsureDirectory(dir.File("no/such/folder"), error));
  EXPECT_EQ(error.compare(0, 31, "cannot create the output folder"), 0) << error;
  EXPECT_EQ(ReportFiles::InDirectory("a//", "b"), "a/b");
  EXPECT_EQ(ReportFiles::InDirectory("/", "b"), "/b");
}

}  // namespace
