// Background model files: every probability read is above 0 and at most 1,
// and a model read and written reads back the same. The writer keeps 6
// significant digits, so the first read may differ from the second in the
// last digit; from there on read -> write -> read -> write is a fixed point.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "FuzzSupport.h"

namespace {

corvantis::fuzz::ScratchFile* scratch = nullptr;

// Calls visit(a, b) for every table entry of two models of one order.
template <class Visit>
void ForEachValue(const BackgroundModel& a, const BackgroundModel& b, Visit visit) {
  for (int j = 0; j < 4; ++j) visit(a.GetSnfValueAt(j), b.GetSnfValueAt(j));
  for (int i = 0; i < a.NumberOfRows(); ++i) {
    visit(a.GetOligoFrequencyValueAt(i), b.GetOligoFrequencyValueAt(i));
    for (int j = 0; j < 4; ++j) {
      visit(a.GetTransitionMatrixValueAt(i, j), b.GetTransitionMatrixValueAt(i, j));
    }
  }
}

void CheckModel(const BackgroundModel& model) {
  const int order = model.GetOrder();
  FUZZ_CHECK(order >= 0 && order <= 12, "an order outside 0..12");
  FUZZ_CHECK(model.NumberOfRows() == (order == 0 ? 4 : 1 << (2 * order)),
             "the row count is not 4^order");
  ForEachValue(model, model, [](double value, double) {
    FUZZ_CHECK(value > 0.0 && value <= 1.0, "a probability outside (0, 1]");
  });
}

std::string OrganismOf(const BackgroundModel& model) {
  return model.GetOrganism() ? *model.GetOrganism() : std::string("unknown");
}

// Writes the model to the scratch file and returns the bytes written.
std::string Write(const BackgroundModel& model) {
  {
    BackgroundIO writer(scratch->Path(), 1);
    FUZZ_CHECK(writer.WriteBackgroundModel(&model) == 1, "a model could not be written");
  }
  return scratch->Read();
}

// Reads the scratch file back; the model written there must read.
std::unique_ptr<BackgroundModel> ReadBack() {
  BackgroundIO reader(scratch->Path(), 0);
  std::unique_ptr<BackgroundModel> model(reader.ReadBackgroundModel());
  FUZZ_CHECK(model != nullptr, "a written model does not read back");
  CheckModel(*model);
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  corvantis::fuzz::SilenceLibraryMessages();
  scratch = new corvantis::fuzz::ScratchFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(corvantis::fuzz::AsString(data, size));
  BackgroundIO reader(in, "fuzz.bg");
  std::unique_ptr<BackgroundModel> first(reader.ReadBackgroundModel());
  if (!first) return 0;
  CheckModel(*first);

  const std::string firstWritten = Write(*first);
  const std::unique_ptr<BackgroundModel> second = ReadBack();
  FUZZ_CHECK(second->GetOrder() == first->GetOrder(), "the order changed on writing");
  FUZZ_CHECK(OrganismOf(*second) == OrganismOf(*first), "the organism changed on writing");
  ForEachValue(*first, *second, [](double a, double b) {
    FUZZ_CHECK(corvantis::fuzz::CloseAfterWriting(a, b), "a value moved beyond rounding");
  });

  const std::string secondWritten = Write(*second);
  FUZZ_CHECK(secondWritten == firstWritten, "writing the read-back model gave other bytes");
  const std::unique_ptr<BackgroundModel> third = ReadBack();
  FUZZ_CHECK(third->GetOrder() == second->GetOrder(), "the order changed on rewriting");
  ForEachValue(*second, *third,
               [](double a, double b) { FUZZ_CHECK(a == b, "a value changed on rewriting"); });
  return 0;
}
