// What every harness shares: a check that stops the run on a broken invariant,
// a scratch file for the readers and writers that take a path, and silence for
// the readers' own messages about bad input, which a fuzzer provokes on nearly
// every run.
#ifndef CORVANTIS_FUZZ_FUZZSUPPORT_H
#define CORVANTIS_FUZZ_FUZZSUPPORT_H

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// Stops with a message naming the invariant; libFuzzer then keeps the input.
#define FUZZ_CHECK(condition, message)                                                \
  do {                                                                                \
    if (!(condition)) corvantis::fuzz::Fail(__FILE__, __LINE__, #condition, message); \
  } while (0)

namespace corvantis::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& message) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s: %s\n", file, line, condition, message.c_str());
  std::fflush(stderr);
  std::abort();
}

// The readers report bad input on std::cerr. Set CORVANTIS_FUZZ_VERBOSE to see
// those messages when replaying one input.
inline void SilenceLibraryMessages() {
  if (std::getenv("CORVANTIS_FUZZ_VERBOSE") == nullptr) std::cerr.rdbuf(nullptr);
}

inline std::string AsString(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Two values equal up to the 6 significant digits the writers keep (with room
// for the single precision the readers hold).
inline bool CloseAfterWriting(double a, double b) {
  return std::fabs(a - b) <= 1e-5 * std::fmax(std::fabs(a), std::fabs(b));
}

// An in-memory file reachable by path, reused from one input to the next: no
// disk traffic, and nothing left behind when the fuzzer is killed.
class ScratchFile {
 public:
  ScratchFile() : _fd(memfd_create("corvantis-fuzz", MFD_CLOEXEC)) {
    if (_fd < 0) Fail(__FILE__, __LINE__, "memfd_create", "no scratch file");
    _path = "/proc/self/fd/" + std::to_string(_fd);
  }
  ~ScratchFile() { close(_fd); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return _path; }

  void Write(const std::string& bytes) {
    if (ftruncate(_fd, 0) != 0 ||
        pwrite(_fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      Fail(__FILE__, __LINE__, "pwrite", "cannot fill the scratch file");
    }
  }

  std::string Read() const {
    std::string bytes;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
      const ssize_t count = pread(_fd, buffer, sizeof buffer, offset);
      if (count < 0) Fail(__FILE__, __LINE__, "pread", "cannot read the scratch file");
      if (count == 0) return bytes;
      bytes.append(buffer, static_cast<size_t>(count));
      offset += count;
    }
  }

 private:
  int _fd;
  std::string _path;
};

}  // namespace corvantis::fuzz

#endif
