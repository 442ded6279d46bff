/*
 * Runs whole scans of a planted motif file over a planted FASTA file and compares their outputs.
 * The helper Scan fills in the input and output paths and the hit memory budget, runs ScanJob, and
 * reads both output files back as text. One test checks that a budget of zero, which forces the
 * hits to be written by scanning again, gives byte-identical output. The other rebuilds the
 * Benjamini-Hochberg q-values from the printed p-values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScanJob.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

const std::string kData = std::string(CORVANTIS_TEST_DATA_DIR) + "/scan/";

struct Outputs {
  bool ok = false;
  std::string gff, table, messages;
};

// Only maxKeptHitBytes and the fields a caller set differ between runs; the files and messages are
// read back into strings before the temporary directory goes out of scope.
Outputs Scan(ScanJob::Settings settings, std::size_t maxKeptHitBytes) {
  TempDir dir;
  settings.motifFile = kData + "planted.mat";
  settings.fastaFile = kData + "planted.fa";
  settings.gffFile = dir.File("hits.gff");
  settings.tsvFile = dir.File("hits.tsv");
  settings.maxKeptHitBytes = maxKeptHitBytes;
  std::ostringstream out, messages;
  Outputs result;
  result.ok = ScanJob(settings, out, messages).Run();
  result.gff = ReadFile(settings.gffFile);
  result.table = ReadFile(settings.tsvFile);
  result.messages = messages.str();
  return result;
}

// With no memory for hits, every record is scanned again to write them: the
// same bytes in the same order as when all are kept.
TEST(ScanJob, HitsTooManyToKeepAreWrittenByASecondScanWithTheSameBytes) {
  struct Case {
    const char* name;
    double maxPValue, maxQValue;
    strand_modes strands;
    bool list;
  };
  const Case cases[] = {{"every window", 1.0, 1.0, both, false},
                        {"plus strand", 0.3, 1.0, plus_strand, false},
                        {"q-value limit", 1.0, 0.9, both, false},
                        {"listed models", 0.05, 1.0, both, true}};
  TempDir dir;
  const std::string list = dir.File("planted.list");
  // Every listed sequence gets the same order-2 model.
  std::ofstream(list) << "seqA\t" << kData << "order2.bg\nseqB\t" << kData << "order2.bg\nseqC\t"
                      << kData << "order2.bg\n";
  for (const Case& c : cases) {
    ScanJob::Settings settings;
    settings.maxPValue = c.maxPValue;
    settings.maxQValue = c.maxQValue;
    settings.strands = c.strands;
    if (c.list) settings.listFile = list;
    // The default Settings budget keeps the hits in memory; a budget of 0 forces the second scan.
    const Outputs kept = Scan(settings, ScanJob::Settings().maxKeptHitBytes);
    const Outputs rescanned = Scan(settings, 0);
    ASSERT_TRUE(kept.ok) << c.name << kept.messages;
    ASSERT_TRUE(rescanned.ok) << c.name << rescanned.messages;
    // Requiring more than 20 lines keeps the comparison from passing on two near-empty files.
    EXPECT_GT(std::count(kept.gff.begin(), kept.gff.end(), '\n'), 20) << c.name;
    EXPECT_EQ(rescanned.gff, kept.gff) << c.name;
    EXPECT_EQ(rescanned.table, kept.table) << c.name;
    EXPECT_EQ(rescanned.messages, kept.messages) << c.name;
  }
}

// At p <= 1 every window tested is a hit, so each q-value can be checked
// against Benjamini-Hochberg computed from the hits' own p-values: the least
// m p' / rank(p') over the p' at or above p, tied p-values taking the larger
// rank. The printed p-values have six digits, hence the tolerance.
TEST(ScanJob, QValuesAreBenjaminiHochbergOverEveryHit) {
  ScanJob::Settings settings;
  settings.maxPValue = 1.0;
  // A budget of 0, so these q-values come from the rescanning path.
  const Outputs result = Scan(settings, 0);
  ASSERT_TRUE(result.ok) << result.messages;
  std::istringstream lines(result.table);
  std::string line;
  std::vector<double> p, q;
  long long tested = -1;
  while (std::getline(lines, line)) {
    if (line.rfind("# q-values: Benjamini-Hochberg over ", 0) == 0) {
      // 36 is the length of the prefix just matched, so atoll reads the count of tests that
      // follows it.
      tested = std::atoll(line.c_str() + 36);
    }
    // Blank lines, comment lines and the column header carry no hit.
    if (line.empty() || line[0] == '#' || line.rfind("sequence\t", 0) == 0) continue;
    std::istringstream fields(line);
    std::string sequence, motif, start, end, strand, score;
    double pValue = 0.0, qValue = 0.0;
    fields >> sequence >> motif >> start >> end >> strand >> score >> pValue >> qValue;
    p.push_back(pValue);
    q.push_back(qValue);
  }
  ASSERT_GT(p.size(), 1000u);
  // At p <= 1 every window tested is a hit, so the number tested must equal the number of rows.
  ASSERT_EQ(tested, static_cast<long long>(p.size()));

  std::vector<double> sorted = p;
  std::sort(sorted.begin(), sorted.end());
  const double m = static_cast<double>(sorted.size());
  std::vector<double> bySorted(sorted.size());
  double least = 1.0;
  // Walking from the largest p down, each rank moves to the last tied position and a running
  // minimum keeps q monotone. For example, with m = 4 and sorted {0.1, 0.2, 0.2, 0.5}: 0.5 gives
  // 0.5, both 0.2s take rank 3 and give 4 x 0.2 / 3 = 0.267, and 0.1 gives 0.4 but keeps 0.267.
  for (std::size_t i = sorted.size(); i-- > 0;) {
    std::size_t rank = i + 1;
    while (rank < sorted.size() && sorted[rank] == sorted[i]) ++rank;
    least = std::min(least, m * sorted[i] / static_cast<double>(rank));
    bySorted[i] = least;
  }
  for (std::size_t k = 0; k < p.size(); ++k) {
    // lower_bound finds the first of equal p-values; tied entries share one q, so any of them
    // would serve.
    const std::size_t i = static_cast<std::size_t>(
        std::lower_bound(sorted.begin(), sorted.end(), p[k]) - sorted.begin());
    // The tolerance is relative, because the printed p-values carry only six digits.
    EXPECT_NEAR(q[k], bySorted[i], 2e-5 * bySorted[i]) << "hit " << k << ", p " << p[k];
  }
}

}  // namespace
