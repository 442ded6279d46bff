/*
 * Checks that text sent to VELUMTRIX::Progress() reaches standard error, and that
 * SetQuietProgress(true) drops it. While quiet, the returned stream stays good and direct
 * std::cerr output still appears. Quiet mode is switched off again before the test ends.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "Progress.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

TEST(Progress, GoesToStandardErrorUnlessQuiet) {
  CaptureStderr();
  VELUMTRIX::Progress() << "run 1 of 2" << std::endl;
  VELUMTRIX::SetQuietProgress(true);
  VELUMTRIX::Progress() << "dropped " << 42 << std::endl;
  EXPECT_TRUE(VELUMTRIX::Progress().good());
  std::cerr << "warnings still show\n";
  VELUMTRIX::SetQuietProgress(false);
  VELUMTRIX::Progress() << "run 2 of 2\n";
  EXPECT_EQ("run 1 of 2\nwarnings still show\nrun 2 of 2\n", GetCapturedStderr());
}

}  // namespace
