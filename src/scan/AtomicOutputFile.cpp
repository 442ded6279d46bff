/*
 * Writes an output file through an AtomicFile: the data goes to its write path through a 64 KiB
 * buffer on a raw descriptor, and only Commit puts it at the final path. The calls go Open, then
 * writes through the stream, then Finish, then Commit. Commit does not flush, and it refuses once
 * any step has recorded a problem. The buffer keeps only the first write or close error, and
 * Finish turns it into the message.
 */
#include "AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <vector>

// A stream buffer over a file descriptor that keeps the first error.
class AtomicOutputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : _fd(fd), _data(1 << 16) {
    setp(_data.data(), _data.data() + _data.size());
  }
  ~Buffer() override { Close(); }

  // 0 while every write succeeded, else the errno of the first failure.
  int Error() const { return _error; }
  // A second Close returns the stored result without touching the descriptor.
  bool Close() {
    if (_fd < 0) return _error == 0;
    Drain();
    if (close(_fd) != 0 && _error == 0) _error = errno;
    _fd = -1;
    return _error == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    // Returning eof when the drain fails makes the stream set badbit, which Finish checks.
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes until the buffer is empty, retrying on EINTR and carrying on after a partial write.
  // After an error the rest is dropped, because the buffer is reset either way.
  bool Drain() {
    const char* from = pbase();
    const char* const to = pptr();
    while (from < to && _error == 0 && _fd >= 0) {
      const ssize_t written = write(_fd, from, static_cast<std::size_t>(to - from));
      if (written < 0) {
        if (errno == EINTR) continue;
        _error = errno;
      } else {
        from += written;
      }
    }
    setp(_data.data(), _data.data() + _data.size());
    return _error == 0;
  }

  int _fd;
  int _error = 0;
  std::vector<char> _data;
};

AtomicOutputFile::AtomicOutputFile() : _stream(nullptr) {}

// The buffer goes first: its descriptor is closed before the file's
// temporary is removed.
AtomicOutputFile::~AtomicOutputFile() { _buffer.reset(); }

bool AtomicOutputFile::Open(const std::string& path) {
  _path = path;
  _file = std::make_unique<AtomicFile>(path);
  if (!_file->Create()) {
    _problem = "cannot write " + path + ": " + _file->ErrorText();
    return false;
  }
  const int fd = open(_file->WritePath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    _problem = "cannot open " + path + " for writing: " + std::strerror(errno);
    return false;
  }
  _buffer = std::make_unique<Buffer>(fd);
  _stream.rdbuf(_buffer.get());
  _stream.clear();
  return true;
}

bool AtomicOutputFile::Finish() {
  if (!_buffer) return false;
  _stream.flush();
  if (!_buffer->Close() || !_stream) {
    const int error = _buffer->Error();
    _problem = "cannot write " + _path + ": " + (error ? std::strerror(error) : "write error");
    return false;
  }
  return true;
}

bool AtomicOutputFile::Commit() {
  if (!_buffer || !_problem.empty()) return false;
  if (!_file->Commit()) {
    _problem = "cannot put " + _path + " in place: " + _file->ErrorText();
    return false;
  }
  return true;
}
