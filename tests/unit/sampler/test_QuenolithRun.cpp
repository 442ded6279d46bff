// Engine tests: data set loading, pseudo-counts, masks, the motif builds, the
// site-list passes, the extension checks and the log-likelihood.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "BackgroundModel.h"
#include "QuenolithRun.h"
#include "TestSupport.h"

namespace {

using corvantis::test::TempDir;

// Opens the engine's protected state to the tests.
class TestRun : public QuenolithRun {
 public:
  // Loading reads the FASTA file at once and reports each sequence on standard error.
  TestRun(const std::string& fasta, strand_modes strand) : QuenolithRun(&fasta, strand) {}
  using QuenolithRun::_BuildReducedMotif;
  using QuenolithRun::_localMotif;
  using QuenolithRun::_pComputationMap;
  using QuenolithRun::_pInstanceMap;
  using QuenolithRun::_pLocalCounts;
  using QuenolithRun::_pPseudoCounts;
  using QuenolithRun::_PrepareReducedBuilds;
  using QuenolithRun::_pSequenceList;

  // Index i follows file order. The computation map keeps the same order, and each entry pairs the
  // sequence with its SequenceComputation.
  SequenceObject* Seq(int i) { return (*_pSequenceList)[i].get(); }
  SequenceComputation* Comp(int i) { return (*_pComputationMap)[i].second.get(); }
  // The site takes the current motif width _w, so SetMotifLength must be called before adding
  // sites.
  void AddSite(int seq, strand_modes s, int start) {
    _pInstanceMap->AddInstance(new Instance(Seq(seq), s, start, _w));
  }
  // Each entry reads name:strand:start:site. Strand prints as 1 for plus and -1 for minus in the
  // expectations below.
  std::vector<std::string> Sites() const {
    std::vector<std::string> all;
    for (const auto& site : *_pInstanceMap) {
      all.push_back(*site->PrintSeqName() + ":" + std::to_string(site->Strand()) + ":" +
                    std::to_string(site->Start()) + ":" + *site->PrintSite());
    }
    return all;
  }
};

// Writes one header line and one sequence line per record to seqs.fa in the temporary directory,
// then returns that path.
std::string Fasta(const TempDir& dir,
                  const std::vector<std::pair<std::string, std::string>>& recs) {
  std::string text;
  for (const auto& rec : recs) text += ">" + rec.first + "\n" + rec.second + "\n";
  return dir.Write("seqs.fa", text);
}

// A run whose output on standard error is swallowed.
struct QuietRun {
  // Standard error is captured before construction and thrown away afterwards, so the loading
  // messages neither reach the test log nor leak into a later capture.
  explicit QuietRun(const std::string& fasta, strand_modes strand = plus_strand) {
    testing::internal::CaptureStderr();
    run.reset(new TestRun(fasta, strand));
    testing::internal::GetCapturedStderr();
  }
  std::unique_ptr<TestRun> run;
};

// Sequences stay in file order, not sorted by name: zeta comes before alpha.
TEST(QuenolithRunLoad, KeepsFileOrderAndReportsEverySequence) {
  TempDir dir;
  const std::string fasta = Fasta(dir, {{"zeta", "ACGT"}, {"alpha", "AAAA"}, {"mid", "CCCC"}});
  testing::internal::CaptureStderr();
  TestRun run(fasta, plus_strand);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "Open sequence file for reading.\nNext sequence: zeta\nNext sequence: alpha\n"
            "Next sequence: mid\n");
  ASSERT_EQ(run.NumberOfSequences(), 3);
  const char* expected[] = {"zeta", "alpha", "mid"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(*(*run._pComputationMap)[i].first->GetID(), expected[i]);
    EXPECT_EQ(run.Comp(i)->GetSequence(), run.Seq(i));
  }
}

// With no sequences loaded, the pseudo-counts are not scaled down, so 0.05 is printed unchanged.
TEST(QuenolithRunLoad, UnreadableFileGivesNoSequences) {
  TempDir dir;
  QuietRun quiet(dir.File("missing.fa"));
  EXPECT_EQ(quiet.run->NumberOfSequences(), 0);
  testing::internal::CaptureStderr();
  const double base[4] = {0.05, 0.05, 0.05, 0.05};
  quiet.run->UpdatePseudoCounts(base);  // scale 1.0 without sequences
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Pseudo Counts = 0.05  0.05  0.05  0.05  \n");
}

// Three sequences scale each count by 1 / sqrt(3): 0.05 / 1.732 = 0.0288675.
TEST(QuenolithRunPseudoCounts, ScaledByRootOfSequenceCount) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}}));
  EXPECT_EQ(quiet.run->_pPseudoCounts[0], 0.25);  // unscaled until the first update
  testing::internal::CaptureStderr();
  const double base[4] = {0.05, 0.05, 0.05, 0.05};
  quiet.run->UpdatePseudoCounts(base);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Pseudo Counts = 0.0288675  0.0288675  0.0288675  0.0288675  \n");
}

TEST(QuenolithRunPseudoCounts, BackgroundModelSetsThem) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}, {"d", "ACGT"}}));
  double trans0[4] = {0.3, 0.2, 0.2, 0.3};
  double* trans[4] = {trans0, trans0, trans0, trans0};
  double snf[4] = {0.3, 0.2, 0.2, 0.3};
  BackgroundModel model(0, trans, snf, snf);
  testing::internal::CaptureStderr();
  quiet.run->SetBackgroundModel(&model);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Pseudo Counts = 0.15  0.1  0.1  0.15  \n");
}

std::vector<int> MaskOf(TestRun& run, int seq, strand_modes s) {
  return *run.Comp(seq)->GetMask(s)->GetMask();
}

// With width 8 on 20 letters, starts 13 to 19 cannot hold a whole site (20 - 8 + 1 = 13). The
// 5-letter sequence has no valid start at all. The reset also undoes the manual mask of positions
// 0 to 4.
TEST(QuenolithRunMasks, ResetBlocksTheTailOfBothStrands) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"long", std::string(20, 'A')}, {"short", "ACGTA"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(8);
  run.Comp(0)->GetMask(plus_strand)->UpdateMask(0, 5, 0);
  run.ResetMasks();
  std::vector<int> expected(20, 1);
  for (int p = 13; p < 20; ++p) expected[p] = 0;
  for (strand_modes s : {plus_strand, minus_strand}) {
    EXPECT_EQ(MaskOf(run, 0, s), expected);
    EXPECT_EQ(MaskOf(run, 1, s), std::vector<int>(5, 0));
  }
}

// A length below 1 prints an error and frees the model. The width stays 4, and the count table
// keeps 4 rows.
TEST(QuenolithRunMotifLength, BelowOneReleasesTheModelAndKeepsTheWidth) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGT"}, {"b", "ACGTACGT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  run.BuildMotifFromInstanceMap();
  ASSERT_NE(run._localMotif, nullptr);
  testing::internal::CaptureStderr();
  run.SetMotifLength(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- QuenolithRun::SetMotifLength(): Trying to set motif length to value smaller "
            "than 1\n");
  EXPECT_EQ(run._localMotif, nullptr);
  EXPECT_EQ(run.MotifLength(), 4);
  EXPECT_EQ(run._pLocalCounts.size(), 4u);
}

// Names match exactly and case-sensitively, and a name with no match returns false. With two
// sequences named dup, only index 1 gets background scores. No model was built, so each letter
// scores 0.25. The width-2 weight at start 0 (AC) is 0.0625 alone, or 0.0625 / (0.1 x 0.2) with
// the background.
TEST(QuenolithRunBackground, ScoresTheFirstSequenceOfThatNameOnly) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGT"}, {"dup", "ACGT"}, {"dup", "ACGT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(2);
  double row[4] = {0.1, 0.2, 0.3, 0.4};
  double* trans[4] = {row, row, row, row};
  BackgroundModel model(0, trans, row, row);
  EXPECT_TRUE(run.UpdateBackgroundScore("dup", &model));
  EXPECT_FALSE(run.UpdateBackgroundScore("DUP", &model));
  EXPECT_FALSE(run.UpdateBackgroundScore("", &model));
  // Only the first "dup" has background scores, so only its weights differ from exp(motif).
  run.UpdateMotifScores();
  const double motifOnly = run.Comp(2)->GetWxAt(0, plus_strand);
  EXPECT_DOUBLE_EQ(motifOnly, 0.25 * 0.25);
  EXPECT_DOUBLE_EQ(run.Comp(1)->GetWxAt(0, plus_strand), (0.25 * 0.25) / (0.1 * 0.2));
}

// ---------------------------------------------------------------------------
// Motif builds

TEST(QuenolithRunBuild, CountsEverySiteAndSkipsUnknownLetters) {
  // Pseudo-counts are still the unscaled 0.25 per letter here. Column 1 holds C and G, so A gets
  // (0 + 0.25) / (2 + 1) = 0.0833 and C gets (1 + 0.25) / 3 = 0.4167.
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"s1", "ACGTT"}, {"s2", "AGGTT"}, {"s3", "ACNTT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  run.AddSite(0, plus_strand, 0);  // ACGT
  run.AddSite(1, plus_strand, 0);  // AGGT
  run.BuildMotifFromInstanceMap();
  ASSERT_NE(run._localMotif, nullptr);
  EXPECT_NEAR(run._localMotif->GetValueAt(1, 0), 0.0833333, 1e-7);
  EXPECT_NEAR(run._localMotif->GetValueAt(1, 1), 0.416667, 1e-6);
  EXPECT_NEAR(run._localMotif->GetValueAt(1, 2), 0.416667, 1e-6);
  run.AddSite(2, plus_strand, 0);  // ACNT: nothing at position 2
  run.BuildMotifFromInstanceMap();
  // The N of ACNT adds nothing to column 2, which keeps the two Gs. Column 0 counts all three As.
  EXPECT_EQ(run._pLocalCounts[2], (std::array<int, 4>{0, 0, 2, 0}));
  EXPECT_EQ(run._pLocalCounts[0], (std::array<int, 4>{3, 0, 0, 0}));
}

TEST(QuenolithRunBuild, EmptyListGivesNormalisedPseudoCounts) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGT"}, {"b", "ACGT"}, {"c", "ACGT"}, {"d", "ACGT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(3);
  // After the update the counts are those scaled values. With no sites, each column is the counts
  // divided by their sum 0.5, giving 0.3 and 0.2 again.
  const double pseudo[4] = {0.3, 0.2, 0.2, 0.3};  // scaled by 1/2: 0.15 0.1 0.1 0.15
  testing::internal::CaptureStderr();
  run.UpdatePseudoCounts(pseudo);
  testing::internal::GetCapturedStderr();
  run.BuildMotifFromInstanceMap();
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(run._localMotif->GetValueAt(i, 0), 0.3);
    EXPECT_DOUBLE_EQ(run._localMotif->GetValueAt(i, 1), 0.2);
  }
}

TEST(QuenolithRunBuild, ReducedBuildLeavesOutEverySequenceOfThatName) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"x", "AAAA"}, {"y", "CCCC"}, {"x", "GGGG"}, {"z", "TTTT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(2);
  for (int i = 0; i < 4; ++i) run.AddSite(i, plus_strand, 0);
  // Leaving out x drops both sequences named x, not only index 0. Column 0 then holds y's C and
  // z's T.
  run.BuildMotifFromReducedInstanceMap(run.Seq(0));
  EXPECT_EQ(run._pLocalCounts[0], (std::array<int, 4>{0, 1, 0, 1}));
  // A sequence without sites: the same counts as the full build.
  run._pInstanceMap->ClearMap();
  run.AddSite(1, plus_strand, 0);
  run.AddSite(3, plus_strand, 1);
  run.BuildMotifFromReducedInstanceMap(run.Seq(0));
  const Counts reduced = run._pLocalCounts;
  run.BuildMotifFromInstanceMap();
  EXPECT_EQ(reduced, run._pLocalCounts);
}

TEST(QuenolithRunBuild, MissingSiteListIsReportedAndReleasesTheModel) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGT"}, {"b", "ACGT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(2);
  testing::internal::CaptureStderr();
  run.InitFixedSizeInstanceMap(0);
  run.BuildMotifFromInstanceMap();
  run.BuildMotifFromReducedInstanceMap(run.Seq(0));
  run._PrepareReducedBuilds();
  run._BuildReducedMotif(run.Seq(1));  // the prepared build reports it alike
  EXPECT_EQ(run.GetMotifModel(), nullptr);
  run.SampleMaxSizeInstanceMap(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- QuenolithRun::InitFixedSizeInstanceMap(): negative number of instances "
            "asked for.\n"
            "--Error-- QuenolithRun::MotifFromInstanceMap  Trying to make motif model from empty "
            "instance map, returning NULL Pointer.\n"
            "--Error-- QuenolithRun::MotifFromInstanceMap():  Trying to make motif model from "
            "empty instance map.\n"
            "--Error-- QuenolithRun::MotifFromInstanceMap():  Trying to make motif model from "
            "empty instance map.\n"
            "--Error-- QuenolithRun::MotifFromInstanceMap  Trying to make motif model from empty "
            "instance map, returning NULL Pointer.\n"
            "--Error-- QuenolithRun::SampleMaxSizeInstanceMap() maximal number of motif should be "
            "greater than 1.\n");
  EXPECT_EQ(run._pInstanceMap, nullptr);
  // The next pass creates a list again.
  run.InitFixedSizeInstanceMap(1);
  ASSERT_NE(run._pInstanceMap, nullptr);
  EXPECT_EQ(run.NumberOfInstances(), 2);
}

// Many sequences, two pairs sharing an identifier, unknown letters, and
// zero, one or two sites per sequence, added out of sequence order.
struct ManySites {
  static constexpr int kSequences = 60;
  static constexpr int kWidth = 5;

  ManySites() {
    std::mt19937 draw(2718);
    std::vector<std::pair<std::string, std::string>> records;
    for (int i = 0; i < kSequences; ++i) {
      std::string text;
      const int length = 20 + static_cast<int>(draw() % 20);
      // One letter in 17 drawn is N, so some sites hold letters that are not counted.
      for (int j = 0; j < length; ++j) text += "ACGTACGTACGTACGTN"[draw() % 17];
      const std::string id = i == 7 || i == 31    ? "dup"
                             : i == 12 || i == 50 ? "twin"
                                                  : "s" + std::to_string(i);
      records.emplace_back(id, text);
    }
    quiet.reset(new QuietRun(Fasta(dir, records), both));
    TestRun& run = *quiet->run;
    run.SetMotifLength(kWidth);
    for (int k = 0; k < 2 * kSequences; ++k) {
      const int i = static_cast<int>(draw() % kSequences);
      // Indices divisible by 5 (0, 5, ..., 55) are never given a site.
      if (i % 5 == 0) continue;  // some sequences keep no site
      const strand_modes s = draw() % 2 ? plus_strand : minus_strand;
      // The start lies in 0 to Length - kWidth, so each site fits on the sequence. Lengths are 20
      // to 39.
      const int start = static_cast<int>(draw() % (run.Seq(i)->Length() - kWidth + 1));
      run.AddSite(i, s, start);
    }
  }

  // The counts of every site not named `id`, straight from the sites' text.
  Counts CountsWithout(const std::string& id) const {
    // Sites are left out by name, so sequences sharing a name drop out together. Letters outside
    // ACGT are skipped.
    Counts counts(kWidth, {0, 0, 0, 0});
    for (const auto& site : *quiet->run->_pInstanceMap) {
      if (*site->PrintSeqName() == id) continue;
      for (int i = 0; i < kWidth; ++i) {
        const std::string::size_type n = std::string("ACGT").find((*site->PrintSite())[i]);
        if (n != std::string::npos) ++counts[i][n];
      }
    }
    return counts;
  }

  TempDir dir;
  std::unique_ptr<QuietRun> quiet;
};

TEST(QuenolithRunBuild, PreparedBuildsMatchTheDirectOneForEverySequence) {
  ManySites data;
  TestRun& run = *data.quiet->run;
  // More sites than sequences guarantees that some sequence or strand holds two.
  ASSERT_GT(run._pInstanceMap->NumberOfInstances(), ManySites::kSequences);
  // The preparation is done once, then reused for every left-out sequence. Its counts and model
  // values must equal the direct reduced build exactly.
  run._PrepareReducedBuilds();
  for (int i = 0; i < ManySites::kSequences; ++i) {
    SCOPED_TRACE("sequence " + std::to_string(i));
    run._BuildReducedMotif(run.Seq(i));
    const Counts prepared = run._pLocalCounts;
    EXPECT_EQ(prepared, data.CountsWithout(*run.Seq(i)->GetID()));
    std::vector<double> preparedModel;
    for (int row = 0; row < ManySites::kWidth; ++row) {
      for (int n = 0; n < 4; ++n) preparedModel.push_back(run._localMotif->GetValueAt(row, n));
    }
    run.BuildMotifFromReducedInstanceMap(run.Seq(i));
    EXPECT_EQ(prepared, run._pLocalCounts);
    for (int row = 0; row < ManySites::kWidth; ++row) {
      for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(preparedModel[4 * row + n], run._localMotif->GetValueAt(row, n));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Site-list passes

TEST(QuenolithRunPasses, InitialisationPlacesOneSitePerStrandInMapOrder) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGTAC"}, {"b", "TTTTGGGGCC"}, {"c", "ACGTN"}}), both);
  TestRun& run = *quiet.run;
  run.SetMotifLength(3);
  // With both strands in use, each sequence gets one site per strand: three sequences give six
  // sites. The list goes sequence by sequence, plus before minus.
  run.InitFixedSizeInstanceMap(1);
  EXPECT_EQ(run.NumberOfInstances(), 6);
  EXPECT_EQ(run.NumberOfSequencesWithInstances(), 3);
  std::vector<std::string> order;
  for (const auto& site : *run._pInstanceMap) {
    order.push_back(*site->PrintSeqName() + std::to_string(site->Strand()));
    EXPECT_EQ(site->Length(), 3);
    // Each sampled start leaves room for all 3 letters on its sequence.
    EXPECT_LE(site->Start(), site->ParentSequence()->Length() - 3);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "a-1", "b1", "b-1", "c1", "c-1"}));
}

TEST(QuenolithRunPasses, PlusModeNeverAsksTheMinusStrand) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGTAC"}, {"b", "TTTTGGGGCC"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  run.InitFixedSizeInstanceMap(1);
  run.UpdateMotifScores();
  // In plus-only mode neither pass adds a minus-strand site, so two sequences give two sites.
  run.SampleFixedSizeInstanceMap(1);
  EXPECT_EQ(run.NumberOfInstances(), 2);
  for (const auto& site : *run._pInstanceMap) EXPECT_EQ(site->Strand(), plus_strand);
}

TEST(QuenolithRunPasses, SequenceTooShortGetsNoSite) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGTAC"}, {"tiny", "AC"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  testing::internal::CaptureStderr();
  // The 2-letter sequence is shorter than width 4 and has no start to draw from. It prints a
  // warning and gets no site, while the other sequence still gets one.
  run.InitFixedSizeInstanceMap(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("-- Warning -- SequenceComputation::SampleUniformInstanceStart(): "
                     "distribution is NULL.\n"),
            std::string::npos);
  EXPECT_EQ(run.NumberOfInstances(), 1);
  EXPECT_EQ(run.NumberOfSequencesWithInstances(), 1);
}

// Weights 0.25 at every unmasked start (uniform motif of width 1, no
// background), copy-number distributions imposed per sequence.
void UniformWeights(TestRun& run) {
  // With width 1 and an empty site list, the model is the normalised pseudo-counts, 0.25 per
  // letter.
  run.SetMotifLength(1);
  run.BuildMotifFromInstanceMap();
  run.UpdateMotifScores();
}

TEST(QuenolithRunPasses, SampleMaxFollowsTheEstimatedCopyNumber) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGT"}, {"b", "ACGTACGT"}, {"c", "ACGTACGT"}}), both);
  TestRun& run = *quiet.run;
  UniformWeights(run);
  // Copy-number distributions indexed by site count: one puts 0.999 on a single site, none puts
  // 0.9 on zero sites, and two puts everything on two sites.
  const ScoreVector one = {0.001, 0.999}, none = {0.9, 0.1}, two = {0.0, 0.0, 1.0};
  run.Comp(0)->FixCopyProbability(&one, both);
  run.Comp(1)->FixCopyProbability(&none, plus_strand);
  run.Comp(1)->FixCopyProbability(&one, minus_strand);
  run.Comp(2)->FixCopyProbability(&two, both);
  run.SampleMaxSizeInstanceMap(1);
  std::vector<std::string> got;
  for (const auto& site : *run._pInstanceMap) {
    got.push_back(*site->PrintSeqName() + std::to_string(site->Strand()));
    EXPECT_DOUBLE_EQ(site->Score(), 0.25);
  }
  // b keeps its minus site; c gets one per strand despite an estimate of 2.
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "a-1", "b-1", "c1", "c-1"}));
  EXPECT_EQ(run.NumberOfSequencesWithInstances(), 3);
}

TEST(QuenolithRunPasses, SelectionSkipsTheWholeSequenceWhenPlusEstimateIsZero) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGT"}, {"b", "ACGTACGT"}}), both);
  TestRun& run = *quiet.run;
  UniformWeights(run);
  const ScoreVector one = {0.001, 0.999}, none = {0.9, 0.1};
  run.Comp(0)->FixCopyProbability(&none, plus_strand);
  run.Comp(0)->FixCopyProbability(&one, minus_strand);
  run.Comp(1)->FixCopyProbability(&one, both);
  // Sequence a is skipped on both strands because its plus estimate is zero. Sequence b gets one
  // site per strand.
  run.SelectBestInstanceMap();
  std::vector<std::string> got;
  for (const auto& site : *run._pInstanceMap) {
    got.push_back(*site->PrintSeqName() + std::to_string(site->Strand()) + "@" +
                  std::to_string(site->Start()));
  }
  // Ties go to the lowest position.
  EXPECT_EQ(got, (std::vector<std::string>{"b1@0", "b-1@0"}));
  EXPECT_EQ(run.NumberOfSequencesWithInstances(), 1);
}

// ---------------------------------------------------------------------------
// Extension checks

// Twelve sequences: one letter of each kind three times, then AA, then the
// site (from position 3), then TT. With window 1 and threshold 1.0 the two A
// columns score 1.88486 bits and the mixed column 0.
TEST(QuenolithRunExtension, LeftCheckStopsAtTheFirstWeakColumn) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> recs;
  const char letters[] = "ACGT";
  for (int i = 0; i < 12; ++i) {
    recs.push_back({"s" + std::to_string(i), std::string(1, letters[i % 4]) + "AAGCGCTT"});
  }
  QuietRun quiet(Fasta(dir, recs));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  for (int i = 0; i < 12; ++i) run.AddSite(i, plus_strand, 3);
  EXPECT_EQ(run.CheckLeftExtension(1.0, 1), 2);
  EXPECT_EQ(run.CheckLeftExtension(1.88485, 1), 2);
  EXPECT_EQ(run.CheckLeftExtension(1.88487, 1), 0);
  // Window 5 needs positions below 0 at once.
  EXPECT_EQ(run.CheckLeftExtension(1.0, 5), 0);
  // Right: two free positions after every site; the column right after the
  // site is never judged, the second one (all T) is, then the sequence ends.
  EXPECT_EQ(run.CheckRightExtension(1.0, 1), 1);
  EXPECT_EQ(run.CheckRightExtension(1.88487, 1), 0);
}

// No site was added, so the list is empty. Threshold 2.0 returns 1 and any lower threshold returns
// 0.
TEST(QuenolithRunExtension, ThresholdTwoReturnsOneAndEmptyListZero) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGTACGT"}, {"b", "ACGTACGTACGT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  EXPECT_EQ(run.CheckLeftExtension(2.0, 5), 1);
  EXPECT_EQ(run.CheckRightExtension(2.0, 5), 1);
  for (double threshold : {0.0, 1.0, 1.99}) {
    EXPECT_EQ(run.CheckLeftExtension(threshold, 5), 0);
    EXPECT_EQ(run.CheckRightExtension(threshold, 5), 0);
  }
}

TEST(QuenolithRunExtension, UnknownLetterEndsTheCheckAtThePreviousStep) {
  TempDir dir;
  // Sites at 4: the flanks are fully conserved, but one sequence has an N two to the left.
  QuietRun quiet(Fasta(dir, {{"a", "CCCCGGGGAAAAAAA"}, {"b", "CCNCGGGGAAAAAAA"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(4);
  run.AddSite(0, plus_strand, 4);
  run.AddSite(1, plus_strand, 4);
  // Column 3 is C in both sequences and counts. Column 2 holds an N in b, which ends the check
  // with 1.
  EXPECT_EQ(run.CheckLeftExtension(0.5, 1), 1);
  // Right: positions 9 to 14 are all A, conserved until the end of the sequence.
  EXPECT_EQ(run.CheckRightExtension(0.5, 1), 6);
}

TEST(QuenolithRunExtension, WideningGrowsEverySiteOrNone) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGTAC"}, {"b", "TTGGCCAATT"}}));
  TestRun& run = *quiet.run;
  run.SetMotifLength(3);
  run.AddSite(0, plus_strand, 2);
  run.AddSite(1, minus_strand, 1);
  // Width 0 leaves every site and the width unchanged.
  run.ExtendLeftInstanceMap(0);
  EXPECT_EQ(run.SiteLength(), 3);
  // a moves from start 2 to 1 and reads CGTA. b's minus strand reads AATTGGCCAA, so start 1
  // becomes start 0, AATT.
  run.ExtendLeftInstanceMap(1);
  EXPECT_EQ(run.Sites(), (std::vector<std::string>{"a:1:1:CGTA", "b:-1:0:AATT"}));
  testing::internal::CaptureStderr();
  // b cannot grow further left, so only a warning is printed. Neither site changes, and the width
  // stays 4.
  run.ExtendLeftInstanceMap(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Warning-- Instance::ExtendLeft(): Unable to extend site to left.\n");
  EXPECT_EQ(run.SiteLength(), 4);
  run.ExtendRightInstanceMap(2);
  EXPECT_EQ(run.Sites(), (std::vector<std::string>{"a:1:1:CGTACG", "b:-1:0:AATTGG"}));
}

// ---------------------------------------------------------------------------
// Log-likelihood

TEST(QuenolithRunLikelihood, SumsOneTermPerSequenceAndStrand) {
  // Both sequences and both strands add a term. With site weight 0.25 and p = {0.2, 0.8}, a strand
  // with one site gives ln(0.2 + 0.8 x 0.25) = ln 0.4.
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGT"}, {"b", "ACGTACGT"}}), both);
  TestRun& run = *quiet.run;
  UniformWeights(run);  // every weight 0.25
  const ScoreVector p = {0.2, 0.8};
  run.Comp(0)->FixCopyProbability(&p, both);
  run.Comp(1)->FixCopyProbability(&p, both);
  run._pInstanceMap->ClearMap();
  run.AddSite(0, plus_strand, 3);
  run.AddSite(1, minus_strand, 0);
  // Each sequence: one strand with a site, ln(0.2 + 0.8 x 0.25), one without, ln 0.2.
  const double expected = 2 * (std::log(0.4) + std::log(0.2));
  EXPECT_NEAR(run.LogLikelihoodScore(), expected, 1e-12);
}

TEST(QuenolithRunLikelihood, PlusModeIgnoresMinusSites) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGT"}, {"b", "ACGTACGT"}}));
  TestRun& run = *quiet.run;
  UniformWeights(run);
  const ScoreVector p = {0.2, 0.8};
  run.Comp(0)->FixCopyProbability(&p, both);
  run.Comp(1)->FixCopyProbability(&p, both);
  run._pInstanceMap->ClearMap();
  run.AddSite(0, plus_strand, 3);
  run.AddSite(1, minus_strand, 0);
  // Only plus strands count: a's plus site gives ln 0.4, and b's plus strand has no site, giving
  // ln 0.2.
  EXPECT_NEAR(run.LogLikelihoodScore(), std::log(0.4) + std::log(0.2), 1e-12);
}

// Each sequence's term takes the starts of every site whose sequence bears
// its identifier, in list order; the terms are added in sequence order.
TEST(QuenolithRunLikelihood, ManySequencesGiveTheTermsSummedInOrder) {
  ManySites data;
  TestRun& run = *data.quiet->run;
  run.BuildMotifFromInstanceMap();
  run.UpdateMotifScores();
  const ScoreVector p = {0.2, 0.5, 0.3};  // two sites on a strand: their order counts
  for (int i = 0; i < ManySites::kSequences; ++i) run.Comp(i)->FixCopyProbability(&p, both);
  double expected = 0.0;
  for (int i = 0; i < ManySites::kSequences; ++i) {
    std::vector<int> plus, minus;
    for (const auto& site : *run._pInstanceMap) {
      // Matching is by name, so each of the two sequences called dup takes the sites of both.
      if (*site->ParentSequence()->GetID() != *run.Seq(i)->GetID()) continue;
      (site->Strand() == plus_strand ? plus : minus).push_back(site->Start());
    }
    expected += run.Comp(i)->LogLikelihoodScore(&plus, plus_strand);
    expected += run.Comp(i)->LogLikelihoodScore(&minus, minus_strand);
  }
  // The comparison is exact, so the total must add the terms in this same order.
  EXPECT_EQ(run.LogLikelihoodScore(), expected);
}

// ---------------------------------------------------------------------------
// Listings

TEST(QuenolithRunListing, SiteListingAndSummaryLines) {
  TempDir dir;
  QuietRun quiet(Fasta(dir, {{"a", "ACGTACGT"}, {"b", "TTGGCCAA"}}), both);
  TestRun& run = *quiet.run;
  testing::internal::CaptureStderr();
  run.StderrPrintInstanceMap();
  run.StderrPrintMotifInfo();
  const std::string rule(59, '-');
  // With no sites, the listing prints two rules of 59 dashes and a blank line, and the motif
  // summary prints only a warning.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n" + rule + "\n" + rule + "\n\n" + "Warning: No instances in InstanceMap.\n");
  UniformWeights(run);
  run.SetMotifLength(3);
  run.InitFixedSizeInstanceMap(1);
  run._pInstanceMap->ClearMap();
  run.AddSite(0, plus_strand, 0);
  run.AddSite(1, minus_strand, 2);
  testing::internal::CaptureStderr();
  run.StderrPrintInstanceMap();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\n" + rule + "\n\ta\tACG\t0\t1\n\tb\tGGC\t2\t-1\n" + rule + "\n\n");
}

}  // namespace
