/*
 * Tests the two public parts of the HTML report. Aligned places a query and a target side by side
 * by a match's offset and strand, and pads both to one width with uniform columns. Write renders
 * the page with escaped names and one section per query shown, and returns how many queries it
 * left out. Motif gives each matrix an all-N consensus, so the test can see that Aligned drops it.
 * Count counts occurrences of a word, overlapping ones included.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "ComparePage.h"

namespace {

// Aligned fills every position that one motif does not cover with this uniform column.
const std::array<double, 4> kUniform = {0.25, 0.25, 0.25, 0.25};

MotifMatrix Motif(const std::string& id, const std::vector<std::array<double, 4>>& rows) {
  MotifMatrix m;
  m.id = id;
  m.rows = rows;
  m.consensus = std::string(rows.size(), 'N');
  return m;
}

std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  // Searching again from at + 1 also counts occurrences that overlap.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// One-hot columns, one per base, so that a reverse complement can be read off by eye.
const std::array<double, 4> A = {1, 0, 0, 0}, C = {0, 1, 0, 0}, G = {0, 0, 1, 0}, T = {0, 0, 0, 1};

// Aligned positions stand one above the other: query column i faces target
// column i - offset, on the strand the match names.
TEST(ComparePage, AlignedPadsBothMotifsToOneWidthAsTheMatchAlignsThem) {
  const MotifMatrix query = Motif("q", {A, C, G});
  const MotifMatrix target = Motif("t", {A, A, T, T});
  // For offset 2, query column 2 faces target column 0. The target gets two leading pads, the
  // width becomes max(3, 2 + 4) = 6, and the query gets three trailing pads. Since A A T T is its
  // own reverse complement, the reverse cases test only where the motifs are placed.
  const struct {
    int offset;
    bool reverse;
    std::vector<std::array<double, 4>> query, target;
  } cases[] = {
      {0, false, {A, C, G, kUniform}, {A, A, T, T}},
      {2, false, {A, C, G, kUniform, kUniform, kUniform}, {kUniform, kUniform, A, A, T, T}},
      {-3, false, {kUniform, kUniform, kUniform, A, C, G}, {A, A, T, T, kUniform, kUniform}},
      {1, true, {A, C, G, kUniform, kUniform}, {kUniform, A, A, T, T}},
      {-1, true, {kUniform, A, C, G}, {A, A, T, T}},
  };
  MotifMatrix reversed = Motif("r", {A, C, C, T});  // its reverse complement: A G G T
  for (const auto& c : cases) {
    CompareMatch m;
    m.offset = c.offset;
    m.reverse = c.reverse;
    MotifMatrix alignedQuery, alignedTarget;
    ComparePage::Aligned(query, target, m, alignedQuery, alignedTarget);
    EXPECT_EQ(c.query, alignedQuery.rows) << c.offset << c.reverse;
    EXPECT_EQ(c.target, alignedTarget.rows) << c.offset << c.reverse;
    EXPECT_EQ("q", alignedQuery.id);
    EXPECT_EQ("", alignedQuery.consensus);  // a padded consensus would be wrong
  }
  // The strand is checked with a target that is not its own reverse complement: A C C T must come
  // out as A G G T.
  CompareMatch m;
  m.reverse = true;
  MotifMatrix alignedQuery, alignedTarget;
  ComparePage::Aligned(query, reversed, m, alignedQuery, alignedTarget);
  const std::vector<std::array<double, 4>> agg = {A, G, G, T};
  EXPECT_EQ(agg, alignedTarget.rows);
}

TEST(ComparePage, EscapesNamesAndCapsTheQueriesShown) {
  const std::vector<MotifMatrix> queries = {Motif("q<1>", {A, C, G, T}), Motif("q2", {A, C}),
                                            Motif("q3", {G, G})};
  std::vector<MotifMatrix> targets = {Motif("t&1", {A, C, G, T})};
  targets[0].name = "T\"1\"";
  // One match to target 0 with an overlap of 4 serves the first and third queries. The second
  // query has none, which gives its "No match." line.
  CompareMatch self;
  self.target = 0;
  self.overlap = 4;
  const std::vector<std::vector<CompareMatch>> matches = {{self}, {}, {self}};

  std::ostringstream whole;
  // A cap of 3 shows all three queries, so Write reports 0 left out.
  EXPECT_EQ(0u, ComparePage::Write(whole, "a<b.meme", "t.meme", queries, targets, matches, 3));
  const std::string page = whole.str();
  EXPECT_EQ(0u, page.rfind("<!DOCTYPE html>", 0));
  EXPECT_NE(std::string::npos, page.find("<title>CorvantisCompare: a&lt;b.meme against t.meme"));
  EXPECT_NE(std::string::npos, page.find("<h2>q&lt;1&gt;</h2>"));
  EXPECT_NE(std::string::npos, page.find("<h2>q2</h2>\n<p>No match.</p>"));
  EXPECT_NE(std::string::npos,
            page.find("<td class=\"name\">t&amp;1</td><td class=\"name\">T&quot;1&quot;</td>"));
  // There are two svg images for each match shown: two matches give 4 here, and the one match kept
  // in the capped page gives 2.
  EXPECT_EQ(4u, Count(page, "<svg"));
  EXPECT_EQ(std::string::npos, page.find("left out"));
  // The last 16 characters are the closing body and html tags, each followed by a line feed.
  EXPECT_EQ("</body>\n</html>\n", page.substr(page.size() - 16));

  std::ostringstream capped;
  // A cap of 1 keeps only the first query, and Write returns the 2 it left out, which the page
  // also states.
  EXPECT_EQ(2u, ComparePage::Write(capped, "a<b.meme", "t.meme", queries, targets, matches, 1));
  EXPECT_NE(std::string::npos,
            capped.str().find("<p>This page shows the first 1 of 3 queries (2 left out); the "
                              "table holds the matches of every query.</p>"));
  EXPECT_EQ(std::string::npos, capped.str().find("<h2>q2</h2>"));
  EXPECT_EQ(2u, Count(capped.str(), "<svg"));
}

}  // namespace
