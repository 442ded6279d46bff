#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FileIdentity.h"

namespace {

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
  // A link is followed, so that its target is replaced (or made), not the link.
  _target = FileIdentity::LinkTarget(_path);
  struct stat info;
  mode_t mode = 0666 & ~CurrentUmask();
  if (stat(_target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return true;  // a device or pipe is written in place
    mode = info.st_mode & 07777;
  }
  const std::string::size_type slash = _target.rfind('/');
  const std::string name = slash == std::string::npos ? _target : _target.substr(slash + 1);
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
  close(fd);
  _writePath = _temporary.Path();
  return true;
}

bool AtomicFile::Commit() {
  if (!_temporary.Made()) return true;
  if (std::rename(_writePath.c_str(), _target.c_str()) != 0) {
    _error = "cannot move the finished file into place as " + _path + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  _temporary.Keep();
  _writePath = _path;
  return true;
}

void AtomicFile::Discard() {
  _temporary.Remove();
  _writePath = _path;
}
