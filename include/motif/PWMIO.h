// Writes motif matrix files ("#Velumtrix Motif Model"), which hold any number
// of matrices one after the other. MotifFileReader reads them back.
#ifndef VELUMTRIX_PWMIO_H
#define VELUMTRIX_PWMIO_H

#include <fstream>
#include <string>

namespace corvantis {

class PWM;

class PWMIO {
 public:
  // type 1 opens *fileName for writing; the caller keeps fileName. Any other
  // type opens nothing, with a message.
  PWMIO(const std::string* fileName, int type);
  ~PWMIO();

  PWMIO(const PWMIO&) = delete;
  PWMIO& operator=(const PWMIO&) = delete;

  // 1 when written, -1 when the file is not open for writing.
  int WriteMatrix(PWM* pMatrix);
  // Pushes buffered output to the file; false when that write failed.
  bool Flush();

  bool IsOpenWriting() const { return _isOpenWriting; }

 private:
  bool _isOpenWriting;
  std::ofstream _ofs;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::PWMIO;

#endif
