// The scanner's numbers against independent computations: every p-value
// against the enumeration of every window under the background, the
// q-values against a Benjamini-Hochberg computation of their own, and the
// GFF3 against a GFF3 reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "MotifFileReader.h"
#include "MotifMatrix.h"
#include "PValueTable.h"
#include "PWM.h"
#include "ScanBackground.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::RunResult;
using corvantis::test::TempDir;

const std::string kScan = CORVANTIS_SCAN_BINARY;
const std::string kTools = std::string(CORVANTIS_SOURCE_DIR) + "/tests/tools";

const int kW = 6;

std::string RandomSequence(int length, unsigned seed) {
  std::mt19937 gen(seed);
  std::discrete_distribution<int> letter({0.32, 0.18, 0.2, 0.3});
  std::string text;
  for (int i = 0; i < length; ++i) text += "ACGT"[letter(gen)];
  return text;
}

// A 6-wide MEME motif with a few strong columns, so that the top of its
// distribution holds ties and near-ties.
std::string MotifFile() {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> uniform(0.02, 1.0);
  std::ostringstream text;
  text << "MEME version 4\n\nALPHABET= ACGT\n\nMOTIF six\n"
       << "letter-probability matrix: alength= 4 w= " << kW << " nsites= 20 E= 0\n";
  for (int j = 0; j < kW; ++j) {
    std::array<double, 4> row;
    double sum = 0.0;
    for (double& v : row) sum += (v = std::pow(uniform(gen), 3));
    for (double v : row) text << v / sum << ' ';
    text << '\n';
  }
  return text.str();
}

// An order-k model with random transitions and skewed word frequencies.
std::unique_ptr<BackgroundModel> Model(int order, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> uniform(0.1, 1.0);
  const int rows = order == 0 ? 4 : 1 << (2 * order);
  std::vector<std::array<double, 4>> trans(rows);
  std::vector<const double*> pointers;
  std::vector<double> freq(rows);
  double total = 0.0;
  for (int r = 0; r < rows; ++r) {
    double sum = 0.0;
    for (double& v : trans[r]) sum += (v = uniform(gen));
    for (double& v : trans[r]) v /= sum;
    if (order == 0) trans[r] = trans[0];
    pointers.push_back(trans[r].data());
    total += (freq[r] = uniform(gen));
  }
  for (double& f : freq) f /= total;
  const double* snf = trans[0].data();
  return std::unique_ptr<BackgroundModel>(
      new BackgroundModel(order, pointers.data(), freq.data(), snf));
}

struct Window {
  double score;
  double probability;
};

// P(score >= x) over every window and its k letters of context.
class Enumeration {
 public:
  Enumeration(const PWM& motif, const BackgroundModel& model) : _motif(motif), _model(model) {
    const int k = model.GetOrder();
    const long contexts = 1L << (2 * k);
    double contextTotal = 0.0;
    for (long c = 0; c < contexts; ++c) contextTotal += Start(c);
    for (long index = 0; index < (1L << (2 * (kW + k))); ++index) {
      const long context = index >> (2 * kW);
      std::string letters;
      for (int p = kW + k - 1; p >= 0; --p) letters += "ACGT"[(index >> (2 * p)) & 3];
      double probability = Start(context) / contextTotal;
      for (int p = 0; p < kW; ++p) probability *= Transition(letters, k + p);
      _windows.push_back({Score(letters, k), probability});
    }
    std::sort(_windows.begin(), _windows.end(),
              [](const Window& a, const Window& b) { return a.score < b.score; });
    _suffix.assign(_windows.size() + 1, 0.0);
    for (std::size_t i = _windows.size(); i-- > 0;)
      _suffix[i] = _suffix[i + 1] + _windows[i].probability;
  }

  // The exact score of the window at `at` of `text` (its context before it).
  double Score(const std::string& text, int at) const {
    double score = 0.0;
    for (int p = 0; p < kW; ++p) {
      const int letter = Code(text[at + p]);
      score += std::log(_motif.GetValueAt(p, letter)) - std::log(Transition(text, at + p));
    }
    return score;
  }
  double Tail(double score) const {
    const auto at = std::lower_bound(_windows.begin(), _windows.end(), score,
                                     [](const Window& w, double s) { return w.score < s; });
    return _suffix[static_cast<std::size_t>(at - _windows.begin())];
  }

 private:
  static int Code(char c) { return static_cast<int>(std::string("ACGT").find(c)); }
  double Start(long context) const {
    return _model.GetOrder() == 0 ? 1.0
                                  : _model.GetOligoFrequencyValueAt(static_cast<int>(context));
  }
  double Transition(const std::string& text, int at) const {
    const int k = _model.GetOrder();
    int row = 0;
    for (int c = at - k; c < at; ++c) row = row * 4 + Code(text[c]);
    return _model.GetTransitionMatrixValueAt(row, Code(text[at]));
  }

  const PWM& _motif;
  const BackgroundModel& _model;
  std::vector<Window> _windows;
  std::vector<double> _suffix;
};

std::string ReverseComplement(const std::string& text) {
  std::string result(text.rbegin(), text.rend());
  for (char& c : result) c = "TGCA"[std::string("ACGT").find(c)];
  return result;
}

// (start, strand) -> p-value of every table row.
std::map<std::tuple<long, char>, double> Rows(const std::string& table) {
  std::map<std::tuple<long, char>, double> rows;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#' || line.compare(0, 8, "sequence") == 0) continue;
    std::istringstream fields(line);
    std::string sequence, motif, strand;
    long start = 0, end = 0;
    double score = 0.0, p = 0.0;
    fields >> sequence >> motif >> start >> end >> strand >> score >> p;
    rows[std::make_tuple(start, strand[0])] = p;
  }
  return rows;
}

// For W = 6, the windows reported are exactly those whose p-value, by the
// enumeration of every word with its context under the background, is at or
// below the threshold, but for windows whose exact score lies within the
// rounding of their terms (W resolution units) of the threshold's score;
// every reported p-value is within 5% of the enumerated one and none is 0.
TEST(CorvantisScanPValues, AgreeWithTheEnumerationOfEveryWordAtOrders0And2) {
  TempDir dir;
  const std::string memePath = dir.Write("six.meme", MotifFile());
  std::vector<MotifMatrix> motifs;  // as the scanner reads and smooths them
  std::string error;
  ASSERT_TRUE(MotifFileReader::ReadFile(memePath, motifs, error)) << error;
  const std::unique_ptr<PWM> motif = motifs[0].SmoothedPWM();
  const std::string text = RandomSequence(30000, 5);
  dir.Write("seq.fa", ">seq\n" + text + "\n");
  const double threshold = 1e-3;

  for (int order : {0, 2}) {
    SCOPED_TRACE(order);
    const std::string modelPath = dir.File("order" + std::to_string(order) + ".bg");
    {
      const auto written = Model(order, 40 + order);
      BackgroundIO writer(modelPath, 1);
      ASSERT_EQ(writer.WriteBackgroundModel(written.get()), 1);
    }
    std::ifstream modelIn(modelPath);  // the values as the scanner reads them
    BackgroundIO reader(modelIn, modelPath);
    const std::unique_ptr<BackgroundModel> model(reader.ReadBackgroundModel());
    ASSERT_TRUE(model);
    dir.Write("list", "seq\t" + modelPath + "\n");
    const RunResult run = corvantis::test::Run(
        kScan, {"-m", memePath, "-f", dir.File("seq.fa"), "-b", dir.File("list"), "--pvalue",
                "1e-3", "--tsv", dir.File("hits.tsv"), "-o", dir.File("hits.gff")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Rows(ReadFile(dir.File("hits.tsv")));
    ASSERT_GT(rows.size(), 20u);

    const Enumeration enumeration(*motif, *model);
    // One grid step of a window's score: the rounding of its 2W terms.
    const ScanBackground background(*model);
    const PValueTable table(*motif, background);
    const double slack = kW * table.Resolution() + 1e-12;
    const std::string minus = ReverseComplement(text);
    const int L = static_cast<int>(text.size());
    int checked = 0, near = 0;
    for (int i = 0; i + kW <= L; ++i) {
      for (const char strand : {'+', '-'}) {
        // Positions on the window's own strand; the first k lack a context.
        const int at = strand == '+' ? i : L - kW - i;
        if (at < order) continue;
        const double score = enumeration.Score(strand == '+' ? text : minus, at);
        const double exact = enumeration.Tail(score);
        const auto row = rows.find(std::make_tuple(long(i + 1), strand));
        const bool reported = row != rows.end();
        ++checked;
        if (reported) {
          EXPECT_GT(row->second, 0.0);
          EXPECT_NEAR(row->second, exact, 0.05 * exact) << i << strand;
        }
        if (reported != (exact <= threshold)) {
          ++near;
          EXPECT_GE(enumeration.Tail(score - slack), threshold) << i << strand;
          EXPECT_LE(enumeration.Tail(score + slack), threshold) << i << strand;
        }
      }
    }
    EXPECT_GT(checked, 2 * (L - kW - 2));
    EXPECT_LE(near, 2) << "windows on the threshold's grid step";
  }
}

// The q-values, by an independent Benjamini-Hochberg computation over the
// table of every window (--pvalue 1); a stricter --pvalue keeps the same
// q-values, and --qvalue keeps exactly the rows at or below it.
TEST(CorvantisScanPValues, QValuesAreBenjaminiHochbergOverEveryWindowTested) {
  TempDir dir;
  const std::string meme = dir.Write("six.meme", MotifFile());
  dir.Write("seq.fa", ">a\n" + RandomSequence(700, 8) + "\n>b\n" + RandomSequence(450, 9) + "NN" +
                          RandomSequence(300, 10) + "\n");
  const std::vector<std::string> common = {"-m", meme, "-f", dir.File("seq.fa"), "-k", "2"};
  const struct {
    const char* name;
    std::vector<std::string> thresholds;
  } runs[] = {{"all.tsv", {"--pvalue", "1"}},
              {"strict.tsv", {"--pvalue", "0.02"}},
              {"q.tsv", {"--qvalue", "0.9"}}};
  for (const auto& run : runs) {
    std::vector<std::string> args = common;
    args.insert(args.end(), run.thresholds.begin(), run.thresholds.end());
    args.insert(args.end(), {"--tsv", dir.File(run.name), "-o", dir.File("hits.gff")});
    const RunResult result = corvantis::test::Run(kScan, args);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  const RunResult check =
      corvantis::test::Run("/usr/bin/python3", {kTools + "/check_qvalues.py", dir.File("all.tsv"),
                                                dir.File("strict.tsv"), dir.File("q.tsv"), "0.9"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("checked"), std::string::npos) << check.out;
}

// Identifiers holding GFF3's reserved characters come out escaped, and a
// GFF3 validator reads the file; the attributes decode to the names.
TEST(CorvantisScanPValues, GffIsValidGff3WithEscapedIdentifiers) {
  TempDir dir;
  std::string meme = MotifFile();
  meme.replace(meme.find("MOTIF six"), 9, "MOTIF six;w=6,a&b%");
  dir.Write("odd.meme", meme);
  dir.Write("seq.fa", ">chr1;x=1,y%z|ok first\n" + RandomSequence(2000, 3) + "\n>plain\n" +
                          RandomSequence(500, 4) + "\n");
  const RunResult result =
      corvantis::test::Run(kScan, {"-m", dir.File("odd.meme"), "-f", dir.File("seq.fa"), "-k", "1",
                                   "--pvalue", "0.01", "-o", dir.File("hits.gff")});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string gff = ReadFile(dir.File("hits.gff"));
  EXPECT_EQ(gff.compare(0, 16, "##gff-version 3\n"), 0);
  EXPECT_NE(gff.find("chr1%3Bx%3D1%2Cy%25z|ok\tCorvantisScan\tTF_binding_site\t"),
            std::string::npos);
  EXPECT_NE(gff.find("Name=six%3Bw%3D6%2Ca%26b%25;pvalue="), std::string::npos);
  const RunResult validated =
      corvantis::test::Run("/usr/bin/gt", {"gff3validator", dir.File("hits.gff")});
  EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
  const RunResult decoded = corvantis::test::Run(
      "/usr/bin/python3",
      {kTools + "/check_scan_gff3.py", dir.File("hits.gff"), "chr1;x=1,y%z|ok", "six;w=6,a&b%"});
  EXPECT_EQ(decoded.status, 0) << decoded.out << decoded.err;
}

}  // namespace
