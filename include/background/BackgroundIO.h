// Reads and writes background model files ("#Velumtrix Background Model v1.0").
// A reader serves one ReadBackgroundModel call, a writer one WriteBackgroundModel.
// A file named for reading is opened as an InputFile, so a gzip-compressed
// model reads like a plain one in every tool.
#ifndef VELUMTRIX_BACKGROUNDIO_H
#define VELUMTRIX_BACKGROUNDIO_H

#include <array>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace corvantis {

class BackgroundModel;
class InputFile;
class LineReader;

class BackgroundIO {
 public:
  // type 0 opens fileName for reading, 1 for writing.
  BackgroundIO(const std::string& fileName, int type);
  // Reads a model from an open stream, which the caller keeps alive; `name`
  // names it in messages.
  BackgroundIO(std::istream& in, const std::string& name);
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
  // Accepts the stream when its first line begins with the magic word.
  void _CheckFirstLine();
  // Section readers: true when the whole section was read; otherwise the
  // section's format message has been written.
  bool _ReadSnf(std::vector<double>& snf);
  bool _ReadOligoFrequencies(int rows, std::vector<double>& oligo);
  bool _ReadTransitions(int rows, std::vector<std::array<double, 4>>& transition);
  // True when every value is a probability above 0 and at most 1, as written
  // and as held; otherwise says which, naming the file, section and line.
  bool _CheckProbabilities(const double* values, int count, const char* section);
  // True when the data line just read is whole: it ended with a line feed,
  // or with white space that proves its last value complete.
  bool _LineIsWhole() const;
  // True, after the message, for a line of numbers once every section has
  // been read: the model is complete, so the line belongs to another model.
  bool _IsTrailingData() const;
  // Says why reading stopped early when the file (not the format) failed.
  bool _ReportReadFailure() const;
  bool _isOpenReading;
  bool _isOpenWriting;
  std::unique_ptr<InputFile> _file;  // the file named for reading
  std::ofstream _ofs;
  std::istream* _in;  // _file's stream, or a stream the caller lent; null when none
  // Every line comes through it, so that a file without line ends (such as
  // /dev/zero) ends at the line limit instead of filling memory.
  std::unique_ptr<LineReader> _lines;
  std::string _pLine;
  std::string _name;
  long _lineNumber = 0;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::BackgroundIO;

#endif
