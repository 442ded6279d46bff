/*
 * Writes a file so that readers see either its old contents or the complete new ones. Create
 * follows links to the real target and makes a hidden temporary beside it with the target's
 * permission bits. OpenStream then points a buffered stream at that temporary. Write runs a
 * caller's writer against the stream, and Finish flushes and closes it, keeping the first error.
 * Commit renames the temporary over the target only if no stream step failed; otherwise it calls
 * Discard, as the destructor also does. An existing target that is not a regular file gets no
 * temporary and is written in place.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <vector>

#include "FileIdentity.h"

namespace corvantis {

// A stream buffer over a file descriptor that keeps the first error.
class AtomicFile::Buffer : public std::streambuf {
 public:
  // The put area is the whole 64 KiB vector, so overflow runs only when it is full.
  explicit Buffer(int fd) : _fd(fd), _data(1 << 16) {
    setp(_data.data(), _data.data() + _data.size());
  }
  ~Buffer() override { Close(); }

  // 0 while every write succeeded, else the errno of the first failure.
  int Error() const { return _error; }
  // Can be called more than once. A close failure is recorded only when no write failed first, so
  // Error keeps the earliest errno.
  bool Close() {
    if (_fd < 0) return _error == 0;
    Drain();
    if (close(_fd) != 0 && _error == 0) _error = errno;
    _fd = -1;
    return _error == 0;
  }

 protected:
  // Empties the full area, then stores c in it. Returning eof after a failed drain makes the
  // stream set badbit.
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Loops because write may take only part of the bytes, and retries on EINTR. After the first
  // error the remaining bytes are dropped, and the area is reset either way.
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

namespace {

// For example, "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// umask can only be read by setting it, so the mask is set to 0 and then put back.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : _path(path), _writePath(path), _stream(nullptr) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Create() {
  Discard();
  _error.clear();
  _streamFailed = false;
  _writePath = _path;
  // A link is followed, so that its target is replaced (or made), not the link.
  _target = FileIdentity::LinkTarget(_path);
  struct stat info;
  // With no existing file, for example a umask of 022 gives 0644.
  mode_t mode = 0666 & ~CurrentUmask();
  if (stat(_target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return true;  // a device or pipe is written in place
    // An existing regular file keeps all of its permission bits, setuid and sticky included.
    mode = info.st_mode & 07777;
  }
  const std::string::size_type slash = _target.rfind('/');
  const std::string name = slash == std::string::npos ? _target : _target.substr(slash + 1);
  // For example, "/d/f.txt" gives "/d/.f.txt.XXXXXX". This keeps the temporary in the target's own
  // folder, so the later rename stays on one file system.
  const std::string pattern = slash == std::string::npos
                                  ? "." + name + ".XXXXXX"
                                  : _target.substr(0, slash + 1) + "." + name + ".XXXXXX";
  const int fd = _temporary.Create(pattern);
  if (fd < 0) {
    _error = "cannot create a temporary file in the folder " + FolderOf(_target) + ": " +
             std::strerror(errno);
    return false;
  }
  fchmod(fd, mode);
  // The descriptor is closed here, and OpenStream reopens the temporary by its path.
  close(fd);
  _writePath = _temporary.Path();
  return true;
}

bool AtomicFile::OpenStream() {
  _stream.rdbuf(nullptr);
  _buffer.reset();
  // With no temporary this opens the target itself. The 0666 mode applies only if that open
  // creates the file.
  const int fd = open(_writePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    _error = std::strerror(errno);
    _streamFailed = true;
    return false;
  }
  _buffer = std::make_unique<Buffer>(fd);
  _stream.rdbuf(_buffer.get());
  _stream.clear();
  return true;
}

bool AtomicFile::Finish() {
  // With no buffer nothing is open, so there is nothing to report.
  if (!_buffer) return true;
  // Flushes first, so that bytes still buffered pass through Drain before Close.
  _stream.flush();
  const bool closed = _buffer->Close();
  const int error = _buffer->Error();
  const bool good = closed && !_stream.fail();
  _stream.rdbuf(nullptr);
  _buffer.reset();
  if (good) return true;
  // A stream can fail with no errno, for example when the writer sets failbit, and then gets the
  // generic text.
  _error = error != 0 ? std::strerror(error) : "write error";
  _streamFailed = true;
  return false;
}

// Leaves the result in the temporary; only a later Commit puts it in place.
bool AtomicFile::Write(const std::function<void(std::ostream&)>& write) {
  if (!Create() || !OpenStream()) return false;
  write(_stream);
  return Finish();
}

bool AtomicFile::Commit() {
  // A file whose stream failed is incomplete: it never replaces the old one.
  if (!Finish() || _streamFailed) {
    Discard();
    return false;
  }
  // With no temporary the file was written in place, so nothing is moved.
  if (!_temporary.Made()) return true;
  // Renames onto the resolved target, so a symbolic link at _path stays a link to the new file.
  if (std::rename(_writePath.c_str(), _target.c_str()) != 0) {
    _error = "cannot move the finished file into place as " + _path + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  // After the rename the temporary's name is the target's. It is kept so that a later Discard
  // leaves it alone.
  _temporary.Keep();
  _writePath = _path;
  return true;
}

void AtomicFile::Discard() {
  _stream.rdbuf(nullptr);
  _buffer.reset();
  _temporary.Remove();
  _writePath = _path;
}

}  // namespace corvantis
