/*
 * Copies an input stream into a uniquely named temporary file so it can later be read by path, and
 * unlinks that file when the object is destroyed. Spool writes in 64 KiB blocks, retries
 * interrupted writes, adds each written chunk to _bytes and reports failure through _problem.
 */
#include "StdinSpool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

StdinSpool::~StdinSpool() {
  if (!_path.empty()) unlink(_path.c_str());
}

std::string StdinSpool::TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return folder && *folder ? folder : "/tmp";
}

bool StdinSpool::Spool(std::istream& in, const std::string& folder) {
  std::string pattern = folder + "/CorvantisScan-XXXXXX";
  const int fd = mkstemp(&pattern[0]);
  if (fd < 0) {
    _problem =
        "cannot create a temporary file in the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // The path is stored before any write, so the destructor unlinks the file even when writing
  // fails.
  _path = pattern;
  std::vector<char> block(1 << 16);
  int error = 0;
  while (error == 0 && in.read(block.data(), static_cast<std::streamsize>(block.size())),
         in.gcount() > 0) {
    const char* from = block.data();
    const char* const to = from + in.gcount();
    while (from < to) {
      const ssize_t written = write(fd, from, static_cast<std::size_t>(to - from));
      if (written < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      from += written;
      _bytes += written;
    }
  }
  // A close error is reported only when no write error came first.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    _problem = "cannot write the temporary file " + _path + ": " + std::strerror(error);
    return false;
  }
  return true;
}
