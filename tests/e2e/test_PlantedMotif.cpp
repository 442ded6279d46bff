// A motif planted in random sequences must come out as the best reported
// motif: the whole program, run in process with a fixed clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "DriverSupport.h"
#include "GffSupport.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

const double kComposition[4] = {0.3, 0.2, 0.2, 0.3};
const char kLetters[] = "ACGT";

// A small generator of our own, so the data set is the same on every platform.
class Lcg {
 public:
  explicit Lcg(uint64_t seed) : _state(seed) {}
  double Uniform() {
    _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(_state >> 11) / 9007199254740992.0;
  }
  int Below(int n) { return static_cast<int>(Uniform() * n); }
  char Letter() {
    double u = Uniform();
    for (int n = 0; n < 3; ++n) {
      if (u < kComposition[n]) return kLetters[n];
      u -= kComposition[n];
    }
    return 'T';
  }

 private:
  uint64_t _state;
};

std::string ReverseComplement(const std::string& text) {
  std::string rc(text.rbegin(), text.rend());
  for (char& c : rc) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
  return rc;
}

using corvantis::test::Site;

struct DataSet {
  std::string fasta;
  std::string list;
  std::vector<Site> planted;
};

// Eight sequences of 300 bp; the 14-bp motif with at most one mismatch in
// the root and in six of the other seven, on a random strand when both are searched.
DataSet MakeDataSet(const TempDir& dir, bool bothStrands) {
  Lcg rng(20261216);
  std::string motif;
  for (int i = 0; i < 14; ++i) motif += rng.Letter();

  // The background the sequences are drawn from, as an order-2 model.
  std::vector<double> rows(16 * 4);
  std::vector<double*> trans(16);
  std::vector<double> oligos(16);
  for (int r = 0; r < 16; ++r) {
    for (int n = 0; n < 4; ++n) rows[r * 4 + n] = kComposition[n];
    trans[r] = &rows[r * 4];
    oligos[r] = kComposition[r / 4] * kComposition[r % 4];
  }
  BackgroundModel model(2, trans.data(), oligos.data(), kComposition);
  const std::string modelPath = dir.File("background.bg");
  {
    BackgroundIO writer(modelPath, 1);
    writer.WriteBackgroundModel(&model);
  }

  DataSet data;
  std::string fasta, list;
  for (int s = 0; s < 8; ++s) {
    const std::string id = s == 0 ? "root" : "seq" + std::to_string(s);
    std::string text;
    for (int i = 0; i < 300; ++i) text += rng.Letter();
    if (s != 5) {  // seq5 holds no copy
      std::string copy = motif;
      if (s != 0 && rng.Below(2) == 1) copy[rng.Below(14)] = kLetters[rng.Below(4)];
      const bool minus = bothStrands && s != 0 && rng.Below(2) == 1;
      if (minus) copy = ReverseComplement(copy);
      const int start = rng.Below(300 - 14);
      text.replace(start, 14, copy);
      data.planted.push_back({id, start + 1, start + 14});
    }
    fasta += ">" + id + " synthetic\n" + text + "\n";
    list += id + "\t" + modelPath + "\n";
  }
  data.fasta = dir.Write("seqs.fa", fasta);
  data.list = dir.Write("bg.list", list);
  return data;
}

class PlantedMotif : public testing::TestWithParam<bool> {};

TEST_P(PlantedMotif, BestMotifCoversThePlantedSites) {
  const bool bothStrands = GetParam();
  TempDir dir;
  const DataSet data = MakeDataSet(dir, bothStrands);
  const std::string gff = dir.File("out.gff");
  const std::vector<std::string> args = {"-f", data.fasta, "-b", data.list,
                                         "-i", "root",     "-w", "12",
                                         "-r", "30",       "-s", bothStrands ? "1" : "0",
                                         "-o", gff};
  ASSERT_EQ(corvantis::test::RunDriver(args, 1765843200).status, 0);
  const std::vector<Site> best = corvantis::test::BestMotifSites(ReadFile(gff));
  ASSERT_FALSE(best.empty());
  EXPECT_GE(corvantis::test::PlantedSitesFound(data.planted, best, 7), 6);
}

INSTANTIATE_TEST_SUITE_P(Strands, PlantedMotif, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "BothStrands" : "PlusStrand");
                         });

}  // namespace
