// An input file opened for reading as a stream, plain or gzip-compressed.
//
// The format is told by the first bytes (the gzip magic 1f 8b), never by the
// name, so a compressed file named .fa and a plain one named .gz both read.
// "-" names standard input, which is read the same way. Data is decompressed
// as it is read: nothing is held in memory beyond one buffer.
//
// A read that fails (an I/O error, corrupt or truncated gzip data) ends the
// stream like the end of the data does; ReadFailed() then tells the two apart.
#ifndef VELUMTRIX_INPUTFILE_H
#define VELUMTRIX_INPUTFILE_H

#include <istream>
#include <memory>
#include <string>

namespace corvantis {

class InputFile {
 public:
  // Opens `path`; check IsOpen(). A directory does not open.
  explicit InputFile(const std::string& path);
  ~InputFile();

  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return _isOpen; }
  // The stream of decompressed bytes; at its end once nothing more can be read.
  std::istream& Stream() { return _stream; }
  // True when reading stopped on an error rather than at the end of the data.
  bool ReadFailed() const;
  // The system's reason for a failed open or read, e.g. "No such file or directory".
  std::string Error() const;
  // True when the first bytes are the gzip magic.
  bool IsCompressed() const;
  const std::string& Name() const { return _name; }

 private:
  class Buffer;

  std::string _name;
  bool _isOpen;
  std::string _openError;
  std::unique_ptr<Buffer> _buffer;
  std::istream _stream;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::InputFile;

#endif
