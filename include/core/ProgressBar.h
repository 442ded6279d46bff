// One self-updating line on a terminal for long work: what is done of how
// much, a bar, and the time left, redrawn in place at most a few times a
// second. It draws only when its file descriptor is a terminal, and only
// once the work has lasted `delay` seconds, so short work and output to a
// file or a pipe stay as they were: nothing is written at all.
//
// While a line is shown, anything written to std::cerr (a warning, an
// error) first erases it, so that the message starts on a clean line; the
// next update draws the line again below the message. The line is erased
// when the bar is destroyed.
#ifndef VELUMTRIX_PROGRESSBAR_H
#define VELUMTRIX_PROGRESSBAR_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace corvantis {

class ProgressBar {
 public:
  // what: the unit of work, such as "runs" or "motifs"; total: how many, 0
  // when not known (then no bar and no time left). fd: where to draw.
  ProgressBar(const std::string& what, std::uint64_t total, double delaySeconds = 1.0, int fd = 2);
  ~ProgressBar();

  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // done of the total are done.
  void Update(std::uint64_t done);
  // Erases the line, if one is shown.
  void Clear();

  // True when fd is a terminal.
  static bool IsTerminal(int fd);
  // The line for done of total after elapsed seconds, at most `columns`
  // characters wide.
  static std::string Line(const std::string& what, std::uint64_t done, std::uint64_t total,
                          double elapsedSeconds, int columns);

 private:
  class ErasingBuffer;

  void _Write(const std::string& text) const;
  int _Columns() const;

  std::string _what;
  std::uint64_t _total;
  double _delay;
  int _fd;
  bool _terminal;
  bool _shown = false;
  std::chrono::steady_clock::time_point _start;
  std::chrono::steady_clock::time_point _drawn;  // when the line was last drawn
  std::unique_ptr<ErasingBuffer> _erasing;       // between std::cerr and its buffer
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ProgressBar;

#endif
