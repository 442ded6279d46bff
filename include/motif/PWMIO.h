// Reads and writes motif matrix files ("#Velumtrix Motif Model"), which hold
// any number of matrices one after the other.
#ifndef VELUMTRIX_PWMIO_H
#define VELUMTRIX_PWMIO_H

#include <array>
#include <fstream>
#include <istream>
#include <memory>
#include <string>

class PWM;

class LineReader;

class PWMIO {
 public:
  // type 0 opens *fileName for reading, 1 for writing; the caller keeps fileName.
  PWMIO(const std::string* fileName, int type);
  // Reads matrices from an open stream, which the caller keeps alive; `name`
  // names it in messages.
  PWMIO(std::istream& in, const std::string& name);
  ~PWMIO();

  PWMIO(const PWMIO&) = delete;
  PWMIO& operator=(const PWMIO&) = delete;

  // 1 when written, -1 when the file is not open for writing.
  int WriteMatrix(PWM* pMatrix);
  // Pushes buffered output to the file; false when that write failed.
  bool Flush();
  // The next matrix, owned by the caller, or null once none can be read.
  PWM* ReadMatrix();

  bool IsOpenReading() const { return _isOpenReading; }
  bool IsOpenWriting() const { return _isOpenWriting; }
  // True when reading stopped on an error (a read error, or a value no matrix
  // can hold), not at the end of the file; the message has been written.
  bool ReadFailed() const { return _readFailed; }
  // Rows that did not hold four numbers (read as uniform, with a warning).
  int BadRows() const { return _badRows; }
  // Line number (from 1) of the last line read.
  long LineNumber() const { return _lineNumber; }

 private:
  // Reads the next line into _pLine; past the end of the file (or on a read
  // error) _pLine becomes empty and the result is false.
  bool _ReadLine();
  void _CheckFirstLine();
  // True, with a message, when the stream stopped on a read error.
  bool _ReportReadError();
  // Reads row values; false, with a message, for a value that is negative.
  bool _CheckRow(const std::array<double, 4>& row, const std::string* id);

  bool _isOpenReading;
  bool _isOpenWriting;
  std::ifstream _ifs;
  std::ofstream _ofs;
  std::istream* _in;  // _ifs, or a stream the caller lent
  // Every line comes through it, so that a file without line ends (such as
  // /dev/zero) ends at the line limit instead of filling memory.
  std::unique_ptr<LineReader> _lines;
  std::string _pLine;
  std::string _name;
  long _lineNumber = 0;
  bool _readFailed = false;
  int _badRows = 0;  // between two reads: the first line after the previous matrix
};

#endif
