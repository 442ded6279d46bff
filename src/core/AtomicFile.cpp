#include "AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The temporary files a signal handler must remove. A handler may only use
// async-signal-safe calls, so the paths live in fixed storage, published by
// the flag after they are complete.
const int kSlots = 16;
const std::size_t kPathBytes = PATH_MAX + 32;
char pendingPaths[kSlots][kPathBytes];
volatile sig_atomic_t pendingUsed[kSlots];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];
bool handlersInstalled = false;

int TakeSlot(const std::string& path) {
  if (path.size() + 1 > kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (pendingUsed[i]) continue;
    std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
    pendingUsed[i] = 1;
    return i;
  }
  return -1;
}

void FreeSlot(int slot) {
  if (slot >= 0) pendingUsed[slot] = 0;
}

extern "C" void RemovePendingAndRaise(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (pendingUsed[i]) unlink(pendingPaths[i]);
  }
  for (int i = 0; i < 3; ++i) {
    if (kSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
  }
  raise(signal);
}

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : _path(path), _writePath(path) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Create() {
  Discard();
  _error.clear();
  _writePath = _path;
  _target = _path;
  struct stat info;
  mode_t mode = 0666 & ~CurrentUmask();
  if (stat(_path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return true;  // a device or pipe is written in place
    mode = info.st_mode & 07777;
    // A link is followed, so that its target is replaced, not the link.
    char resolved[PATH_MAX];
    if (realpath(_path.c_str(), resolved) != nullptr) _target = resolved;
  }
  const std::string folder = FolderOf(_target);
  const std::string::size_type slash = _target.rfind('/');
  const std::string name = slash == std::string::npos ? _target : _target.substr(slash + 1);
  const std::string pattern = slash == std::string::npos
                                  ? "." + name + ".XXXXXX"
                                  : _target.substr(0, slash + 1) + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    _error = "cannot create a temporary file in the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  fchmod(fd, mode);
  close(fd);
  _writePath.assign(buffer.data());
  _slot = TakeSlot(_writePath);
  _pending = true;
  return true;
}

bool AtomicFile::Commit() {
  if (!_pending) return true;
  if (std::rename(_writePath.c_str(), _target.c_str()) != 0) {
    _error = "cannot move the finished file into place as " + _path + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  FreeSlot(_slot);
  _slot = -1;
  _pending = false;
  _writePath = _path;
  return true;
}

void AtomicFile::Discard() {
  if (!_pending) return;
  unlink(_writePath.c_str());
  FreeSlot(_slot);
  _slot = -1;
  _pending = false;
  _writePath = _path;
}

void AtomicFile::RemovePendingOnSignals() {
  if (handlersInstalled) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemovePendingAndRaise;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previousActions[i]);
  handlersInstalled = true;
}

void AtomicFile::RestoreSignals() {
  if (!handlersInstalled) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previousActions[i], nullptr);
  handlersInstalled = false;
}
