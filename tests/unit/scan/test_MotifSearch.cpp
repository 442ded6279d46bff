#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelSupport.h"
#include "MotifSearch.h"
#include "ScanBackground.h"
#include "ScanOutput.h"

namespace {

std::vector<std::uint8_t> Codes(const std::string& text) {
  std::vector<std::uint8_t> codes;
  for (char c : text) codes.push_back(static_cast<std::uint8_t>(std::string("ACGT").find(c)));
  return codes;
}

struct Record {
  std::string id;
  std::vector<std::uint8_t> codes;
  const ScanBackground* background;
};

// Three records under two models, and two motifs of widths 6 and 9.
class MotifSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const ScanBackground* b : {&_order0, &_order2}) ASSERT_TRUE(b->IsValid());
    _records = {{"r1", Codes(corvantis::test::RandomText(80, 1)), &_order0},
                {"r2", Codes(corvantis::test::RandomText(40, 2)), &_order2},
                {"r3", Codes(corvantis::test::RandomText(65, 3)), &_order0}};
  }

  // The table of the hits with q <= maxQ, after a search that keeps at most
  // `kept` bytes of hits (scanning the records again past that).
  std::string Search(double maxP, double maxQ, std::size_t kept, bool* keptAll = nullptr,
                     std::uint64_t* windows = nullptr) {
    MotifSearch search({_short.get(), _long.get()}, maxP, both, kept);
    for (const Record& r : _records) search.ScanRecord(r.id, r.codes, *r.background);
    search.Finish();
    EXPECT_EQ(3, search.Records());
    EXPECT_EQ(185, search.Letters());
    std::ostringstream gff, table;
    const std::vector<std::string> names = {"short", "long"};
    ScanOutput output(gff, &table, names, {});
    if (search.KeptEveryHit()) {
      search.WriteKept(output, maxQ);
    } else {
      for (const Record& r : _records) {
        search.WriteRecord(r.id, r.codes, *r.background, output, maxQ);
      }
    }
    if (keptAll) *keptAll = search.KeptEveryHit();
    if (windows) *windows = search.WindowsTested();
    return table.str();
  }

  std::unique_ptr<PWM> _short = corvantis::test::RandomPWM(6, 11, 0.1);
  std::unique_ptr<PWM> _long = corvantis::test::RandomPWM(9, 12, 0.1);
  std::unique_ptr<BackgroundModel> _model0 =
      corvantis::test::RandomModel(0, 5, {0.3, 0.2, 0.2, 0.3});
  std::unique_ptr<BackgroundModel> _model2 =
      corvantis::test::RandomModel(2, 6, {0.2, 0.3, 0.3, 0.2});
  ScanBackground _order0{*_model0};
  ScanBackground _order2{*_model2};
  std::vector<Record> _records;
};

// Past the memory budget the records are scanned again: the same hits come
// out in the same order.
TEST_F(MotifSearchTest, SecondScanWritesWhatTheKeptHitsWould) {
  bool keptAll = false;
  const std::string kept = Search(0.05, 1.0, ScanHits::MAX_BYTES, &keptAll);
  EXPECT_TRUE(keptAll);
  const std::string rescanned = Search(0.05, 1.0, 0, &keptAll);
  EXPECT_FALSE(keptAll);
  EXPECT_EQ(kept, rescanned);
  EXPECT_GT(std::count(kept.begin(), kept.end(), '\n'), 5);
  EXPECT_EQ(Search(0.05, 0.5, ScanHits::MAX_BYTES), Search(0.05, 0.5, 0));
}

// With every window a hit, the q-values are Benjamini-Hochberg's over all
// windows of both motifs, both strands and every record.
TEST_F(MotifSearchTest, QValuesAreBenjaminiHochbergOverEveryWindowTested) {
  std::uint64_t windows = 0;
  const std::string table = Search(1.0, 1.0, ScanHits::MAX_BYTES, nullptr, &windows);
  std::uint64_t expected = 0;
  for (const Record& r : _records) expected += 2 * ((r.codes.size() - 5) + (r.codes.size() - 8));
  ASSERT_EQ(expected, windows);

  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // the header
  std::vector<std::pair<double, double>> pq;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    ASSERT_EQ(9u, fields.size()) << line;
    pq.push_back({std::stod(fields[6]), std::stod(fields[7])});
  }
  ASSERT_EQ(windows, pq.size());
  std::vector<double> p;
  for (const auto& x : pq) p.push_back(x.first);
  std::sort(p.begin(), p.end());
  // q of a p-value: the least p' n / rank(p') over p' >= p, where the rank
  // counts every p-value at most p'.
  std::map<double, double> q;
  double running = 1.0;
  const double n = static_cast<double>(p.size());
  for (std::size_t k = p.size(); k-- > 0;) {
    if (k + 1 == p.size() || p[k + 1] != p[k]) {
      running = std::min(running, p[k] * n / static_cast<double>(k + 1));
      q[p[k]] = running;
    }
  }
  for (const auto& x : pq) {
    EXPECT_NEAR(q[x.first], x.second, 1e-5 * q[x.first]) << x.first;  // six digits written
  }
}

}  // namespace
