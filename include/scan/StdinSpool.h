// Standard input (or any stream) copied to a temporary file that is removed
// again with the object, so that a scan can read its sequences twice: once
// to estimate a background model, once to scan them.
//
// Every write of the copy is checked: a full disk or a file-size limit ends
// the copy with false and the system's reason, never with a shorter copy.
#ifndef VELUMTRIX_STDINSPOOL_H
#define VELUMTRIX_STDINSPOOL_H

#include <istream>
#include <string>

class StdinSpool {
 public:
  StdinSpool() = default;
  ~StdinSpool();

  StdinSpool(const StdinSpool&) = delete;
  StdinSpool& operator=(const StdinSpool&) = delete;

  // Copies `in` to the end into a new file in `folder`; false with Problem()
  // set when the file cannot be created or written. Whether `in` stopped on
  // a read error is the caller's to ask of its source.
  bool Spool(std::istream& in, const std::string& folder);
  // The folder for temporary files: TMPDIR when set, else /tmp.
  static std::string TemporaryFolder();

  const std::string& Path() const { return _path; }
  long long Bytes() const { return _bytes; }
  const std::string& Problem() const { return _problem; }

 private:
  std::string _path;
  std::string _problem;
  long long _bytes = 0;
};

#endif
