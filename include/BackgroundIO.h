// Reads and writes background model files ("#Velumtrix Background Model v1.0").
// A reader serves one ReadBackgroundModel call, a writer one WriteBackgroundModel.
#ifndef VELUMTRIX_BACKGROUNDIO_H
#define VELUMTRIX_BACKGROUNDIO_H

#include <array>
#include <fstream>
#include <string>
#include <vector>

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
  // Reads the next line into _pLine; past the end of the file (or on a read
  // error) _pLine becomes empty and the result is false.
  bool _ReadLine();
  // Section readers: true when the whole section was read; otherwise the
  // section's format message has been written.
  bool _ReadSnf(std::vector<double>& snf);
  bool _ReadOligoFrequencies(int rows, std::vector<double>& oligo);
  bool _ReadTransitions(int rows, std::vector<std::array<double, 4>>& transition);

  bool _isOpenReading;
  bool _isOpenWriting;
  std::ifstream _ifs;
  std::ofstream _ofs;
  std::string _pLine;
};

#endif
