#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <streambuf>
#include <vector>

namespace corvantis {

// A read-only stream buffer over zlib's gz reader, which passes data that is
// not gzip through unchanged ("transparent" reading). It owns the descriptor
// it is given.
class InputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : _file(gzdopen(fd, "rb")), _data(kBufferSize) {
    if (_file == nullptr) {
      close(fd);
      _failed = true;
      _error = "out of memory";
      return;
    }
    gzbuffer(_file, kBufferSize);
    setg(_data.data(), _data.data(), _data.data());
  }
  ~Buffer() override {
    if (_file != nullptr) gzclose(_file);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  bool Failed() const { return _failed; }
  const std::string& Error() const { return _error; }
  bool Compressed() {
    if (_file == nullptr) return false;
    // gzdirect is only decided once something was read.
    if (!_peeked) {
      _peeked = true;
      sgetc();
    }
    return gzdirect(_file) == 0;
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (_file == nullptr || _failed) return traits_type::eof();
    const int count = gzread(_file, _data.data(), static_cast<unsigned>(_data.size()));
    if (count < 0) {
      _RecordError();
      return traits_type::eof();
    }
    if (count == 0) {
      // zlib reports a truncated gzip member only through gzerror.
      int code = Z_OK;
      gzerror(_file, &code);
      if (code != Z_OK) _RecordError();
      return traits_type::eof();
    }
    if (!_checkedKind) {
      _checkedKind = true;
      if (gzdirect(_file) != 0 && _RefuseOtherCompression(static_cast<std::size_t>(count))) {
        return traits_type::eof();
      }
    }
    setg(_data.data(), _data.data(), _data.data() + count);
    return traits_type::to_int_type(*gptr());
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 17;

  // Data compressed by another program would be read as text of odd bytes:
  // refused by its first bytes, before any of it is read.
  bool _RefuseOtherCompression(std::size_t count) {
    static const struct {
      const char* magic;
      std::size_t length;
      const char* kind;
    } kOthers[] = {{"BZh", 3, "bzip2"},
                   {"\xFD"
                    "7zXZ\0",
                    6, "xz"},
                   {"\x28\xB5\x2F\xFD", 4, "zstd"},
                   {"PK\x03\x04", 4, "zip"}};
    for (const auto& other : kOthers) {
      if (count < other.length || std::memcmp(_data.data(), other.magic, other.length) != 0)
        continue;
      _failed = true;
      _error = std::string("it holds ") + other.kind +
               "-compressed data, which is not read; decompress it or compress it with gzip";
      return true;
    }
    return false;
  }

  void _RecordError() {
    _failed = true;
    int code = Z_OK;
    const char* text = gzerror(_file, &code);
    if (code == Z_ERRNO) {
      _error = std::strerror(errno);
    } else if (code == Z_BUF_ERROR) {
      _error = "the compressed data ends early (truncated gzip file)";
    } else {
      // zlib names the descriptor ("<fd:4>: ..."), which means nothing to
      // the user; the caller names the file.
      std::string reason = text ? text : "zlib error";
      if (reason.compare(0, 4, "<fd:") == 0 && reason.find(">: ") != std::string::npos) {
        reason.erase(0, reason.find(">: ") + 3);
      }
      _error = "corrupt compressed data (" + reason + ")";
    }
  }

  gzFile _file;
  std::vector<char> _data;
  bool _failed = false;
  bool _peeked = false;
  bool _checkedKind = false;
  std::string _error;
};

namespace {

// A descriptor of its own for the path, or -1 with errno set. Standard input
// is duplicated so that closing the stream leaves descriptor 0 alone.
int OpenDescriptor(const std::string& path) {
  if (path == "-") return dup(STDIN_FILENO);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

}  // namespace

InputFile::InputFile(const std::string& path) : _name(path), _isOpen(false), _stream(nullptr) {
  const int fd = OpenDescriptor(path);
  if (fd < 0) {
    _openError = std::strerror(errno);
    _stream.setstate(std::ios::badbit);
    return;
  }
  _buffer = std::make_unique<Buffer>(fd);
  _stream.rdbuf(_buffer.get());
  _isOpen = !_buffer->Failed();
  if (!_isOpen) _openError = _buffer->Error();
}

InputFile::~InputFile() = default;

bool InputFile::ReadFailed() const { return _buffer != nullptr && _buffer->Failed(); }

std::string InputFile::Error() const {
  if (!_isOpen) return _openError;
  return _buffer->Error();
}

bool InputFile::IsCompressed() const { return _buffer != nullptr && _buffer->Compressed(); }

}  // namespace corvantis
