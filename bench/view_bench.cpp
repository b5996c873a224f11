// Work over a whole view of the 1,000,000 x 50 benchmark table, as ratios
// against figures taken in the same run: find against a plain read of the
// file; go to by _RowID on a copy with shuffled ids against a plain read of
// that copy; filter and sort of a single-precision column against making
// that column's texts and reading them as numbers; copy and paste of 100,000
// x 10 cells against a batch modification run (modify_bench's run). Every job
// runs in 20 ms slices as the window runs it; the longest slice is reported.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_table.h"
#include "modify/engine.h"
#include "table/edit_application.h"
#include "table/history.h"
#include "platform/gbk.h"
#include "sheet/recording_display.h"
#include "sheet/value_rules.h"
#include "app/load_texts.h"
#include "table/load.h"
#include "view/clipboard_text.h"
#include "view/copy_job.h"
#include "view/go_to.h"
#include "view/paste_job.h"
#include "view/row_map_job.h"
#include "view/search.h"

namespace dnt {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Keeps panes and field items; paints nothing.
class QuietDisplay : public RecordingDisplay {
 public:
  void drawProgressStrip(Canvas, int32_t, int32_t, std::optional<uint32_t>, int32_t, int32_t,
                         std::string_view text) override {
    benchmark::DoNotOptimize(text.data());
  }
};

struct Table {
  TableDocument doc;
  History history;
  QuietDisplay display;
  int32_t realColumn = 0;  // the first single-precision field, as modify_bench takes it
  ModifyInputs run;        // modify_bench's run: "大于" the median, "+ 1"
};

Table& table() {
  static Table* t = [] {
    auto* t = new Table;
    loadTable(bench::benchmarkTablePath(), t->doc);
    showLoadedTable(t->doc, t->display, bench::benchmarkTablePath(), 0);
    const auto& types = t->doc.typeCodes();
    const size_t field = std::find(types.begin(), types.end(), 5) - types.begin();
    t->realColumn = static_cast<int32_t>(field) + 2;
    std::vector<double> values;
    std::string text;
    for (int32_t r = 1; r <= t->doc.recordCount(); ++r) {
      t->doc.getCell(r, t->realColumn, text);
      values.push_back(readNumber(text));
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    t->run.fieldItem = t->display.fieldListItem(static_cast<int32_t>(field));
    t->run.rowsPane = t->display.statusPane(2);
    t->run.condition = std::string(kGreater);
    t->run.conditionValue = realText(values[values.size() / 2]);
    t->run.operation = "+";
    t->run.coefficient = "1";
    return t;
  }();
  return *t;
}

// CPU time of this thread: a slice's own work, whatever else the machine runs.
double threadCpuMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The longest slice of the jobs run so far: wall time, and this thread's CPU time.
struct Slices {
  double wallMs = 0, cpuMs = 0;
  void report(benchmark::State& state, const std::string& name) const {
    state.counters["longest_" + name + "slice_ms"] = wallMs;
    state.counters["longest_" + name + "slice_cpu_ms"] = cpuMs;
  }
};

// Runs a job in 20 ms slices, as the window does; returns the whole time.
template <typename Job> double runSliced(Job& job, Slices& slices) {
  const auto start = Clock::now();
  for (;;) {
    const auto t = Clock::now();
    const double cpu = threadCpuMs();
    const bool done = job.step(Deadline::after(std::chrono::milliseconds(20)));
    slices.wallMs = std::max(slices.wallMs, msSince(t));
    slices.cpuMs = std::max(slices.cpuMs, threadCpuMs() - cpu);
    if (done) break;
  }
  return msSince(start);
}

std::shared_ptr<const RowMap> identity(const Table& t) {
  return std::make_shared<const RowMap>(RowMap::identity(t.doc.recordCount()));
}

// Makes the column's cell texts and reads each as a number once.
double readColumnMs(Table& t) {
  const auto start = Clock::now();
  std::string text;
  double sum = 0;
  for (int32_t r = 1; r <= t.doc.recordCount(); ++r) {
    t.doc.getCell(r, t.realColumn, text);
    sum += readNumber(text);
  }
  benchmark::DoNotOptimize(sum);
  return msSince(start);
}

// The batch run with its undo step, then its undo (not timed).
double modifyRunMs(Table& t) {
  History h;
  const auto start = Clock::now();
  runBatchModification(t.doc, t.display, t.run, &h);
  const double ms = msSince(start);
  h.undo(t.doc);
  return ms;
}

// The first of the digit strings that no cell holds (checked outside the
// timing).
std::string absentDigits(Table& t, std::initializer_list<const char*> candidates) {
  for (const char* d : candidates) {
    Search probe(t.doc, identity(t), {d, false, 0}, {1, 0}, FindDirection::Forward);
    while (!probe.step(Deadline::never())) {
    }
    if (probe.total() == 0u) return d;
  }
  return {};
}

void BM_FindAgainstPlainRead(benchmark::State& state) {
  Table& t = table();
  const std::string path = bench::benchmarkTablePath();
  const auto map = identity(t);
  // "不存在的文字": no text field holds it, and no number can.
  static const std::string cjk = "\xB2\xBB\xB4\xE6\xD4\xDA\xB5\xC4\xCE\xC4\xD7\xD6";
  // Zeros: any number's text could hold them, so every number cell's text is
  // made (integers below 10^7 are passed over by their size alone).
  static const std::string zeros = absentDigits(t, {"00000000", "000000000"});
  // Nine digits with no zero: no single can show them (six significant
  // digits), so the real columns are passed over; the integers are read.
  static const std::string nine = absentDigits(t, {"135792468", "246813579", "975318642"});
  if (zeros.empty() || nine.empty()) return state.SkipWithError("every digit string occurs");
  const std::string* queries[] = {&cjk, &zeros, &nine};
  bench::plainRead(path);
  double plain = 0, ms[3] = {0, 0, 0};
  Slices longest;
  for (auto _ : state) {
    auto t0 = Clock::now();
    bench::plainRead(path);
    plain += msSince(t0);
    for (int q = 0; q < 3; ++q) {
      Search s(t.doc, map, {*queries[q], false, 0}, {1, 0}, FindDirection::Forward);
      ms[q] += runSliced(s, longest);
      if (s.total() != 0u) state.SkipWithError("the query occurs");
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain / n;
  state.counters["cjk_ms"] = ms[0] / n;
  state.counters["digits_ms"] = ms[1] / n;
  state.counters["nine_digits_ms"] = ms[2] / n;
  state.counters["cjk_over_read"] = ms[0] / plain;          // target <= 2
  state.counters["digits_over_read"] = ms[1] / plain;       // target <= 6
  state.counters["nine_digits_over_read"] = ms[2] / plain;
  longest.report(state, "");
  state.SetLabel("digits " + zeros + ", nine digits " + nine);
}
BENCHMARK(BM_FindAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

// The benchmark table with its ids shuffled, written once beside it.
std::string shuffledTablePath() {
  const std::string path = bench::benchmarkTablePath() + ".shuffled-ids";
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return path;
  Table& t = table();
  const LoadedTable& loaded = *t.doc.loaded();
  std::string bytes(loaded.presentBytes(0, loaded.fileSize()));
  std::vector<int32_t> ids(static_cast<size_t>(loaded.rowCount()));
  std::iota(ids.begin(), ids.end(), 1000);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(42));
  for (int32_t r = 1; r <= loaded.rowCount(); ++r) {
    const uint32_t id = static_cast<uint32_t>(ids[static_cast<size_t>(r) - 1]);
    const char le[4] = {char(id), char(id >> 8), char(id >> 16), char(id >> 24)};
    std::memcpy(bytes.data() + loaded.recordOffset(r), le, 4);
  }
  writeWholeFile(path + ".part", bytes);
  std::rename((path + ".part").c_str(), path.c_str());
  return path;
}

void BM_GoToByIdAgainstPlainRead(benchmark::State& state) {
  const std::string path = shuffledTablePath();
  TableDocument doc;
  loadTable(path, doc);
  const RowMap map = RowMap::identity(doc.recordCount());
  std::mt19937 rng(7);
  bench::plainRead(path);
  double plain = 0, first = 0, later = 0;
  int64_t lookups = 0;
  Slices longest;
  for (auto _ : state) {
    auto t0 = Clock::now();
    bench::plainRead(path);
    plain += msSince(t0);
    IdIndex index;
    t0 = Clock::now();
    const GoToResult r = goToId(index, doc, map, "231057");
    first += msSince(t0);
    if (r.kind != GoToResult::Kind::Found || r.count != 1) state.SkipWithError("id 231057 not found once");
    for (int i = 0; i < 10000; ++i) {
      const std::string id = std::to_string(1000 + static_cast<int32_t>(rng() % 1000000));
      t0 = Clock::now();
      const GoToResult g = goToId(index, doc, map, id);
      later += msSince(t0);
      ++lookups;
      if (g.kind != GoToResult::Kind::Found) state.SkipWithError("an id went missing");
    }
    // Built in slices after a load, as the window does while idle.
    IdIndex idle;
    struct Prepare {
      IdIndex& index;
      const TableDocument& doc;
      bool step(Deadline d) { return index.prepare(doc, d); }
    } prepare{idle, doc};
    runSliced(prepare, longest);
    state.counters["index_bytes_per_row"] = static_cast<double>(idle.memoryBytes()) / doc.recordCount();
  }
  longest.report(state, "prepare_");
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain / n;
  state.counters["first_ms"] = first / n;
  state.counters["first_over_read"] = first / plain;                    // target <= 1
  state.counters["later_ms"] = later / static_cast<double>(lookups);   // target <= 1
}
BENCHMARK(BM_GoToByIdAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

void BM_FilterAndSortAgainstReadingTheColumn(benchmark::State& state) {
  Table& t = table();
  const int32_t col = t.realColumn;
  FilterSet filter;
  filter.set(col, FieldKind::Real, {FilterOp::Greater, t.run.conditionValue});
  const SortOrder sort{col, SortDirection::Ascending};
  // The rows the filter keeps, counted the plain way.
  static const int32_t kept = [&] {
    const double v = readNumber(t.run.conditionValue);
    std::string text;
    int32_t n = 0;
    for (int32_t r = 1; r <= t.doc.recordCount(); ++r) {
      t.doc.getCell(r, col, text);
      n += conditionHolds(Condition::Greater, readNumber(text), v);
    }
    return n;
  }();
  double read = 0, filterMs = 0, sortMs = 0, bytesPerRow = 0;
  Slices longest;
  for (auto _ : state) {
    read += readColumnMs(t);
    {
      RowMapJob job(t.doc, filter, {});
      filterMs += runSliced(job, longest);
      if (job.takeMap().rowCount() != kept) state.SkipWithError("the filter kept other rows");
    }
    {
      RowMapJob job(t.doc, {}, sort);
      sortMs += runSliced(job, longest);
    }
    RowMapJob both(t.doc, filter, sort);
    runSliced(both, longest);
    bytesPerRow = static_cast<double>(both.takeMap().memoryBytes()) / t.doc.recordCount();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = read / n;
  state.counters["filter_ms"] = filterMs / n;
  state.counters["sort_ms"] = sortMs / n;
  state.counters["filter_over_read"] = filterMs / read;  // target <= 3
  state.counters["sort_over_read"] = sortMs / read;      // target <= 3
  state.counters["bytes_per_row"] = bytesPerRow;         // filter and sort on; target <= 8
  longest.report(state, "");
}
BENCHMARK(BM_FilterAndSortAgainstReadingTheColumn)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

void BM_CopyAndPasteAgainstARun(benchmark::State& state) {
  Table& t = table();
  const auto map = identity(t);
  const CellRange block{1, 2, 100000, 11};
  double run = 0, copyMs = 0, pasteMs = 0;
  Slices longestCopy, longestPaste;
  int64_t written = 0;
  for (auto _ : state) {
    run += modifyRunMs(t);
    CopyJob copy(t.doc, map, block);
    copyMs += runSliced(copy, longestCopy);
    const std::string text = bench::changedBlock(copy.takeText(), t.doc.typeCodes());
    // Checked, then written as an edit in slices, as the window pastes.
    struct Paste {
      Paste(Table& t, std::shared_ptr<const RowMap> map, std::string text)
          : t(t), job(t.doc, t.history.budget(), std::move(map), {std::move(text), {1, 2}, {}}) {}
      bool step(Deadline d) {
        if (!writing) {
          if (!job.step(d)) return false;
          if (job.state() != PasteJob::State::Ready) return true;
          writing = std::make_unique<EditApplication>(t.doc, &t.history, job.takeEdit());
        }
        return writing->step(d);
      }
      Table& t;
      PasteJob job;
      std::unique_ptr<EditApplication> writing;
    } paste(t, map, text);
    pasteMs += runSliced(paste, longestPaste);
    if (!paste.writing || !paste.writing->done())
      state.SkipWithError(describePasteRefusal(paste.job.refusal()).c_str());
    written = paste.job.changes();
    t.history.undo(t.doc);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["run_ms"] = run / n;
  state.counters["copy_ms"] = copyMs / n;
  state.counters["paste_ms"] = pasteMs / n;
  state.counters["copy_over_run"] = copyMs / run;    // target <= 3
  state.counters["paste_over_run"] = pasteMs / run;  // target <= 3
  state.counters["pasted_cells"] = static_cast<double>(written);
  longestCopy.report(state, "copy_");
  longestPaste.report(state, "paste_");
}
BENCHMARK(BM_CopyAndPasteAgainstARun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
