// Reads the GFF output of one Corvantis invocation: the header line
// "#Velumtrix GFF File", then for every reported run its "#id:" comment line
// followed by its site lines.
//
// Accepts: DOS line ends, empty lines, other comment lines (skipped), a last
// line without a line end, a file with the header alone (no run reported).
// Refuses, with the name and line number in the message: another first line,
// a comment line that does not hold the seven fields Corvantis writes, a site
// line before the first "#id:" line or naming another identifier, site
// lines whose coordinates, strand, score or letters do not agree, a run
// whose site and sequence counts disagree with its comment line (a truncated
// file), an identifier met twice, and lines, runs or sites beyond the limits.
#ifndef VELUMTRIX_GFFREADER_H
#define VELUMTRIX_GFFREADER_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "LineReader.h"
#include "ReportedRun.h"

namespace corvantis {

class GFFReader {
 public:
  // The reader borrows the stream; name is used in messages only.
  GFFReader(std::istream& in, const std::string& name);

  GFFReader(const GFFReader&) = delete;
  GFFReader& operator=(const GFFReader&) = delete;

  // Reads the whole stream into runs (in file order). False on the first
  // problem; Error() then holds a one-line reason naming the file and line.
  bool Read(std::vector<ReportedRun>& runs);
  const std::string& Error() const { return _error; }

  static constexpr std::size_t MAX_LINE = 1 << 16;   // bytes per line
  static constexpr std::size_t MAX_RUNS = 100000;    // reported runs per file
  static constexpr std::size_t MAX_SITES = 5000000;  // site lines per file

 private:
  // The next line without its line end; false at the end of the data or when
  // the line is too long (then _error is set).
  bool _NextLine(std::string& line);
  bool _Fail(const std::string& what);
  bool _ReadComment(const std::string& line, ReportedRun& run);
  bool _ReadSite(const std::string& line, const ReportedRun& run, ReportedSite& site);
  bool _CheckComplete(const ReportedRun& run);

  std::istream& _in;
  LineReader _reader;
  std::string _name;
  long _lineNumber;
  long _runLine;  // line of the current run's comment, for the completeness message
  std::string _error;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::GFFReader;

#endif
