// Block sampler: root lookup and the three phases.
#include <gtest/gtest.h>

#include <string>

#include "CorvantisRun.h"
#include "RandomNumber.h"
#include "TestSupport.h"

namespace {

using corvantis::test::TempDir;

// Exposes protected members of QuenolithRun so the tests can read the maps and reset the local
// motif.
class TestBlockRun : public CorvantisRun {
 public:
  TestBlockRun(const std::string& fasta, const std::string& root, strand_modes s)
      : CorvantisRun(&fasta, &root, s) {}
  using QuenolithRun::_localMotif;
  using QuenolithRun::_pComputationMap;
  using QuenolithRun::_pInstanceMap;
};

// Two records start with the name r, and o1 is the second record.
const char* kFasta =
    ">r first\nACGTACGTTTGACATGCA\n>o1\nTTGACATGCAACGTACGA\n>r second\nGGGGTTGACATGCACCCC\n";

TEST(CorvantisRun, RootIsTheFirstSequenceOfThatName) {
  TempDir dir;
  const std::string fasta = dir.Write("s.fa", kFasta);
  testing::internal::CaptureStderr();
  TestBlockRun run(fasta, "r", plus_strand);
  const std::string err = testing::internal::GetCapturedStderr();
  // The last 25 characters of standard error are the root line.
  EXPECT_EQ(err.substr(err.size() - 25), "DEBUG:  Root sequence: r\n");
  ASSERT_NE(run.RootSequence(), nullptr);
  // The root is the first map entry, the first record named r.
  EXPECT_EQ(run.RootSequence(), (*run._pComputationMap)[0].first);
}

TEST(CorvantisRun, MissingRootPrintsNoRootLine) {
  TempDir dir;
  const std::string fasta = dir.Write("s.fa", kFasta);
  testing::internal::CaptureStderr();
  // Lookup is case sensitive: R matches no record.
  TestBlockRun run(fasta, "R", plus_strand);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Root sequence"), std::string::npos);
  EXPECT_EQ(run.RootSequence(), nullptr);
}

TEST(CorvantisRun, PhasesWithoutIterations) {
  TempDir dir;
  const std::string fasta = dir.Write("s.fa", kFasta);
  testing::internal::CaptureStderr();
  TestBlockRun run(fasta, "o1", both);
  run.SetMotifLength(4);
  // Discards what construction and SetMotifLength printed, so the next capture holds only the
  // initialisation.
  testing::internal::GetCapturedStderr();
  RandomNumber::InitRandomNumber(1234);
  testing::internal::CaptureStderr();
  run.InitializationStep(0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Initialize Instance Map\n\n", 0), 0u);
  EXPECT_EQ(err.substr(err.size() - 29), "Starting initial 1 copy step\n");
  EXPECT_EQ(run.NumberOfInstances(), 6);
  testing::internal::CaptureStderr();
  run.CoreSamplingStep(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The local motif is cleared so that ConvergenceStep must build it anew.
  run._localMotif.reset();
  run.ConvergenceStep(0);
  EXPECT_NE(run._localMotif, nullptr);
}

TEST(CorvantisRun, RootKeepsOneSitePerStrandInCoreSampling) {
  TempDir dir;
  const std::string fasta = dir.Write("s.fa", kFasta);
  testing::internal::CaptureStderr();
  TestBlockRun run(fasta, "o1", both);
  run.SetMotifLength(4);
  RandomNumber::InitRandomNumber(99);
  run.InitializationStep(3);
  run.CoreSamplingStep(1);
  testing::internal::GetCapturedStderr();
  int rootSites = 0;
  for (const auto& site : *run._pInstanceMap) {
    if (site->ParentSequence() == run.RootSequence()) ++rootSites;
  }
  // With both strands searched, the root keeps one site on each strand.
  EXPECT_EQ(rootSites, 2);
  // o1 is the second record, so its computation is map entry 1.
  SequenceComputation* root = (*run._pComputationMap)[1].second.get();
  EXPECT_EQ(root->GetEstimatedNumberInstances(plus_strand), 1);
  EXPECT_EQ(root->GetEstimatedNumberInstances(minus_strand), 1);
}

}  // namespace
