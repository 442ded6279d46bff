// Matrix files through their parser: every matrix read is a motif as
// MotifChecks.h describes it, and each, written by the
// matrix writer and parsed again, comes back with the same width,
// identifier, consensus and score, and its values to the 6 significant
// digits written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "CorvantisMatrixParser.h"
#include "FuzzSupport.h"
#include "MotifChecks.h"
#include "MotifFileInput.h"
#include "MotifMatrix.h"
#include "PWM.h"
#include "PWMIO.h"

namespace {

corvantis::fuzz::ScratchFile* scratch = nullptr;

// Longest #Consensus value the parser keeps.
const std::size_t kValueLimit = 511;

struct Parsed {
  bool read = false;
  std::vector<MotifMatrix> motifs;
  std::vector<double> scores;
  std::string error;
};

// As MotifFileReader hands a matrix file to its parser: with the first line read.
Parsed Parse(std::istream& in, const std::string& name) {
  MotifFileInput input(in, name);
  std::string line;
  input.Next(line);
  Parsed parsed;
  parsed.read = CorvantisMatrixParser(input).Read(line);
  parsed.motifs = input.Motifs();
  parsed.scores = input.Scores();
  parsed.error = input.Error();
  return parsed;
}

void CheckRoundTrip(const MotifMatrix& motif, double score) {
  const double none[4] = {0.0, 0.0, 0.0, 0.0};
  PWM matrix(motif.Width(), Matrix(motif.rows.begin(), motif.rows.end()), none);
  matrix.SetID(&motif.id);
  matrix.SetConsensus(&motif.consensus);
  matrix.SetScore(score);
  const std::string path = scratch->Path();
  {
    PWMIO writer(&path, 1);
    FUZZ_CHECK(writer.WriteMatrix(&matrix) == 1, "a matrix could not be written");
  }
  std::ifstream in(path, std::ios::binary);
  const Parsed back = Parse(in, path);
  FUZZ_CHECK(back.read, "a written matrix does not read back: " + back.error);
  FUZZ_CHECK(back.motifs.size() == 1, "one matrix written, another number read");
  const MotifMatrix& m = back.motifs[0];
  corvantis::fuzz::CheckMotif(m);
  const int width = matrix.Length();
  FUZZ_CHECK(m.Width() == width, "the width changed");
  FUZZ_CHECK(m.id == motif.id, "the identifier changed");
  if (static_cast<std::size_t>(width) <= kValueLimit) {
    FUZZ_CHECK(m.consensus == *matrix.GetConsensus(), "the consensus changed");
  }
  FUZZ_CHECK(corvantis::fuzz::CloseAfterWriting(back.scores[0], score), "the score changed");
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < 4; ++j) {
      FUZZ_CHECK(std::fabs(m.rows[i][j] - matrix.GetValueAt(i, j)) <= 5e-6,
                 "a value moved beyond the digits written");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  scratch = new corvantis::fuzz::ScratchFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = corvantis::fuzz::AsString(data, size);
  // Every matrix takes at least one line, which bounds the count.
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::istringstream in(text);
  const Parsed parsed = Parse(in, "fuzz.mat");
  if (!parsed.read) {
    FUZZ_CHECK(parsed.error.rfind("fuzz.mat", 0) == 0, "a message without the file's name");
    return 0;
  }
  FUZZ_CHECK(parsed.motifs.size() <= lines, "more matrices than lines");
  FUZZ_CHECK(parsed.scores.size() == parsed.motifs.size(), "a score per matrix");
  for (std::size_t k = 0; k < parsed.motifs.size(); ++k) {
    corvantis::fuzz::CheckMotif(parsed.motifs[k]);
    CheckRoundTrip(parsed.motifs[k], parsed.scores[k]);
  }
  return 0;
}
