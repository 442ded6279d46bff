// Standard input (or any stream) copied to a temporary file that is removed
// again with the object, so that a scan can read its sequences twice: once
// to estimate a background model, once to scan them.
//
// Every write of the copy is checked: a full disk or a file-size limit ends
// the copy with false and the system's reason, never with a shorter copy.
// The copy is a TemporaryFile, so a signal that ends the program removes it
// too (once TemporaryFile::RemoveAllOnSignals() is in force).
#ifndef VELUMTRIX_STDINSPOOL_H
#define VELUMTRIX_STDINSPOOL_H

#include <istream>
#include <string>

#include "TemporaryFile.h"

namespace corvantis {

class StdinSpool {
 public:
  // maxTextBeforeFirstRecord: the text a FASTA file may hold before its
  // first '>' (blank lines, notes). Input with more is no FASTA file, such as
  // /dev/zero, and is refused before it fills the disk. Give the FASTA
  // readers' own bound, so that the spool refuses what they would.
  explicit StdinSpool(long long maxTextBeforeFirstRecord)
      : _maxTextBeforeFirstRecord(maxTextBeforeFirstRecord) {}
  ~StdinSpool() = default;

  StdinSpool(const StdinSpool&) = delete;
  StdinSpool& operator=(const StdinSpool&) = delete;

  // Copies `in` to the end into a new file in `folder`; false with Error()
  // set when the file cannot be created or written, or when more than
  // maxTextBeforeFirstRecord bytes come before the first '>'. Whether `in` stopped on
  // a read error is the caller's to ask of its source.
  bool Spool(std::istream& in, const std::string& folder);
  // The folder for temporary files: TMPDIR when set, else /tmp.
  static std::string TemporaryFolder();

  const std::string& Path() const { return _file.Path(); }
  long long Bytes() const { return _bytes; }
  const std::string& Error() const { return _error; }

 private:
  long long _maxTextBeforeFirstRecord;
  TemporaryFile _file;
  std::string _error;
  long long _bytes = 0;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::StdinSpool;

#endif
