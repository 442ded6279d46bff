/*
 * Checks BackgroundIO, which writes a BackgroundModel as a text file and reads one back. It works
 * either on a path, where open type 0 reads and 1 writes, or on a stream plus a display name used
 * in messages. The writer emits a header of "#key = value" lines, then #snf, #oligo frequency and
 * #transition matrix sections of six-digit %g values. The reader finds the order line and the
 * sections, holds each value in single precision, and refuses malformed, truncated or improbable
 * data. Most tests compare captured stderr exactly, because a failing call only returns null or 0
 * and reports the reason there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "LineReader.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// Order 0 still has four rows, so it cannot use 4^order, which would give 1.
int RowsOf(int order) { return order == 0 ? 4 : 1 << (2 * order); }

// A model whose values need all six digits, an exponent or none at all.
std::unique_ptr<BackgroundModel> MakeModel(int order) {
  const int rows = RowsOf(order);
  std::vector<std::array<double, 4>> transition(rows);
  std::vector<const double*> pointers;
  std::vector<double> oligo(rows);
  for (int i = 0; i < rows; ++i) {
    // Rows whose index is divisible by 3 get 1e-5*(i+1), which prints with an exponent (1e-05,
    // 4e-05). The others get 1/(i+3), which needs all six digits unless exact, like 0.25 or 0.2.
    oligo[i] = (i % 3 == 0) ? 1e-5 * (i + 1) : 1.0 / (i + 3);
    // Row 0 is exactly 0.1 to 0.4; row 1 is 1/11, 2/11, ..., which prints as 0.0909091, 0.181818.
    for (int j = 0; j < 4; ++j) transition[i][j] = (j + 1) / (10.0 + i);
    pointers.push_back(transition[i].data());
  }
  // 1/3 needs six digits, and 0.0001 is still printed without an exponent by %g.
  const double snf[4] = {0.25, 1.0 / 3, 0.2, 0.0001};
  return std::make_unique<BackgroundModel>(order, pointers.data(), oligo.data(), snf);
}

// %g with six digits, done by a stream rather than printf.
std::string G(double value) {
  // A default stream prints six significant digits in general notation, the same text as printf's
  // %g.
  std::ostringstream out;
  out << value;
  return out.str();
}

// The value a reader must hold after the writer printed `value`.
double ReadBack(double value) { return static_cast<float>(std::strtod(G(value).c_str(), nullptr)); }

std::string ExpectedFile(const BackgroundModel& m, const std::string& organism) {
  const int rows = m.NumberOfRows();
  // Predicts the writer's text. Its header holds "not_defined" for an unset file name and an empty
  // #Path. A tab follows every snf and transition value, each oligo line holds one value, and a
  // blank line follows each section, with one more at the end.
  std::string s = "#Velumtrix Background Model v1.0\n#\n#Order = " + std::to_string(m.GetOrder()) +
                  "\n#Organism = " + organism + "\n#Sequences = not_defined\n#Path = \n#\n\n#snf\n";
  for (int j = 0; j < 4; ++j) s += G(m.GetSnfValueAt(j)) + "\t";
  s += "\n\n#oligo frequency\n";
  for (int i = 0; i < rows; ++i) s += G(m.GetOligoFrequencyValueAt(i)) + "\n";
  s += "\n#transition matrix\n";
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < 4; ++j) s += G(m.GetTransitionMatrixValueAt(i, j)) + "\t";
    s += "\n";
  }
  return s + "\n";
}

struct ReadResult {
  std::unique_ptr<BackgroundModel> model;
  std::string err;
};

ReadResult ReadPath(const std::string& path) {
  testing::internal::CaptureStderr();
  ReadResult result;
  {
    // The reader lives only in this block, so everything it prints up to and including its
    // destruction lands in err.
    BackgroundIO reader(path, 0);
    result.model.reset(reader.ReadBackgroundModel());
  }
  result.err = testing::internal::GetCapturedStderr();
  return result;
}

ReadResult ReadText(const std::string& content) {
  // The temporary directory outlives the read, which completes inside ReadPath.
  TempDir dir;
  return ReadPath(dir.Write("model.bg", content));
}

// The required first line plus an empty comment line; line numbers in the messages below count
// from here.
const char kHeader[] = "#Velumtrix Background Model v1.0\n#\n";
// A complete order-0 body with no blank lines between sections. The snf values are tab-separated
// and the transition rows space-separated, so the reader must accept either separator.
const char kOrder0Sections[] =
    "#snf\n0.1\t0.2\t0.3\t0.4\t\n"
    "#oligo frequency\n0.1\n0.2\n0.3\n0.4\n"
    "#transition matrix\n"
    "0.1 0.2 0.3 0.4\n0.4 0.3 0.2 0.1\n0.25 0.25 0.25 0.25\n0.97 0.01 0.01 0.01\n";

TEST(BackgroundIO, WritesTheDocumentedLayout) {
  TempDir dir;
  auto model = MakeModel(0);
  const std::string path = dir.File("order0.bg");
  {
    BackgroundIO writer(path, 1);
    EXPECT_TRUE(writer.IsOpenWriting());
    EXPECT_EQ(1, writer.WriteBackgroundModel(model.get()));
  }
  // 4e-05 is oligo row 3 (1e-5 × 4); 0.25 and 0.2 are 1/4 and 1/5. "unknown" is written when no
  // organism is set.
  EXPECT_EQ(
      "#Velumtrix Background Model v1.0\n#\n#Order = 0\n#Organism = unknown\n"
      "#Sequences = not_defined\n#Path = \n#\n\n#snf\n0.25\t0.333333\t0.2\t0.0001\t\n\n"
      "#oligo frequency\n1e-05\n0.25\n0.2\n4e-05\n\n#transition matrix\n"
      "0.1\t0.2\t0.3\t0.4\t\n0.0909091\t0.181818\t0.272727\t0.363636\t\n"
      "0.0833333\t0.166667\t0.25\t0.333333\t\n0.0769231\t0.153846\t0.230769\t0.307692\t\n\n",
      ReadFile(path));
}

TEST(BackgroundIO, RoundTripKeepsOrderSizesAndSixDigitValues) {
  for (int order : {0, 1, 3}) {
    SCOPED_TRACE(order);
    TempDir dir;
    auto model = MakeModel(order);
    const std::string path = dir.File("model.bg");
    {
      BackgroundIO writer(path, 1);
      ASSERT_EQ(1, writer.WriteBackgroundModel(model.get()));
    }
    EXPECT_EQ(ExpectedFile(*model, "unknown"), ReadFile(path));

    ReadResult back = ReadPath(path);
    ASSERT_NE(nullptr, back.model);
    EXPECT_EQ("", back.err);
    EXPECT_EQ(order, back.model->GetOrder());
    EXPECT_EQ(RowsOf(order), back.model->NumberOfRows());
    ASSERT_NE(nullptr, back.model->GetOrganism());
    EXPECT_EQ("unknown", *back.model->GetOrganism());
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(ReadBack(model->GetSnfValueAt(j)), back.model->GetSnfValueAt(j));
    for (int i = 0; i < RowsOf(order); ++i) {
      EXPECT_EQ(ReadBack(model->GetOligoFrequencyValueAt(i)),
                back.model->GetOligoFrequencyValueAt(i));
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(ReadBack(model->GetTransitionMatrixValueAt(i, j)),
                  back.model->GetTransitionMatrixValueAt(i, j));
    }

    // Writing what was read gives the same file again.
    const std::string again = dir.File("again.bg");
    {
      BackgroundIO writer(again, 1);
      ASSERT_EQ(1, writer.WriteBackgroundModel(back.model.get()));
    }
    // Float-rounded values print as the same six digits, so writing what was read must reproduce
    // the file byte for byte.
    EXPECT_EQ(ReadFile(path), ReadFile(again));
  }
}

TEST(BackgroundIO, OrganismKeepsItsFirstWordAndFileNameIsWritten) {
  TempDir dir;
  auto model = MakeModel(1);
  model->SetOrganism(new std::string("Homo sapiens"));
  model->SetFileName(new std::string("chr21.fa"));
  const std::string path = dir.File("human.bg");
  {
    BackgroundIO writer(path, 1);
    ASSERT_EQ(1, writer.WriteBackgroundModel(model.get()));
  }
  const std::string text = ReadFile(path);
  // The writer prints the organism and the file name in full.
  EXPECT_NE(std::string::npos, text.find("\n#Organism = Homo sapiens\n#Sequences = chr21.fa\n"));
  ReadResult back = ReadPath(path);
  ASSERT_NE(nullptr, back.model);
  // Only the first word of the organism is read back, and #Sequences is not read into a file name.
  EXPECT_EQ("Homo", *back.model->GetOrganism());
  EXPECT_EQ(nullptr, back.model->GetFileName());
}

TEST(BackgroundIO, ModelWithoutOrganismLineHasNone) {
  ReadResult r = ReadText(std::string(kHeader) + "#Order = 0\n" + kOrder0Sections);
  ASSERT_NE(nullptr, r.model);
  EXPECT_EQ("", r.err);
  // Without an organism line the organism stays null rather than "unknown".
  EXPECT_EQ(nullptr, r.model->GetOrganism());
  // Compared with float literals because the reader holds single precision; row 1 column 0 shows
  // that space-separated rows land in order.
  EXPECT_EQ(0.4f, r.model->GetSnfValueAt(3));
  EXPECT_EQ(0.3f, r.model->GetOligoFrequencyValueAt(2));
  EXPECT_EQ(0.97f, r.model->GetTransitionMatrixValueAt(3, 0));
  EXPECT_EQ(0.4f, r.model->GetTransitionMatrixValueAt(1, 0));
}

struct AcceptedCase {
  const char* name;
  std::string content;
  int order;
  double snfA;  // value expected for A in the snf table
  const char* organism;
};

TEST(BackgroundIO, LooseInputsAreAccepted) {
  const std::string sections = kOrder0Sections;
  // Each case is read without any message. The first line need only begin with #Velumtrix, and
  // sections may come in any order and under shortened names. An snf section before the order line
  // is skipped. The order is read up to its first non-digit, so "none" and "0x7" give 0 and "+0"
  // works. Unknown keys, comments, extra numbers and trailing words are ignored. The last organism
  // line wins, keeping its first word. CR LF line ends work. Order 1 also has four rows, so
  // order-0 sections fit it.
  const AcceptedCase cases[] = {
      {"other text after the magic word", "#Velumtrix whatever 9\n#Order = 0\n" + sections, 0, 0.1f,
       nullptr},
      {"sections in any order",
       std::string(kHeader) + "#Order = 0\n" +
           "#transition\n0.7 0.1 0.1 0.1\n0.1 0.7 0.1 0.1\n0.1 0.1 0.7 0.1\n0.1 0.1 0.1 "
           "0.7\n#oligo\n0.1\n0.2\n0.3\n0.4\n#snf\n0.5 0.1 0.1 "
           "0.3\n",
       0, 0.5, nullptr},
      {"snf before the order line is ignored",
       std::string(kHeader) + "#snf\nnot numbers at all\n#Order = 0\n" + sections, 0, 0.1f,
       nullptr},
      {"blank before the value", std::string(kHeader) + "#Order =0\n" + sections, 0, 0.1f, nullptr},
      {"digits end at the first other character",
       std::string(kHeader) + "#Order = 0x7\n" + sections, 0, 0.1f, nullptr},
      {"no digit reads as order 0", std::string(kHeader) + "#Order = none\n" + sections, 0, 0.1f,
       nullptr},
      {"unused keys and comments",
       std::string(kHeader) + "#Sequences = a b\n#Path = /x\n# a comment\n\n#Order = +0\n" +
           sections + "trailing text\n",
       0, 0.1f, nullptr},
      {"second organism line wins",
       std::string(kHeader) + "#Organism = fly\n#Order = 0\n#Organism = yeast cells\n" + sections,
       0, 0.1f, "yeast"},
      {"fifth number and trailing text ignored",
       std::string(kHeader) +
           "#Order = 0\n#snf\n0.7 0.1 0.1 0.1 0.9 x\n#oligo\n0.1 a\n0.2 b\n0.3\n0.4\n" +
           "#transition\n0.7 0.1 0.1 0.1 5\n0.1 0.7 0.1 0.1 x\n0.1 0.1 0.7 0.1\n0.1 0.1 0.1 0.7\n",
       0, 0.7f, nullptr},
      {"DOS line ends",
       "#Velumtrix\r\n#Order = 0\r\n#snf\r\n0.1 0.2 0.3 "
       "0.4\r\n#oligo\r\n0.1\r\n0.2\r\n0.3\r\n0.4\r\n"
       "#transition\r\n0.7 0.1 0.1 0.1\r\n0.1 0.7 0.1 0.1\r\n0.1 0.1 0.7 0.1\r\n0.1 0.1 0.1 "
       "0.7\r\n",
       0, 0.1f, nullptr},
      // Its tab proves the last value whole; without it the value could be cut.
      {"last row without a line feed",
       std::string(kHeader) + "#Order = 0\n#snf\n0.1 0.2 0.3 0.4\n#oligo\n0.1\n0.2\n0.3\n0.4\n" +
           "#transition\n0.7 0.1 0.1 0.1\n0.1 0.7 0.1 0.1\n0.1 0.1 0.7 0.1\n0.1 0.1 0.1 0.7\t",
       0, 0.1f, nullptr},
      {"order one", std::string(kHeader) + "#Order = 1\n" + sections, 1, 0.1f, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadText(c.content);
    ASSERT_NE(nullptr, r.model);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(c.order, r.model->GetOrder());
    // 0.5 is exact in single precision, so the double and the float literals of the other cases
    // both match the stored value.
    EXPECT_EQ(c.snfA, r.model->GetSnfValueAt(0));
    if (c.organism == nullptr) {
      EXPECT_EQ(nullptr, r.model->GetOrganism());
    } else {
      ASSERT_NE(nullptr, r.model->GetOrganism());
      EXPECT_EQ(c.organism, *r.model->GetOrganism());
    }
  }
}

struct RefusedCase {
  const char* name;
  std::string content;
  std::string err;
};

// The snf message is followed by the offending line and a newline, and the transition message
// likewise. The oligo message is followed by the bare offending text with no newline, or by
// nothing when the section ends early or starts with an empty line.
const char kSnfMessage[] =
    "--Error-- BackgroundIO::ReadBackgroundModel(): Uncorrect format of the input file while "
    "trying to extract SNF line:\n  ";
const char kOligoMessage[] =
    "--Error-- BackgroundIO::ReadBackgroundModel(): Uncorrect format of the input file while "
    "trying to extract oligo frequency line:\n";
const char kTransitionMessage[] =
    "Error\n BackgroundIO::ReadBackgroundModel: Uncorrect format of the input file while trying "
    "to extract transition matrix line:\n   ";
const char kMissingMessage[] =
    "--Error-- BackgroundIO::ReadBackgroundModel(): Missing order line or section in file.\n";

// An order outside 0 to 12 is echoed exactly as written, overflowing digits and trailing
// characters included.
std::string OutOfRange(const std::string& text) {
  return "--Error-- BackgroundIO::ReadBackgroundModel(): Order " + text +
         " is out of range (0 to 12).\n";
}

TEST(BackgroundIO, MalformedFilesGiveTheirMessageAndNoModel) {
  const std::string h = kHeader;
  const std::string snf = "#snf\n0.1 0.2 0.3 0.4\n";
  const std::string oligo = "#oligo frequency\n0.1\n0.2\n0.3\n0.4\n";
  const std::string transition =
      "#transition matrix\n0.7 0.1 0.1 0.1\n0.1 0.7 0.1 0.1\n0.1 0.1 0.7 0.1\n0.1 0.1 0.1 0.7\n";
  // "#Order=0" and "#Order= 0" count as no order line, whereas "#Order =0" above is accepted. A
  // later #Order line discards the sections read so far, so the missing message follows. An
  // out-of-range order is refused even after a complete model. An empty line right after a section
  // header, a short row, a value beyond float range, nan or inf each end the read.
  const RefusedCase cases[] = {
      {"empty line after #snf", h + "#Order = 0\n#snf\n\n0.1 0.2 0.3 0.4\n" + oligo + transition,
       std::string(kSnfMessage) + "\n"},
      {"three snf numbers", h + "#Order = 0\n#snf\n0.1 0.2 0.3\n" + oligo + transition,
       std::string(kSnfMessage) + "0.1 0.2 0.3\n"},
      {"snf value overflowing a float", h + "#Order = 0\n#snf\n0.1 1e999 0.3 0.4\n",
       std::string(kSnfMessage) + "0.1 1e999 0.3 0.4\n"},
      {"snf header as last line", h + "#Order = 0\n#snf\n", std::string(kSnfMessage) + "\n"},
      {"empty line after #oligo",
       h + "#Order = 0\n" + snf + "#oligo frequency\n\n0.1\n0.2\n0.3\n0.4\n", kOligoMessage},
      {"oligo section ends early",
       h + "#Order = 0\n" + snf + transition + "#oligo\n0.1\n0.2\n0.3\n", kOligoMessage},
      {"oligo line without number", h + "#Order = 0\n#oligo\n0.1\n0.2\nx3\n4\n",
       std::string(kOligoMessage) + "x3"},
      {"oligo nan", h + "#Order = 0\n#oligo\n1\nnan\n", std::string(kOligoMessage) + "nan"},
      {"transition row of three",
       h + "#Order = 0\n" + snf + oligo + "#transition\n0.7 0.1 0.1 0.1\n0 1 0\n",
       std::string(kTransitionMessage) + "0 1 0\n"},
      {"transition inf", h + "#Order = 0\n#transition\n1 0 0 inf\n",
       std::string(kTransitionMessage) + "1 0 0 inf\n"},
      {"transition ends early", h + "#Order = 0\n" + snf + oligo + "#transition\n0.7 0.1 0.1 0.1\n",
       std::string(kTransitionMessage) + "\n"},
      {"no order line", h + snf + oligo + transition, kMissingMessage},
      {"order glued to its key", h + "#Order=0\n" + snf + oligo + transition, kMissingMessage},
      {"order with glued equals", h + "#Order= 0\n" + snf + oligo + transition, kMissingMessage},
      {"no transition section", h + "#Order = 0\n" + snf + oligo, kMissingMessage},
      {"no snf section", h + "#Order = 0\n" + oligo + transition, kMissingMessage},
      {"second order line drops the sections",
       h + "#Order = 0\n" + snf + oligo + transition + "#Order = 0\n" + snf, kMissingMessage},
      {"empty body", h, kMissingMessage},
      {"order 13", h + "#Order = 13\n" + snf + oligo + transition, OutOfRange("13")},
      {"negative order", h + "#Order = -1\n" + snf, OutOfRange("-1")},
      {"order overflowing int", h + "#Order = 99999999999\n" + snf, OutOfRange("99999999999")},
      {"negative overflow", h + "#Order = -99999999999x\n", OutOfRange("-99999999999x")},
      {"order out of range after a good one",
       h + "#Order = 0\n" + snf + oligo + transition + "#Order = 2147483648\n",
       OutOfRange("2147483648")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = ReadText(c.content);
    EXPECT_EQ(nullptr, r.model);
    EXPECT_EQ(c.err, r.err);
  }
}

// Two writers of one file leave the tail of the longer model after the
// shorter one, and a file cut in the middle of a number reads as a smaller
// number: both are refused, with the file and line. White space after the
// last value proves it whole, and text after the model is still a comment.
TEST(BackgroundIO, TheTailOfAnotherModelAndACutValueAreRefused) {
  const std::string model = std::string(kHeader) + "#Order = 0\n" + kOrder0Sections;
  // Builds the message for numeric data found after a complete model, naming the stream and the
  // 1-based line.
  const auto tail = [](int line, const std::string& text) {
    return "--Error-- BackgroundIO::ReadBackgroundModel(): m.bg, line " + std::to_string(line) +
           ": data after the end of the model (is the file the end of one model written over "
           "another?): " +
           text + "\n";
  };
  const struct {
    const char* name;
    std::string content;
    std::string err;  // "" when the model is read
  } cases[] = {
      {"rows after the model", model + "\n0.1 0.7 0.1 0.1\t\n", tail(17, "0.1 0.7 0.1 0.1")},
      {"the end of a number after the model", model + "e-05\t0.25\t0.5\t\n",
       tail(16, "e-05\t0.25\t0.5")},
      {"digits of a cut row after the model", model + "  766\t0.25\n", tail(16, "766\t0.25")},
      {"last value cut", model.substr(0, model.size() - 3),
       "--Error-- BackgroundIO::ReadBackgroundModel(): m.bg, line 15: the file ends inside this "
       "line, right after a value: the file may be truncated.\n"},
      {"last value followed by a tab", model.substr(0, model.size() - 1) + "\t", ""},
      {"comments and text after the model", model + "\n# written by hand\nthe end\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.content);
    testing::internal::CaptureStderr();
    std::unique_ptr<BackgroundModel> read;
    {
      BackgroundIO reader(in, "m.bg");
      read.reset(reader.ReadBackgroundModel());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    // A model comes back exactly when nothing was printed.
    EXPECT_EQ(read != nullptr, c.err.empty());
  }
}

TEST(BackgroundIO, LongWordsAreTruncatedNotOverrun) {
  const std::string longOrganism(300, 'x');
  // A key longer than #Order is not taken as the order line, so its value 5 is ignored and the
  // later "#Order = 0" decides.
  const std::string longKey = "#Order" + std::string(40, 'y');
  ReadResult r = ReadText(std::string(kHeader) + longKey + " = 5\n#Organism = " + longOrganism +
                          "\n#Order = 0\n" + kOrder0Sections);
  ASSERT_NE(nullptr, r.model);
  EXPECT_EQ("", r.err);
  // The organism is cut to 255 characters.
  EXPECT_EQ(std::string(255, 'x'), *r.model->GetOrganism());

  const std::string longValue = "1" + std::string(400, '0');
  ReadResult big = ReadText(std::string(kHeader) + "#Order = " + longValue + "\n");
  EXPECT_EQ(nullptr, big.model);
  // The out-of-range message echoes only the first 255 characters of the value.
  EXPECT_EQ(OutOfRange(longValue.substr(0, 255)), big.err);
}

TEST(BackgroundIO, BadFirstLineGivesThreeMessages) {
  TempDir dir;
  const struct {
    std::string first;
  } cases[] = {{" #Velumtrix Background Model v1.0"}, {"#Velumtri"}, {""}, {"#"}};
  for (const auto& c : cases) {
    const std::string path = dir.Write("bad.bg", c.first + "\n#Order = 0\n" + kOrder0Sections);
    testing::internal::CaptureStderr();
    BackgroundIO reader(path, 0);
    // The constructor already rejects the file, so the read adds only the not-open message, three
    // messages in all.
    EXPECT_FALSE(reader.IsOpenReading());
    EXPECT_EQ(nullptr, reader.ReadBackgroundModel());
    EXPECT_EQ("--Error-- BackgroundIO(): Uncorrect format of input file: " + path +
                  "\n--Error-- BackgroundIO(): First line reads: \n" + c.first +
                  "\n--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is not "
                  "open for reading\n",
              testing::internal::GetCapturedStderr());
  }
}

TEST(BackgroundIO, MissingFileAndDirectoryCannotBeOpened) {
  TempDir dir;
  // Both a missing file and a directory fail to open for reading.
  for (const std::string& path : {dir.File("absent.bg"), dir.path()}) {
    testing::internal::CaptureStderr();
    BackgroundIO reader(path, 0);
    EXPECT_FALSE(reader.IsOpenReading());
    EXPECT_EQ(nullptr, reader.ReadBackgroundModel());
    EXPECT_EQ("--Error-- BackgroundIO::BackgroundIO() unable to open file: " + path +
                  " for reading!\n--Error-- BackgroundIO::ReadMatrix: Trying to read from file "
                  "which is not open for reading\n",
              testing::internal::GetCapturedStderr());
  }
}

TEST(BackgroundIO, ReaderServesOneModel) {
  TempDir dir;
  const std::string path =
      dir.Write("one.bg", std::string(kHeader) + "#Order = 0\n" + kOrder0Sections);
  testing::internal::CaptureStderr();
  BackgroundIO reader(path, 0);
  std::unique_ptr<BackgroundModel> first(reader.ReadBackgroundModel());
  // After one model the reader is no longer open, so a second read returns null with the not-open
  // message.
  std::unique_ptr<BackgroundModel> second(reader.ReadBackgroundModel());
  EXPECT_NE(nullptr, first);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(
      "--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is not open for "
      "reading\n",
      testing::internal::GetCapturedStderr());
}

TEST(BackgroundIO, WriterThatFailedToOpenRefusesEveryWrite) {
  TempDir dir;
  // The directories on this path do not exist, so opening for writing fails.
  const std::string path = dir.File("no/such/dir/model.bg");
  auto model = MakeModel(0);
  testing::internal::CaptureStderr();
  BackgroundIO writer(path, 1);
  EXPECT_FALSE(writer.IsOpenWriting());
  // Each write attempt prints its own failure message and returns 0.
  EXPECT_EQ(0, writer.WriteBackgroundModel(model.get()));
  EXPECT_EQ(0, writer.WriteBackgroundModel(model.get()));
  const std::string writeMessage =
      "--Error-- BackgroundIO::WriteBackgroundModel(): unable to write to file.\n";
  EXPECT_EQ("--Error-- BackgroundIO(): Unable to open file for writing: " + path + "\n" +
                writeMessage + writeMessage,
            testing::internal::GetCapturedStderr());
}

TEST(BackgroundIO, ReaderCannotWriteNorWriterRead) {
  TempDir dir;
  const std::string path =
      dir.Write("m.bg", std::string(kHeader) + "#Order = 0\n" + kOrder0Sections);
  auto model = MakeModel(0);
  testing::internal::CaptureStderr();
  {
    BackgroundIO reader(path, 0);
    // Writing through a reader returns 0 and reading through a writer returns null; each prints
    // only its own message.
    EXPECT_EQ(0, reader.WriteBackgroundModel(model.get()));
    BackgroundIO writer(dir.File("out.bg"), 1);
    EXPECT_EQ(nullptr, writer.ReadBackgroundModel());
  }
  EXPECT_EQ(
      "--Error-- BackgroundIO::WriteBackgroundModel(): unable to write to file.\n"
      "--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is not open for "
      "reading\n",
      testing::internal::GetCapturedStderr());
}

TEST(BackgroundIO, UnknownOpenTypeOpensNothing) {
  TempDir dir;
  const std::string path = dir.File("m.bg");
  testing::internal::CaptureStderr();
  // An open type other than 0 or 1 opens nothing and must not create the file.
  BackgroundIO io(path, 2);
  EXPECT_FALSE(io.IsOpenReading());
  EXPECT_FALSE(io.IsOpenWriting());
  EXPECT_EQ("--Error-- BackgroundIO(): Uncorrect type to open file " + path +
                ".  Use READ=0 -- WRITE=1\n\n",
            testing::internal::GetCapturedStderr());
  EXPECT_FALSE(corvantis::test::FileExists(path));
}

}  // namespace

// A value that is no probability would silently score every position as
// impossible or certain; such a file is refused, naming where the value stands.
TEST(BackgroundIO, ImpossibleProbabilitiesAreRefusedWithFileSectionAndLine) {
  const std::string h = std::string(kHeader) + "#Order = 0\n";  // lines 1 to 3
  const std::string oligo = "#oligo frequency\n0.1\n0.2\n0.3\n0.4\n";
  const std::string transition =
      "#transition matrix\n0.7 0.1 0.1 0.1\n0.1 0.7 0.1 0.1\n0.1 0.1 0.7 0.1\n0.1 0.1 0.1 0.7\n";
  // A stream reader uses the name given to its constructor. The message adds the 1-based line and
  // the full section name, even when the file uses the short header #oligo or #transition.
  const std::string where = "--Error-- BackgroundIO::ReadBackgroundModel(): <stream>, line ";
  const struct {
    const char* name;
    std::string content;
    std::string err;
  } cases[] = {
      {"snf of zero", h + "#snf\n0.5 0 0.25 0.25\n" + oligo + transition,
       where + "5 (section #snf): the value is not a probability above 0 and at most 1: 0\n"},
      {"snf of exactly -1", h + "#snf\n0.5 -1 0.25 0.25\n",
       where + "5 (section #snf): the value is not a probability above 0 and at most 1: -1\n"},
      {"oligo above one", h + "#oligo\n0.1\n1.5\n",
       where + "6 (section #oligo frequency): the value is not a probability above 0 and at most "
               "1: 1.5\n"},
      {"transition too small for single precision", h + "#transition\n0.5 0.5 1e-46 0.1\n",
       where + "5 (section #transition matrix): the value is too small to be held: 1e-46\n"},
      {"negative transition",
       h + "#snf\n0.1 0.2 0.3 0.4\n#transition\n0.7 0.1 0.1 0.1\n0.7 -0.1 "
           "0.1 0.3\n",
       where + "8 (section #transition matrix): the value is not a probability above 0 and at "
               "most 1: -0.1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.content);
    testing::internal::CaptureStderr();
    std::unique_ptr<BackgroundModel> model;
    {
      // Reads from the istringstream; "<stream>" only names it in messages.
      BackgroundIO reader(in, "<stream>");
      model.reset(reader.ReadBackgroundModel());
    }
    EXPECT_EQ(nullptr, model);
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
  }
}

TEST(BackgroundIO, StreamAndPathReadTheSameModel) {
  const std::string content = std::string(kHeader) + "#Order = 0\n" + kOrder0Sections;
  std::istringstream in(content);
  BackgroundIO reader(in, "in memory");
  std::unique_ptr<BackgroundModel> fromStream(reader.ReadBackgroundModel());
  ReadResult fromPath = ReadText(content);
  ASSERT_NE(nullptr, fromStream);
  ASSERT_NE(nullptr, fromPath.model);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fromPath.model->GetSnfValueAt(i), fromStream->GetSnfValueAt(i));
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(fromPath.model->GetTransitionMatrixValueAt(i, j),
                fromStream->GetTransitionMatrixValueAt(i, j));
    }
  }
}

// A file without line ends, named where a model belongs, ends at the line
// limit with one clear message instead of filling memory.
TEST(BackgroundIO, EndlessLineEndsAtTheLimit) {
  const struct {
    const char* name;
    std::string content;
    std::string err;
  } cases[] = {
      {"first_line", std::string(LineReader::kDefaultLimit + 2, '\0'),
       "--Error-- <stream>, line 1, is longer than 1048576 bytes: this is not a background model "
       "file.\n--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is not open for "
       "reading\n"},
      {"later_line",
       std::string(kHeader) + "#Order = 0\n" + std::string(LineReader::kDefaultLimit + 2, 'x'),
       "--Error-- <stream>, line 4, is longer than 1048576 bytes: this is not a background model "
       "file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.content);
    testing::internal::CaptureStderr();
    BackgroundIO reader(in, "<stream>");
    std::unique_ptr<BackgroundModel> model(reader.ReadBackgroundModel());
    EXPECT_EQ(nullptr, model);
    EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
  }
}

TEST(BackgroundIO, DevZeroIsRefusedQuickly) {
  struct stat info;
  // Skipped where /dev/zero is missing or is not a character device.
  if (stat("/dev/zero", &info) != 0 || !S_ISCHR(info.st_mode)) GTEST_SKIP() << "no /dev/zero";
  testing::internal::CaptureStderr();
  // /dev/zero yields NUL bytes with no line feed, so only the line limit ends its first line.
  BackgroundIO reader("/dev/zero", 0);
  std::unique_ptr<BackgroundModel> model(reader.ReadBackgroundModel());
  EXPECT_EQ(nullptr, model);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "--Error-- /dev/zero, line 1, is longer than 1048576 bytes: this is not a background "
            "model file.\n--Error-- BackgroundIO::ReadMatrix: Trying to read from file which is "
            "not open for reading\n");
}
