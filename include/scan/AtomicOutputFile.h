// An output file written all or nothing. The bytes go to a temporary file in
// the target's own folder; Commit() renames it over the target once every
// output of a run has been written, and an object destroyed without a commit
// removes it, so a failed run leaves the old file untouched and nothing
// half-written in its place. A target that exists and is not a regular file
// (a terminal, /dev/null, a pipe) cannot be replaced and is written directly.
//
// Every write is checked: Finish() and Commit() are false after any failed
// write, close or rename, and Problem() gives the system's reason.
#ifndef VELUMTRIX_ATOMICOUTPUTFILE_H
#define VELUMTRIX_ATOMICOUTPUTFILE_H

#include <memory>
#include <ostream>
#include <string>

#include "AtomicFile.h"

class AtomicOutputFile {
 public:
  AtomicOutputFile();
  ~AtomicOutputFile();

  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Creates the temporary file (or opens the target directly); false with
  // Problem() set when it cannot be created.
  bool Open(const std::string& path);
  std::ostream& Stream() { return _stream; }
  // Writes out what is buffered and closes the file; false when any write
  // or the close failed.
  bool Finish();
  // Puts the finished file in place of the target.
  bool Commit();

  const std::string& Path() const { return _path; }
  const std::string& Problem() const { return _problem; }

 private:
  class Buffer;

  std::string _path;
  std::unique_ptr<AtomicFile> _file;  // where the bytes go until Commit()
  std::string _problem;
  std::unique_ptr<Buffer> _buffer;
  std::ostream _stream;
};

#endif
