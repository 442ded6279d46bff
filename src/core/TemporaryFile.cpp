#include "TemporaryFile.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace corvantis {

namespace {

// The files a signal handler must remove, each published by its flag once
// its name is complete.
const int kSlots = 64;
const std::size_t kPathBytes = PATH_MAX + 32;
char pendingPaths[kSlots][kPathBytes];
volatile sig_atomic_t pendingUsed[kSlots];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int kSignalCount = 3;
struct sigaction previousActions[kSignalCount];
bool handled[kSignalCount];  // whether our handler replaced the one at start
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
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
  }
  raise(signal);
}

bool IsIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; one that arrives
// meanwhile is delivered when the object goes.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kSignals) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &_previous);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &_previous, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t _previous;
};

}  // namespace

int TemporaryFile::Create(const std::string& pattern) {
  Remove();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const HeldSignals held;
  const int fd = mkstemp(name.data());
  if (fd < 0) return -1;
  _path.assign(name.data());
  _slot = TakeSlot(_path);
  return fd;
}

void TemporaryFile::Keep() {
  FreeSlot(_slot);
  _slot = -1;
  _path.clear();
}

void TemporaryFile::Remove() {
  if (_path.empty()) return;
  unlink(_path.c_str());
  Keep();
}

void TemporaryFile::RemoveAllOnSignals() {
  if (handlersInstalled) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemovePendingAndRaise;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], nullptr, &previousActions[i]);
    handled[i] = !IsIgnored(previousActions[i]);
    if (handled[i]) sigaction(kSignals[i], &action, nullptr);
  }
  handlersInstalled = true;
}

void TemporaryFile::RestoreSignals() {
  if (!handlersInstalled) return;
  for (int i = 0; i < kSignalCount; ++i) {
    if (handled[i]) sigaction(kSignals[i], &previousActions[i], nullptr);
  }
  handlersInstalled = false;
}

}  // namespace corvantis
