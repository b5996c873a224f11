// The folder search over a folder of 500 tables of about 1 GB in all
// (random tables of 100 to 200,000 records, Chinese texts), made once per
// machine into DNT_BENCH_DIR (default /tmp) and reused, against cat of the
// same files (warm cache, a process). The machine may be shared with other
// work: each search is timed beside a cat, the two in turn (which goes
// first alternates), and the medians and the median of the pairs' ratios
// are reported.
//
//   find of a CJK text that occurs nowhere   <= 1.5 x  cat, both cores busy
//   find of a digit string                   <= 3 x    cat
//   references of an integer value           <= 1.5 x  cat
//   the first result of a search whose first hit lies in the first file,
//     through the window's layer (FolderFind, its 15 ms slices): <= 100 ms
//   peak memory of a search: two tables' images at most (a child process
//     that searches, its peak above its size before)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "app/folder_find.h"
#include "app/workspace.h"
#include "bench/run_program.h"
#include "search/folder_search.h"
#include "tablefile/table_builder.h"

namespace dnt {
namespace {

constexpr int kTables = 500;
// The value every table's first record holds in its first integer field,
// and a record of the first table has as its _RowID: references find it.
constexpr int32_t kReferenced = 777777;
// Level-2 hanzi (lead byte F7): the tables' texts use level 1 only
// (leads B0..D7), so this text occurs nowhere, though its bytes stand
// in trail bytes all over the folder.
const std::string kNowhere = "\xF7\xFE\xF7\xFD";

std::string benchFolder() {
  const char* dir = std::getenv("DNT_BENCH_DIR");
  return std::string(dir ? dir : "/tmp") + "/dnt-bench-folder-500";
}

// One random table: a name text, then 5 to 17 fields of every type.
std::string randomTable(uint32_t seed) {
  std::mt19937 rng(seed);
  // Records log-uniform between 100 and 200,000: many small tables, a few
  // large ones, as a game's folder has.
  const double lo = std::log(100.0), hi = std::log(200000.0);
  const int32_t rows = static_cast<int32_t>(std::exp(std::uniform_real_distribution<double>(lo, hi)(rng)));
  const int fields = 6 + static_cast<int>(rng() % 13);
  std::vector<uint8_t> types{1};
  for (int i = 1; i < fields; ++i) {
    const uint32_t k = rng() % 20;
    types.push_back(k < 10 ? 3 : k < 13 ? 2 : k < 17 ? 5 : 1);
  }
  TableBuilder b;
  b.header(static_cast<uint16_t>(fields), rows);
  for (int i = 0; i < fields; ++i) b.field(i == 0 ? "_Name" : "_Field" + std::to_string(i), types[i]);
  std::string text;
  for (int32_t r = 1; r <= rows; ++r) {
    int32_t id = static_cast<int32_t>(seed * 7919 % 500000) + r;
    if (id == kReferenced) ++id;
    b.i32(seed == 1 && r == 5 ? kReferenced : id);
    bool firstInteger = true;
    for (int i = 0; i < fields; ++i) {
      switch (types[i]) {
        case 1: {
          text.clear();
          const int n = static_cast<int>(rng() % 11);
          for (int k = 0; k < n; ++k) {
            text.push_back(static_cast<char>(0xB0 + rng() % 40));
            text.push_back(static_cast<char>(0xA1 + rng() % 94));
          }
          b.text(text);
          break;
        }
        case 2:
        case 3: {
          int32_t v = rng() % 2 ? static_cast<int32_t>(100000 + rng() % 900000) : static_cast<int32_t>(rng() % 1000);
          if (v == kReferenced) ++v;
          if (firstInteger && r == 1) v = kReferenced;
          firstInteger = false;
          b.i32(v);
          break;
        }
        default: b.f32(static_cast<float>(rng() % 100000) / 100.0f); break;
      }
    }
  }
  b.endMarker();
  return b.take();
}

// The folder, made once: table000.dnt .. table499.dnt.
const std::vector<std::string>& folderTables() {
  static std::vector<std::string> paths;
  if (!paths.empty()) return paths;
  const std::string dir = benchFolder();
  const std::string done = dir + "/.complete";
  if (!std::filesystem::exists(done)) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    uint64_t total = 0;
    for (int i = 0; i < kTables; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/table%03d.dnt", i);
      const std::string bytes = randomTable(static_cast<uint32_t>(i + 1));
      total += bytes.size();
      writeWholeFile(dir + name, bytes);
    }
    writeWholeFile(done, std::to_string(total));
  }
  paths = listedTablePaths(dir);
  return paths;
}

uint64_t folderBytes() {
  uint64_t total = 0;
  for (const std::string& p : folderTables()) total += std::filesystem::file_size(p);
  return total;
}

uint64_t largestTwo() {
  std::vector<uint64_t> sizes;
  for (const std::string& p : folderTables()) sizes.push_back(std::filesystem::file_size(p));
  std::sort(sizes.rbegin(), sizes.rend());
  return sizes[0] + sizes[1];
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// cat of every table of the folder to /dev/null.
bench::Run cat() {
  std::vector<std::string> args{"/bin/cat"};
  for (const std::string& p : folderTables()) args.push_back(p);
  return bench::runProgram(args);
}

// This process's processor time so far, every thread's.
double cpuSeconds() {
  struct rusage ru;
  ::getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

struct Timed {
  double wall = 0, cpu = 0;
  uint64_t hits = 0;
};

Timed search(const FolderQuery& q) {
  const double cpu0 = cpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  FolderSearch s(q, folderTables());
  while (!s.step(Deadline::never())) {
  }
  benchmark::DoNotOptimize(s.takeHits());
  Timed t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t.cpu = cpuSeconds() - cpu0;
  t.hits = s.total();
  return t;
}

// Each iteration a search and a cat, in turn; cores: processor time over
// wall time of the search (2 when both cores are busy throughout). The
// processor times too (cpu_ratio), which other work on the machine changes
// less than the wall times.
void againstCat(benchmark::State& state, const FolderQuery& q) {
  cat();  // the cache warm
  std::vector<double> cats, searches, ratios, cores, cpuRatios;
  uint64_t hits = 0;
  bool searchFirst = false;
  for (auto _ : state) {
    bench::Run c;
    if (!searchFirst) c = cat();
    const Timed t = search(q);
    if (searchFirst) c = cat();
    searchFirst = !searchFirst;
    cats.push_back(c.wall);
    searches.push_back(t.wall);
    ratios.push_back(t.wall / c.wall);
    cores.push_back(t.cpu / t.wall);
    cpuRatios.push_back(t.cpu / c.cpu);
    hits = t.hits;
  }
  state.counters["cpu_ratio"] = median(cpuRatios);
  state.counters["folder_MiB"] = static_cast<double>(folderBytes()) / 1048576.0;
  state.counters["cat_ms"] = median(cats) * 1000;
  state.counters["search_ms"] = median(searches) * 1000;
  state.counters["ratio"] = median(ratios);
  state.counters["cores"] = median(cores);
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_FindCjkNowhere(benchmark::State& state) {
  FolderQuery q;
  q.text = kNowhere;
  againstCat(state, q);
}
BENCHMARK(BM_FindCjkNowhere)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void BM_FindDigits(benchmark::State& state) {
  FolderQuery q;
  q.text = "90210";
  againstCat(state, q);
}
BENCHMARK(BM_FindDigits)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

void BM_References(benchmark::State& state) {
  FolderQuery q;
  q.kind = FolderQuery::Kind::References;
  q.value = kReferenced;
  againstCat(state, q);
}
BENCHMARK(BM_References)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// As the find window does it: the typed text through FolderFind, no table
// open (the first file is read from disk), stepped in the window's 15 ms
// slices, the time until the first hit is taken. kReferenced stands in the
// first table's first record.
void BM_FirstResultInTheFirstFile(benchmark::State& state) {
  folderTables();
  cat();
  const Workspace ws;
  std::vector<double> firsts;
  for (auto _ : state) {
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<FolderFind> find =
        FolderFind::forText(ws, {std::to_string(kReferenced), false, "", false}, folderTables(), error);
    if (!find) {
      state.SkipWithError(error.c_str());
      break;
    }
    std::vector<FolderHit> hits;
    while (hits.empty() && !find->done()) {
      find->step(Deadline::after(std::chrono::milliseconds(15)));
      hits = find->takeHits();
    }
    firsts.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (hits.empty() || hits[0].table != 0) state.SkipWithError("the first hit is not in the first file");
  }
  state.counters["first_result_ms"] = median(firsts) * 1000;
  state.counters["first_file_MiB"] = static_cast<double>(std::filesystem::file_size(folderTables()[0])) / 1048576.0;
}
BENCHMARK(BM_FirstResultInTheFirstFile)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// The peak resident memory of this process (VmHWM), in KiB.
long peakKiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  long kb = -1;
  char line[256];
  while (f && std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  if (f) std::fclose(f);
  return kb;
}

// A child that searches the whole folder: its peak resident memory above
// what it held before the search (the peak is reset first, so what this
// process held earlier does not count), against the two largest tables.
void BM_SearchPeakMemory(benchmark::State& state) {
  folderTables();
  for (auto _ : state) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) state.SkipWithError("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
      if (!clear || std::fputs("5", clear) < 0 || std::fclose(clear) != 0) _exit(1);
      const long before = peakKiB();
      FolderQuery q;
      q.text = kNowhere;
      search(q);
      const long grew = peakKiB() - before;
      if (::write(pipeFds[1], &grew, sizeof grew) != sizeof grew) _exit(1);
      _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    long grewKiB = -1;
    if (::read(pipeFds[0], &grewKiB, sizeof grewKiB) != sizeof grewKiB) state.SkipWithError("child");
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    state.counters["search_peak_MiB"] = grewKiB / 1024.0;
    state.counters["two_largest_MiB"] = static_cast<double>(largestTwo()) / 1048576.0;
    state.counters["folder_MiB"] = static_cast<double>(folderBytes()) / 1048576.0;
  }
}
BENCHMARK(BM_SearchPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
