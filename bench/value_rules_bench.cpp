// Benchmarks of the value rules that the loader and the engine run per cell:
// the loaded-single cell text, real text, single text and number reading.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "sheet/value_rules.h"

namespace {

// Values like those in game tables: small whole numbers, rates and
// multipliers with a few decimals, percentages, and some arbitrary singles.
std::vector<float> variedSingles() {
  // A fixed seed makes every run format the same 4,096 values, so timings compare across runs.
  std::mt19937 rng(42);
  std::vector<float> v;
  v.reserve(4096);
  std::uniform_int_distribution<int> whole(0, 100000);
  std::uniform_int_distribution<int> cents(0, 10000);
  std::uniform_real_distribution<float> any(-1e6f, 1e6f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 4096; ++i) {
    // The index modulo 5 cycles through five kinds in turn: whole numbers up to 100,000,
    // hundredths up to 100, values in [0, 1), values within ±1e6, and thousandths up to 10. For
    // example, a draw of 1234 gives 12.34 in case 1 and about 1.234 in the default case.
    switch (i % 5) {
      case 0: v.push_back(static_cast<float>(whole(rng))); break;
      case 1: v.push_back(static_cast<float>(cents(rng)) / 100.0f); break;
      case 2: v.push_back(unit(rng)); break;
      case 3: v.push_back(any(rng)); break;
      default: v.push_back(static_cast<float>(cents(rng)) * 0.001f); break;
    }
  }
  // The first four slots are replaced by edge values: a large whole number, a tiny fraction, the
  // largest finite float and a tiny negative. These four come up once in every 4,096 calls.
  v[0] = 1234567.0f;
  v[1] = 0.000012345678f;
  v[2] = FLT_MAX;
  v[3] = -0.000000001f;
  return v;
}

std::vector<double> variedReals() {
  std::mt19937_64 rng(7);
  std::vector<double> v;
  v.reserve(4096);
  std::uniform_int_distribution<int> whole(-100000, 100000);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  // The index modulo 4 cycles through the four kinds, so each kind makes up a quarter of the
  // values.
  for (int i = 0; i < 4096; ++i) {
    switch (i % 4) {
      case 0: v.push_back(whole(rng)); break;                  // integer results
      case 1: v.push_back(whole(rng) / 100.0); break;          // 2 decimals
      case 2: v.push_back(any(rng)); break;                    // full 17 digits
      default: v.push_back(whole(rng) * 1.1); break;           // a multiplier
    }
  }
  return v;
}

void BM_AppendLoadedSingleText(benchmark::State& state) {
  std::vector<float> values = variedSingles();
  std::string out;
  // The buffer is reserved once and cleared on each pass, so it keeps its capacity and the loop
  // times the formatting rather than a string allocation.
  out.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    dnt::appendLoadedSingleText(out, values[i]);
    benchmark::DoNotOptimize(out.data());
    // Masking with 4095 wraps the index like modulo 4096, which works because the vector holds
    // exactly 4,096 values; for example, 4096 & 4095 = 0.
    i = (i + 1) & 4095;
  }
  // Reports items per second alongside the time per call.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendLoadedSingleText);

// The same pipeline through the public rules with their strings, for
// comparison.
void BM_LoadedSinglePipelineByRules(benchmark::State& state) {
  std::vector<float> values = variedSingles();
  size_t i = 0;
  for (auto _ : state) {
    // Each text step here returns a new string, unlike the append forms that write into one reused
    // buffer.
    std::string t =
        dnt::realText(dnt::decimalRound8(dnt::readNumber(dnt::singleText(values[i]))));
    benchmark::DoNotOptimize(t.data());
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadedSinglePipelineByRules);

void BM_AppendSingleText(benchmark::State& state) {
  std::vector<float> values = variedSingles();
  std::string out;
  out.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    dnt::appendSingleText(out, values[i]);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendSingleText);

void BM_AppendRealText(benchmark::State& state) {
  std::vector<double> values = variedReals();
  std::string out;
  out.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    dnt::appendRealText(out, values[i]);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendRealText);

void BM_AppendIntegerText(benchmark::State& state) {
  std::mt19937 rng(1);
  std::vector<int32_t> values(4096);
  // Shifting right by 0 to 30 bits spreads magnitudes from full width down to a few digits, so
  // texts of many lengths are made. Casting to signed first lets negatives occur too.
  for (auto& v : values) v = static_cast<int32_t>(rng()) >> (rng() % 31);
  std::string out;
  out.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    dnt::appendIntegerText(out, values[i]);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_AppendIntegerText);

void BM_ReadNumber(benchmark::State& state) {
  // Cell texts as the sheet holds them: real texts of varied values.
  std::vector<double> reals = variedReals();
  std::vector<std::string> texts;
  texts.reserve(reals.size());
  // The texts are made before the loop, so only the reading is timed.
  for (double x : reals) texts.push_back(dnt::realText(x));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dnt::readNumber(texts[i]));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadNumber);

void BM_ReadNumberFullWidth(benchmark::State& state) {
  // "１２．５" and similar: folding on the fly.
  const std::string t = "\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5";
  // The same text is read on every pass, so no index is needed.
  for (auto _ : state) benchmark::DoNotOptimize(dnt::readNumber(t));
}
BENCHMARK(BM_ReadNumberFullWidth);

void BM_ReadInteger(benchmark::State& state) {
  std::mt19937 rng(3);
  std::vector<std::string> texts(4096);
  // Full-range random values give texts of up to ten digits, with or without a sign.
  for (auto& t : texts) t = dnt::integerText(static_cast<int32_t>(rng()));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dnt::readInteger(texts[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_ReadInteger);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
