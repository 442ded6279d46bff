#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TemporaryFile.h"
#include "TestSupport.h"

namespace {

using corvantis::test::FileExists;
using corvantis::test::TempDir;

// In a child process: makes a temporary file, puts the handlers in force
// with `signal` ignored or not, sends itself the signal and, if it lives
// on, exits with 0. The child's wait status.
int SignalAfterCreate(const std::string& pattern, int signal, bool ignored) {
  const pid_t child = fork();
  if (child == 0) {
    ::signal(signal, ignored ? SIG_IGN : SIG_DFL);
    TemporaryFile::RemoveAllOnSignals();
    TemporaryFile file;
    if (file.Create(pattern) < 0) _exit(127);
    raise(signal);
    _exit(FileExists(file.Path()) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// A signal removes the file and ends the process as the signal would; one
// ignored at start (under nohup, or in the background of a script) stays
// ignored, and the file stays until the program is done with it.
TEST(TemporaryFile, ASignalRemovesItUnlessTheSignalIsIgnored) {
  for (const bool ignored : {false, true}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : ""));
      const TempDir dir;
      const int status = SignalAfterCreate(dir.File("t.XXXXXX"), signal, ignored);
      if (ignored) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
      } else {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(corvantis::test::Run("/bin/ls", {"-A", dir.path()}).out, "");
      }
    }
  }
}

TEST(TemporaryFile, GoesWithTheObjectUnlessKept) {
  const TempDir dir;
  std::string removed, kept;
  {
    TemporaryFile gone, stays;
    for (TemporaryFile* file : {&gone, &stays}) {
      const int fd = file->Create(dir.File("t.XXXXXX"));
      ASSERT_GE(fd, 0);
      close(fd);
    }
    removed = gone.Path();
    kept = stays.Path();
    EXPECT_TRUE(FileExists(removed));
    stays.Keep();
    EXPECT_FALSE(stays.Made());
  }
  EXPECT_FALSE(FileExists(removed));
  EXPECT_TRUE(FileExists(kept));
}

}  // namespace
