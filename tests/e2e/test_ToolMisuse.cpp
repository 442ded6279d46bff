// Every tool beside Corvantis answers misuse the same way: a "--Error--"
// line and the usage on standard error, nothing on standard output, status
// 255; -h prints the usage on standard output with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// Pairs the name that must follow "--Error-- " in the tool's message with the path of its built
// binary, which the build supplies as a macro.
struct Tool {
  const char* name;
  const char* binary;
};

// The list is built once, on first call, and shared by both tests below.
const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"CorvantisBackground", CORVANTIS_BACKGROUND_BINARY},
      {"CorvantisCompare", CORVANTIS_COMPARE_BINARY},
      {"CorvantisLogo", CORVANTIS_LOGO_BINARY},
      {"CorvantisReport", CORVANTIS_REPORT_BINARY},
      {"CorvantisScan", CORVANTIS_SCAN_BINARY},
      {"CorvantisShuffle", CORVANTIS_SHUFFLE_BINARY},
  };
  return tools;
}

TEST(ToolMisuse, UsageGoesToStandardErrorWithStatus255) {
  // Three kinds of misuse per tool: no arguments at all, an unknown long option and an unknown
  // short option.
  const std::vector<std::vector<std::string>> misuses = {{}, {"--no-such-option"}, {"-Z"}};
  for (const Tool& tool : Tools()) {
    for (const std::vector<std::string>& args : misuses) {
      // Names the tool and its first argument, so a failing expectation shows which of the
      // eighteen runs it came from.
      SCOPED_TRACE(std::string(tool.name) + " with " + std::to_string(args.size()) +
                   " argument(s)" + (args.empty() ? "" : ": " + args[0]));
      const corvantis::test::RunResult result = corvantis::test::Run(tool.binary, args);
      EXPECT_EQ(result.status, 255);
      EXPECT_EQ(result.out, "");
      // The error must carry the tool's own name, such as "--Error-- CorvantisScan: ", not a
      // generic prefix.
      EXPECT_NE(result.err.find(std::string("--Error-- ") + tool.name + ": "), std::string::npos)
          << result.err;
      EXPECT_NE(result.err.find("Usage: "), std::string::npos) << result.err;
    }
  }
}

TEST(ToolMisuse, HelpGoesToStandardOutputWithStatus0) {
  for (const Tool& tool : Tools()) {
    SCOPED_TRACE(tool.name);
    const corvantis::test::RunResult result = corvantis::test::Run(tool.binary, {"-h"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Usage: "), std::string::npos) << result.out;
    // Help leaves standard error empty, just as misuse leaves standard output empty.
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
