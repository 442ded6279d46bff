/*
 * Resolves symbolic links by hand and reduces a path to an identity that can be compared. An
 * existing regular file or folder is kExisting, and any other existing object is kSpecial, which
 * also keeps the path as given. Both carry the device and inode numbers. A missing path is kNew:
 * it gets the folder's device and inode plus the final name, or only the whole path when the
 * folder is missing too.
 */
#include "FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace corvantis {

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
const int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Follows at most 40 links. It stops at the first path that is not a link or that lstat cannot
// read, so a missing file comes back as spelled. readlink does not add a terminator, so only
// length bytes are used.
std::string FileIdentity::LinkTarget(const std::string& path) {
  std::string current = path;
  std::vector<char> target(PATH_MAX + 1);
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
    if (length <= 0) return current;
    std::string next(target.data(), static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    const std::string::size_type slash = current.rfind('/');
    // For example, a link "/d/ln" pointing to "x/f" gives "/d/x/f". A link path with no slash
    // keeps its relative target unchanged.
    if (next[0] != '/' && slash != std::string::npos) next = current.substr(0, slash + 1) + next;
    current = next;
  }
  return current;
}

FileIdentity FileIdentity::Of(const std::string& path) {
  FileIdentity identity;
  const std::string target = LinkTarget(path);
  struct stat info;
  if (stat(target.c_str(), &info) == 0) {
    const bool replaceable = S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
    identity._kind = replaceable ? Kind::kExisting : Kind::kSpecial;
    identity._device = info.st_dev;
    identity._inode = info.st_ino;
    if (!replaceable) identity._name = path;
    return identity;
  }
  identity._kind = Kind::kNew;
  const std::string folder = FolderOf(target);
  if (stat(folder.c_str(), &info) == 0) {
    identity._device = info.st_dev;
    identity._inode = info.st_ino;
    // For example, "/d/new.txt" under an existing /d gives /d's device and inode plus "new.txt".
    // This lets two spellings of one folder yield the same fields.
    identity._name = NameOf(target);
  } else {
    identity._name = target;  // a folder yet to be made: its spelling is all there is
  }
  return identity;
}

}  // namespace corvantis
