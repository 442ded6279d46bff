/*
 * Checks that FileIdentity::Of gives equal values for every path that leads to one file. That
 * covers absolute links, chains of links, hard links, dot segments and linked folders. It also
 * covers files not yet made, which are judged by where they would be written. LinkTarget follows
 * links to the final path, and returns a path that is not a link as it was given. Devices are
 * flagged special, and a loop of links ends as not existing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FileIdentity.h"
#include "LinkedFolder.h"
#include "TestSupport.h"

namespace {

using corvantis::test::TempDir;

TEST(FileIdentity, AbsoluteLinksAndChainsOfLinksLeadToTheFile) {
  TempDir dir;
  const std::string file = dir.Write("in.fa", ">a\nACGT\n");
  ASSERT_EQ(0, symlink(file.c_str(), dir.File("absolute.fa").c_str()));
  // chain.fa is a relative link to absolute.fa, which is itself a link, so Of must follow two
  // steps.
  ASSERT_EQ(0, symlink("absolute.fa", dir.File("chain.fa").c_str()));
  const FileIdentity identity = FileIdentity::Of(file);
  EXPECT_TRUE(identity.Exists());
  EXPECT_FALSE(identity.IsSpecial());
  EXPECT_EQ(identity, FileIdentity::Of(dir.File("absolute.fa")));
  EXPECT_EQ(identity, FileIdentity::Of(dir.File("chain.fa")));
  // LinkTarget follows the whole chain back to the spelling of the real file.
  EXPECT_EQ(file, FileIdentity::LinkTarget(dir.File("chain.fa")));
  // A second file with the same content is still another file.
  EXPECT_FALSE(identity == FileIdentity::Of(dir.Write("other.fa", ">a\nACGT\n")));
}

TEST(FileIdentity, TellsOneFileByEverySpelling) {
  const corvantis::test::LinkedFolder folder;
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"in.fa", "./in.fa", true},
      {"in.fa", "link.fa", true},
      {"in.fa", "hard.fa", true},
      {"in.fa", "sub/../in.fa", true},
      {"sub/model.bg", "sublink/model.bg", true},
      {"new.gff", "./new.gff", true},         // neither exists yet
      {"sub/new.gff", "dangling.gff", true},  // a dangling link leads where it would write
      {"sub/new.gff", "sublink/new.gff", true},
      {"in.fa", "sub/model.bg", false},
      {"new.gff", "sub/new.gff", false},
      {"no/such/a.gff", "no/such/a.gff", true},  // a folder yet to be made: by spelling
  };
  // The pairs rest on the layout of the LinkedFolder fixture, with paths relative to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(FileIdentity::Of(c.a) == FileIdentity::Of(c.b), c.same);
  }
  // A dangling link gives its target as written, even though nothing exists there.
  EXPECT_EQ(FileIdentity::LinkTarget("dangling.gff"), "sub/new.gff");
  EXPECT_EQ(FileIdentity::LinkTarget("in.fa"), "in.fa");
}

TEST(FileIdentity, DevicesAreSpecialAndLinkLoopsEnd) {
  EXPECT_TRUE(FileIdentity::Of("/dev/null").IsSpecial());
  // The device is special but Exists is false, so the two are separate answers.
  EXPECT_FALSE(FileIdentity::Of("/dev/null").Exists());
  TempDir dir;
  ASSERT_EQ(0, symlink("b", dir.File("a").c_str()));
  ASSERT_EQ(0, symlink("a", dir.File("b").c_str()));
  const FileIdentity loop = FileIdentity::Of(dir.File("a"));
  EXPECT_FALSE(loop.Exists());
  // A missing path that is not a link comes back unchanged.
  EXPECT_EQ(dir.File("x.txt"), FileIdentity::LinkTarget(dir.File("x.txt")));  // no link
}

}  // namespace
