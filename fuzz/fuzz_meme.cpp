// MEME minimal motif files: every motif read is a probability table of a
// width the reader allows, and each, exported as the report writes MEME and
// read again, comes back with the same identifier, width and values up to
// the digits written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MatrixExport.h"
#include "MemeReader.h"
#include "MotifMatrix.h"
#include "PWM.h"

namespace {

void CheckMatrix(PWM& matrix) {
  const int width = matrix.Length();
  FUZZ_CHECK(width > 0 && width <= MemeReader::MAX_WIDTH, "a width the reader should refuse");
  for (int i = 0; i < width; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) {
      const double value = matrix.GetValueAt(i, j);
      FUZZ_CHECK(value > 0.0 && value <= 1.0, "a probability outside (0, 1]");
      sum += value;
    }
    FUZZ_CHECK(std::fabs(sum - 1.0) <= 1e-9, "a row does not sum to 1");
  }
}

void CheckRoundTrip(PWM& matrix) {
  std::vector<MotifMatrix> motifs = {MotifMatrix::FromPWM(matrix)};
  std::ostringstream out;
  MatrixExport::WriteMeme(out, motifs, {0.25, 0.25, 0.25, 0.25});
  std::istringstream in(out.str());
  MemeReader reader(in, "exported.meme");
  const std::unique_ptr<PWM> back(reader.ReadMatrix());
  FUZZ_CHECK(back != nullptr && !reader.Failed(), "an exported motif does not read back");
  FUZZ_CHECK(back->Length() == matrix.Length(), "the width changed");
  const std::string id = MatrixExport::OneWord(motifs[0].id);
  FUZZ_CHECK(back->GetID() != nullptr && *back->GetID() == id, "the identifier changed");
  for (int i = 0; i < matrix.Length(); ++i) {
    for (int j = 0; j < 4; ++j) {
      // Six decimals are written, read in single precision, and smoothed
      // again: 0.0001 added to every cell of a row that sums to 1.
      const double expected = (matrix.GetValueAt(i, j) + 1e-4) / (1.0 + 4e-4);
      FUZZ_CHECK(std::fabs(back->GetValueAt(i, j) - expected) <= 5e-6,
                 "a value changed beyond the digits written");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceLibraryMessages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzsupport::AsString(data, size);
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::istringstream in(text);
  MemeReader reader(in, "fuzz.meme");
  std::size_t count = 0;
  while (std::unique_ptr<PWM> matrix{reader.ReadMatrix()}) {
    FUZZ_CHECK(++count <= lines, "more motifs than lines");
    CheckMatrix(*matrix);
    CheckRoundTrip(*matrix);
  }
  return 0;
}
