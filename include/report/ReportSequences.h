// The sequences of the data set a GFF output was made from, read for the
// report: the letters of every sequence that holds a site (for the flanks on
// the page) and, when refinement asks for them, every sequence.
//
// Every site of the runs must be one the FASTA file can hold: its sequence
// must be there, its coordinates inside it and its letters those of the
// sequence on the site's strand. Otherwise the GFF and the FASTA file belong
// to different data sets, and the error names the GFF line. A second record
// with the same identifier is ignored, as Corvantis matches by identifier.
#ifndef VELUMTRIX_REPORTSEQUENCES_H
#define VELUMTRIX_REPORTSEQUENCES_H

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "MotifRefinement.h"
#include "ReportedRun.h"

namespace corvantis {

class ReportSequences {
 public:
  // False with error on a read failure of the stream (the caller, who opened
  // it, may know better why) or a site the sequences cannot hold. letters:
  // forward-strand letters, upper case, other letters as N. all: null, or
  // filled with every sequence in file order.
  static bool Read(std::istream& fasta, const std::string& fastaName,
                   const std::vector<ReportedRun>& runs, const std::string& gffName,
                   std::map<std::string, std::string>& letters, RefinementData* all,
                   std::string& error);

  // The letters of a site read on its own strand, upper case.
  static std::string LettersAt(const std::string& sequence, const ReportedSite& site);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ReportSequences;

#endif
