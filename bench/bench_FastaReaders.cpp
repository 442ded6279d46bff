// The three FASTA readers over the same text (2,000 records of 20 kb in
// lines of 60 letters, 40 MB), read from memory so that only the readers are
// timed. Bytes per second are the FASTA text's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FastaIO.h"
#include "FastaStream.h"
#include "FastaTextReader.h"
#include "SequenceObject.h"

namespace {

// Built once, on the first call, and deterministic because the generator is seeded with 1. Each
// record has 20000 letters, so it spans 333 lines of 60 letters plus one line of 20.
const std::string& Text() {
  static const std::string text = [] {
    std::mt19937 random(1);
    std::string all;
    std::string record;
    for (int r = 0; r < 2000; ++r) {
      all += ">r" + std::to_string(r) + " some description\n";
      record.clear();
      for (int i = 0; i < 20000; ++i) record.push_back("ACGT"[random() % 4]);
      // substr clamps the last piece, so the final line of a record holds the remaining 20
      // letters.
      for (std::size_t at = 0; at < record.size(); at += 60) all += record.substr(at, 60) + "\n";
    }
    return all;
  }();
  return text;
}

void BM_FastaIO(benchmark::State& state) {
  for (auto _ : state) {
    // Each iteration copies the text into a fresh stream so the reader starts at byte 0. The copy
    // falls inside the timed loop.
    std::istringstream in(Text());
    FastaIO reader(in, "bench.fa");
    long letters = 0;
    while (reader.HasNext()) {
      // The unique_ptr deletes each record at the end of its loop pass, so memory use stays flat.
      std::unique_ptr<SequenceObject> sequence(reader.NextSequence());
      letters += sequence->Length();
    }
    // Summing the lengths and passing the total here keeps the optimizer from dropping the reads.
    benchmark::DoNotOptimize(letters);
  }
  // Counts the text's full size once per iteration, so the rates are in FASTA bytes rather than
  // letters.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}

void BM_FastaTextReader(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(Text());
    FastaTextReader reader(in, "bench.fa");
    FastaRecord record;
    long letters = 0;
    while (reader.Next(record)) letters += static_cast<long>(record.sequence.size());
    benchmark::DoNotOptimize(letters);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}

void BM_FastaStream(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(Text());
    FastaStream reader(in, "bench.fa");
    std::string id;
    std::vector<std::uint8_t> codes;
    long letters = 0;
    while (reader.NextRecord(id, codes)) letters += static_cast<long>(codes.size());
    benchmark::DoNotOptimize(letters);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Text().size()));
}

}  // namespace

BENCHMARK(BM_FastaIO)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastaTextReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastaStream)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
