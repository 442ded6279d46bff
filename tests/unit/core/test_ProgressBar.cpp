/*
 * Checks ProgressBar in two parts. One is the pure Line function, which formats a status line to
 * fit a column count. The other is the drawing object, which writes to a given descriptor only
 * when that descriptor is a terminal. A pipe stands for a descriptor that is not a terminal and an
 * openpty pseudo-terminal for one that is. Drain reads back what reached the other end after the
 * writing end is closed.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "ProgressBar.h"

namespace {

// What the other end of a descriptor holds so far.
std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  // read returns 0 or -1 once nothing more can arrive; callers close the writing end first so the
  // loop ends.
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

TEST(ProgressBar, LineShowsTheCountABarAndTheTimeLeftWithinTheColumns) {
  EXPECT_EQ(ProgressBar::Line("runs", 0, 10, 0.0, 79), "runs 0/10");
  // The bar is 40 cells, so 5 of 10 fills 20. Time left is 10 s elapsed times 5 remaining over 5
  // done, which is 10 s, shown 0:10.
  EXPECT_EQ(ProgressBar::Line("runs", 5, 10, 10.0, 79),
            "runs 5/10 [" + std::string(20, '#') + std::string(20, '.') + "] 0:10 left");
  EXPECT_EQ(ProgressBar::Line("runs", 10, 10, 61.0, 79),
            "runs 10/10 [" + std::string(40, '#') + "] 0:00 left");
  // 1 of 4 fills 10 of 40 cells; 3600 s times 3 remaining over 1 done is 10800 s, shown 3:00:00.
  EXPECT_EQ(ProgressBar::Line("queries", 1, 4, 3600.0, 79),
            "queries 1/4 [" + std::string(10, '#') + std::string(30, '.') + "] 3:00:00 left");
  // At 25 columns the bar is dropped and the time kept. At 6 columns only a cut-down 'runs 5'
  // fits.
  EXPECT_EQ(ProgressBar::Line("runs", 5, 10, 10.0, 25), "runs 5/10 0:10 left");
  EXPECT_EQ(ProgressBar::Line("runs", 5, 10, 10.0, 6), "runs 5");
  // A total of 0 drops the bar and the time, leaving the label and the count.
  EXPECT_EQ(ProgressBar::Line("letters scanned", 1234, 0, 5.0, 79), "letters scanned 1234");
  // The line never exceeds the column count, down to 0 columns.
  for (int columns = 0; columns < 90; ++columns) {
    EXPECT_LE(ProgressBar::Line("motifs", 7, 1000, 3.0, columns).size(),
              static_cast<std::size_t>(columns));
  }
}

TEST(ProgressBar, DrawsNothingOffATerminal) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::streambuf* before = std::cerr.rdbuf();
  {
    ProgressBar bar("runs", 10, 0.0, ends[1]);
    // Off a terminal, std::cerr's buffer is never replaced.
    EXPECT_EQ(std::cerr.rdbuf(), before);
    bar.Update(5);
    bar.Update(10);
  }
  close(ends[1]);
  EXPECT_EQ(Drain(ends[0]), "");
  close(ends[0]);
}

// On a terminal: drawn in place; erased before anything std::cerr writes
// and when destroyed; not before `delay` seconds.
TEST(ProgressBar, OnATerminalDrawsInPlaceAndErasesBeforeMessages) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::streambuf* before = std::cerr.rdbuf();
  {
    // A delay of 3600 seconds means this bar never draws during the test.
    ProgressBar late("runs", 10, 3600.0, slave);
    late.Update(5);
  }
  {
    ProgressBar bar("runs", 10, 0.0, slave);
    bar.Update(5);
    std::cerr.flush();  // nothing written: nothing to erase for
    bar.Update(10);
    std::cerr << "a warning" << std::flush;
    bar.Update(10);
  }
  // While it lives, the terminal bar hooks std::cerr to erase itself before messages, so this
  // checks that the original buffer is back.
  EXPECT_EQ(std::cerr.rdbuf(), before);
  close(slave);
  const std::string erase = "\r\033[K";
  const std::string text = Drain(master);
  close(master);
  const std::string half = "runs 5/10 [" + std::string(20, '#') + std::string(20, '.') + "]";
  const std::string full = "runs 10/10 [" + std::string(40, '#') + "] 0:00 left";
  // Elapsed time is near zero, so the half line reads 0:00 left. The warning erases the bar but
  // its text goes to the process's own stderr, not the pty. The next Update redraws and
  // destruction erases once more.
  EXPECT_EQ(text, erase + half + " 0:00 left" + erase + full + erase + erase + full + erase);
}

}  // namespace
