/*
 * Checks the sites reported in a GFF file against the FASTA sequences they came from. Read first
 * gathers the sequence identifiers named by the sites of all runs. It then reads the FASTA records
 * once, keeps the first record of each identifier, and turns its nucleotide codes into uppercase
 * letters, with N for codes that have no letter. It stores the wanted records in letters, and
 * every record in all when all is given. Each site is then checked in order: its sequence must be
 * present, the site must end inside it, and LettersAt must return the site's own text. The first
 * site that fails sets error and makes Read return false.
 */
#include "ReportSequences.h"

#include <cctype>
#include <memory>
#include <set>

#include "FastaIO.h"
#include "FastaScanner.h"
#include "NucleotideAlphabet.h"
#include "SequenceObject.h"
#include "TextFormat.h"
#include "velumtrix.h"

namespace corvantis {

namespace {

// Casts to unsigned char first, because std::toupper is undefined for negative char values other
// than EOF.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string ReportSequences::LettersAt(const std::string& sequence, const ReportedSite& site) {
  // site.first counts from 1, so index first - 1 is where the site starts in the string.
  std::string forward = sequence.substr(site.first - 1, site.Length());
  for (char& c : forward) c = Upper(c);
  if (site.strand == '+') return forward;
  // On the minus strand the site is read as the reverse complement: forward AACG reverses to GCAA
  // and complements to CGTT.
  std::string reverse(forward.rbegin(), forward.rend());
  for (char& c : reverse) c = NucleotideAlphabet::Complement(c);
  return reverse;
}

bool ReportSequences::Read(std::istream& fasta, const std::string& fastaName,
                           const std::vector<ReportedRun>& runs, const std::string& gffName,
                           std::map<std::string, std::string>& letters, RefinementData* all,
                           std::string& error) {
  std::set<std::string> wanted;
  for (const ReportedRun& run : runs) {
    for (const ReportedSite& site : run.sites) wanted.insert(site.sequence);
  }
  std::set<std::string> seen;
  FastaIO reader(fasta, fastaName);
  // Caps the total number of letters read at the scanner's search limit.
  reader.SetTotalLetterLimit(FastaScanner::MAX_SEARCH_LETTERS);
  while (reader.HasNext()) {
    std::unique_ptr<SequenceObject> pSeq(reader.NextSequence());
    if (!pSeq) break;
    const std::string& id = *pSeq->GetID();
    // When an identifier repeats, only its first record counts; later records reach neither
    // letters nor all.
    if (!seen.insert(id).second) continue;
    const bool keep = wanted.count(id) > 0;
    // When all is null, records that no site names are skipped before any conversion.
    if (!keep && !all) continue;
    std::string text(pSeq->Length(), 'N');
    for (int p = 0; p < pSeq->Length(); ++p) {
      const int code = pSeq->GetNucleotideAt(plus_strand, p);
      // Codes 0 to 3 index the letters; a negative code leaves the N in place.
      if (code >= 0) text[p] = "ACGT"[code];
    }
    if (all) all->Add(id, text);
    if (keep) letters.emplace(id, std::move(text));
  }
  // Checked after the loop because a null record ends reading silently.
  if (reader.ReadFailed()) {
    error = "cannot read the FASTA file " + fastaName + ": " + reader.Error();
    return false;
  }
  for (const ReportedRun& run : runs) {
    for (const ReportedSite& site : run.sites) {
      const std::string where = gffName + " line " + std::to_string(site.line) + ": ";
      auto found = letters.find(site.sequence);
      if (found == letters.end()) {
        error = where + "sequence " + site.sequence + " is not in the FASTA file " + fastaName +
                " (another data set?)";
        return false;
      }
      const std::string& seq = found->second;
      // A site 10-12 on an 11-letter sequence is refused here, before substr could return a
      // shortened string.
      if (site.last > static_cast<int>(seq.size())) {
        error = where + "site " + std::to_string(site.first) + "-" + std::to_string(site.last) +
                " of motif " + run.id + " lies beyond the end of sequence " + site.sequence + " (" +
                std::to_string(seq.size()) + " letters) in " + fastaName + " (another data set?)";
        return false;
      }
      std::string text = site.text;
      // Both sides are uppercased, so the comparison ignores case.
      for (char& c : text) c = Upper(c);
      if (LettersAt(seq, site) != text) {
        error = where + "sequence " + site.sequence + " in " + fastaName +
                " does not hold the letters " + site.text + " of motif " + run.id + " at " +
                std::to_string(site.first) + "-" + std::to_string(site.last) +
                " (another data set?)";
        return false;
      }
    }
  }
  return true;
}

}  // namespace corvantis
