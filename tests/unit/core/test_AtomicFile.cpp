/*
 * Checks AtomicFile, which writes to a hidden temporary file beside the target and moves it into
 * place on Commit. A caller can Create and then write to WritePath itself, or use OpenStream,
 * Stream and Finish, or hand a writer callback to Write. Commit takes effect only after a
 * successful write. An object destroyed without Commit removes its temporary file and leaves the
 * old target as it was. The tests also cover the temporary name, keeping the old mode, writing
 * devices in place, writing through links, and error texts. Entries lists a folder so that the
 * tests can see no temporary file was left behind.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "AtomicFile.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;
using corvantis::test::WriteFile;

// Gives an empty set when the folder cannot be opened. It leaves out "." and ".." so that only
// real entries are compared.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dir != nullptr) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (dir != nullptr) closedir(dir);
  return names;
}

TEST(AtomicFile, AppearsOnlyOnCommit) {
  const TempDir dir;
  const std::string path = dir.File("out.gff");
  AtomicFile file(path);
  ASSERT_TRUE(file.Create());
  EXPECT_NE(file.WritePath(), path);
  // The temporary file sits in the target's folder, named with a dot, the target's name and
  // another dot.
  EXPECT_EQ(file.WritePath().rfind(dir.path() + "/.out.gff.", 0), 0u) << file.WritePath();
  WriteFile(file.WritePath(), "whole\n");
  EXPECT_FALSE(corvantis::test::FileExists(path));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(path), "whole\n");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.gff"});
}

TEST(AtomicFile, UncommittedFileGoesAndTheOldOneStays) {
  const TempDir dir;
  const std::string path = dir.Write("out.gff", "earlier\n");
  {
    AtomicFile file(path);
    ASSERT_TRUE(file.Create());
    WriteFile(file.WritePath(), "partial");
  }
  EXPECT_EQ(ReadFile(path), "earlier\n");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.gff"});
}

TEST(AtomicFile, KeepsTheModeOfTheFileItReplaces) {
  const TempDir dir;
  const std::string path = dir.Write("out.gff", "earlier\n");
  // The test sets a mode of its own, so a freshly made file with the default mode would fail the
  // check.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  AtomicFile file(path);
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(file.Commit());
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicFile, DevicesAreWrittenInPlace) {
  struct stat info;
  // Skipped where /dev/full is missing or is not a character device. Nothing is written here: the
  // check is that WritePath is the device itself.
  if (stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/full";
  AtomicFile file("/dev/full");
  ASSERT_TRUE(file.Create());
  ASSERT_EQ(file.WritePath(), "/dev/full");
  EXPECT_TRUE(file.Commit());
}

TEST(AtomicFile, NamesTheFolderWhenNoTemporaryFileCanBeMade) {
  const TempDir dir;
  AtomicFile file(dir.File("missing/out.gff"));
  EXPECT_FALSE(file.Create());
  EXPECT_EQ(file.Error(), "cannot create a temporary file in the folder " + dir.File("missing") +
                              ": No such file or directory");
}

// A link stays a link: its target is replaced, or made when the link
// dangles, as a shell's redirection would make it.
TEST(AtomicFile, WritesThroughALinkEvenWhenItDangles) {
  const TempDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0777), 0);
  // The link's target is relative to the link's folder, so it leads to sub/out.gff, which does not
  // exist on the first pass.
  ASSERT_EQ(symlink("sub/out.gff", dir.File("link.gff").c_str()), 0);
  for (const char* content : {"first\n", "second\n"}) {  // dangling, then not
    AtomicFile file(dir.File("link.gff"));
    ASSERT_TRUE(file.Create()) << file.Error();
    WriteFile(file.WritePath(), content);
    ASSERT_TRUE(file.Commit()) << file.Error();
    struct stat info;
    ASSERT_EQ(lstat(dir.File("link.gff").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFile(dir.File("sub/out.gff")), content);
    // After each commit, sub holds only the target.
    EXPECT_EQ(Entries(dir.File("sub")), std::set<std::string>{"out.gff"});
  }
}

// Stream writers: the target changes only on Commit(), and a write that
// fails is reported with the system's reason and never committed.
TEST(AtomicFile, AStreamReplacesTheTargetOnlyOnCommit) {
  const TempDir dir;
  const std::string target = dir.Write("out.gff", "old\n");
  {
    AtomicFile file(target);
    ASSERT_TRUE(file.Create() && file.OpenStream()) << file.Error();
    file.Stream() << "new\n";
    // Finish ends the write and reports any stream failure, but the target changes only on Commit.
    ASSERT_TRUE(file.Finish()) << file.Error();
    EXPECT_EQ(ReadFile(target), "old\n");  // written, not yet in place
  }                                        // no commit: the temporary file goes, the old file stays
  EXPECT_EQ(ReadFile(target), "old\n");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.gff"});
  AtomicFile file(target);
  // Write takes the writer as a callback, and its result still has to be committed.
  ASSERT_TRUE(file.Write([](std::ostream& out) { out << "new\n"; })) << file.Error();
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(ReadFile(target), "new\n");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.gff"});
}

TEST(AtomicFile, AFailedStreamGivesTheReasonAndIsNeverCommitted) {
  struct stat info;
  if (stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/full";
  AtomicFile full("/dev/full");  // a device is written in place
  EXPECT_FALSE(full.Write([](std::ostream& out) { out << std::string(1 << 17, 'x'); }));
  // The error text is the system's reason for the failed write on the device.
  EXPECT_EQ(full.Error(), "No space left on device");
  EXPECT_FALSE(full.Commit());

  const TempDir dir;
  const std::string target = dir.Write("out.gff", "old\n");
  AtomicFile file(target);
  EXPECT_FALSE(file.Write([](std::ostream& out) {
    out << "half\n";
    // A stream set bad with no system error gets the plain text "write error".
    out.setstate(std::ios::badbit);  // as a writer that gives up
  }));
  EXPECT_EQ(file.Error(), "write error");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ReadFile(target), "old\n");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"out.gff"});
}

}  // namespace
