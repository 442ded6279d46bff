/*
 * Tests ScanMotifs, which reads MEME text and narrows it to one motif by identifier or by rank
 * within a maximum width, and checks the start of the error text for each refusal.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ScanMotifs.h"

namespace {

// Two motifs, 2 and 3 positions wide, so a selection shows in both the name and the width.
const char* const kTwoMotifs =
    "MEME version 4\n\nALPHABET= ACGT\n\n"
    "MOTIF first\nletter-probability matrix: alength= 4 w= 2\n"
    "0.7 0.1 0.1 0.1\n0.1 0.7 0.1 0.1\n\n"
    "MOTIF second\nletter-probability matrix: alength= 4 w= 3\n"
    "0.1 0.1 0.7 0.1\n0.1 0.1 0.1 0.7\n0.25 0.25 0.25 0.25\n";

TEST(ScanMotifs, ReadsEveryMotifAndSelectsByIdentifierOrRank) {
  const struct {
    const char* id;
    int rank;
    const char* kept;
    int width;
  } cases[] = {
      {"", 0, "first", 2}, {"second", 0, "second", 3}, {"", 2, "second", 3}, {"", 1, "first", 2}};
  // An empty identifier with rank 0 keeps both motifs; ranks count from 1, so rank 2 is second;
  // 300 is the widest motif allowed.
  for (const auto& c : cases) {
    std::istringstream in(kTwoMotifs);
    ScanMotifs motifs;
    ASSERT_TRUE(motifs.Read(in, "two.meme")) << motifs.Error();
    ASSERT_EQ(motifs.Size(), 2u);
    ASSERT_TRUE(motifs.Select(c.id, c.rank, 300)) << motifs.Error();
    EXPECT_EQ(motifs.Name(0), c.kept);
    EXPECT_EQ(motifs.Motif(0).Length(), c.width);
    EXPECT_EQ(motifs.Size(), std::string(c.id).empty() && c.rank == 0 ? 2u : 1u);
  }
}

TEST(ScanMotifs, RefusesWhatCannotBeScannedWithTheReason) {
  const struct {
    const char* text;
    const char* id;
    int rank;
    int maxWidth;
    const char* problem;
  } cases[] = {
      {kTwoMotifs, "third", 0, 300, "no motif 'third' in two.meme (it holds: first, second)"},
      {kTwoMotifs, "", 3, 300, "no motif of rank 3 in two.meme: it holds 2 motifs"},
      {kTwoMotifs, "", 0, 2,
       "motif second of two.meme is 3 positions wide; at most 2 can be scanned"},
      {"MEME version 4\n\nMOTIF cut\nletter-probability matrix: alength= 4 w= 2\n0.7 0.1 0.1 0.1\n",
       "", 0, 300, "two.meme, line "},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    ScanMotifs motifs;
    // Read and Select run in turn and stop at the first failure: the truncated matrix fails in
    // Read, with an error that starts with the file name and a line.
    const bool ok = motifs.Read(in, "two.meme") && motifs.Select(c.id, c.rank, c.maxWidth);
    EXPECT_FALSE(ok) << c.problem;
    EXPECT_EQ(motifs.Error().find(c.problem), 0u) << motifs.Error();
  }
}

}  // namespace
