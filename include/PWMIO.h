// Reads and writes motif matrix files ("#Velumtrix Motif Model"), which hold
// any number of matrices one after the other.
#ifndef VELUMTRIX_PWMIO_H
#define VELUMTRIX_PWMIO_H

#include <fstream>
#include <string>

class PWM;

class PWMIO {
 public:
  // type 0 opens *fileName for reading, 1 for writing; the caller keeps fileName.
  PWMIO(const std::string* fileName, int type);
  ~PWMIO();

  PWMIO(const PWMIO&) = delete;
  PWMIO& operator=(const PWMIO&) = delete;

  // 1 when written, -1 when the file is not open for writing.
  int WriteMatrix(PWM* pMatrix);
  // The next matrix, owned by the caller, or null once none can be read.
  PWM* ReadMatrix();

  bool IsOpenReading() const { return _isOpenReading; }
  bool IsOpenWriting() const { return _isOpenWriting; }

 private:
  // Reads the next line into _pLine; past the end of the file (or on a read
  // error) _pLine becomes empty and the result is false.
  bool _ReadLine();

  bool _isOpenReading;
  bool _isOpenWriting;
  std::ifstream _ifs;
  std::ofstream _ofs;
  std::string _pLine;  // between two reads: the first line after the previous matrix
};

#endif
