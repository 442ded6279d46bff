// Where Corvantis writes its results: the GFF output (a file, or standard
// output as it is written) and, on request, the matrix file.
//
// Files appear whole or not at all: the writers fill temporary files beside
// them, renamed into place by Close() once everything is written; the
// destructor and the signal handlers remove them otherwise, and files of an
// earlier run stay as they were. What a successful run writes is byte for
// byte what the writers write.
#ifndef VELUMTRIX_CORVANTISOUTPUTS_H
#define VELUMTRIX_CORVANTISOUTPUTS_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CorvantisSearch.h"

namespace corvantis {

class AtomicFile;
class GFFWriter;
class PWM;
class PWMIO;

class CorvantisOutputs {
 public:
  // An empty gffFile means standard output; an empty matrixFile, no matrix file.
  CorvantisOutputs(const std::string& gffFile, const std::string& matrixFile);
  ~CorvantisOutputs();

  CorvantisOutputs(const CorvantisOutputs&) = delete;
  CorvantisOutputs& operator=(const CorvantisOutputs&) = delete;

  // Opens the matrix file first, so that a failed one leaves no GFF header
  // behind; false, after the message, when either cannot be written.
  bool Open();
  GFFWriter& Gff() { return *_pGffIO; }
  bool HasMatrix() const { return _pwmFile != nullptr; }
  // False, after the message, once the GFF output could not be written.
  bool GffWritten();
  // Appends the matrix; false, after the message, when that failed.
  bool WriteMatrix(PWM* pMatrix);
  // Flushes and closes both outputs and moves the files into place; false,
  // after the message, when that failed.
  bool Close();

  // Writes `lines` as "key value" lines after the header line `header`,
  // through a temporary file and a rename; false, after the message, when a
  // value holds a line break or the file cannot be written.
  static bool WriteSettingsFile(const std::string& path, const std::string& header,
                                const std::vector<std::pair<std::string, std::string>>& lines);

  // The settings of a complete run, for the tools that read its results:
  // "# settings of a complete Corvantis run", then width, strand (0 one
  // strand, 1 both, as the options files of the report have it), runs,
  // prior, threshold (each number as it reads back exactly), seed, fasta,
  // list, root, gff and matrix ("-" for standard output and for none).
  static bool WriteRunSettings(const std::string& path, const CorvantisSearch::Parameters& search,
                               int runs, long long seed, const std::string& listFile,
                               const std::string& gffFile, const std::string& matrixFile);

 private:
  std::string _GffName() const;

  std::string _gffFile;
  std::string _matrixFile;
  std::unique_ptr<AtomicFile> _matrixOut;
  std::unique_ptr<AtomicFile> _gffOut;
  std::unique_ptr<PWMIO> _pwmFile;
  std::unique_ptr<GFFWriter> _pGffIO;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::CorvantisOutputs;

#endif
