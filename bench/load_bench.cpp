// Loading the 1,000,000 x 50 benchmark table as the window loads it (the
// load and what it shows), against a plain read of the same file,
// in-process; making cell texts. Built for Windows too
// (scripts/windows/load-bench.sh runs both side by side); the tool as a
// process and the peak memory of a load are in load_process_bench.
//
//   loadTable, in-process    <= 1.5 x  a plain read of the file
//   Windows (under Wine)     <= 2.5 x  the Linux load, in the same run
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/bench_table.h"
#include "app/load_texts.h"
#include "table/document.h"
#include "table/load.h"

namespace dnt {
namespace {

using bench::loadAsTheWindowDoes;
using bench::plainRead;

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_LoadAgainstPlainRead(benchmark::State& state) {
  const std::string path = bench::benchmarkTablePath();
  plainRead(path);  // warm the cache
  double plain = 0, load = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    size_t bytes = plainRead(path);
    auto t1 = std::chrono::steady_clock::now();
    {
      TableDocument doc;
      LoadResult r = loadAsTheWindowDoes(path, doc);
      if (!r.ok()) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(bytes);
    }
    auto t2 = std::chrono::steady_clock::now();
    plain += seconds(t0, t1);
    load += seconds(t1, t2);
  }
  state.counters["plain_ms"] = plain * 1000 / state.iterations();
  state.counters["load_ms"] = load * 1000 / state.iterations();
  state.counters["ratio"] = load / plain;
}
BENCHMARK(BM_LoadAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->UseRealTime();

// Texts of 1,000 cells (20 rows x 50 fields) starting at a row, before and
// after one column has been rewritten three times over.
void BM_CellTexts(benchmark::State& state) {
  static TableDocument doc;
  static bool loaded = false;
  if (!loaded) {
    loadAsTheWindowDoes(bench::benchmarkTablePath(), doc);
    loaded = true;
  }
  const bool rewritten = state.range(1) != 0;
  const int32_t R = doc.recordCount();
  if (rewritten && doc.columnOriginal(10)) {
    for (int pass = 0; pass < 3; ++pass)
      for (int32_t r = 1; r <= R; ++r) doc.setCell(r, 10, std::to_string(r * 3 + pass) + ".25");
  }
  int32_t start = state.range(0) == 0 ? 1 : state.range(0) == 1 ? R / 2 : R - 50;
  std::string text;
  for (auto _ : state) {
    for (int32_t r = start; r < start + 20; ++r)
      for (int32_t c = 2; c < 52; ++c) {
        doc.getCell(r, c, text);
        benchmark::DoNotOptimize(text.data());
      }
  }
  state.SetLabel(std::string(state.range(0) == 0 ? "row 1" : state.range(0) == 1 ? "row R/2" : "row R-50") +
                 (rewritten ? ", column rewritten" : ""));
}
BENCHMARK(BM_CellTexts)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
