/*
 * Draws a one-line progress indicator on a terminal descriptor, starting only after a delay and
 * redrawing at most every 0.2 seconds. While the bar exists, std::cerr goes through ErasingBuffer,
 * which clears a drawn line before each message. The line itself is written straight to the
 * descriptor with write, not through std::cerr. When the descriptor is not a terminal, nothing is
 * drawn and std::cerr is left alone.
 */
#include "ProgressBar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace corvantis {

namespace {

const double kRedrawSeconds = 0.2;
const int kDefaultColumns = 80;
const char kErase[] = "\r\033[K";  // to the start of the line, then erase it

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Rounds to whole seconds: 125.4 gives "2:05" and 3725 gives "1:02:05".
std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

}  // namespace

// Hands every write on to std::cerr's own buffer, after erasing the line.
class ProgressBar::ErasingBuffer : public std::streambuf {
 public:
  // Installs itself as std::cerr's buffer and keeps the old one, both to forward to and to
  // restore.
  explicit ErasingBuffer(ProgressBar& bar) : _bar(bar), _target(std::cerr.rdbuf(this)) {}
  ~ErasingBuffer() override { std::cerr.rdbuf(_target); }

  ErasingBuffer(const ErasingBuffer&) = delete;
  ErasingBuffer& operator=(const ErasingBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    _bar.Clear();
    return _target->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    if (n > 0) _bar.Clear();
    return _target->sputn(text, n);
  }
  int sync() override { return _target->pubsync(); }

 private:
  ProgressBar& _bar;
  std::streambuf* _target;
};

ProgressBar::ProgressBar(const std::string& what, std::uint64_t total, double delaySeconds, int fd)
    : _what(what),
      _total(total),
      _delay(delaySeconds),
      _fd(fd),
      _terminal(IsTerminal(fd)),
      _start(std::chrono::steady_clock::now()),
      _drawn(_start) {
  if (_terminal) _erasing = std::make_unique<ErasingBuffer>(*this);
}

ProgressBar::~ProgressBar() {
  // Erases the line before std::cerr's own buffer is restored.
  Clear();
  _erasing.reset();
}

bool ProgressBar::IsTerminal(int fd) { return isatty(fd) == 1; }

void ProgressBar::Update(std::uint64_t done) {
  if (!_terminal) return;
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = Seconds(now - _start);
  if (elapsed < _delay) return;
  // Redraws are throttled, but a call with done at or past total is always drawn.
  if (_shown && Seconds(now - _drawn) < kRedrawSeconds && done < _total) return;
  _drawn = now;
  // One column is left short of the width.
  _Write(kErase + Line(_what, done, _total, elapsed, _Columns() - 1));
  _shown = true;
}

void ProgressBar::Clear() {
  if (!_shown) return;
  _shown = false;  // first, since writing goes through std::cerr's buffer no more
  _Write(kErase);
}

std::string ProgressBar::Line(const std::string& what, std::uint64_t done, std::uint64_t total,
                              double elapsedSeconds, int columns) {
  std::string count = std::to_string(done);
  if (total > 0) count += "/" + std::to_string(total);
  std::string text = what + " " + count;
  // With no total, or nothing done yet, there is no rate to show, so only the count is drawn.
  if (total == 0 || done == 0) return text.substr(0, static_cast<std::size_t>(columns));
  const double share = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
  // Time left is elapsed times the undone share over the done share. For example, 30 s at 25%
  // gives 90 s, or "1:30 left".
  const std::string left = " " + Clock(elapsedSeconds * (1.0 - share) / share) + " left";
  // The bar is at most 40 wide and needs 3 columns for " [" and "]". Below 10 it is left out.
  const int barWidth = std::min(40, columns - static_cast<int>(text.size() + left.size()) - 3);
  if (barWidth >= 10) {
    const int filled = static_cast<int>(share * barWidth);
    text += " [" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(barWidth - filled), '.') + "]";
  }
  text += left;
  // Cut to the width, with a negative width treated as 0.
  return text.substr(0, static_cast<std::size_t>(std::max(0, columns)));
}

void ProgressBar::_Write(const std::string& text) const {
  std::size_t written = 0;
  while (written < text.size()) {
    // Loops because write may take only part of the text.
    const ssize_t n = write(_fd, text.data() + written, text.size() - written);
    if (n <= 0) return;  // a terminal that fails takes no progress line
    written += static_cast<std::size_t>(n);
  }
}

int ProgressBar::_Columns() const {
  winsize size{};
  // Falls back to 80 columns when the width cannot be read or is 0.
  if (ioctl(_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

}  // namespace corvantis
