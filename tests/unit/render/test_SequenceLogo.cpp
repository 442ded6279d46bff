#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SequenceLogo.h"

namespace {

MotifMatrix ThreeColumns() {
  MotifMatrix m;
  m.id = "m";
  m.rows = {{1.0, 0.0, 0.0, 0.0}, {0.25, 0.25, 0.25, 0.25}, {0.5, 0.0, 0.0, 0.5}};
  return m;
}

// By hand: a certain column holds 2 bits, a uniform one 0, and an even split
// of two letters 2 - 1 = 1 bit, half of it to each letter.
TEST(SequenceLogo, HeightsAreProbabilityTimesInformationInBits) {
  const std::vector<std::array<double, 4>> h = SequenceLogo::Heights(ThreeColumns());
  ASSERT_EQ(h.size(), 3u);
  EXPECT_DOUBLE_EQ(h[0][0], 2.0);
  EXPECT_DOUBLE_EQ(h[0][1], 0.0);
  for (double v : h[1]) EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(h[2][0], 0.5);
  EXPECT_DOUBLE_EQ(h[2][3], 0.5);
  // 0.7, 0.1, 0.1, 0.1: entropy = -(0.7 log2 0.7 + 3 * 0.1 log2 0.1) = 1.35678 bits.
  const double bits = SequenceLogo::InformationBits({0.7, 0.1, 0.1, 0.1});
  EXPECT_NEAR(bits, 2.0 - 1.3567796, 1e-6);
}

TEST(SequenceLogo, SvgStacksVisibleLettersInTheUsualColours) {
  const std::string svg = SequenceLogo::Svg(ThreeColumns(), "a <logo>");
  EXPECT_EQ(svg.find("<svg class=\"logo\""), 0u);
  EXPECT_NE(svg.find("<title>a &lt;logo&gt;</title>"), std::string::npos);
  // Column 1: A alone; column 2: nothing; column 3: A and T.
  EXPECT_NE(svg.find("data-letter=\"A\" data-bits=\"2.000\" fill=\"#109648\""), std::string::npos);
  EXPECT_NE(svg.find("data-letter=\"T\" data-bits=\"0.500\" fill=\"#d62839\""), std::string::npos);
  std::size_t letters = 0;
  for (std::size_t at = svg.find("class=\"letter\""); at != std::string::npos;
       at = svg.find("class=\"letter\"", at + 1)) {
    ++letters;
  }
  EXPECT_EQ(letters, 3u);
  EXPECT_EQ(svg.find("http"), std::string::npos);
}

// A file of its own differs from the inline element only by what an SVG file
// needs: the XML declaration, the namespace and a last line end.
TEST(SequenceLogo, DocumentIsTheInlineElementWithItsNamespace) {
  const std::string svg = SequenceLogo::Svg(ThreeColumns(), "a <logo>");
  EXPECT_EQ(
      SequenceLogo::Document(ThreeColumns(), "a <logo>"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"" +
          svg.substr(4) + "\n");
}

TEST(SequenceLogo, ReverseComplementMirrorsTheHeights) {
  MotifMatrix m = ThreeColumns();
  m.consensus = "ANw";
  const MotifMatrix rc = m.ReverseComplement();
  EXPECT_EQ(rc.consensus, "wNT");
  const auto h = SequenceLogo::Heights(m);
  const auto r = SequenceLogo::Heights(rc);
  EXPECT_DOUBLE_EQ(r[2][3], h[0][0]);  // A at the first position is T at the last
  EXPECT_DOUBLE_EQ(r[0][0], h[2][3]);
}

}  // namespace
