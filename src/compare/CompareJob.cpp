/*
 * Runs one comparison of a query motif file against a target motif file. It reads both files and
 * checks their widths, compares the queries through MotifComparer with a progress bar, then writes
 * the match table and the optional HTML page and reports counts. _Error prints a message and
 * returns false, so each step can return its result directly.
 */
#include "CompareJob.h"

#include "AtomicFile.h"
#include "CompareTable.h"
#include "MotifFileReader.h"
#include "ProgressBar.h"
#include "TextFormat.h"

namespace corvantis {

CompareJob::CompareJob(const Settings& settings, std::ostream& out, std::ostream& messages)
    : _s(settings), _out(out), _messages(messages) {}

bool CompareJob::_Error(const std::string& what) {
  _messages << "--Error-- CorvantisCompare: " << what << std::endl;
  return false;
}

bool CompareJob::_ReadMotifs(const std::string& path, const char* what,
                             std::vector<MotifMatrix>& motifs) {
  std::string error;
  if (!MotifFileReader::ReadFile(path, motifs, error)) return _Error(error);
  for (const MotifMatrix& m : motifs) {
    // A motif too wide stops the run before any comparison, with the file and the id named.
    if (m.Width() > MotifComparer::MAX_WIDTH) {
      return _Error("motif " + m.id + " of " + path + " is " + std::to_string(m.Width()) +
                    " positions wide; at most " + std::to_string(MotifComparer::MAX_WIDTH) +
                    " can be compared");
    }
  }
  _messages << "Read " << motifs.size() << " " << what
            << (motifs.size() == 1 ? " motif" : " motifs") << " from " << path << "." << std::endl;
  return true;
}

// The table and the page are both written before either is put in place.
bool CompareJob::_WriteOutputs(const std::vector<MotifMatrix>& queries,
                               const std::vector<MotifMatrix>& targets,
                               const std::vector<std::vector<CompareMatch>>& matches,
                               std::size_t& leftOut) {
  // Each writer is a lambda, so the same table code serves a file and standard output; page sets
  // leftOut, which stays as passed in when no page is written.
  const auto table = [&](std::ostream& out) {
    CompareTable::Write(out, queries, targets, matches);
  };
  const auto page = [&](std::ostream& out) {
    leftOut = ComparePage::Write(out, _s.queryFile, _s.targetFile, queries, targets, matches,
                                 static_cast<std::size_t>(_s.htmlQueries));
  };
  AtomicFile tableFile(_s.outputFile), pageFile(_s.htmlFile);
  if (!_s.outputFile.empty() && !tableFile.Write(table)) {
    return _Error("cannot write " + _s.outputFile + ": " + tableFile.Error());
  }
  if (!_s.htmlFile.empty() && !pageFile.Write(page)) {
    return _Error("cannot write " + _s.htmlFile + ": " + pageFile.Error());
  }
  // If the table commits and the page commit then fails, the new table stays in place.
  if (!_s.outputFile.empty() && !tableFile.Commit()) {
    return _Error("cannot write " + _s.outputFile + ": " + tableFile.Error());
  }
  if (!_s.htmlFile.empty() && !pageFile.Commit()) {
    return _Error("cannot write " + _s.htmlFile + ": " + pageFile.Error());
  }
  // Without an output file the table goes to _out, and only after any page has been committed.
  if (_s.outputFile.empty()) {
    table(_out);
    _out.flush();
    if (!_out) return _Error("cannot write the table to standard output");
  }
  return true;
}

bool CompareJob::Run() {
  std::vector<MotifMatrix> queries, targets;
  if (!_ReadMotifs(_s.queryFile, "query", queries)) return false;
  if (!_ReadMotifs(_s.targetFile, "target", targets)) return false;

  MotifComparer::Options options;
  options.minOverlap = _s.minOverlap;
  options.evalue = _s.evalue;
  options.threads = _s.threads;
  // The pair count is a double so that queries times targets cannot overflow; it only appears in
  // the summary.
  const double pairs = static_cast<double>(queries.size()) * static_cast<double>(targets.size());
  options.prefilter = !_s.allPairs;
  const MotifComparer comparer(targets, options);
  std::vector<std::vector<CompareMatch>> matches;
  {
    // The bar lives only for the comparison and is gone before the outputs and messages below.
    ProgressBar bar("queries", queries.size());
    matches = comparer.CompareAll(queries, [&](std::size_t done) { bar.Update(done); });
  }

  std::size_t leftOut = 0;
  if (!_WriteOutputs(queries, targets, matches, leftOut)) return false;
  std::size_t total = 0;
  for (const std::vector<CompareMatch>& m : matches) total += m.size();
  // Reported only when CompareAll used the index, which also depends on the pair count.
  if (comparer.Prefilters(queries.size())) {
    _messages << "Aligned " << comparer.AlignedPairs() << " of " << VELUMTRIX::FormatG(pairs)
              << " pairs in full; the others share no seed." << std::endl;
  }
  if (leftOut > 0) {
    _messages << "--Warning-- CorvantisCompare: the page shows the first " << _s.htmlQueries
              << " of " << queries.size() << " queries (--html-queries); the table holds every "
              << "match." << std::endl;
  }
  _messages << "Wrote " << total << (total == 1 ? " match" : " matches")
            << " with E <= " << _s.evalue << "." << std::endl;
  return true;
}

}  // namespace corvantis
