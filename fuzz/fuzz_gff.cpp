// Corvantis GFF output as the report reads it: a file that is accepted holds
// runs whose sites agree with their comment lines, with coordinates, strands
// and letters a site can have; a refused file says why, naming a line.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GFFReader.h"
#include "ReportedRun.h"

namespace {

void CheckRun(const ReportedRun& run) {
  FUZZ_CHECK(!run.id.empty(), "a run without an identifier");
  FUZZ_CHECK(static_cast<int>(run.sites.size()) == run.instances,
             "the site count differs from the comment line");
  std::set<std::string> sequences;
  for (const ReportedSite& site : run.sites) {
    FUZZ_CHECK(site.first >= 1 && site.first <= site.last, "a site with impossible coordinates");
    FUZZ_CHECK(site.strand == '+' || site.strand == '-', "a site without a strand");
    FUZZ_CHECK(static_cast<int>(site.text.size()) == site.Length(),
               "the letters do not fill the site");
    sequences.insert(site.sequence);
  }
  FUZZ_CHECK(static_cast<int>(sequences.size()) == run.sequences,
             "the sequence count differs from the comment line");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(corvantis::fuzz::AsString(data, size));
  GFFReader reader(in, "fuzz.gff");
  std::vector<ReportedRun> runs;
  if (!reader.Read(runs)) {
    FUZZ_CHECK(reader.Error().find("fuzz.gff") != std::string::npos,
               "an error that does not name the file");
    return 0;
  }
  std::set<std::string> ids;
  for (const ReportedRun& run : runs) {
    FUZZ_CHECK(ids.insert(run.id).second, "an identifier accepted twice");
    CheckRun(run);
  }
  return 0;
}
