// The dnt tool loading the 1,000,000 x 50 benchmark table as a process,
// against cat of the same file, and the peak memory of a load. Linux only.
//
//   dnt info FILE, a process <= 3 x    cat FILE > /dev/null (medians of 5)
//   peak memory of a load    <= 2 x the file + 64 MiB
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "bench/bench_table.h"
#include "bench/run_program.h"
#include "table/document.h"

namespace dnt {
namespace {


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
      _exit(bench::loadAsTheWindowDoes(path, doc).ok() ? 0 : 1);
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

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
