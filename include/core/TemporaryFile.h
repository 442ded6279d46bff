// A file made under a fresh name that goes again unless it is kept: the
// destructor and Remove() delete it, and so does a SIGINT, SIGTERM or SIGHUP
// once RemoveAllOnSignals() is in force, before the process ends as the
// signal would have ended it.
//
// The handlers may only make async-signal-safe calls, so the names live in
// fixed storage. Create() holds those signals back while the file is made
// and listed: no signal can find a file that the list does not hold yet.
#ifndef VELUMTRIX_TEMPORARYFILE_H
#define VELUMTRIX_TEMPORARYFILE_H

#include <string>

namespace corvantis {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Remove(); }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes a new empty file from `pattern`, whose name ends in XXXXXX (see
  // mkstemp), after removing the one made before. Its open descriptor, or
  // -1 with errno set.
  int Create(const std::string& pattern);
  const std::string& Path() const { return _path; }
  bool Made() const { return !_path.empty(); }
  // The file stays where it is (for instance after a rename into place).
  void Keep();
  void Remove();

  // From now on SIGINT, SIGTERM and SIGHUP first remove every file not yet
  // kept, then end the process as the signal would have. A signal that was
  // ignored when the program started stays ignored, so that a run under
  // nohup, or in the background of a script, finishes.
  static void RemoveAllOnSignals();
  // Puts back the handlers that were in force before RemoveAllOnSignals().
  static void RestoreSignals();

 private:
  std::string _path;
  int _slot = -1;  // this file's entry in the list the signal handlers see
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::TemporaryFile;

#endif
