// Reading GFF output back in tests: the sites of the best reported motif and
// how many known sites they cover.
#ifndef CORVANTIS_TESTS_GFFSUPPORT_H
#define CORVANTIS_TESTS_GFFSUPPORT_H

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace corvantis::test {

struct Site {
  std::string seq;
  int first;  // 1-based, forward strand, both ends included, as in GFF
  int last;
};

inline std::vector<std::string> SplitFields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, separator)) fields.push_back(field);
  return fields;
}

// The sites of the reported motif with the highest "ll:" value.
inline std::vector<Site> BestMotifSites(const std::string& gff) {
  std::stringstream in(gff);
  std::string line;
  double bestLL = -1e300;
  bool inBest = false;
  std::vector<Site> best;
  while (std::getline(in, line)) {
    if (line.rfind("#id: ", 0) == 0) {
      const double ll = std::stod(line.substr(line.find("ll: ") + 4));
      inBest = ll > bestLL;
      if (inBest) {
        bestLL = ll;
        best.clear();
      }
    } else if (inBest && !line.empty() && line[0] != '#') {
      const std::vector<std::string> fields = SplitFields(line, '\t');
      best.push_back({fields[0], std::stoi(fields[3]), std::stoi(fields[4])});
    }
  }
  return best;
}

// How many known sites a reported site of the same sequence overlaps by at
// least minOverlap positions.
inline int PlantedSitesFound(const std::vector<Site>& planted, const std::vector<Site>& reported,
                             int minOverlap) {
  int found = 0;
  for (const Site& p : planted) {
    for (const Site& r : reported) {
      const int overlap = std::min(p.last, r.last) - std::max(p.first, r.first) + 1;
      if (r.seq == p.seq && overlap >= minOverlap) {
        ++found;
        break;
      }
    }
  }
  return found;
}

}  // namespace corvantis::test

#endif
