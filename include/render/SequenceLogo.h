// A sequence logo of a motif matrix as inline SVG: per position a stack of
// the letters A, C, G and T, each as tall as its probability times the
// position's information content in bits (2 minus the Shannon entropy of the
// position, against a uniform background), the most probable on top.
#ifndef VELUMTRIX_SEQUENCELOGO_H
#define VELUMTRIX_SEQUENCELOGO_H

#include <array>
#include <string>
#include <vector>

#include "MotifMatrix.h"

namespace corvantis {

class SequenceLogo {
 public:
  // Information content in bits of one row of probabilities (normalised first).
  static double InformationBits(const std::array<double, 4>& row);
  // Letter heights in bits per position, columns A, C, G, T.
  static std::vector<std::array<double, 4>> Heights(const MotifMatrix& m);
  // One <svg> element (no XML prolog), titled `title`, with class "logo".
  static std::string Svg(const MotifMatrix& m, const std::string& title);
  // The same logo as an SVG file: the XML declaration, Svg() with the SVG
  // namespace first on its root, and a line end; nothing else differs.
  static std::string Document(const MotifMatrix& m, const std::string& title);

  static constexpr int COLUMN_WIDTH = 24;  // pixels per position
  static constexpr int BIT_HEIGHT = 50;    // pixels per bit
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::SequenceLogo;

#endif
