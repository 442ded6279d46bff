// Motif files of every format through the one strict reader: a file is read
// whole or refused with a message naming it; every motif read is a table of
// probabilities of an allowed width whose positions sum to 1, and the motifs,
// exported as MEME and read again, come back with the same identifiers,
// widths and values up to the digits written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MatrixExport.h"
#include "MotifChecks.h"
#include "MotifFileReader.h"
#include "MotifMatrix.h"

namespace {

void CheckRoundTrip(const std::vector<MotifMatrix>& motifs) {
  std::ostringstream out;
  MatrixExport::WriteMeme(out, motifs, {0.25, 0.25, 0.25, 0.25});
  std::istringstream in(out.str());
  MotifFileReader reader(in, "exported.meme");
  std::vector<MotifMatrix> back;
  FUZZ_CHECK(reader.Read(back), "exported motifs do not read back: " + reader.Error());
  FUZZ_CHECK(back.size() == motifs.size(), "the number of motifs changed");
  for (std::size_t k = 0; k < motifs.size(); ++k) {
    FUZZ_CHECK(back[k].id == MatrixExport::OneWord(motifs[k].id), "an identifier changed");
    FUZZ_CHECK(back[k].Width() == motifs[k].Width(), "a width changed");
    for (int i = 0; i < motifs[k].Width(); ++i) {
      for (int j = 0; j < 4; ++j) {
        FUZZ_CHECK(std::fabs(back[k].rows[i][j] - motifs[k].rows[i][j]) <= 5e-7 + 1e-12,
                   "a value changed beyond the six decimals written");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = corvantis::fuzz::AsString(data, size);
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::istringstream in(text);
  MotifFileReader reader(in, "fuzz.motifs");
  std::vector<MotifMatrix> motifs;
  if (!reader.Read(motifs)) {
    FUZZ_CHECK(motifs.empty(), "motifs kept after an error");
    FUZZ_CHECK(reader.Error().rfind("fuzz.motifs", 0) == 0, "a message without the file's name");
    return 0;
  }
  FUZZ_CHECK(!motifs.empty() && motifs.size() <= lines, "more motifs than lines, or none");
  FUZZ_CHECK(reader.Scores().size() == motifs.size() && reader.Lines().size() == motifs.size(),
             "a score or line per motif");
  bool wellInside = true;  // rounding to six decimals cannot push a sum past the tolerance
  for (const MotifMatrix& m : motifs) {
    corvantis::fuzz::CheckMotif(m);
    for (const std::array<double, 4>& row : m.rows) {
      wellInside = wellInside && std::fabs(row[0] + row[1] + row[2] + row[3] - 1.0) <= 5e-4;
    }
  }
  if (wellInside) CheckRoundTrip(motifs);
  return 0;
}
