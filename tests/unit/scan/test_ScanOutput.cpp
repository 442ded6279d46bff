/*
 * Tests ScanOutput. It writes each hit as a GFF3 line and, when given a second stream, as a
 * tab-separated table line, with the same notes as comment lines in both. The static helpers that
 * read a site's letters and escape text for GFF3 are tested too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ScanOutput.h"

namespace {

TEST(ScanOutput, GffAndTableHoldOneLinePerHitEscapedOnlyInTheGff) {
  std::ostringstream gff, table;
  const std::vector<std::string> names = {"crp;1", "lexA"};
  // The notes follow the version line in the GFF and open the table before its column header.
  ScanOutput output(gff, &table, names, {"motifs m.meme", "p <= 0.0001"});
  output.StartRecord("chr 1");
  // The start is 0-based and printed 1-based and inclusive, so 9 with width 4 prints 10 to 13; the
  // score prints with six significant digits, 7.12346.
  output.Write(0, 9, 4, plus_strand, 7.123456789, 2.5e-5, 0.0301, "ACGT");
  output.Write(1, 0, 3, minus_strand, -1.0, 1e-4, 1.0, "TTG");
  output.StartRecord("b2");
  output.Write(1, 99, 3, plus_strand, 3.0, 5e-6, 0.5, "GGA");
  EXPECT_EQ(3, output.Written());
  EXPECT_TRUE(output.Good());
  EXPECT_EQ(gff.str(),
            "##gff-version 3\n# motifs m.meme\n# p <= 0.0001\n"
            "chr%201\tCorvantisScan\tTF_binding_site\t10\t13\t7.12346\t+\t.\tName=crp%3B1;"
            "pvalue=2.5e-05;qvalue=0.0301;sequence=ACGT\n"
            "chr%201\tCorvantisScan\tTF_binding_site\t1\t3\t-1\t-\t.\tName=lexA;pvalue=0.0001;"
            "qvalue=1;sequence=TTG\n"
            "b2\tCorvantisScan\tTF_binding_site\t100\t102\t3\t+\t.\tName=lexA;pvalue=5e-06;"
            "qvalue=0.5;sequence=GGA\n");
  EXPECT_EQ(table.str(),
            "# motifs m.meme\n# p <= 0.0001\n"
            "sequence\tmotif\tstart\tend\tstrand\tscore\tpvalue\tqvalue\tsite\n"
            "chr 1\tcrp;1\t10\t13\t+\t7.12346\t2.5e-05\t0.0301\tACGT\n"
            "chr 1\tlexA\t1\t3\t-\t-1\t0.0001\t1\tTTG\n"
            "b2\tlexA\t100\t102\t+\t3\t5e-06\t0.5\tGGA\n");
}

TEST(ScanOutput, WithoutATableOnlyTheGffIsWrittenAndAFailedStreamIsSeen) {
  std::ostringstream gff;
  const std::vector<std::string> names = {"m"};
  // With no table only the GFF is written, and its version line is there before any record starts.
  ScanOutput output(gff, nullptr, names, {});
  EXPECT_EQ("##gff-version 3\n", gff.str());
  output.StartRecord("s");
  EXPECT_TRUE(output.Good());
  // Setting badbit on the GFF stream makes the next Write fail, and Good then reports it.
  gff.setstate(std::ios::badbit);
  output.Write(0, 0, 1, plus_strand, 1.0, 0.5, 0.5, "A");
  EXPECT_FALSE(output.Good());
}

TEST(ScanOutput, SiteLettersAreReadOnTheSitesOwnStrand) {
  const std::vector<std::uint8_t> codes = {0, 0, 1, 2, 3, 3};  // AACGTT
  std::string letters;
  // Start 1 with width 3 takes codes 1 to 3, ACG; on the minus strand the same span is reverse
  // complemented to CGT, and start 3 (GTT) gives AAC, appended to what was there.
  ScanOutput::AppendSite(codes.data(), 1, 3, plus_strand, letters);
  EXPECT_EQ("ACG", letters);
  letters.clear();
  ScanOutput::AppendSite(codes.data(), 1, 3, minus_strand, letters);
  EXPECT_EQ("CGT", letters);
  ScanOutput::AppendSite(codes.data(), 3, 3, minus_strand, letters);  // appends
  EXPECT_EQ("CGTAAC", letters);
}

TEST(ScanOutput, EscapesWhatGff3Reserves) {
  EXPECT_EQ(ScanOutput::EscapeSequenceId("chr1.2:a^*$@!+_?-|"), "chr1.2:a^*$@!+_?-|");
  // Escapes are a percent sign and two uppercase hex digits: here for semicolon, equals, comma,
  // percent, blank and '>' in identifiers.
  EXPECT_EQ(ScanOutput::EscapeSequenceId("a;b=c,d%e f>g"), "a%3Bb%3Dc%2Cd%25e%20f%3Eg");
  EXPECT_EQ(ScanOutput::EscapeSequenceId("\xc3\xa9"), "%C3%A9");
  EXPECT_EQ(ScanOutput::EscapeAttribute("m;1=x,y&z%"), "m%3B1%3Dx%2Cy%26z%25");
  EXPECT_EQ(ScanOutput::EscapeAttribute("two words\tand\ttabs\n"), "two words%09and%09tabs%0A");
  EXPECT_EQ(ScanOutput::EscapeSequenceId("a\tb/c\x7F"), "a%09b%2Fc%7F");
  // Attributes keep blanks, '/' and the bytes above 0x7F that identifiers escape, but both escape
  // control characters and DEL.
  EXPECT_EQ(ScanOutput::EscapeAttribute("a b/c\x7F\xC3\xA9"), "a b/c%7F\xC3\xA9");
}

}  // namespace
