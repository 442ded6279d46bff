/*
 * Tests MatrixExport's writers for the MEME, JASPAR and TRANSFAC text formats against exact
 * expected output. It also covers the format-name lookup, the OneWord identifier cleaner and the
 * report of a failed stream. All writing tests use one three-position motif whose identifier holds
 * a space and a tab, so each format's single-word identifiers are exercised.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MatrixExport.h"

namespace {

MotifMatrix Motif() {
  MotifMatrix m;
  // Whitespace in the id must come out as underscores: run_1_x.
  m.id = "run 1\tx";
  m.consensus = "AcN";
  m.sites = 4;
  m.rows = {{0.5, 0.25, 0.25, 0.0}, {0.125, 0.625, 0.125, 0.125}, {0.25, 0.25, 0.25, 0.25}};
  return m;
}

// Writes against a fixed background of 0.3, 0.2, 0.2, 0.3, and fails the test if Write reports
// failure.
std::string Written(MatrixExport::Format format, const std::vector<MotifMatrix>& motifs,
                    const std::vector<double>& evalues = {}) {
  std::ostringstream out;
  EXPECT_TRUE(MatrixExport::Write(out, format, motifs, {0.3, 0.2, 0.2, 0.3}, evalues));
  return out.str();
}

TEST(MatrixExport, MemeHoldsProbabilitiesAndAnEValuePerMotif) {
  MotifMatrix plain = Motif();
  plain.id = "plain";
  plain.consensus.clear();  // the most probable letters stand in for it
  // One E-value for two motifs: the second is written with E= 1. Its consensus is each position's
  // most probable letter, with ties going to the earlier letter, so row 3's four 0.25s give A.
  EXPECT_EQ(Written(MatrixExport::Format::kMeme, {Motif(), plain}, {2.5e-7}),
            "MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\n"
            "Background letter frequencies\nA 0.300000 C 0.200000 G 0.200000 T 0.300000\n\n"
            "MOTIF run_1_x AcN\n\n"
            "letter-probability matrix: alength= 4 w= 3 nsites= 4 E= 2.5e-07\n"
            " 0.500000  0.250000  0.250000  0.000000\n"
            " 0.125000  0.625000  0.125000  0.125000\n"
            " 0.250000  0.250000  0.250000  0.250000\n\n"
            "MOTIF plain ACA\n\n"
            "letter-probability matrix: alength= 4 w= 3 nsites= 4 E= 1\n"
            " 0.500000  0.250000  0.250000  0.000000\n"
            " 0.125000  0.625000  0.125000  0.125000\n"
            " 0.250000  0.250000  0.250000  0.250000\n\n");
}

// Counts of equal remainders go to the earlier letters (row 2: 0.5 2.5 0.5 0.5).
TEST(MatrixExport, JasparAndTransfacHoldCountsThatSumToTheSites) {
  // Counts are probabilities times sites, 4, rounded so each position sums to 4: row 1 gives 2 1 1
  // 0.
  EXPECT_EQ(Written(MatrixExport::Format::kJaspar, {Motif()}),
            ">run_1_x AcN\n"
            "A  [ 2 1 1 ]\n"
            "C  [ 1 3 1 ]\n"
            "G  [ 1 0 1 ]\n"
            "T  [ 0 0 1 ]\n");
  // TRANSFAC writes the same counts position by position, with the last column taken from the
  // consensus AcN in upper case.
  EXPECT_EQ(Written(MatrixExport::Format::kTransfac, {Motif()}),
            "AC  run_1_x\nXX\nID  run_1_x\nXX\nDE  AcN\n"
            "P0      A      C      G      T\n"
            "01      2      1      1      0      A\n"
            "02      1      3      0      0      C\n"
            "03      1      1      1      1      N\n"
            "XX\n//\n");
}

TEST(MatrixExport, FormatNamesAndOneWordIdentifiers) {
  MatrixExport::Format format = MatrixExport::Format::kMeme;
  ASSERT_TRUE(MatrixExport::FormatByName("jaspar", format));
  EXPECT_EQ(MatrixExport::Format::kJaspar, format);
  ASSERT_TRUE(MatrixExport::FormatByName("transfac", format));
  EXPECT_EQ(MatrixExport::Format::kTransfac, format);
  ASSERT_TRUE(MatrixExport::FormatByName("meme", format));
  EXPECT_EQ(MatrixExport::Format::kMeme, format);
  for (const char* name : {"MEME", "", "pfm", "jaspar "}) {
    EXPECT_FALSE(MatrixExport::FormatByName(name, format)) << name;
  }
  // A refused name leaves the format argument as it was, so a caller's default survives.
  EXPECT_EQ(MatrixExport::Format::kMeme, format);  // unchanged by a refused name
  EXPECT_EQ("_", MatrixExport::OneWord(""));
  // Space, tab, newline and the DEL byte each become an underscore.
  EXPECT_EQ("a_b_c_d_e", MatrixExport::OneWord("a b\tc\nd\x7F"
                                               "e"));
  // Bytes above 0x7F pass through unchanged.
  EXPECT_EQ("caf\xC3\xA9", MatrixExport::OneWord("caf\xC3\xA9"));
}

TEST(MatrixExport, AFailedStreamIsReported) {
  std::ostringstream out;
  // A stream already in the bad state makes Write return false.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(
      MatrixExport::Write(out, MatrixExport::Format::kJaspar, {Motif()}, {0.25, 0.25, 0.25, 0.25}));
}

}  // namespace
