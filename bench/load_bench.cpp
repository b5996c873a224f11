// Loading the 1,000,000 x 50 benchmark table as the window loads it (the
// load and what it shows), against a plain
// read of the same file; dnt info as a process against cat of the file;
// peak memory of a load; making cell texts.
//
//   loadTable, in-process    <= 1.5 x  a plain read of the file
//   dnt info FILE, a process <= 3 x    cat FILE > /dev/null (medians of 5)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/bench_table.h"
#include "bench/run_program.h"
#include "app/load_texts.h"
#include "table/document.h"
#include "table/load.h"

namespace dnt {
namespace {

using bench::DiscardingDisplay;
using bench::plainRead;

// The window's load: the table, then its surfaces (the strip once per record).
LoadResult loadAsTheWindowDoes(const std::string& path, TableDocument& doc) {
  DiscardingDisplay display;
  const LoadResult r = loadTable(path, doc);
  if (r.ok()) showLoadedTable(doc, display, path, 0);
  return r;
}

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

// The tool opening the table as a user starts it, against cat of the same
// file (both with warm caches, output to /dev/null), median of five each.
void BM_InfoAgainstCat(benchmark::State& state) {
  const std::string path = bench::benchmarkTablePath();
  for (auto _ : state) {
    std::vector<double> info, cat;
    bench::runProgram({"/bin/cat", path});  // warm the cache
    for (int i = 0; i < 5; ++i) {
      const bench::Run c = bench::runProgram({"/bin/cat", path});
      const bench::Run d = bench::runProgram({DNT_TOOL_PATH, "info", path});
      if (c.status != 0 || d.status != 0) state.SkipWithError("cat or dnt info failed");
      cat.push_back(c.wall);
      info.push_back(d.wall);
    }
    std::sort(cat.begin(), cat.end());
    std::sort(info.begin(), info.end());
    state.counters["cat_ms"] = cat[2] * 1000;
    state.counters["info_ms"] = info[2] * 1000;
    state.counters["ratio"] = info[2] / cat[2];
  }
}
BENCHMARK(BM_InfoAgainstCat)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Peak resident memory of a child that does nothing but load the table.
void BM_LoadPeakMemory(benchmark::State& state) {
  const std::string path = bench::benchmarkTablePath();
  struct stat st;
  ::stat(path.c_str(), &st);
  for (auto _ : state) {
    pid_t pid = ::fork();
    if (pid == 0) {
      TableDocument doc;
      _exit(loadAsTheWindowDoes(path, doc).ok() ? 0 : 1);
    }
    int status = 0;
    struct rusage ru;
    ::wait4(pid, &status, 0, &ru);
    double peakMb = ru.ru_maxrss / 1024.0;
    double fileMb = st.st_size / 1048576.0;
    state.counters["peak_MiB"] = peakMb;
    state.counters["file_MiB"] = fileMb;
    state.counters["budget_MiB"] = 2 * fileMb + 64;
  }
}
BENCHMARK(BM_LoadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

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
