/*
 * Checks InputOutputGuard. Inputs and listed inputs are registered first, then outputs are added
 * one by one. AddOutput refuses a path that is the same file as an input or an earlier output, and
 * Error names both paths by option and spelling. Each case builds a fresh guard inside the
 * LinkedFolder fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputOutputGuard.h"
#include "LinkedFolder.h"
#include "TestSupport.h"

namespace {

TEST(InputOutputGuard, RefusesAnOutputThatIsAnInputOrAnotherOutput) {
  const corvantis::test::LinkedFolder folder;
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
    // Standard input and a file that does not exist are registered too, and none of the cases is
    // refused because of them.
    guard.AddInput("-q", "-");             // standard input
    guard.AddInput("-t", "missing.meme");  // refused when it is read
    // A listed input carries a whole description, and a refusal message quotes it as it stands.
    guard.AddListedInput("the model sub/model.bg listed in -b l", "sub/model.bg");
    bool accepted = true;
    // Outputs are read as option and path pairs. The loop stops at the first refusal, so Error
    // holds that refusal.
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
