// GFF output: header, comment lines and site lines with forward-strand positions.
#include <gtest/gtest.h>

#include <string>

#include "GFFWriter.h"
#include "Instance.h"
#include "SequenceObject.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// Builds a sequence from `text` and gives it a FASTA-style header. The GFF lines below expect only
// `seqA` or `s` in the name column, so the words after the first space do not appear in the
// output.
std::unique_ptr<SequenceObject> MakeSequence(const std::string& id, const std::string& text) {
  std::unique_ptr<SequenceObject> seq(new SequenceObject(&text));
  const std::string header = ">" + id + " some description";
  seq->SetDescription(&header);
  return seq;
}

TEST(GFFWriter, FileGetsHeaderCommentsAndSiteLines) {
  TempDir dir;
  const std::string path = dir.File("out.gff");
  // The sequence is 100 letters long: 92 Cs followed by ACGTTTGA. A site at plus start 0 therefore
  // reads CCCCCCCC, and a site at plus start 92 reads the tail.
  std::unique_ptr<SequenceObject> seq = MakeSequence("seqA", std::string(92, 'C') + "ACGTTTGA");
  std::string id = "block_seqA_1";
  const std::string source = "Corvantis";
  {
    GFFWriter writer(&path);
    ASSERT_TRUE(writer.IsOpenWriting());
    const std::string comment = "#id: block_seqA_1\tconsensus: ACGT";
    writer.AddComment(&comment);
    // A null comment adds no line. The expected file has exactly one comment line after the
    // header.
    writer.AddComment(nullptr);
    Instance plus(seq.get(), plus_strand, 0, 8);
    plus.SetID(&id);
    // Scores are printed with six significant digits: 12.3456789 appears as 12.3457 and
    // 0.000012345 appears as 1.2345e-05.
    plus.SetScore(12.3456789);
    writer.WriteInstance(&plus, &source);
    // A minus-strand start counts from the far end. Start 0 with width 8 on 100 letters covers
    // forward positions 100 - 0 - 8 + 1 = 93 to 100. The printed site TCAAACGT is the reverse
    // complement of ACGTTTGA.
    Instance minus(seq.get(), minus_strand, 0, 8);
    minus.SetID(&id);
    minus.SetScore(0.000012345);
    writer.WriteInstance(&minus, &source);
    Instance whole(seq.get(), plus_strand, 92, 8);
    whole.SetID(&id);
    whole.SetScore(3);
    writer.WriteInstance(&whole, &source);
  }
  // The inner block has already ended the writer's lifetime, so every line must be in the file
  // before it is read.
  EXPECT_EQ(ReadFile(path),
            "#Velumtrix GFF File\n"
            "#id: block_seqA_1\tconsensus: ACGT\n"
            "seqA\tCorvantis\tmisc_feature\t1\t8\t12.3457\t+\t.\tid \"block_seqA_1\"; site "
            "\"CCCCCCCC\"; \n"
            "seqA\tCorvantis\tmisc_feature\t93\t100\t1.2345e-05\t-\t.\tid \"block_seqA_1\"; site "
            "\"TCAAACGT\"; \n"
            "seqA\tCorvantis\tmisc_feature\t93\t100\t3\t+\t.\tid \"block_seqA_1\"; site "
            "\"ACGTTTGA\"; \n");
}

// The default-constructed writer prints the header and site lines to standard output. Worked
// example: minus start 2, width 3 on ACGTACGT (8 letters) gives forward 8 - 2 - 3 + 1 = 4 to 6.
// Those letters are TAC, printed as GTA. A score that was never set prints as 0.
TEST(GFFWriter, StandardOutputGetsTheSameLines) {
  std::unique_ptr<SequenceObject> seq = MakeSequence("s", "ACGTACGT");
  std::string id = "m";
  const std::string source = "src";
  testing::internal::CaptureStdout();
  {
    GFFWriter writer;
    Instance site(seq.get(), minus_strand, 2, 3);
    site.SetID(&id);
    writer.WriteInstance(&site, &source);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "#Velumtrix GFF File\ns\tsrc\tmisc_feature\t4\t6\t0\t-\t.\tid \"m\"; site \"GTA\"; \n");
}

// Opening a path under a directory that does not exist prints exactly one error line during
// construction, and the writer then reports that it is not open.
TEST(GFFWriter, UnwritablePathIsReportedOnce) {
  TempDir dir;
  const std::string path = dir.File("no/such/dir/out.gff");
  testing::internal::CaptureStderr();
  GFFWriter writer(&path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- GFFWriter(): Unable to open file " + path + " for writing.\n");
  EXPECT_FALSE(writer.IsOpenWriting());
}

}  // namespace
