/*
 * Reads a Corvantis GFF report into ReportedRun records. The file holds a fixed header, then for
 * each motif a tab-separated "#id:" comment line with its summary numbers, followed by its site
 * lines. Read drives _NextLine, _ReadComment and _ReadSite. It checks each finished motif with
 * _CheckComplete when the next motif starts and again at the end. Every error goes through _Fail,
 * which writes "name line N: what" into _error from the current _lineNumber.
 */
#include "GFFReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace corvantis {

namespace {

const char* const kHeader = "#Velumtrix GFF File";
const char* const kCommentStart = "#id: ";

// Empty fields are kept: "a\t\tb" gives three fields and "" gives one.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string::size_type from = 0;
  while (true) {
    const std::string::size_type at = line.find(separator, from);
    fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return fields;
    from = at + 1;
  }
}

// The whole text (leading blanks allowed, as "%5.2f" writes them) as a finite number.
bool ToReal(const std::string& text, double& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // Trailing text, overflow reported through errno, and infinities or NaN are all refused. strtod
  // itself skips leading blanks.
  if (end == text.c_str() || *end != '\0' || errno != 0 || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// The whole text as a decimal integer from 0 to 2^31 - 1.
bool ToCount(const std::string& text, int& value) {
  // Digits only, so a sign or a blank is refused before strtol runs.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  // errno catches values beyond the range of long, and the explicit bound catches values that fit
  // a long but not an int.
  if (errno != 0 || parsed > 2147483647L) return false;
  value = static_cast<int>(parsed);
  return true;
}

// The value of `label` when text begins with it.
bool AfterLabel(const std::string& text, const std::string& label, std::string& value) {
  // A text shorter than the label fails the comparison.
  if (text.compare(0, label.size(), label) != 0) return false;
  value = text.substr(label.size());
  return true;
}

// The quoted value of tag in the attributes `id "x"; site "y"; `.
bool Attribute(const std::string& attributes, const std::string& tag, std::string& value) {
  const std::string start = tag + " \"";
  std::string::size_type at = attributes.find(start);
  // A match must start the text or follow a space, so a search for id skips the middle of `xid
  // "a"; id "b";` and returns b.
  while (at != std::string::npos && at != 0 && attributes[at - 1] != ' ') {
    at = attributes.find(start, at + 1);
  }
  if (at == std::string::npos) return false;
  const std::string::size_type from = at + start.size();
  // The value runs to the first `";` after the opening quote.
  const std::string::size_type to = attributes.find("\";", from);
  if (to == std::string::npos) return false;
  value = attributes.substr(from, to - from);
  return true;
}

}  // namespace

GFFReader::GFFReader(std::istream& in, const std::string& name)
    : _in(in), _reader(in, MAX_LINE), _name(name), _lineNumber(0), _runLine(0) {}

bool GFFReader::_Fail(const std::string& what) {
  _error = _name + " line " + std::to_string(_lineNumber) + ": " + what;
  return false;
}

bool GFFReader::_NextLine(std::string& line) {
  if (!_reader.Next(line)) {
    // The plain end of input returns false with _error left empty, which is how callers tell it
    // apart from a line that is too long.
    if (!_reader.TooLong()) return false;
    _lineNumber = _reader.LineNumber();
    return _Fail("line longer than " + std::to_string(MAX_LINE) + " bytes");
  }
  _lineNumber = _reader.LineNumber();
  return true;
}

bool GFFReader::_ReadComment(const std::string& line, ReportedRun& run) {
  const std::vector<std::string> fields = Split(line, '\t');
  std::string cons, seqs, inst, cs, ic, ll;
  // Exactly seven fields, in this fixed order, each starting with its label.
  if (fields.size() != 7 || !AfterLabel(fields[0], kCommentStart, run.id) ||
      !AfterLabel(fields[1], "consensus: ", cons) || !AfterLabel(fields[2], "sequences: ", seqs) ||
      !AfterLabel(fields[3], "instances: ", inst) || !AfterLabel(fields[4], "cs: ", cs) ||
      !AfterLabel(fields[5], "ic: ", ic) || !AfterLabel(fields[6], "ll: ", ll)) {
    return _Fail(
        "not a Corvantis motif line (expected #id:, consensus:, sequences:, instances:, cs:, ic: "
        "and ll: separated by tabs)");
  }
  if (run.id.empty()) return _Fail("empty motif identifier");
  run.consensus = cons;
  if (!ToCount(seqs, run.sequences) || !ToCount(inst, run.instances)) {
    return _Fail("the sequences: and instances: values should be whole numbers");
  }
  if (!ToReal(cs, run.cs) || !ToReal(ic, run.ic) || !ToReal(ll, run.ll)) {
    return _Fail("the cs:, ic: and ll: values should be numbers");
  }
  return true;
}

bool GFFReader::_ReadSite(const std::string& line, const ReportedRun& run, ReportedSite& site) {
  const std::vector<std::string> fields = Split(line, '\t');
  if (fields.size() != 9) {
    return _Fail("a site line should have 9 tab-separated fields, not " +
                 std::to_string(fields.size()));
  }
  site.sequence = fields[0];
  if (site.sequence.empty()) return _Fail("empty sequence identifier");
  // Positions are whole numbers from 1, with start no greater than end.
  if (!ToCount(fields[3], site.first) || !ToCount(fields[4], site.last) || site.first < 1 ||
      site.last < site.first) {
    return _Fail("the start and end should be positions with start <= end");
  }
  if (!ToReal(fields[5], site.score)) return _Fail("the score should be a number");
  if (fields[6] != "+" && fields[6] != "-") return _Fail("the strand should be + or -");
  site.strand = fields[6][0];
  std::string id;
  if (!Attribute(fields[8], "id", id) || !Attribute(fields[8], "site", site.text)) {
    return _Fail("the attributes should hold id \"...\" and site \"...\"");
  }
  // A site must carry the identifier of the latest #id: line above it.
  if (id != run.id) return _Fail("site of motif " + id + " inside the sites of motif " + run.id);
  if (static_cast<int>(site.text.size()) != site.Length()) {
    return _Fail("the site's letters do not span its start and end");
  }
  // The first site of a motif is not checked here. Each later one must match run.Width().
  if (!run.sites.empty() && site.Length() != run.Width()) {
    return _Fail("sites of one motif should have one width");
  }
  return true;
}

bool GFFReader::_CheckComplete(const ReportedRun& run) {
  std::set<std::string> sequences;
  for (const ReportedSite& site : run.sites) sequences.insert(site.sequence);
  // Both the number of sites and the number of distinct sequences must match what the comment line
  // announced.
  if (static_cast<int>(run.sites.size()) == run.instances &&
      static_cast<int>(sequences.size()) == run.sequences) {
    return true;
  }
  const long here = _lineNumber;
  // The error is reported at the motif's #id: line, and the current line is then restored.
  _lineNumber = _runLine;
  _Fail("motif " + run.id + " announces " + std::to_string(run.instances) + " sites in " +
        std::to_string(run.sequences) + " sequences but lists " + std::to_string(run.sites.size()) +
        " in " + std::to_string(sequences.size()) + " (truncated file?)");
  _lineNumber = here;
  return false;
}

bool GFFReader::Read(std::vector<ReportedRun>& runs) {
  runs.clear();
  _error.clear();
  std::string line;
  // A failed first read either already holds a line-too-long error or means the file is empty.
  if (!_NextLine(line)) {
    if (_error.empty()) {
      _lineNumber = 1;
      _Fail("empty file; expected the header \"" + std::string(kHeader) + "\"");
    }
    return false;
  }
  if (line != kHeader) {
    return _Fail("not a Corvantis GFF file; expected the header \"" + std::string(kHeader) + "\"");
  }
  std::set<std::string> ids;
  std::size_t siteCount = 0;
  while (_NextLine(line)) {
    if (line.empty()) continue;
    // Only the five characters "#id: " start a motif. Other comment lines are skipped below.
    if (line.compare(0, 5, kCommentStart) == 0) {
      // The previous motif is complete once the next one begins.
      if (!runs.empty() && !_CheckComplete(runs.back())) return false;
      if (runs.size() >= MAX_RUNS)
        return _Fail("more than " + std::to_string(MAX_RUNS) + " motifs");
      ReportedRun run;
      if (!_ReadComment(line, run)) return false;
      if (!ids.insert(run.id).second) return _Fail("motif identifier " + run.id + " met twice");
      // order keeps each motif's position in the file.
      run.order = static_cast<int>(runs.size());
      _runLine = _lineNumber;
      runs.push_back(std::move(run));
      continue;
    }
    if (line[0] == '#') continue;  // other comments carry nothing for the report
    if (runs.empty()) return _Fail("site line before the first #id: line");
    // The site limit counts sites across all motifs, not per motif.
    if (++siteCount > MAX_SITES) return _Fail("more than " + std::to_string(MAX_SITES) + " sites");
    ReportedSite site;
    if (!_ReadSite(line, runs.back(), site)) return false;
    site.line = _lineNumber;
    runs.back().sites.push_back(std::move(site));
  }
  // _NextLine may have stopped the loop on a line that is too long, leaving its error set.
  if (!_error.empty()) return false;
  if (_in.bad()) return _Fail("read error");
  // The last motif has no following #id: line, so it is checked here.
  return runs.empty() || _CheckComplete(runs.back());
}

}  // namespace corvantis
