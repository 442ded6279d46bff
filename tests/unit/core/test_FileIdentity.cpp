#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "FileIdentity.h"
#include "TestSupport.h"

namespace {

using testsupport::TempDir;
using testsupport::WorkingDirectory;

TEST(FileIdentity, EverySpellingOfOneFileIsOneFile) {
  TempDir dir;
  const std::string file = dir.Write("in.fa", ">a\nACGT\n");
  ASSERT_EQ(0, symlink("in.fa", dir.File("relative.fa").c_str()));
  ASSERT_EQ(0, symlink(file.c_str(), dir.File("absolute.fa").c_str()));
  ASSERT_EQ(0, symlink("relative.fa", dir.File("chain.fa").c_str()));
  ASSERT_EQ(0, link(file.c_str(), dir.File("hard.fa").c_str()));
  const FileIdentity identity = FileIdentity::Of(file);
  EXPECT_TRUE(identity.Exists());
  EXPECT_FALSE(identity.IsSpecial());
  for (const char* name : {"./in.fa", "relative.fa", "absolute.fa", "chain.fa", "hard.fa"}) {
    EXPECT_EQ(identity, FileIdentity::Of(dir.File(name))) << name;
  }
  WorkingDirectory inside(dir.path());
  ASSERT_TRUE(inside.entered());
  EXPECT_EQ(identity, FileIdentity::Of("in.fa"));
  EXPECT_FALSE(identity == FileIdentity::Of(dir.Write("other.fa", ">a\nACGT\n")));
}

// A path to nothing yet is told by its folder and name, so that two outputs
// to be made at one place are seen to collide before either exists.
TEST(FileIdentity, FilesYetToBeMadeAreToldByFolderAndName) {
  TempDir dir;
  ASSERT_EQ(0, symlink("new.gff", dir.File("dangling").c_str()));
  const FileIdentity identity = FileIdentity::Of(dir.File("new.gff"));
  EXPECT_FALSE(identity.Exists());
  EXPECT_FALSE(identity.IsSpecial());
  EXPECT_EQ(identity, FileIdentity::Of(dir.path() + "/./new.gff"));
  EXPECT_EQ(identity, FileIdentity::Of(dir.File("dangling")));
  EXPECT_EQ(dir.File("new.gff"), FileIdentity::LinkTarget(dir.File("dangling")));
  EXPECT_FALSE(identity == FileIdentity::Of(dir.File("new.gff2")));
  // In a folder that does not exist either, only the spelling is known.
  EXPECT_EQ(FileIdentity::Of(dir.File("no/x")), FileIdentity::Of(dir.File("no/x")));
  EXPECT_FALSE(FileIdentity::Of(dir.File("no/x")) == FileIdentity::Of(dir.File("no/./x")));
}

TEST(FileIdentity, DevicesAreSpecialAndLinkLoopsEnd) {
  EXPECT_TRUE(FileIdentity::Of("/dev/null").IsSpecial());
  EXPECT_FALSE(FileIdentity::Of("/dev/null").Exists());
  TempDir dir;
  ASSERT_EQ(0, symlink("b", dir.File("a").c_str()));
  ASSERT_EQ(0, symlink("a", dir.File("b").c_str()));
  const FileIdentity loop = FileIdentity::Of(dir.File("a"));
  EXPECT_FALSE(loop.Exists());
  EXPECT_EQ(dir.File("x.txt"), FileIdentity::LinkTarget(dir.File("x.txt")));  // no link
}

}  // namespace
