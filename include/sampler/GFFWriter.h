// Writes motif sites as GFF lines to a file or to standard output. Every line
// is flushed as soon as it is written, so a stopped program leaves whole lines.
#ifndef VELUMTRIX_GFFWRITER_H
#define VELUMTRIX_GFFWRITER_H

#include <fstream>
#include <string>

namespace corvantis {

class Instance;

class GFFWriter {
 public:
  // Writes to standard output.
  GFFWriter();
  // Writes to the named file, created or emptied; the caller keeps the name.
  explicit GFFWriter(const std::string* fileName);
  ~GFFWriter();

  GFFWriter(const GFFWriter&) = delete;
  GFFWriter& operator=(const GFFWriter&) = delete;

  void WriteInstance(const Instance* pInst, const std::string* source);
  // Writes the text and a line end; null is ignored.
  void AddComment(const std::string* pComStr);

  bool IsOpenWriting() const { return _isOpenWriting; }
  // True once a line could not be written (a full disk, say); then
  // WriteError() holds the system's error number of that first failure.
  bool WriteFailed() const { return _writeError != 0; }
  int WriteError() const { return _writeError; }

 private:
  std::ostream& _Destination();
  // Records the first failed write, while errno still tells why.
  void _NoteFailure();

  bool _isOpenWriting;
  std::ofstream _ofs;
  bool _isSTDOUT;
  int _writeError = 0;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::GFFWriter;

#endif
