// Matrix files: every matrix read is a probability table with a consensus of
// its width, and each, written and read again, comes back with the same
// width, identifier, consensus and score, and its values as the reader's
// smoothing of the 6 significant digits written.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PWM.h"
#include "PWMIO.h"

namespace {

fuzzsupport::ScratchFile* scratch = nullptr;

// The reader adds this to every value read before normalising each row.
const double kPseudoCount = 0.0001;
// Longest #ID or #Consensus value the reader keeps.
const std::size_t kValueLimit = 511;

void CheckMatrix(PWM& matrix) {
  const int width = matrix.Length();
  FUZZ_CHECK(width > 0, "a matrix without rows");
  FUZZ_CHECK(matrix.GetConsensus() != nullptr &&
                 matrix.GetConsensus()->size() == static_cast<std::size_t>(width),
             "the consensus length differs from the width");
  for (int i = 0; i < width; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) {
      const double value = matrix.GetValueAt(i, j);
      FUZZ_CHECK(value >= 0.0 && value <= 1.0, "a value outside [0, 1]");
      sum += value;
    }
    FUZZ_CHECK(std::fabs(sum - 1.0) <= 1e-9, "a row does not sum to 1");
  }
}

std::string IdOf(const PWM& matrix) {
  return matrix.GetID() ? *matrix.GetID() : std::string("box");
}

void CheckRoundTrip(PWM& matrix) {
  const std::string path = scratch->Path();
  {
    PWMIO writer(&path, 1);
    FUZZ_CHECK(writer.WriteMatrix(&matrix) == 1, "a matrix could not be written");
  }
  PWMIO reader(&path, 0);
  const std::unique_ptr<PWM> back(reader.ReadMatrix());
  FUZZ_CHECK(back != nullptr, "a written matrix does not read back");
  FUZZ_CHECK(!reader.ReadFailed(), "reading a written matrix failed");
  const std::unique_ptr<PWM> extra(reader.ReadMatrix());
  FUZZ_CHECK(extra == nullptr, "one matrix written, two read");
  CheckMatrix(*back);

  const int width = matrix.Length();
  FUZZ_CHECK(back->Length() == width, "the width changed");
  FUZZ_CHECK(IdOf(*back) == IdOf(matrix), "the identifier changed");
  if (static_cast<std::size_t>(width) <= kValueLimit) {
    FUZZ_CHECK(*back->GetConsensus() == *matrix.GetConsensus(), "the consensus changed");
  }
  FUZZ_CHECK(fuzzsupport::CloseAfterWriting(back->Score(), matrix.Score()), "the score changed");
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double expected = (matrix.GetValueAt(i, j) + kPseudoCount) / (1.0 + 4 * kPseudoCount);
      FUZZ_CHECK(std::fabs(back->GetValueAt(i, j) - expected) <= 5e-5,
                 "a value moved beyond rounding and smoothing");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceLibraryMessages();
  scratch = new fuzzsupport::ScratchFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzsupport::AsString(data, size);
  // Every matrix takes at least one line, which bounds the loop.
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::istringstream in(text);
  PWMIO reader(in, "fuzz.mat");
  std::size_t count = 0;
  while (std::unique_ptr<PWM> matrix{reader.ReadMatrix()}) {
    FUZZ_CHECK(++count <= lines, "more matrices than lines");
    CheckMatrix(*matrix);
    CheckRoundTrip(*matrix);
  }
  return 0;
}
