// The report as one self-contained HTML page: the command line and inputs,
// the table of groups, and per group its logos in both orientations, its
// matrix and its sites aligned (with flanking bases when the sequences are
// known). Nothing is loaded from elsewhere: styles are inline, logos are
// inline SVG, and a Content-Security-Policy forbids every outside source.
#ifndef VELUMTRIX_REPORTHTML_H
#define VELUMTRIX_REPORTHTML_H

#include <ostream>
#include <string>

#include "MotifReport.h"

namespace corvantis {

class ReportHtml {
 public:
  static void Write(std::ostream& out, const MotifReport& report);

  // A site on its own strand with `flank` bases on each side, the flanks in
  // lower case; positions outside the sequence are '.'. Without the sequence
  // the site's letters alone.
  static std::string SiteInContext(const ReportedSite& site, const std::string* sequence,
                                   int flank);

  static constexpr int FLANK = 5;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ReportHtml;

#endif
