#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LineReader.h"
#include "PWM.h"
#include "PWMIO.h"
#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

const double kNoPseudo[4] = {0.0, 0.0, 0.0, 0.0};

// %g with six digits, done by a stream rather than printf.
std::string G(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The row a reader must build from the row the writer printed.
std::array<double, 4> ReadBack(const std::array<double, 4>& written) {
  std::array<double, 4> v;
  double sum = 0.0;
  for (int j = 0; j < 4; ++j) {
    v[j] = static_cast<float>(std::strtod(G(written[j]).c_str(), nullptr)) + 0.0001;
    sum += v[j];
  }
  for (int j = 0; j < 4; ++j) v[j] /= sum;
  return v;
}

std::unique_ptr<PWM> MakeMatrix(const Counts& counts, const char* id, double score) {
  const double pseudo[4] = {0.3, 0.2, 0.2, 0.3};
  auto pwm = std::make_unique<PWM>(static_cast<int>(counts.size()), counts, pseudo);
  if (id != nullptr) {
    const std::string text = id;
    pwm->SetID(&text);
  }
  pwm->SetScore(score);
  return pwm;
}

std::vector<std::unique_ptr<PWM>> ReadAll(const std::string& path, std::string& err,
                                          int extraCalls = 2) {
  std::vector<std::unique_ptr<PWM>> all;
  testing::internal::CaptureStderr();
  PWMIO reader(&path, 0);
  for (;;) {
    std::unique_ptr<PWM> next(reader.ReadMatrix());
    if (!next) break;
    all.push_back(std::move(next));
  }
  for (int k = 0; k < extraCalls; ++k) EXPECT_EQ(nullptr, reader.ReadMatrix());
  err = testing::internal::GetCapturedStderr();
  return all;
}

std::vector<std::unique_ptr<PWM>> ReadText(const std::string& content, std::string& err) {
  TempDir dir;
  return ReadAll(dir.Write("motifs.mat", content), err);
}

TEST(PWMIO, WritesTheDocumentedLayout) {
  TempDir dir;
  const std::string path = dir.File("out.mat");
  auto named = MakeMatrix({{5, 0, 0, 0}, {0, 1, 1, 0}}, "block_seqA_1", -35.2581);
  auto anonymous = MakeMatrix({{0, 0, 0, 0}}, nullptr, 1e-5);
  {
    PWMIO writer(&path, 1);
    EXPECT_TRUE(writer.IsOpenWriting());
    EXPECT_EQ(1, writer.WriteMatrix(named.get()));
    EXPECT_EQ(1, writer.WriteMatrix(anonymous.get()));
  }
  EXPECT_EQ(
      "#Velumtrix Motif Model\n#\n"
      "#ID = block_seqA_1\n#Score = -35.2581\n#W = 2\n#Consensus = As\n"
      "0.883333\t0.0333333\t0.0333333\t0.05\t\n0.1\t0.4\t0.4\t0.1\t\n\n"
      "#ID = box\n#Score = 1e-05\n#W = 1\n#Consensus = n\n0.3\t0.2\t0.2\t0.3\t\n\n",
      ReadFile(path));
}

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
  std::string err;
  auto back = ReadAll(path, err);
  EXPECT_EQ("", err);
  ASSERT_EQ(3u, back.size());
  const char* ids[] = {"first", "box", "third"};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const PWM& in = *written[k];
    PWM& out = *back[k];
    ASSERT_EQ(in.Length(), out.Length());
    ASSERT_NE(nullptr, out.GetID());
    EXPECT_EQ(ids[k], *out.GetID());
    EXPECT_EQ(std::strtod(G(in.Score()).c_str(), nullptr), out.Score());
    EXPECT_EQ(*written[k]->GetConsensus(), *out.GetConsensus());
    for (int i = 0; i < in.Length(); ++i) {
      const std::array<double, 4> row = {in.GetValueAt(i, 0), in.GetValueAt(i, 1),
                                         in.GetValueAt(i, 2), in.GetValueAt(i, 3)};
      const std::array<double, 4> expected = ReadBack(row);
      for (int j = 0; j < 4; ++j) EXPECT_EQ(expected[j], out.GetValueAt(i, j));
    }
  }
}

TEST(PWMIO, ExplicitConsensusIsKeptOnlyAtTheWidth) {
  const std::string rows = "0.9 0.0 0.1 0.0\n0 0 0 1\n\n";
  const struct {
    std::string consensus;
    std::string expected;
  } cases[] = {{"xy", "xy"}, {"x", "AT"}, {"xyz", "AT"}};
  for (const auto& c : cases) {
    std::string err;
    auto back = ReadText("#Velumtrix\n#Consensus = " + c.consensus + "\n#W = 2\n" + rows, err);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(c.expected, *back[0]->GetConsensus());
    EXPECT_EQ(nullptr, back[0]->GetID());
    EXPECT_EQ(0.0, back[0]->Score());
  }
}

TEST(PWMIO, HeaderKeysInAnyOrderLaterOnesWin) {
  std::string err;
  auto back = ReadText(
      "#Velumtrix Motif Model\n#\n\nx\n#W = 5\n#Score = 2.5e1xyz\n#ID = one two\n#Other = 3\n"
      "#ID = second\n#W =1\n#W=7\n 1 0 0 0 trailing text\n\n",
      err);
  EXPECT_EQ("", err);
  ASSERT_EQ(1u, back.size());
  EXPECT_EQ("second", *back[0]->GetID());
  EXPECT_EQ(25.0, back[0]->Score());
  EXPECT_EQ(1, back[0]->Length());
  EXPECT_EQ("A", *back[0]->GetConsensus());
}

TEST(PWMIO, DosLineEndsReadLikeUnixOnes) {
  std::string err;
  auto back = ReadText(
      "#Velumtrix Motif Model\r\n#\r\n#ID = m1\r\n#W = 1\r\n0.25\t0.25\t0.25\t0.25\t\r\n\r\n"
      "#ID = m2\r\n#W = 1\r\n0 1 0 0\r\n\r\n",
      err);
  EXPECT_EQ("", err);
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ("m1", *back[0]->GetID());
  EXPECT_EQ("m2", *back[1]->GetID());
  EXPECT_EQ("C", *back[1]->GetConsensus());
}

TEST(PWMIO, RowWithoutFourNumbersWarnsAndBecomesUniform) {
  const struct {
    std::string row;
  } cases[] = {{"0.5 0.5 0.5"}, {"0.5 x 0.5 0.5"}, {"1e999 0 0 0"}, {"nan 1 1 1"}, {"#0 0 0 1"}};
  for (const auto& c : cases) {
    std::string err;
    auto back = ReadText("#Velumtrix\n#W = 2\n1 0 0 0\n" + c.row + "\n\n", err);
    EXPECT_EQ("--Warning-- PWMIO::ReadMatrix(): line is not as expected: " + c.row + "\n", err);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(2, back[0]->Length());
    for (int j = 0; j < 4; ++j) EXPECT_EQ(0.25, back[0]->GetValueAt(1, j));
    EXPECT_EQ("An", *back[0]->GetConsensus());
  }
}

TEST(PWMIO, NoUsableWidthEndsTheReading) {
  const char* widths[] = {"0", "-3", "abc", "2147483648", "99999999999", "-99999999999"};
  for (const char* width : widths) {
    SCOPED_TRACE(width);
    std::string err;
    auto back = ReadText(std::string("#Velumtrix\n#W = 1\n0 0 1 0\n\n#W = ") + width +
                             "\n1 0 0 0\n\n#W = 1\n0 1 0 0\n\n",
                         err);
    EXPECT_EQ("", err);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ("G", *back[0]->GetConsensus());
  }
}

TEST(PWMIO, BlockCutShortGivesNoMatrix) {
  // Rows missing at the end of the file are read as empty lines, which warn.
  const std::string warning = "--Warning-- PWMIO::ReadMatrix(): line is not as expected: \n";
  const struct {
    const char* name;
    std::string content;
    std::string err;
  } cases[] = {
      {"fewer rows than the width", "#Velumtrix\n#W = 3\n1 0 0 0\n0 1 0 0\n", warning},
      {"huge width", "#Velumtrix\n#W = 2000000000\n1 0 0 0\n0 1 0 0\n\n", warning + warning},
      {"header only", "#Velumtrix\n#ID = x\n#W = 2\n", ""},
      {"magic line only", "#Velumtrix Motif Model", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    auto back = ReadText(c.content, err);
    EXPECT_EQ(0u, back.size());
    EXPECT_EQ(c.err, err);
  }
}

TEST(PWMIO, LongWordsAreTruncatedNotOverrun) {
  const std::string longId(600, 'i');
  const std::string longKey = "#ID" + std::string(100, 'k');
  std::string err;
  auto back = ReadText(
      "#Velumtrix\n" + longKey + " = ignored\n#ID = " + longId + "\n#W = 1\n0 0 0 1\n\n", err);
  EXPECT_EQ("", err);
  ASSERT_EQ(1u, back.size());
  EXPECT_EQ(std::string(511, 'i'), *back[0]->GetID());
}

TEST(PWMIO, BadFirstLineIsRefused) {
  TempDir dir;
  for (const std::string& first : {std::string("#"), std::string(" #Velumtrix"), std::string("")}) {
    const std::string path = dir.Write("bad.mat", first + "\n#W = 1\n1 0 0 0\n\n");
    testing::internal::CaptureStderr();
    PWMIO reader(&path, 0);
    EXPECT_FALSE(reader.IsOpenReading());
    EXPECT_EQ(nullptr, reader.ReadMatrix());
    EXPECT_EQ("--Error-- PMWIO(): Uncorrect format of matrix file: " + path + "\n",
              testing::internal::GetCapturedStderr());
  }
}

TEST(PWMIO, MissingFileAndDirectoryCannotBeOpened) {
  TempDir dir;
  for (const std::string& path : {dir.File("absent.mat"), dir.path()}) {
    testing::internal::CaptureStderr();
    PWMIO reader(&path, 0);
    EXPECT_FALSE(reader.IsOpenReading());
    EXPECT_EQ(nullptr, reader.ReadMatrix());
    EXPECT_EQ("--Error-- PMWIO(): Unable to open file: " + path + " for reading.\n",
              testing::internal::GetCapturedStderr());
  }
}

TEST(PWMIO, WriterThatFailedToOpenRefusesEveryWrite) {
  TempDir dir;
  const std::string path = dir.File("no/such/dir/out.mat");
  auto pwm = MakeMatrix({{1, 0, 0, 0}}, "m", 1.0);
  testing::internal::CaptureStderr();
  PWMIO writer(&path, 1);
  EXPECT_FALSE(writer.IsOpenWriting());
  EXPECT_EQ(-1, writer.WriteMatrix(pwm.get()));
  EXPECT_EQ(-1, writer.WriteMatrix(pwm.get()));
  const std::string writeMessage = "--Error-- PWMIO::WriteMatrix(): File not open for writing\n";
  EXPECT_EQ("--Error-- PMWIO(): Unable to open file " + path + " for writing.\n" + writeMessage +
                writeMessage,
            testing::internal::GetCapturedStderr());
}

TEST(PWMIO, ReaderCannotWriteNorWriterRead) {
  TempDir dir;
  const std::string in = dir.Write("in.mat", "#Velumtrix\n#W = 1\n1 0 0 0\n\n");
  const std::string out = dir.File("out.mat");
  auto pwm = MakeMatrix({{1, 0, 0, 0}}, "m", 1.0);
  testing::internal::CaptureStderr();
  PWMIO reader(&in, 0);
  PWMIO writer(&out, 1);
  EXPECT_EQ(-1, reader.WriteMatrix(pwm.get()));
  EXPECT_EQ(nullptr, writer.ReadMatrix());
  EXPECT_EQ("--Error-- PWMIO::WriteMatrix(): File not open for writing\n",
            testing::internal::GetCapturedStderr());
}

TEST(PWMIO, UnknownOpenTypeOpensNothing) {
  TempDir dir;
  const std::string path = dir.File("m.mat");
  testing::internal::CaptureStderr();
  PWMIO io(&path, -1);
  EXPECT_FALSE(io.IsOpenReading());
  EXPECT_FALSE(io.IsOpenWriting());
  EXPECT_EQ(nullptr, io.ReadMatrix());
  EXPECT_EQ("--Error-- PMWIO(): Uncorrect type to open file " + path + " Use READ=0 || WRITE=1\n",
            testing::internal::GetCapturedStderr());
  EXPECT_FALSE(testsupport::FileExists(path));
}

}  // namespace

TEST(PWMIO, LastRowWithoutLineFeedIsRead) {
  std::string err;
  auto back = ReadText("#Velumtrix\n#ID = m\n#W = 2\n1 0 0 0\n0 1 0 0", err);
  EXPECT_EQ("", err);
  ASSERT_EQ(1u, back.size());
  EXPECT_EQ(2, back[0]->Length());
  EXPECT_EQ("AC", *back[0]->GetConsensus());
}

// A negative entry would turn into an impossible probability after smoothing.
TEST(PWMIO, NegativeEntryIsRefusedWithFileMatrixAndLine) {
  std::istringstream in(
      "#Velumtrix\n#\n#ID = good\n#W = 1\n1 0 0 0\n\n#ID = bad\n#W = 2\n"
      "1 0 0 0\n0.5 -0.25 0.5 0.25\n\n");
  testing::internal::CaptureStderr();
  PWMIO reader(in, "motifs.mat");
  std::unique_ptr<PWM> first(reader.ReadMatrix());
  std::unique_ptr<PWM> second(reader.ReadMatrix());
  std::unique_ptr<PWM> third(reader.ReadMatrix());
  EXPECT_EQ(
      "--Error-- PWMIO::ReadMatrix(): motifs.mat, line 10 (matrix bad): a matrix entry is "
      "negative: -0.25\n",
      testing::internal::GetCapturedStderr());
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(nullptr, third);
  EXPECT_TRUE(reader.ReadFailed());
}

namespace {

// A file without line ends, named where a matrix file belongs, ends at the
// line limit with one clear message instead of filling memory.
TEST(PWMIO, EndlessLineEndsAtTheLimit) {
  const struct {
    const char* name;
    std::string content;
    std::string err;
  } cases[] = {
      {"first_line", std::string(LineReader::kDefaultLimit + 2, '\0'),
       "--Error-- <stream>, line 1, is longer than 1048576 bytes: this is not a motif matrix "
       "file.\n"},
      {"in_a_matrix",
       "#Velumtrix Motif Model\n#ID = m\n#W = 2\n" +
           std::string(LineReader::kDefaultLimit + 2, '1'),
       "--Error-- <stream>, line 4, is longer than 1048576 bytes: this is not a motif matrix "
       "file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.content);
    testing::internal::CaptureStderr();
    PWMIO reader(in, "<stream>");
    std::unique_ptr<PWM> matrix(reader.ReadMatrix());
    EXPECT_EQ(nullptr, matrix);
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
  }
}

TEST(PWMIO, DevZeroIsRefusedQuickly) {
  const std::string zero = "/dev/zero";
  testing::internal::CaptureStderr();
  PWMIO reader(&zero, 0);
  std::unique_ptr<PWM> matrix(reader.ReadMatrix());
  EXPECT_EQ(nullptr, matrix);
  EXPECT_FALSE(reader.IsOpenReading());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- /dev/zero, line 1, is longer than 1048576 bytes: this is not a motif "
            "matrix file.\n");
}

}  // namespace
