// The per-iteration work of the sampler for one sequence: rescoring the motif
// on both strands, recomputing the weights, and the copy-number update.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BackgroundModel.h"
#include "ModelSupport.h"
#include "PWM.h"
#include "SequenceComputation.h"
#include "SequenceObject.h"

namespace {

const int kSequenceLength = 2000;
const int kOrder = 3;

using corvantis::test::RandomText;

std::unique_ptr<PWM> RandomPWM(int W, unsigned seed) {
  return corvantis::test::RandomPWM(W, seed, 0.25);
}

std::unique_ptr<BackgroundModel> RandomModel(int order, unsigned seed) {
  return corvantis::test::RandomModel(order, seed, {0.3, 0.2, 0.2, 0.3});
}

// One sequence with its computation, scored against an order-3 background.
struct Fixture {
  explicit Fixture(int W)
      : text(RandomText(kSequenceLength, 1)),
        seq(new SequenceObject(&text)),
        comp(new SequenceComputation(seq.get())),
        pwm(RandomPWM(W, 2)),
        otherPwm(RandomPWM(W, 4)),
        model(RandomModel(kOrder, 3)) {
    comp->SetMotifLength(W);
    comp->UpdateInstanceBackgroundScore(model.get(), W, both);
    comp->UpdateSequenceBackgroundScore(model.get(), both);
    comp->UpdateInstanceMotifScore(pwm.get(), both);
    comp->UpdateInstanceExpWx(both);
  }

  std::string text;
  std::unique_ptr<SequenceObject> seq;
  std::unique_ptr<SequenceComputation> comp;
  std::unique_ptr<PWM> pwm;
  std::unique_ptr<PWM> otherPwm;
  std::unique_ptr<BackgroundModel> model;
};

// The computation skips a rescoring whose motif did not change, so the two
// motifs alternate: every call does the full work, as when the sampler's
// leave-one-out motif moves.
void BM_MotifRescoring(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  bool other = false;
  for (auto _ : state) {
    other = !other;
    f.comp->UpdateInstanceMotifScore(other ? f.otherPwm.get() : f.pwm.get(), both);
    f.comp->UpdateInstanceExpWx(both);
    benchmark::DoNotOptimize(f.comp->GetWxAt(0, minus_strand));
  }
}

// The same call with an unchanged motif: what the skip costs.
void BM_MotifRescoringUnchanged(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.comp->UpdateInstanceMotifScore(f.pwm.get(), both);
    f.comp->UpdateInstanceExpWx(both);
    benchmark::DoNotOptimize(f.comp->GetWxAt(0, minus_strand));
  }
}
BENCHMARK(BM_MotifRescoringUnchanged)->Arg(8)->Arg(20);
BENCHMARK(BM_MotifRescoring)->Arg(8)->Arg(20);

void BM_CopyNumberUpdate(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.comp->UpdateFixedSizeCopyProbability(1, 0.5, both);
    benchmark::DoNotOptimize(f.comp->GetEstimatedNumberInstances(plus_strand));
  }
}
BENCHMARK(BM_CopyNumberUpdate)->Arg(8)->Arg(20);

void BM_BackgroundRescoring(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.comp->UpdateInstanceBackgroundScore(f.model.get(), static_cast<int>(state.range(0)), both);
    f.comp->UpdateSequenceBackgroundScore(f.model.get(), both);
    benchmark::DoNotOptimize(f.comp->GetWxAt(0, plus_strand));
  }
}
BENCHMARK(BM_BackgroundRescoring)->Arg(8)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
