// Runs the Corvantis driver in this process, as the executable would run,
// with a fixed clock and its standard output and error captured.
#ifndef CORVANTIS_TESTS_DRIVERSUPPORT_H
#define CORVANTIS_TESTS_DRIVERSUPPORT_H

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "CorvantisDriver.h"
#include "TestSupport.h"

namespace corvantis::test {

// args excludes the program name, which is `program`.
inline RunResult RunDriver(const std::vector<std::string>& args, std::time_t clock,
                           const std::string& program = "Corvantis") {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  RunResult result;
  result.status = CorvantisMain(static_cast<int>(words.size()), argv.data(), clock);
  result.err = testing::internal::GetCapturedStderr();
  result.out = testing::internal::GetCapturedStdout();
  return result;
}

}  // namespace corvantis::test

#endif
