#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FileIdentity.h"
#include "InputOutputGuard.h"
#include "TestSupport.h"

namespace {

using corvantis::test::TempDir;

// A folder with in.fa, a symbolic and a hard link to it, a link into a
// subfolder and a dangling link; the working directory is the folder.
class Folder {
 public:
  Folder() : _here(_dir.path()) {
    _dir.Write("in.fa", ">a\nACGT\n");
    mkdir(_dir.File("sub").c_str(), 0777);
    _dir.Write("sub/model.bg", "model\n");
    EXPECT_EQ(symlink("in.fa", _dir.File("link.fa").c_str()), 0);
    EXPECT_EQ(link(_dir.File("in.fa").c_str(), _dir.File("hard.fa").c_str()), 0);
    EXPECT_EQ(symlink("sub", _dir.File("sublink").c_str()), 0);
    EXPECT_EQ(symlink("sub/new.gff", _dir.File("dangling.gff").c_str()), 0);
  }

 private:
  TempDir _dir;
  corvantis::test::WorkingDirectory _here;
};

TEST(FileIdentity, TellsOneFileByEverySpelling) {
  const Folder folder;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(FileIdentity::Of(c.a) == FileIdentity::Of(c.b), c.same);
  }
  EXPECT_EQ(FileIdentity::LinkTarget("dangling.gff"), "sub/new.gff");
  EXPECT_EQ(FileIdentity::LinkTarget("in.fa"), "in.fa");
}

TEST(InputOutputGuard, RefusesAnOutputThatIsAnInputOrAnotherOutput) {
  const Folder folder;
  struct Case {
    std::vector<std::string> outputs;  // option, path, option, path, ...
    std::string problem;               // "" when every output is accepted
  };
  const std::vector<Case> cases = {
      {{"-o", "out.gff", "-m", "out.mat"}, ""},
      {{"-o", "./in.fa"}, "the output -o ./in.fa is the same file as the input -f in.fa"},
      {{"-o", "hard.fa"}, "the output -o hard.fa is the same file as the input -f in.fa"},
      {{"-o", "sublink/model.bg"},
       "the output -o sublink/model.bg is the same file as the model sub/model.bg listed in -b "
       "l"},
      {{"-o", "x", "-m", "./x"}, "the outputs -o x and -m ./x are the same file"},
      {{"-o", "dangling.gff", "--tsv", "sub/new.gff"},
       "the outputs -o dangling.gff and --tsv sub/new.gff are the same file"},
      // Devices are written in place: never in the way.
      {{"--tsv", "/dev/null", "--html", "/dev/null"}, ""},
      {{"-o", "", "-m", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    InputOutputGuard guard;
    guard.AddInput("-f", "in.fa");
    guard.AddInput("-q", "-");             // standard input
    guard.AddInput("-t", "missing.meme");  // refused when it is read
    guard.AddListedInput("the model sub/model.bg listed in -b l", "sub/model.bg");
    bool accepted = true;
    for (std::size_t i = 0; i + 1 < c.outputs.size() && accepted; i += 2) {
      accepted = guard.AddOutput(c.outputs[i], c.outputs[i + 1]);
    }
    if (c.problem.empty()) {
      EXPECT_TRUE(accepted) << guard.Error();
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(guard.Error(), c.problem);
    }
  }
}

}  // namespace
