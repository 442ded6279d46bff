/*
 * Tests MotifFileReader, which works out a motif file's format from its content (MEME, the matrix
 * format, JASPAR or TRANSFAC), reads every motif into MotifMatrix probability rows, and reports
 * how reading ended. ReadText reads a string through a reader and collects the result, error,
 * detected format and scores. The tests compare formats with each other, read back what
 * MatrixExport writes, read a gzip file by path, check each refusal's message and compare with
 * Biopython's reading of the same fixtures. A final block checks the Status kinds a caller should
 * branch on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "MatrixExport.h"
#include "MotifFileReader.h"
#include "MotifParsing.h"
#include "TestSupport.h"

namespace {

struct Outcome {
  bool read = false;
  std::vector<MotifMatrix> motifs;
  std::string error;
  // kUnknown until filled from the reader after Read.
  MotifFileReader::Format format = MotifFileReader::Format::kUnknown;
  std::vector<double> scores;
};

// The given name is what every error message must begin with.
Outcome ReadText(const std::string& text, const std::string& name = "motifs.txt") {
  std::istringstream in(text);
  MotifFileReader reader(in, name);
  Outcome outcome;
  // One Read call, after which the error, format and scores are taken from the same reader.
  outcome.read = reader.Read(outcome.motifs);
  outcome.error = reader.Error();
  outcome.format = reader.DetectedFormat();
  outcome.scores = reader.Scores();
  return outcome;
}

// Reader fixtures are under the motifs subdirectory of the test data directory.
std::string FixturePath(const std::string& name) {
  return std::string(CORVANTIS_TEST_DATA_DIR) + "/motifs/" + name;
}

using corvantis::test::ExpectRow;

TEST(MotifFileReader, TellsEachFormatFromTheContent) {
  struct Case {
    const char* file;
    MotifFileReader::Format format;
    std::vector<std::string> ids;
    std::vector<std::string> names;  // the JASPAR name or MEME alternative name
  };
  const Case cases[] = {
      {"two_motifs.meme", MotifFileReader::Format::kMeme, {"crp_like", "second"}, {"CRP", ""}},
      {"two_motifs.mat", MotifFileReader::Format::kMatrix, {"crp_like", "second"}, {"", ""}},
      {"two_motifs.jaspar",
       MotifFileReader::Format::kJaspar,
       {"MA0001.1", "MA0004.1"},
       {"AGL3", "Arnt"}},
      {"plain_counts.pfm", MotifFileReader::Format::kJaspar, {"plain_counts"}, {""}},
      {"labelled_counts.pfm", MotifFileReader::Format::kJaspar, {"labelled_counts"}, {""}},
      {"meme_output.txt", MotifFileReader::Format::kMeme, {"TGTGA", "NRC"}, {"MEME-1", "MEME-2"}},
      {"two_motifs.transfac",
       MotifFileReader::Format::kTransfac,
       {"V$MYOD_01", "M00002"},
       {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The path is passed as the name, so bare .pfm files take their ids from it: plain_counts and
    // labelled_counts.
    const Outcome outcome =
        ReadText(corvantis::test::ReadFile(FixturePath(c.file)), FixturePath(c.file));
    ASSERT_TRUE(outcome.read) << outcome.error;
    EXPECT_EQ(outcome.format, c.format);
    ASSERT_EQ(outcome.motifs.size(), c.ids.size());
    for (std::size_t k = 0; k < c.ids.size(); ++k) {
      EXPECT_EQ(outcome.motifs[k].id, c.ids[k]);
      EXPECT_EQ(outcome.motifs[k].name, c.names[k]);
      for (const auto& row : outcome.motifs[k].rows) {
        // Every format must come out as probabilities summing to 1 at each position, within 1e-3.
        EXPECT_NEAR(row[0] + row[1] + row[2] + row[3], 1.0, 1e-3);
      }
    }
  }
}

// Both fixtures read, as the same motifs position for position.
void ExpectSameMatrices(const Outcome& a, const Outcome& b) {
  // Both must have read; the rows are then compared exactly, with no tolerance.
  ASSERT_TRUE(a.read && b.read) << a.error << b.error;
  ASSERT_EQ(a.motifs.size(), b.motifs.size());
  for (std::size_t k = 0; k < a.motifs.size(); ++k) EXPECT_EQ(a.motifs[k].rows, b.motifs[k].rows);
}

TEST(MotifFileReader, MemeAndMatrixFileOfTheSameMotifsAgree) {
  const Outcome meme = ReadText(corvantis::test::ReadFile(FixturePath("two_motifs.meme")));
  const Outcome matrix = ReadText(corvantis::test::ReadFile(FixturePath("two_motifs.mat")));
  ExpectSameMatrices(meme, matrix);
  // Stops here if the comparison failed, since the checks below index into the motifs.
  ASSERT_FALSE(HasFatalFailure());
  ExpectRow(meme.motifs[0], 1, 0.0, 0.05, 0.9, 0.05);
  EXPECT_EQ(meme.motifs[0].sites, 20);
  EXPECT_EQ(meme.motifs[0].consensus, "TGTnA");  // 0.65 is not above 0.66
  // The matrix file's own consensus and score are kept.
  EXPECT_EQ(matrix.motifs[1].consensus, "nrC");
  // The matrix format carries one score per motif, kept as written.
  EXPECT_EQ(matrix.scores, (std::vector<double>{-35.2581, 2.5}));
}

// MEME's full output holds, between its matrices, numbers the minimal format
// would refuse: the logo's scale, sequence names, log-odds and site rows.
TEST(MotifFileReader, MemeFullOutputGivesTheMatricesOfItsMinimalForm) {
  const Outcome full = ReadText(corvantis::test::ReadFile(FixturePath("meme_output.txt")));
  const Outcome minimal = ReadText(corvantis::test::ReadFile(FixturePath("two_motifs.meme")));
  ExpectSameMatrices(full, minimal);
  ASSERT_FALSE(HasFatalFailure());
  // The full output's site counts come through too, 20 for each motif.
  for (const MotifMatrix& motif : full.motifs) EXPECT_EQ(motif.sites, 20);
  // The same stray number in a minimal file is refused.
  const Outcome stray = ReadText("MEME version 4\n\n         2.4\n");
  EXPECT_FALSE(stray.read);
  EXPECT_NE(stray.error.find("line 3: a row of numbers outside"), std::string::npos) << stray.error;
}

// JASPAR's .pfm files: a header, then four rows labelled or bare (A, C, G, T).
TEST(MotifFileReader, ReadsJasparPfmRowsWithOrWithoutLetters) {
  // Bracketed rows with letters serve as the reference for the bare and labelled forms below.
  const Outcome reference = ReadText(">a x\nA [ 3 1 ]\nC [ 1 0 ]\nG [ 0 0 ]\nT [ 0 3 ]\n");
  ASSERT_TRUE(reference.read) << reference.error;
  for (const char* text :
       {">a x\n3 1\n1 0\n0 0\n0 3\n>b\n1\n1\n1\n1\n",
        ">a\tx\nA 3 1\nC 1 0\nG  0 0\nT\t0 3\n>b\nA [1]\nC [1]\nG [1]\nT [1]\n"}) {
    SCOPED_TRACE(text);
    const Outcome outcome = ReadText(text);
    ASSERT_TRUE(outcome.read) << outcome.error;
    ASSERT_EQ(outcome.motifs.size(), 2u);
    EXPECT_EQ(outcome.motifs[0].id, "a");
    EXPECT_EQ(outcome.motifs[0].rows, reference.motifs[0].rows);
    // Position 1 counts A3, C1, G0, T0 give 4 sites.
    EXPECT_EQ(outcome.motifs[0].sites, 4);
    // A one-column motif of four 1s normalises to 0.25 each.
    ExpectRow(outcome.motifs[1], 0, 0.25, 0.25, 0.25, 0.25);
  }
}

TEST(MotifFileReader, CountsAreNormalisedPerPosition) {
  const Outcome outcome = ReadText(corvantis::test::ReadFile(FixturePath("two_motifs.transfac")));
  ASSERT_TRUE(outcome.read) << outcome.error;
  // The first TRANSFAC position has counts summing to 5, giving fifths, and 5 sites.
  ExpectRow(outcome.motifs[0], 0, 0.2, 0.4, 0.4, 0.0);
  EXPECT_EQ(outcome.motifs[0].sites, 5);
  ExpectRow(outcome.motifs[1], 2, 0.25, 0.25, 0.25, 0.25);
  // JASPAR rows may come in any order of letters.
  const Outcome jaspar = ReadText(">x\nT [ 1 0 ]\nG [ 0 0 ]\nA [ 3 2 ]\nC [ 0 2 ]\n");
  ASSERT_TRUE(jaspar.read) << jaspar.error;
  // Column 0 is A3, C0, G0, T1, in letter order A, C, G, T whatever the order of the rows.
  ExpectRow(jaspar.motifs[0], 0, 0.75, 0.0, 0.0, 0.25);
  ExpectRow(jaspar.motifs[0], 1, 0.5, 0.5, 0.0, 0.0);
}

TEST(MotifFileReader, ToleratesDosLineEndsBlankLinesAndTheMemeSuiteExtras) {
  const std::string meme =
      "\r\nMEME version 5.4.1\r\n\r\nALPHABET= ACGT\r\nstrands: +\r\n"
      "Background letter frequencies\r\nA 0.25 C 0.25 G 0.25 T 0.25\r\n"
      "MOTIF a\r\nletter-probability matrix: alength= 4 w= 2 nsites= 7\r\n"
      "1 0 0 0\r\n0 0 0 1\r\n\r\nlog-odds matrix: alength= 4 w= 2\r\n"
      "1.9 -5 -5 -5\r\n-5 -5 -5 1.9\r\nURL http://example.org\r\n"
      "MOTIF b\r\nletter-probability matrix:\r\n0.5 0.5 0 0\r\n";
  // The extra blank line after the last row closes motif b's rows; the file also opens with a
  // blank line before the version line.
  const Outcome outcome = ReadText(meme + "\r\n");
  ASSERT_TRUE(outcome.read) << outcome.error;
  ASSERT_EQ(outcome.motifs.size(), 2u);
  EXPECT_EQ(outcome.motifs[0].Width(), 2);
  EXPECT_EQ(outcome.motifs[1].Width(), 1);  // rows up to the first line that is not a row
  // A JASPAR row's closing bracket proves it whole, line end or not.
  EXPECT_TRUE(ReadText(">a b\nA [1]\nC [0]\nG [0]\nT [0]").read);
  // A TRANSFAC record's "//" does the same.
  EXPECT_TRUE(ReadText("ID x\nP0 A C G T\n01 1 0 0 0\n//").read);
}

// The report's exports read back: MEME to its six decimals, JASPAR and
// TRANSFAC as counts of `sites` per position.
TEST(MotifFileReader, ReadsBackWhatTheExportsWrite) {
  const Outcome source = ReadText(corvantis::test::ReadFile(FixturePath("two_motifs.meme")));
  ASSERT_TRUE(source.read) << source.error;
  for (MatrixExport::Format format : {MatrixExport::Format::kMeme, MatrixExport::Format::kJaspar,
                                      MatrixExport::Format::kTransfac}) {
    std::ostringstream out;
    // A uniform background; only the matrices matter for reading back.
    ASSERT_TRUE(MatrixExport::Write(out, format, source.motifs, {0.25, 0.25, 0.25, 0.25}));
    // Format detection must choose the right parser for each export's text.
    const Outcome back = ReadText(out.str());
    ASSERT_TRUE(back.read) << back.error << "\n" << out.str();
    ASSERT_EQ(back.motifs.size(), source.motifs.size());
    for (std::size_t k = 0; k < back.motifs.size(); ++k) {
      EXPECT_EQ(back.motifs[k].id, source.motifs[k].id);
      // JASPAR and TRANSFAC carry sites only as the column sum of their counts, so sites must
      // survive that round trip.
      EXPECT_EQ(back.motifs[k].sites, source.motifs[k].sites);
      ASSERT_EQ(back.motifs[k].Width(), source.motifs[k].Width());
      for (int i = 0; i < back.motifs[k].Width(); ++i) {
        for (int j = 0; j < 4; ++j) {
          // 20 sites: every probability of the fixture is a whole number of sites.
          EXPECT_NEAR(back.motifs[k].rows[i][j], source.motifs[k].rows[i][j], 1e-9);
        }
      }
    }
  }
}

TEST(MotifFileReader, ReadsGzipAndNamesTheFileItCannotOpen) {
  corvantis::test::TempDir dir;
  const std::string plain = dir.path() + "/m.meme";
  corvantis::test::WriteFile(plain, corvantis::test::ReadFile(FixturePath("two_motifs.meme")));
  // Needs the gzip tool; -k keeps the plain file beside m.meme.gz.
  ASSERT_EQ(std::system(("gzip -k " + plain).c_str()), 0);
  std::vector<MotifMatrix> motifs;
  std::string error;
  // The compressed copy is read by path.
  ASSERT_TRUE(MotifFileReader::ReadFile(plain + ".gz", motifs, error)) << error;
  EXPECT_EQ(motifs.size(), 2u);
  // A missing file fails, names the file in the error and leaves motifs empty, though the call
  // before had filled it.
  EXPECT_FALSE(MotifFileReader::ReadFile(dir.path() + "/none.meme", motifs, error));
  EXPECT_NE(error.find("none.meme"), std::string::npos) << error;
  EXPECT_TRUE(motifs.empty());
}

TEST(MotifFileReader, RefusesBadFilesNamingFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const std::string meme = "MEME version 4\nMOTIF a\nletter-probability matrix: alength= 4 w= 2\n";
  const std::string mat = "#Velumtrix Motif Model\n#\n#ID = m\n#Score = 1\n#W = 2\n";
  const Case cases[] = {
      {"unknown_format", "hello\n", "motifs.txt, line 1: not a motif file of a known format"},
      {"empty_file", "\n\n", "motifs.txt: the file holds no motif"},
      {"meme_without_motifs", "MEME version 4\n", "motifs.txt: the file holds no motif"},
      {"meme_zero_columns", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 0\n",
       "line 3: a motif needs at least one position; the width is 0"},
      {"meme_nan", meme + "nan 0.5 0.25 0.25\n0.25 0.25 0.25 0.25\n",
       "line 4: the value nan is not a number"},
      {"meme_negative", meme + "-0.1 0.6 0.25 0.25\n0.25 0.25 0.25 0.25\n",
       "line 4: the value -0.1 is negative"},
      {"meme_bad_sum", meme + "0.25 0.25 0.25 0.25\n0.5 0.1 0.1 0.014\n",
       "line 5: the probabilities of the position sum to 0.714, not 1"},
      {"meme_three_values", meme + "0.25 0.25 0.5\n", "line 4: expected 4 values, found 3"},
      {"meme_five_values", meme + "0.25 0.25 0.25 0.25 0\n", "line 4: expected 4 values, found 5"},
      {"meme_word", meme + "0.25 0.25 0.25 x\n", "line 4: \"x\" is not a number"},
      {"meme_rows_stop", meme + "0.25 0.25 0.25 0.25\n\nMOTIF b\n",
       "line 5: motif a stops after 1 of its 2 rows"},
      {"meme_truncated_rows", meme + "0.25 0.25 0.25 0.25\n",
       "line 4: the file ends after 1 of the 2 rows of motif a (truncated?)"},
      {"meme_number_cut_short", meme + "0.25 0.25 0.25 0.25\n0.25 0.25 0.25 0.2",
       "line 5: the probabilities of the position sum to 0.95, not 1"},
      {"meme_last_row_open", meme + "0.25 0.25 0.25 0.25\n0.25 0.25 0.25 0.25",
       "line 5: the last row of motif a has no line end; the file may be truncated"},
      {"meme_extra_row", meme + "1 0 0 0\n1 0 0 0\n1 0 0 0\n",
       "line 6: more rows than the w= of motif a"},
      {"meme_protein", "MEME version 4\nALPHABET= ACDEFGHIKLMNPQRSTVWY\n",
       "line 2: the alphabet is \"ACDEFGHIKLMNPQRSTVWY\""},
      {"meme_no_matrix", "MEME version 4\nMOTIF a\nMOTIF b\n",
       "line 2: motif a has no letter-probability matrix"},
      {"meme_too_wide", "MEME version 4\nMOTIF a\nletter-probability matrix: w= 2000000000\n",
       "line 3: the width 1001 is over the limit of 1000"},
      {"jaspar_zero_columns", ">a\nA [ ]\nC [ ]\nG [ ]\nT [ ]\n",
       "line 2: a motif needs at least one position; the width is 0"},
      {"jaspar_zero_position", ">a\nA [ 1 0 ]\nC [ 0 0 ]\nG [ 0 0 ]\nT [ 0 0 ]\n",
       "line 2: position 2 of motif a has no counts (all four are 0)"},
      {"jaspar_negative", ">a\nA [ 1 -2 ]\nC [ 0 0 ]\nG [ 0 0 ]\nT [ 0 9 ]\n",
       "line 2: the value -2 is negative"},
      {"jaspar_short_row", ">a\nA [ 1 2 ]\nC [ 0 ]\nG [ 0 0 ]\nT [ 0 9 ]\n",
       "line 3: expected 2 values, found 1"},
      {"jaspar_truncated", ">a\nA [ 1 2 ]\nC [ 0 1 ]\n",
       "line 3: the file ends after 2 of the 4 rows of motif a (truncated?)"},
      {"jaspar_cut_row", ">a\nA [ 1 2 ]\nC [ 0 1 ]\nG [ 0 1 ]\nT [ 0 1",
       "line 5: the row has no closing ']'; the file may be truncated"},
      {"jaspar_twice_a", ">a\nA [ 1 ]\nA [ 1 ]\n", "line 3: a second row for A in motif a"},
      {"plain_three_rows", "1 2\n3 4\n5 6\n",
       "line 3: the file ends after 3 of the 4 rows of motif motifs (truncated?)"},
      {"plain_last_row_open", "1 2\n3 4\n5 6\n7 8",
       "line 4: the last row of motif motifs has no line end; the file may be truncated"},
      {"pfm_mixed_rows", ">a\nA 1 2\n3 4\nG 5 6\nT 7 8\n",
       "line 3: motif a mixes rows with and without their letter"},
      {"pfm_fifth_row", ">a\n1 2\n3 4\n5 6\n7 8\n9 9\n",
       "line 6: expected a line \">id name\" beginning the next motif"},
      {"meme_banner_only", "****\nMEME - Motif discovery tool\n****\n",
       "line 1: not a motif file of a known format"},
      {"transfac_unclosed", "ID x\nP0 A C G T\n01 1 0 0 0\n",
       "line 1: the file ends inside this motif, before its closing \"//\" (truncated?)"},
      {"transfac_rows_skip", "ID x\nP0 A C G T\n01 1 0 0 0\n03 1 0 0 0\n//\n",
       "line 4: the row is numbered 03; expected 2"},
      {"transfac_nan", "ID x\nP0 A C G T\n01 1 NaN 0 0\n//\n",
       "line 3: the value NaN is not a number"},
      {"transfac_one_character_line", "ID x\n/\nP0 A C G T\n01 1 0 0 0\n",
       "line 1: the file ends inside this motif, before its closing \"//\" (truncated?)"},
      {"transfac_no_rows", "ID x\nP0 A C G T\nXX\n//\n",
       "line 1: motif x has a P0 line but no rows"},
      {"matrix_bad_sum", mat + "0.25\t0.25\t0.25\t0.25\t\n0.25\t0.25\t0.25\t0.2\t\n\n",
       "line 7: the probabilities of the position sum to 0.95, not 1"},
      {"matrix_truncated", mat + "0.25\t0.25\t0.25\t0.25\t\n",
       "line 6: the file ends after 1 of the 2 rows of matrix m (truncated?)"},
      {"matrix_rows_stop", mat + "0.25\t0.25\t0.25\t0.25\t\n\n#ID = n\n",
       "line 7: matrix m stops after 1 of its 2 rows"},
      {"matrix_zero_columns", "#Velumtrix Motif Model\n#ID = m\n#W = 0\n",
       "line 3: a motif needs at least one position; the width is 0"},
      {"matrix_row_before_width", "#Velumtrix Motif Model\n#ID = m\n1 0 0 0\n",
       "line 3: a row of numbers before the #W line of its matrix"},
      {"matrix_extra_row", mat + "1 0 0 0\n1 0 0 0\n1 0 0 0\n",
       "line 8: matrix m has more rows than its #W = 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = ReadText(c.text);
    EXPECT_FALSE(outcome.read);
    // A refused file yields no motifs, even when one was complete before the error, as in
    // meme_extra_row.
    EXPECT_TRUE(outcome.motifs.empty());
    EXPECT_NE(outcome.error.find(c.message), std::string::npos) << outcome.error;
    // Every message starts with the reader's name for the file.
    EXPECT_EQ(outcome.error.rfind("motifs.txt", 0), 0u) << outcome.error;
  }
}

TEST(MotifFileReader, RefusesALineOverTheLimitWithoutHoldingIt) {
  // 3 << 20 is 3145728 digits, three times the 1048576-byte line limit.
  const Outcome outcome = ReadText("MEME version 4\n" + std::string(3 << 20, '0') + "\n");
  EXPECT_FALSE(outcome.read);
  EXPECT_NE(outcome.error.find("line 2: the line is longer than"), std::string::npos)
      << outcome.error;
}

// Biopython reads the same fixtures on its own; both readings must give the
// same identifiers and probabilities.
TEST(MotifFileReader, AgreesWithBiopythonOnEveryFormat) {
  // Skipped where no Python interpreter is at that path.
  if (!corvantis::test::FileExists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string script = std::string(CORVANTIS_SOURCE_DIR) + "/tests/tools/biopython_motifs.py";
  struct Case {
    const char* form;
    const char* file;
  };
  const Case cases[] = {{"minimal", "two_motifs.meme"},
                        {"jaspar", "two_motifs.jaspar"},
                        {"pfm", "plain_counts.pfm"},
                        {"pfm", "labelled_counts.pfm"},
                        {"transfac", "two_motifs.transfac"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string output;
    // The script prints a "MOTIF id" line for each motif ("-" when it gives no id), then one line
    // of four probabilities per position.
    const std::string command =
        "/usr/bin/python3 " + script + " " + c.form + " " + FixturePath(c.file);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // A non-zero exit fails the test and shows the script's output.
    ASSERT_EQ(pclose(pipe), 0) << output;

    std::vector<MotifMatrix> motifs;
    std::string error;
    ASSERT_TRUE(MotifFileReader::ReadFile(FixturePath(c.file), motifs, error)) << error;
    std::istringstream lines(output);
    std::string word;
    std::size_t k = 0;
    int i = 0;
    // k counts the motifs seen and i the rows of the current one; each MOTIF line first checks
    // that the previous motif had exactly its width in rows.
    while (lines >> word) {
      if (word == "MOTIF") {
        std::string id;
        lines >> id;
        ASSERT_LT(k, motifs.size());
        if (id != "-") {
          EXPECT_EQ(motifs[k].id, id);
        }
        if (k > 0) {
          EXPECT_EQ(i, motifs[k - 1].Width());
        }
        ++k;
        i = 0;
        continue;
      }
      std::array<double, 4> row;
      row[0] = std::stod(word);
      lines >> row[1] >> row[2] >> row[3];
      ASSERT_LT(i, motifs[k - 1].Width());
      // Biopython's probabilities must match this reader's to within 1e-9.
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(motifs[k - 1].rows[i][j], row[j], 1e-9);
      ++i;
    }
    EXPECT_EQ(k, motifs.size());
    // The last motif has no following MOTIF line, so its row count is checked after the loop.
    EXPECT_EQ(i, motifs.back().Width());
  }
}

}  // namespace

namespace {

// A caller decides on the kind of ending, never on the words of the message.
TEST(MotifFileReader, TellsHowTheReadingEnded) {
  const struct {
    const char* name;
    std::string text;
    MotifFileReader::Status status;
    MotifFileReader::Format format;
  } cases[] = {
      {"read", "#Velumtrix\n#W = 1\n1 0 0 0\n\n", MotifFileReader::Status::kRead,
       MotifFileReader::Format::kMatrix},
      {"blank", "\n \n", MotifFileReader::Status::kEmpty, MotifFileReader::Format::kUnknown},
      {"header_alone", "#Velumtrix Motif Model\n#\n", MotifFileReader::Status::kNoMotif,
       MotifFileReader::Format::kMatrix},
      {"meme_without_motifs", "MEME version 4\n", MotifFileReader::Status::kNoMotif,
       MotifFileReader::Format::kMeme},
      {"malformed", "MEME version 4\nMOTIF\n", MotifFileReader::Status::kMalformed,
       MotifFileReader::Format::kMeme},
      {"unknown", "hello\n", MotifFileReader::Status::kMalformed,
       MotifFileReader::Format::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    MotifFileReader reader(in, "motifs.txt");
    // Before Read, the status is kNotRead.
    EXPECT_EQ(reader.LastStatus(), MotifFileReader::Status::kNotRead);
    std::vector<MotifMatrix> motifs;
    // Read returns true only for kRead. Blank text is kEmpty, a recognised header without motifs
    // kNoMotif, and both bad content and an unknown format kMalformed.
    EXPECT_EQ(reader.Read(motifs), c.status == MotifFileReader::Status::kRead);
    EXPECT_EQ(reader.LastStatus(), c.status);
    EXPECT_EQ(reader.DetectedFormat(), c.format);
  }
  std::istringstream broken("#Velumtrix\n");
  broken.setstate(std::ios::badbit);  // as a file whose read failed
  MotifFileReader reader(broken, "motifs.txt");
  std::vector<MotifMatrix> motifs;
  EXPECT_FALSE(reader.Read(motifs));
  EXPECT_EQ(reader.LastStatus(), MotifFileReader::Status::kReadFailed);
  // A stream failure is its own status, and the message gives the last line read, 0 here.
  EXPECT_EQ(reader.Error(), "motifs.txt: reading failed after line 0");
}

}  // namespace
