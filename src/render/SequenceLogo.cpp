/*
 * Draws a motif as an SVG sequence logo. Heights turns each row into four letter heights in bits:
 * each letter's share of the row is scaled by the row's information content, which is two minus
 * its Shannon entropy. Drawing lays out a 0–2 bit axis and stacks each column's letters, smallest
 * at the bottom, with the position numbered underneath. Svg returns the bare element for use
 * inside HTML. Document adds the XML declaration and the SVG namespace for a standalone file.
 */
#include "SequenceLogo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "HtmlText.h"

namespace corvantis {

namespace {

const char* const kColours[4] = {"#109648", "#255c99", "#f7b32b", "#d62839"};  // A, C, G, T
const int kMargin = 30;                                                        // left axis room
const int kTop = 8;
const int kBottom = 20;

std::string Number(double value) {
  char text[32];
  // Three fixed decimals for every fractional attribute value.
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The <svg> element with `rootAttributes` (each after a space) first on its root.
std::string Drawing(const MotifMatrix& m, const std::string& title, const char* rootAttributes) {
  const std::vector<std::array<double, 4>> heights = SequenceLogo::Heights(m);
  // The total width is the axis margin, one column per position, and 4 units of room on the right.
  const int width = kMargin + SequenceLogo::COLUMN_WIDTH * m.Width() + 4;
  // Two bits is the most information a four-letter column can carry, so the plot is two
  // BIT_HEIGHTs tall.
  const int plot = 2 * SequenceLogo::BIT_HEIGHT;
  const int height = kTop + plot + kBottom;
  const int base = kTop + plot;  // y of zero bits
  std::string svg = "<svg" + std::string(rootAttributes) + " class=\"logo\" width=\"" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    "\" viewBox=\"0 0 " + std::to_string(width) + ' ' + std::to_string(height) +
                    "\" role=\"img\"><title>" + HtmlText::Escape(title) + "</title>";
  // Axis: 0, 1 and 2 bits.
  svg += "<g class=\"axis\" font-size=\"10\" fill=\"#444\">";
  for (int bits = 0; bits <= 2; ++bits) {
    const int y = base - bits * SequenceLogo::BIT_HEIGHT;
    svg += "<text x=\"" + std::to_string(kMargin - 6) + "\" y=\"" + std::to_string(y + 3) +
           "\" text-anchor=\"end\">" + std::to_string(bits) + "</text>";
  }
  svg += "<line x1=\"" + std::to_string(kMargin - 2) + "\" y1=\"" + std::to_string(kTop) +
         "\" x2=\"" + std::to_string(kMargin - 2) + "\" y2=\"" + std::to_string(base) +
         "\" stroke=\"#444\"/></g>";
  for (int i = 0; i < m.Width(); ++i) {
    // The sort is stable and starts from A, C, G, T order, so letters of equal height keep that
    // order.
    std::array<int, 4> order = {0, 1, 2, 3};
    // Smallest at the bottom, so the most probable letter sits on top.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return heights[i][a] < heights[i][b]; });
    const int x = kMargin + SequenceLogo::COLUMN_WIDTH * i;
    double y = base;
    for (int j : order) {
      const double h = heights[i][j] * SequenceLogo::BIT_HEIGHT;
      // Letters thinner than 0.01 units are not drawn, which includes every zero height.
      if (h < 0.01) continue;
      // y walks upward through the stack. Each letter's baseline sits at y + h, the top of the
      // letter below it.
      y -= h;
      // A glyph of font size 100 spans about 72 units from baseline to cap:
      // scaled by h / 72 vertically it fills exactly the letter's height.
      svg += "<text class=\"letter\" data-letter=\"" + std::string(1, "ACGT"[j]) +
             "\" data-bits=\"" + Number(heights[i][j]) + "\" fill=\"" + kColours[j] +
             "\" font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"100\" "
             "text-anchor=\"middle\" transform=\"translate(" +
             Number(x + SequenceLogo::COLUMN_WIDTH / 2.0) + ' ' + Number(y + h) + ") scale(" +
             Number(SequenceLogo::COLUMN_WIDTH / 64.0) + ' ' + Number(h / 72.0) + ")\">" +
             "ACGT"[j] + "</text>";
    }
    // Positions are labelled from 1 along the bottom margin.
    svg += "<text x=\"" + Number(x + SequenceLogo::COLUMN_WIDTH / 2.0) + "\" y=\"" +
           std::to_string(height - 6) +
           "\" font-size=\"10\" text-anchor=\"middle\" fill=\"#444\">" + std::to_string(i + 1) +
           "</text>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace

double SequenceLogo::InformationBits(const std::array<double, 4>& row) {
  const double total = row[0] + row[1] + row[2] + row[3];
  // A row that sums to zero, or that is not a number, carries no information.
  if (!(total > 0.0)) return 0.0;
  double entropy = 0.0;
  for (double v : row) {
    const double p = v / total;
    if (p > 0.0) entropy -= p * std::log2(p);
  }
  // A row of {10,0,0,0} has entropy 0 and gives 2 bits, while {1,1,1,1} has entropy 2 and gives 0
  // bits. The clamp keeps rounding from going below zero.
  return std::max(0.0, 2.0 - entropy);
}

std::vector<std::array<double, 4>> SequenceLogo::Heights(const MotifMatrix& m) {
  std::vector<std::array<double, 4>> heights(m.rows.size());
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    const std::array<double, 4>& row = m.rows[i];
    const double total = row[0] + row[1] + row[2] + row[3];
    const double bits = InformationBits(row);
    // For example, the row {3,1,0,0} has probabilities 0.75 and 0.25, entropy about 0.811 and
    // about 1.189 bits, so A is about 0.892 bits tall and C about 0.297.
    for (int j = 0; j < 4; ++j) heights[i][j] = total > 0.0 ? row[j] / total * bits : 0.0;
  }
  return heights;
}

std::string SequenceLogo::Svg(const MotifMatrix& m, const std::string& title) {
  return Drawing(m, title, "");
}

std::string SequenceLogo::Document(const MotifMatrix& m, const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
         Drawing(m, title, " xmlns=\"http://www.w3.org/2000/svg\"") + '\n';
}

}  // namespace corvantis
