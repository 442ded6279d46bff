// ReportFiles: all files or none; a file that cannot be written leaves the
// files of the previous report untouched and no temporary file behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "ReportFiles.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// Counts how many of the three report files exist in the folder, adding one for each name that
// stat finds. report.html is never written in these tests, so a committed pair gives 2.
std::size_t Entries(const std::string& directory) {
  std::size_t n = 0;
  for (const char* name : {"summary.tsv", "sites.tsv", "report.html"}) {
    struct stat info;
    n += stat((directory + "/" + name).c_str(), &info) == 0;
  }
  return n;
}

// The names in a folder, "." and ".." left out.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  // A folder that cannot be opened gives an empty set rather than an error.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(dir);
  return names;
}

// Each staged set sits in its own scope, so the ReportFiles object is destroyed before the folder
// is checked. After the refused Commit and that destruction, the old texts must remain and only
// the two original names may be present.
TEST(ReportFiles, AFailedFileLeavesThePreviousReport) {
  TempDir dir;
  dir.Write("summary.tsv", "old summary\n");
  dir.Write("sites.tsv", "old sites\n");
  std::string error;
  {
    ReportFiles files(dir.path());
    ASSERT_TRUE(files.Add(
        "summary.tsv", [](std::ostream& o) { o << "new summary\n"; }, error));
    // A write that fails half-way, as on a full disk.
    EXPECT_FALSE(files.Add(
        "sites.tsv",
        [](std::ostream& o) {
          o << "new sites\n";
          // The text is written before badbit is set, so Add has to judge the stream's state after
          // the callback returns and cannot rely on the bytes it received.
          o.setstate(std::ios::badbit);
        },
        error));
    EXPECT_NE(error.find("cannot write " + dir.File("sites.tsv")), std::string::npos) << error;
    EXPECT_FALSE(files.Commit(error));
  }
  EXPECT_EQ(ReadFile(dir.File("summary.tsv")), "old summary\n");
  EXPECT_EQ(ReadFile(dir.File("sites.tsv")), "old sites\n");
  EXPECT_EQ(FolderEntries(dir.path()), (std::set<std::string>{"sites.tsv", "summary.tsv"}))
      << "a temporary file was left behind";
  {
    // A trailing slash on the folder must still name the same files.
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

// Calling EnsureDirectory twice shows that an existing folder is accepted. The 31 characters
// compared are exactly the prefix "cannot create the output folder". InDirectory drops extra
// trailing slashes but keeps the single slash of the root.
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
