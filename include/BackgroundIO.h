// Reads and writes background model files ("#Velumtrix Background Model v1.0").
// A reader serves one ReadBackgroundModel call, a writer one WriteBackgroundModel.
#ifndef VELUMTRIX_BACKGROUNDIO_H
#define VELUMTRIX_BACKGROUNDIO_H

#include <fstream>
#include <string>

class BackgroundModel;

class BackgroundIO {
 public:
  // type 0 opens fileName for reading, 1 for writing.
  BackgroundIO(const std::string& fileName, int type);
  ~BackgroundIO();

  BackgroundIO(const BackgroundIO&) = delete;
  BackgroundIO& operator=(const BackgroundIO&) = delete;

  // A new model owned by the caller, or null (the reasons go to standard error).
  BackgroundModel* ReadBackgroundModel();
  // 1 when written, 0 when the file is not open for writing.
  int WriteBackgroundModel(const BackgroundModel* bgM);

  bool IsOpenReading() const { return _isOpenReading; }
  bool IsOpenWriting() const { return _isOpenWriting; }

 private:
  bool _isOpenReading;
  bool _isOpenWriting;
  std::ifstream _ifs;
  std::ofstream _ofs;
  std::string _pLine;
};

#endif
