// An output file that appears whole or not at all.
//
// The writers open WritePath(), a temporary file created next to the final
// path, in the same folder so that Commit() is one rename on one file
// system. Until Commit() the final path keeps whatever it held before; the
// destructor, a failed Commit() and the signal handlers of
// RemovePendingOnSignals() remove the temporary file, so an interrupted or
// failed program leaves no partial result that a later one could take for
// complete.
//
// A path that exists and is not a regular file (a device such as /dev/full
// or /dev/stdout, a pipe) cannot be replaced by a rename: it is written in
// place, and Commit() has nothing to do. A symbolic link stays a link: the
// file it points at is replaced, or made when it does not exist yet.
//
// Writers that take a path write WritePath(); writers that take a stream
// write Stream(), whose every write is checked: Finish() is false after any
// failed write or close, and Error() gives the system's reason.
#ifndef VELUMTRIX_ATOMICFILE_H
#define VELUMTRIX_ATOMICFILE_H

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "TemporaryFile.h"

namespace corvantis {

class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();

  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the (empty) temporary file. False when it cannot be created;
  // Error() then names the folder and the system's reason.
  bool Create();
  // The file to write: the temporary file, or the path itself when it is
  // written in place.
  const std::string& WritePath() const { return _writePath; }
  const std::string& Path() const { return _path; }
  // Opens Stream() on the file Create() made; false, with Error() the
  // system's reason, when it cannot be opened.
  bool OpenStream();
  // Where a stream writer writes, between OpenStream() and Finish().
  std::ostream& Stream() { return _stream; }
  // Writes out what Stream() holds and closes it; false, with Error()
  // the system's reason, when any write or the close failed.
  bool Finish();
  // Create(), OpenStream(), `write` into Stream() and Finish(): the whole
  // file under its temporary name, ready for Commit(). False at the first
  // step that fails, with Error().
  bool Write(const std::function<void(std::ostream&)>& write);
  // Moves the written temporary file into place (after Finish() when a
  // stream is still open). False, with Error(), when that fails or the
  // stream failed (the temporary file is removed).
  bool Commit();
  // Removes the temporary file; the final path is left as it was.
  void Discard();
  const std::string& Error() const { return _error; }

  // From now on SIGINT, SIGTERM and SIGHUP first remove every temporary file
  // not yet committed, then end the process as the signal would have; a
  // signal ignored at start stays ignored (TemporaryFile::RemoveAllOnSignals).
  static void RemovePendingOnSignals() { TemporaryFile::RemoveAllOnSignals(); }
  // Puts back the handlers that were in force before RemovePendingOnSignals().
  static void RestoreSignals() { TemporaryFile::RestoreSignals(); }

 private:
  std::string _path;
  std::string _target;  // the path with links resolved: what the rename replaces
  std::string _writePath;
  std::string _error;
  TemporaryFile _temporary;  // made by Create(), kept once renamed into place
  class Buffer;
  std::unique_ptr<Buffer> _buffer;  // Stream()'s, while it is open
  bool _streamFailed = false;       // since Create(): Commit() refuses the file
  std::ostream _stream;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::AtomicFile;

#endif
