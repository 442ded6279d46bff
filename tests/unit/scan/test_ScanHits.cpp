/*
 * Tests ScanHits, which collects hits record by record and later writes them through ScanOutput
 * with Benjamini-Hochberg q-values, leaving out those above a q limit. Past a memory budget it
 * keeps nothing and reports itself incomplete.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BenjaminiHochberg.h"
#include "ScanHits.h"
#include "ScanOutput.h"

namespace {

// Maps each of A, C, G, T to 0 to 3, its position in ACGT.
std::vector<std::uint8_t> Codes(const std::string& text) {
  std::vector<std::uint8_t> codes;
  for (char c : text) codes.push_back(static_cast<std::uint8_t>(std::string("ACGT").find(c)));
  return codes;
}

// Exact bytes of both outputs for two records, one without hits; the minus
// strand's letters are the reverse complement; q-values above the limit go.
TEST(ScanHits, WritesGff3AndTheTableInTheOrderFound) {
  const std::vector<std::uint8_t> first = Codes("ACGTTGCA"), second = Codes("AAACCC");
  ScanHits hits;
  // A record without hits writes no line; s;1 is escaped in the GFF but written as it is in the
  // table.
  hits.StartRecord("empty");
  hits.StartRecord("s;1");
  // The arguments, as the output shows: motif index, letters, 0-based start, width, strand, score
  // and p-value; start 0 with width 3 prints as 1 to 3.
  hits.Add(0, first.data(), 0, 3, plus_strand, 4.5, 1e-5);
  hits.Add(1, first.data(), 4, 4, minus_strand, 3.25, 0.002);
  hits.StartRecord("s2");
  hits.Add(0, second.data(), 2, 3, minus_strand, 1.0, 0.5);
  // The counts make 100 tests: 1e-5 at rank 1 gives 100 x 1e-5 / 1 = 0.001, 0.002 at rank 2 gives
  // 0.1, and 0.5 at rank 100 gives 0.5, above the 0.4 limit, so that hit is not written.
  BenjaminiHochberg qValues;
  qValues.Add(1e-5, 1);
  qValues.Add(0.002, 1);
  qValues.Add(0.5, 98);
  qValues.Finish();
  ASSERT_TRUE(hits.Complete());

  const std::vector<std::string> names = {"m=1", "m2"};
  const std::vector<std::string> notes = {"a note"};
  std::ostringstream gff, table;
  ScanOutput output(gff, &table, names, notes);
  hits.Write(output, qValues, 0.4);
  EXPECT_TRUE(output.Good());
  EXPECT_EQ(output.Written(), 2);
  EXPECT_EQ(gff.str(),
            "##gff-version 3\n"
            "# a note\n"
            "s%3B1\tCorvantisScan\tTF_binding_site\t1\t3\t4.5\t+\t.\t"
            "Name=m%3D1;pvalue=1e-05;qvalue=0.001;sequence=ACG\n"
            "s%3B1\tCorvantisScan\tTF_binding_site\t5\t8\t3.25\t-\t.\t"
            "Name=m2;pvalue=0.002;qvalue=0.1;sequence=TGCA\n");
  EXPECT_EQ(table.str(),
            "# a note\n"
            "sequence\tmotif\tstart\tend\tstrand\tscore\tpvalue\tqvalue\tsite\n"
            "s;1\tm=1\t1\t3\t+\t4.5\t1e-05\t0.001\tACG\n"
            "s;1\tm2\t5\t8\t-\t3.25\t0.002\t0.1\tTGCA\n");
}

// Past its budget nothing is kept: the caller scans again to write the hits.
TEST(ScanHits, KeepsNoHitOnceTheBudgetIsPassed) {
  const std::vector<std::uint8_t> codes = Codes("ACGTTGCA");
  ScanHits hits(1000);
  hits.StartRecord("s");
  hits.Add(0, codes.data(), 0, 3, plus_strand, 4.5, 1e-5);
  EXPECT_TRUE(hits.Complete());
  EXPECT_EQ(hits.Size(), 1u);
  // 101 hits overrun the budget of 1000, and every kept hit is dropped, not just the excess.
  for (int i = 0; i < 100; ++i) hits.Add(0, codes.data(), 0, 3, plus_strand, 4.5, 1e-5);
  EXPECT_FALSE(hits.Complete());
  EXPECT_EQ(hits.Size(), 0u);
}

}  // namespace
