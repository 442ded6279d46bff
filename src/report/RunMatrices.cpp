/*
 * Reads the matrix file written by a Corvantis run and pairs its motifs with the runs reported in
 * the GFF file. Read appends each motif to entries together with its score and line number. It
 * accepts only the matrix format and treats a file that holds only the header as having no motifs.
 * Match then requires the two files to agree one to one. Each run needs a motif with the same
 * identifier, width and consensus, and a score within rounding of the run's ll. No motif may be
 * left over. On success, matrices holds the motifs in run order, each carrying that run's
 * instances as its sites.
 */
#include "RunMatrices.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "MotifFileReader.h"
#include "TextFormat.h"

namespace corvantis {

namespace {

std::string Number(double value) { return VELUMTRIX::FormatG(value); }

}  // namespace

bool RunMatrices::Read(std::istream& in, const std::string& name, std::vector<Entry>& entries,
                       std::string& error) {
  MotifFileReader reader(in, name);
  std::vector<MotifMatrix> motifs;
  const bool read = reader.Read(motifs);
  const bool matrixFile = reader.DetectedFormat() == MotifFileReader::Format::kMatrix;
  // Corvantis writes the header alone when no run reported a motif.
  const bool noRun =
      !read && matrixFile && reader.LastStatus() == MotifFileReader::Status::kNoMotif;
  // Any other failure passes the reader's own message on.
  if (!read && !noRun) {
    error = reader.Error();
    return false;
  }
  // Reached only after a successful read, so a file in another motif format that parsed cleanly is
  // still refused here.
  if (!matrixFile) {
    error = name + ": a " + MotifFileReader::FormatName(reader.DetectedFormat()) +
            " file, not a Corvantis matrix file (\"#Velumtrix Motif Model\")";
    return false;
  }
  for (std::size_t i = 0; i < motifs.size(); ++i) {
    Entry e;
    e.matrix = std::move(motifs[i]);
    // Scores and Lines are indexed like the motifs vector.
    e.score = reader.Scores()[i];
    e.line = reader.Lines()[i];
    entries.push_back(std::move(e));
  }
  return true;
}

bool RunMatrices::Match(const std::vector<ReportedRun>& runs, const std::string& gffName,
                        std::vector<Entry>& entries, const std::string& matrixName,
                        std::vector<MotifMatrix>& matrices, std::string& error) {
  std::map<std::string, std::size_t> byID;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A repeated identifier is reported at the line of its second entry.
    if (!byID.emplace(entries[i].matrix.id, i).second) {
      error = matrixName + " line " + std::to_string(entries[i].line) + ": motif " +
              entries[i].matrix.id + " appears twice";
      return false;
    }
  }
  std::vector<MotifMatrix> ordered;
  for (const ReportedRun& run : runs) {
    auto found = byID.find(run.id);
    if (found == byID.end()) {
      error = gffName + " reports motif " + run.id + ", which " + matrixName +
              " does not hold (files of different runs?)";
      return false;
    }
    const Entry& e = entries[found->second];
    const std::string where = matrixName + " line " + std::to_string(e.line) + ": motif " + run.id;
    if (e.matrix.Width() != run.Width()) {
      error = where + " is " + std::to_string(e.matrix.Width()) + " wide, but " +
              std::to_string(run.Width()) + " in " + gffName;
      return false;
    }
    if (e.matrix.consensus != run.consensus) {
      error = where + " has the consensus " + e.matrix.consensus + ", but " + run.consensus +
              " in " + gffName + " (files of different runs?)";
      return false;
    }
    // The GFF rounds ll to two decimals, the matrix file writes six digits.
    const double tolerance = 0.005 + 1e-9 + 5e-6 * std::fabs(run.ll);
    if (std::fabs(e.score - run.ll) > tolerance) {
      error = where + " has the score " + Number(e.score) + ", but the ll " + Number(run.ll) +
              " in " + gffName + " (files of different runs?)";
      return false;
    }
    ordered.push_back(e.matrix);
    // The matrix keeps its own values but takes the run's instances as its sites.
    ordered.back().sites = run.instances;
  }
  // The sizes differ when some entry matched no run; the scan names the first such entry.
  if (ordered.size() != entries.size()) {
    std::set<std::string> inGff;
    for (const ReportedRun& run : runs) inGff.insert(run.id);
    for (const Entry& e : entries) {
      if (!inGff.count(e.matrix.id)) {
        error = matrixName + " line " + std::to_string(e.line) + ": motif " + e.matrix.id +
                ", which " + gffName + " does not report (files of different runs?)";
        return false;
      }
    }
  }
  // Swapped in only at the end, so matrices stays untouched on any failure.
  matrices.swap(ordered);
  return true;
}

}  // namespace corvantis
