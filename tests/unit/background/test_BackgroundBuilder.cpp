/*
 * Builds background models with BackgroundBuilder from small FASTA files written to a fresh
 * temporary directory, then checks the model files, the list file and the messages on standard
 * error. A list maps each sequence identifier to its model path, separated by a tab. Standard
 * error is captured around each write call, so messages are either compared or dropped. Refusals
 * cover a repeated identifier, a file with no sequence, and a record that is not DNA.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BackgroundBuilder.h"
#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// Order 1 and the given list path; tests that check no list pass an empty one.
BackgroundBuilder::Settings SettingsFor(const std::string& fasta, const std::string& list) {
  BackgroundBuilder::Settings settings;
  settings.fastaFile = fasta;
  settings.order = 1;
  settings.listFile = list;
  return settings;
}

TEST(BackgroundBuilder, PooledModelAndItsList) {
  TempDir dir;
  const std::string fasta = dir.Write("s.fa", ">a x\nACGTACGTAA\n>b\nGGCCTTAA\n");
  BackgroundBuilder builder(SettingsFor(fasta, dir.File("s.list")), "Tool");
  // Whatever the builder prints here is captured and dropped; only the files written are checked.
  testing::internal::CaptureStderr();
  // The models subfolder does not exist in the fresh directory, so this passing shows the write
  // creates it.
  ASSERT_TRUE(builder.WritePooled(dir.File("models/s.bg")));
  testing::internal::GetCapturedStderr();
  const std::string model = dir.File("models/s.bg");
  // Both records point to the one pooled model, and the identifier is the header's first word: ">a
  // x" is listed as "a".
  EXPECT_EQ(ReadFile(dir.File("s.list")), "a\t" + model + "\nb\t" + model + "\n");
  BackgroundIO reader(model, 0);
  std::unique_ptr<BackgroundModel> read(reader.ReadBackgroundModel());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetOrder(), 1);
}

TEST(BackgroundBuilder, OneModelPerSequenceNamedAfterIt) {
  TempDir dir;
  // Slashes in identifiers become underscores in file names; "A/B" differs from "a/b" only in
  // letter case, yet it gets "A_B_2.bg".
  const std::string fasta = dir.Write("s.fa", ">a/b\nACGTACGTAA\n>A/B\nGGCCTTAA\n");
  BackgroundBuilder builder(SettingsFor(fasta, dir.File("s.list")), "Tool");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(builder.WritePerSequence(dir.File("per")));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(dir.File("s.list")),
            "a/b\t" + dir.File("per/a_b.bg") + "\nA/B\t" + dir.File("per/A_B_2.bg") + "\n");
}

TEST(BackgroundBuilder, RefusesRepeatedIdentifiersAndEmptyData) {
  TempDir dir;
  const struct {
    std::string fasta;
    std::string err;
  } cases[] = {
      {">a\nACGT\n>a\nACGT\n", "--Error-- Sequence identifier a occurs more than once in "},
      {"", "--Error-- Tool: no sequence could be read from the FASTA file "},
      {">p\nMEEPQSDPSVEPPLSQETFSDLWKLL\n", "--Error-- Tool: reading "},
  };
  // Every case rewrites the same bad.fa, and rfind(c.err, 0) == 0 holds only when the captured
  // text starts with the expected prefix, so the path and detail after it are free.
  for (const auto& c : cases) {
    const std::string fasta = dir.Write("bad.fa", c.fasta);
    BackgroundBuilder builder(SettingsFor(fasta, ""), "Tool");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(builder.WritePooled(dir.File("bad.bg")));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(c.err, 0), 0u) << c.err;
  }
}

// A record that is not DNA gets no model file, even when earlier records did.
TEST(BackgroundBuilder, NoModelForARecordThatIsNotDna) {
  TempDir dir;
  const std::string fasta =
      dir.Write("mixed.fa", ">a\nACGTACGTAA\n>p\nMEEPQSDPSVEPPLSQETFSDLWKLL\n>b\nACGT\n");
  BackgroundBuilder builder(SettingsFor(fasta, ""), "Tool");
  testing::internal::CaptureStderr();
  // The whole write fails on record p, whose letters are mostly not nucleotides.
  EXPECT_FALSE(builder.WritePerSequence(dir.File("per")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- Tool: reading " + fasta +
                " failed: record 2 (p), line 3, is not DNA: most of its letters are not A, C, G, "
                "T or N and some are no nucleotide code at all\n");
  // The model for a, written before p was reached, is left on disk.
  EXPECT_TRUE(corvantis::test::FileExists(dir.File("per/a.bg")));
  EXPECT_FALSE(corvantis::test::FileExists(dir.File("per/p.bg")));
}

}  // namespace
