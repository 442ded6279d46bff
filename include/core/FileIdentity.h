// Which file a path names, so that "in.fa", "./in.fa", a symbolic link to it
// and a hard link of it count as one file. Links are followed to their end,
// a dangling one to the file a write would create there. A file is told by
// its device and inode; a path to nothing yet by the folder it would be made
// in and its name there; a device, pipe or socket (written in place, never
// replaced) only by itself.
#ifndef VELUMTRIX_FILEIDENTITY_H
#define VELUMTRIX_FILEIDENTITY_H

#include <sys/types.h>

#include <string>
#include <tuple>

namespace corvantis {

class FileIdentity {
 public:
  static FileIdentity Of(const std::string& path);
  // The path that a write to `path` lands on: every link followed, the last
  // one also when it points at nothing yet. `path` itself when it is no link.
  static std::string LinkTarget(const std::string& path);

  // A regular file or folder that exists.
  bool Exists() const { return _kind == Kind::kExisting; }
  // A device, pipe or socket: written in place, so no output replaces it.
  bool IsSpecial() const { return _kind == Kind::kSpecial; }

  bool operator<(const FileIdentity& other) const { return Key() < other.Key(); }
  bool operator==(const FileIdentity& other) const { return Key() == other.Key(); }

 private:
  enum class Kind { kExisting, kNew, kSpecial };
  std::tuple<Kind, dev_t, ino_t, std::string> Key() const {
    return std::make_tuple(_kind, _device, _inode, _name);
  }

  Kind _kind = Kind::kNew;
  dev_t _device = 0;  // of the file, or of the folder a new file goes in
  ino_t _inode = 0;
  std::string _name;  // a new file's name in its folder, or the whole path
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::FileIdentity;

#endif
