/*
 * Tests LogoExport, which picks one motif from a MEME file, renders it through SequenceLogo and
 * writes the result to a file. Pick comes first; Motif, Document and Write then work on the picked
 * motif, and after a failed call Error holds a message naming the file. The two fixture texts
 * share their first two motifs, so leaving out the third shows the fallback from identifier to
 * name.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogoExport.h"
#include "SequenceLogo.h"
#include "TestSupport.h"

namespace {

using corvantis::test::ReadFile;
using corvantis::test::TempDir;

// Three motifs where the second's name is the third's identifier, so that a
// look-up by identifier and one by name can be told apart.
const std::string kFirstTwo =
    "MEME version 4\n\nALPHABET= ACGT\n\nstrands: + -\n\n"
    "MOTIF first\n\nletter-probability matrix: alength= 4 w= 2\n"
    " 1 0 0 0\n 0 1 0 0\n\n"
    "MOTIF second third\n\nletter-probability matrix: alength= 4 w= 2\n"
    " 0 0 1 0\n 0 0 0 1\n\n";
// Adds the motif whose identifier, third, is also the second motif's name.
const std::string kMotifs = kFirstTwo +
                            "MOTIF third\n\nletter-probability matrix: alength= 4 w= 3\n"
                            " 0.5 0 0.5 0\n 0 1 0 0\n 0 0 0 1\n";

// An empty name picks the first motif; otherwise an identifier match is preferred, and a name
// match is used only when no identifier matches.
TEST(LogoExport, PicksTheFirstMotifThenByIdentifierThenByName) {
  TempDir dir;
  const std::string file = dir.Write("three.meme", kMotifs);
  LogoExport logo;
  ASSERT_TRUE(logo.Pick(file, "")) << logo.Error();
  EXPECT_EQ(logo.Motif().id, "first");
  ASSERT_TRUE(logo.Pick(file, "third")) << logo.Error();
  EXPECT_EQ(logo.Motif().id, "third");  // the identifier wins over the second's name
  ASSERT_TRUE(logo.Pick(file, "second")) << logo.Error();
  EXPECT_EQ(logo.Motif().id, "second");
  ASSERT_TRUE(logo.Pick(dir.Write("two.meme", kFirstTwo), "third")) << logo.Error();
  EXPECT_EQ(logo.Motif().id, "second");  // no identifier third: the name is taken
}

TEST(LogoExport, RefusesAnUnknownMotifNamingTheFileAndWhatItHolds) {
  TempDir dir;
  const std::string file = dir.Write("three.meme", kMotifs);
  LogoExport logo;
  EXPECT_FALSE(logo.Pick(file, "fourth"));
  // The error lists the identifiers of every motif the file holds, in file order.
  EXPECT_EQ(logo.Error(), "no motif 'fourth' in " + file + " (it holds: first, second, third)");
  EXPECT_FALSE(logo.Pick(dir.File("missing.meme"), ""));
  EXPECT_NE(logo.Error().find(dir.File("missing.meme")), std::string::npos) << logo.Error();
}

TEST(LogoExport, DocumentTitlesTheMotifAndItsReverseComplement) {
  TempDir dir;
  LogoExport logo;
  ASSERT_TRUE(logo.Pick(dir.Write("three.meme", kMotifs), "third")) << logo.Error();
  // Document(true) renders the reverse complement and adds (reverse complement) to the title.
  EXPECT_EQ(logo.Document(false), SequenceLogo::Document(logo.Motif(), "third"));
  EXPECT_EQ(logo.Document(true),
            SequenceLogo::Document(logo.Motif().ReverseComplement(), "third (reverse complement)"));
}

TEST(LogoExport, WritesTheFileWholeOrLeavesItAsItWas) {
  TempDir dir;
  LogoExport logo;
  ASSERT_TRUE(logo.Pick(dir.Write("three.meme", kMotifs), "")) << logo.Error();
  const std::string out = dir.Write("logo.svg", "before");
  // The existing content, before, is replaced by the reverse-complement document.
  ASSERT_TRUE(logo.Write(out, true)) << logo.Error();
  EXPECT_EQ(ReadFile(out), logo.Document(true));
  EXPECT_FALSE(logo.Write(dir.File("no/such/folder.svg"), false));
  // rfind from position 0 tests that the error starts with this prefix, leaving the system's
  // reason after the colon free.
  EXPECT_EQ(logo.Error().rfind("cannot write " + dir.File("no/such/folder.svg") + ": ", 0), 0u)
      << logo.Error();
}

}  // namespace
