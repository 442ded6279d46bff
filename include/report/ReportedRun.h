// One run as Corvantis reported it in its GFF output: the values of the
// "#id:" comment line and the site lines that follow it.
#ifndef VELUMTRIX_REPORTEDRUN_H
#define VELUMTRIX_REPORTEDRUN_H

#include <string>
#include <vector>

namespace corvantis {

struct ReportedSite {
  std::string sequence;
  int first = 0;  // 1-based on the forward strand, both ends included, as in the GFF
  int last = 0;
  char strand = '+';
  double score = 0.0;
  std::string text;  // the site's letters read on its own strand
  long line = 0;     // of its line in the GFF file, for messages

  int Length() const { return last - first + 1; }
};

struct ReportedRun {
  std::string id;
  std::string consensus;
  int sequences = 0;  // sequences holding a site, as the comment line says
  int instances = 0;  // sites, as the comment line says
  double cs = 0.0;
  double ic = 0.0;
  double ll = 0.0;
  int order = 0;  // position of the run in the GFF, from 0
  std::vector<ReportedSite> sites;

  int Width() const { return sites.empty() ? 0 : sites.front().Length(); }
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ReportedRun;
using corvantis::ReportedSite;

#endif
