/*
 * Copies standard input into a temporary file, checking each 64 KiB block as it goes. Input
 * holding a NUL byte, or too many bytes before its first '>', is refused and the temporary
 * removed. A write or close failure ends the copy with its errno as the error.
 */
#include "StdinSpool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvantis {

std::string StdinSpool::TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return folder && *folder ? folder : "/tmp";
}

bool StdinSpool::Spool(std::istream& in, const std::string& folder) {
  const int fd = _file.Create(folder + "/CorvantisScan-XXXXXX");
  if (fd < 0) {
    _error = "cannot create a temporary file in the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char> block(1 << 16);
  bool inRecords = false;  // a '>' was seen
  int error = 0;
  while (error == 0) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    // A short last block still arrives through gcount; 0 means the input is exhausted.
    if (got <= 0) break;
    const char* from = block.data();
    const char* const to = from + got;
    // FASTA text never holds a NUL byte, and a stream of them (a header
    // followed by /dev/zero) would otherwise be copied until the disk is full.
    if (std::memchr(from, '\0', static_cast<std::size_t>(got)) != nullptr) {
      close(fd);
      _file.Remove();
      _error = "standard input holds a NUL byte: it is binary data, not a FASTA file";
      return false;
    }
    if (!inRecords) {
      const char* header = std::find(from, to, '>');
      inRecords = header != to;
      // Counts only text before the first '>'. For example, with a limit of 1000 and 900 bytes
      // already written, a '>' at offset 150 makes 1050, which is refused.
      if (_bytes + (header - from) > _maxTextBeforeFirstRecord) {
        close(fd);
        _file.Remove();
        _error = "standard input holds more than " + std::to_string(_maxTextBeforeFirstRecord) +
                 " bytes before its first '>': it is not a FASTA file";
        return false;
      }
    }
    // Loops over partial writes and retries on EINTR.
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
  // A close failure counts only when no write failed first.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    _error = "cannot write the temporary file " + _file.Path() + ": " + std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace corvantis
