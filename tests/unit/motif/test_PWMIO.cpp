/*
 * Tests for the matrix writer. They check the exact text layout it produces and a round trip
 * through MotifFileReader that recovers identifiers, scores, consensus and six-digit values. They
 * also check the stderr messages and refusals when the file cannot be opened or the mode is not
 * write. Each writer lives in an inner block that ends before the file is read back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MotifFileReader.h"
#include "PWM.h"
#include "PWMIO.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// %g with six digits, done by a stream rather than printf.
std::string G(double value) {
  std::ostringstream out;
  // A default ostream uses six significant digits, the precision the writer's values are compared
  // at.
  out << value;
  return out.str();
}

std::unique_ptr<PWM> MakeMatrix(const Counts& counts, const char* id, double score) {
  // These uneven pseudocounts make every written value differ from a plain count ratio.
  const double pseudo[4] = {0.3, 0.2, 0.2, 0.3};
  auto pwm = std::make_unique<PWM>(static_cast<int>(counts.size()), counts, pseudo);
  // A null id leaves the identifier unset, so the writer's fallback name is exercised.
  if (id != nullptr) {
    const std::string text = id;
    pwm->SetID(&text);
  }
  pwm->SetScore(score);
  return pwm;
}

TEST(PWMIO, WritesTheDocumentedLayout) {
  TempDir dir;
  const std::string path = dir.File("out.mat");
  // With the pseudocounts, row 0 is 5.3, 0.2, 0.2, 0.3 over 6.0, written as 0.883333, 0.0333333,
  // 0.0333333, 0.05.
  auto named = MakeMatrix({{5, 0, 0, 0}, {0, 1, 1, 0}}, "block_seqA_1", -35.2581);
  // An all-zero count row normalises to the pseudocounts themselves, 0.3, 0.2, 0.2, 0.3, with
  // consensus "n".
  auto anonymous = MakeMatrix({{0, 0, 0, 0}}, nullptr, 1e-5);
  {
    PWMIO writer(&path, 1);
    EXPECT_TRUE(writer.IsOpenWriting());
    EXPECT_EQ(1, writer.WriteMatrix(named.get()));
    EXPECT_EQ(1, writer.WriteMatrix(anonymous.get()));
  }
  // Each value is followed by a tab and each matrix by a blank line. A matrix with no identifier
  // is written as "box".
  EXPECT_EQ(
      "#Velumtrix Motif Model\n#\n"
      "#ID = block_seqA_1\n#Score = -35.2581\n#W = 2\n#Consensus = As\n"
      "0.883333\t0.0333333\t0.0333333\t0.05\t\n0.1\t0.4\t0.4\t0.1\t\n\n"
      "#ID = box\n#Score = 1e-05\n#W = 1\n#Consensus = n\n0.3\t0.2\t0.2\t0.3\t\n\n",
      ReadFile(path));
}

// What the writer writes, the motif-file reader reads back: every matrix in
// order, with its identifier ("box" without one), score, width, consensus and
// the six digits written of each value.
TEST(PWMIO, SeveralMatricesReadBackInOrder) {
  TempDir dir;
  const std::string path = dir.File("three.mat");
  std::vector<std::unique_ptr<PWM>> written;
  written.push_back(MakeMatrix({{7, 0, 1, 0}, {0, 0, 0, 9}, {3, 3, 0, 0}}, "first", 12.5));
  written.push_back(MakeMatrix({{1, 2, 3, 4}}, nullptr, -0.000123));
  written.push_back(
      MakeMatrix({{0, 5, 0, 0}, {2, 2, 2, 2}, {0, 0, 6, 1}, {9, 0, 0, 1}}, "third", 0));
  {
    PWMIO writer(&path, 1);
    for (auto& pwm : written) ASSERT_EQ(1, writer.WriteMatrix(pwm.get()));
  }
  std::istringstream in(ReadFile(path));
  MotifFileReader reader(in, path);
  std::vector<MotifMatrix> back;
  ASSERT_TRUE(reader.Read(back)) << reader.Error();
  EXPECT_EQ(reader.DetectedFormat(), MotifFileReader::Format::kMatrix);
  ASSERT_EQ(3u, back.size());
  const char* ids[] = {"first", "box", "third"};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    PWM& source = *written[k];
    const MotifMatrix& out = back[k];
    ASSERT_EQ(source.Length(), out.Width());
    EXPECT_EQ(ids[k], out.id);
    // The score passes through six-digit text, so it is compared with the strtod of that text, not
    // with the double itself.
    EXPECT_EQ(std::strtod(G(source.Score()).c_str(), nullptr), reader.Scores()[k]);
    EXPECT_EQ(*source.GetConsensus(), out.consensus);
    for (int i = 0; i < source.Length(); ++i) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(std::strtod(G(source.GetValueAt(i, j)).c_str(), nullptr), out.rows[i][j]);
      }
    }
  }
}

TEST(PWMIO, WriterThatFailedToOpenRefusesEveryWrite) {
  TempDir dir;
  // The missing parent directories make the open fail.
  const std::string path = dir.File("no/such/dir/out.mat");
  auto pwm = MakeMatrix({{1, 0, 0, 0}}, "m", 1.0);
  testing::internal::CaptureStderr();
  PWMIO writer(&path, 1);
  EXPECT_FALSE(writer.IsOpenWriting());
  EXPECT_EQ(-1, writer.WriteMatrix(pwm.get()));
  EXPECT_EQ(-1, writer.WriteMatrix(pwm.get()));
  const std::string writeMessage = "--Error-- PWMIO::WriteMatrix(): File not open for writing\n";
  // One message comes from the constructor and one from each refused write, in that order.
  EXPECT_EQ("--Error-- PMWIO(): Unable to open file " + path + " for writing.\n" + writeMessage +
                writeMessage,
            testing::internal::GetCapturedStderr());
}

// The matrices are read by MotifFileReader: this class only writes.
TEST(PWMIO, AnyTypeButWriteOpensNothing) {
  TempDir dir;
  const std::string path = dir.File("m.mat");
  // Read mode 0 is refused as well as invalid values, and none of them creates the file.
  for (int type : {0, -1, 2}) {
    SCOPED_TRACE(type);
    testing::internal::CaptureStderr();
    PWMIO io(&path, type);
    EXPECT_FALSE(io.IsOpenWriting());
    EXPECT_EQ("--Error-- PMWIO(): Uncorrect type to open file " + path + " Use READ=0 || WRITE=1\n",
              testing::internal::GetCapturedStderr());
    EXPECT_FALSE(corvantis::test::FileExists(path));
  }
}

}  // namespace
