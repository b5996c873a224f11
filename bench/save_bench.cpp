// Saving the 1,000,000 x 50 benchmark table, untouched and with one real
// column rewritten in every row, against a plain write of the same number of
// bytes into the same folder. Both sync the file before they count as done.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/bench_table.h"
#include "table/document.h"
#include "table/load.h"
#include "table/save.h"
#include "tablefile/loaded_table.h"

namespace dnt {
namespace {

struct Loaded {
  TableDocument doc;
};

// Loaded once; the rewritten column is set up on first use.
Loaded& table() {
  static Loaded* t = [] {
    auto* l = new Loaded;
    if (!loadTable(bench::benchmarkTablePath(), l->doc).ok()) std::abort();
    return l;
  }();
  return *t;
}

std::string outputFolder() {
  const char* dir = std::getenv("DNT_BENCH_DIR");
  return dir ? dir : "/tmp";
}

// What any program would do to put n bytes in a file: write them, sync, close.
bool plainWrite(const std::string& path, const char* data, size_t n) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, data + done, n - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  bool ok = done == n && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}


void saveAgainstPlainWrite(benchmark::State& state, const Loaded& t) {
  const std::string plainPath = outputFolder() + "/dnt-bench-plain.dnt";
  const std::string savePath = outputFolder() + "/dnt-bench-save.dnt";
  // The plain write's bytes: the loaded file image, as many bytes as the
  // save writes (the image is never shorter: the extent plus the marker).
  const LoadedTable& image = *t.doc.loaded();
  const uint64_t bytes = image.extent() + 6;
  const std::string_view source = image.presentBytes(0, bytes);
  if (source.size() < bytes) {
    state.SkipWithError("file image shorter than the save");
    return;
  }
  double plain = 0, save = 0;
  for (auto _ : state) {
    // Each starts with nothing of the other's left to flush.
    ::sync();
    auto t0 = std::chrono::steady_clock::now();
    bool plainOk = plainWrite(plainPath, source.data(), source.size());
    auto t1 = std::chrono::steady_clock::now();
    ::unlink(plainPath.c_str());
    ::sync();
    auto t2 = std::chrono::steady_clock::now();
    SaveResult r = saveTable(t.doc, savePath);
    auto t3 = std::chrono::steady_clock::now();
    ::unlink(savePath.c_str());
    if (!plainOk || !r.ok()) state.SkipWithError(r.ok() ? "plain write failed" : "the save failed");
    plain += seconds(t0, t1);
    save += seconds(t2, t3);
  }
  state.counters["plain_ms"] = plain * 1000 / state.iterations();
  state.counters["save_ms"] = save * 1000 / state.iterations();
  state.counters["ratio"] = save / plain;
  state.counters["MiB"] = bytes / 1048576.0;
}

void BM_SaveUntouched(benchmark::State& state) {
  Loaded& t = table();
  for (int32_t c = 1; c < t.doc.columnCount(); ++c)
    if (!t.doc.columnOriginal(c)) {
      state.SkipWithError("the table is not untouched");
      return;
    }
  saveAgainstPlainWrite(state, t);
}
BENCHMARK(BM_SaveUntouched)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->UseRealTime();

// Every row of field 4 (code 5, sheet column 5) holds a new text.
void BM_SaveOneColumnRewritten(benchmark::State& state) {
  Loaded& t = table();
  constexpr int32_t kColumn = 5;
  if (t.doc.typeCode(FieldIndex(kColumn - kFirstFieldColumn)) != 5) {
    state.SkipWithError("column 5 is not a code-5 field");
    return;
  }
  if (t.doc.columnOriginal(kColumn))
    for (int32_t r = 1; r <= t.doc.recordCount(); ++r)
      t.doc.setCell(r, kColumn, std::to_string(r % 100000) + ".75");
  saveAgainstPlainWrite(state, t);
}
BENCHMARK(BM_SaveOneColumnRewritten)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
