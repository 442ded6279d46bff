// Writes motif matrices in the formats other motif tools read: MEME minimal
// format version 4, JASPAR PFM (counts) and TRANSFAC (counts).
#ifndef VELUMTRIX_MATRIXEXPORT_H
#define VELUMTRIX_MATRIXEXPORT_H

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "MotifMatrix.h"

namespace corvantis {

class MatrixExport {
 public:
  enum class Format { kMeme, kJaspar, kTransfac };

  // "meme", "jaspar" or "transfac"; false for any other name.
  static bool FormatByName(const std::string& name, Format& format);

  // Every motif in the given order; background: frequencies of A, C, G, T
  // for the MEME header (the other formats have none). evalues: MEME's E=
  // field per motif; a motif past its end gets 1, which claims nothing
  // (readers such as Biopython refuse a MEME file without the field).
  // False when the stream failed.
  static bool Write(std::ostream& out, Format format, const std::vector<MotifMatrix>& motifs,
                    const std::array<double, 4>& background,
                    const std::vector<double>& evalues = {});

  static void WriteMeme(std::ostream& out, const std::vector<MotifMatrix>& motifs,
                        const std::array<double, 4>& background,
                        const std::vector<double>& evalues = {});
  static void WriteJaspar(std::ostream& out, const std::vector<MotifMatrix>& motifs);
  static void WriteTransfac(std::ostream& out, const std::vector<MotifMatrix>& motifs);

  // An identifier as one word: other tools split names at white space.
  static std::string OneWord(const std::string& id);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MatrixExport;

#endif
