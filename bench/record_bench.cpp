// Records coming in and going out of the 1,000,000 x 50 benchmark table,
// each against the work it is held to:
// - one blank record inserted in the middle (and its undo), and what it adds
//   to the table's memory: about a record, never a copy of the table;
// - 100,000 records duplicated against a copy job of the same cells;
// - 100,000 scattered records deleted against a run on one column;
// - saving after 100,000 deletes and 100,000 inserts against saving the
//   untouched table.
// Each edit goes through the one application, with a history, as the window
// applies it; every undo is checked to give the table back. Times are the
// thread's processor time, so that other work on the machine does not
// count (a save's wait for the disk does not either).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "modify/engine.h"
#include "sheet/value_rules.h"
#include "table/edit_application.h"
#include "table/history.h"
#include "table/load.h"
#include "table/record_edits.h"
#include "table/save.h"
#include "view/copy_job.h"
#include "view/row_map.h"

namespace dnt {
namespace {

// The calling thread's processor time, in milliseconds.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
};

double ms(double a, double b) { return b - a; }

TableDocument& table() {
  static TableDocument* doc = [] {
    auto* d = new TableDocument;
    if (!loadTable(bench::benchmarkTablePath(), *d).ok()) std::abort();
    return d;
  }();
  return *doc;
}

// Applies an edit as the window does; aborts the benchmark on a refusal.
double applyMs(benchmark::State& state, TableDocument& doc, History& history, Edit edit) {
  const auto t0 = Clock::now();
  const EditProblem p = applyEdit(doc, &history, std::move(edit));
  const auto t1 = Clock::now();
  if (p != EditProblem::None) state.SkipWithError("the edit was refused");
  return ms(t0, t1);
}

double undoMs(benchmark::State& state, TableDocument& doc, History& history, int32_t recordsBefore) {
  const auto t0 = Clock::now();
  history.undo(doc);
  const auto t1 = Clock::now();
  if (doc.recordCount() != recordsBefore) state.SkipWithError("undo did not give the records back");
  return ms(t0, t1);
}

std::vector<int32_t> newIds(int32_t first, int32_t n) {
  std::vector<int32_t> ids(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = first + i;
  return ids;
}

// Far above the benchmark table's ids (which count from 1).
constexpr int32_t kNewIds = 2000000000;

void BM_InsertOne(benchmark::State& state) {
  TableDocument& doc = table();
  const int32_t R = doc.recordCount();
  double act = 0, undo = 0, bytes = 0;
  for (auto _ : state) {
    History history;
    const size_t before = doc.memoryBytes();
    act += applyMs(state, doc, history, insertBlankRecords(doc, R / 2, 1, {kNewIds}));
    bytes += static_cast<double>(doc.memoryBytes() + history.memoryBytes() - before);
    undo += undoMs(state, doc, history, R);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["insert_ms"] = act / n;
  state.counters["undo_ms"] = undo / n;
  state.counters["bytes_added"] = bytes / n;  // a record's file bytes: about 290
}
BENCHMARK(BM_InsertOne)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_DuplicateAgainstCopy(benchmark::State& state) {
  TableDocument& doc = table();
  const int32_t R = doc.recordCount(), n = 100000;
  const auto map = std::make_shared<const RowMap>(RowMap::identity(R));
  std::vector<RecordIndex> of(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) of[static_cast<size_t>(i)] = 1 + i * (R / n);  // spread over the table
  double copy = 0, act = 0, undo = 0;
  for (auto _ : state) {
    // The same number of whole records, all columns, as a copy makes them.
    const auto t0 = Clock::now();
    CopyJob job(doc, map, CellRange{1, 1, n, doc.columnCount() - 1});
    while (!job.step(Deadline::never())) {
    }
    benchmark::DoNotOptimize(job.takeText().data());
    copy += ms(t0, Clock::now());
    History history;
    act += applyMs(state, doc, history, insertCopies(doc, of, of.back() + 1, newIds(kNewIds, n)));
    undo += undoMs(state, doc, history, R);
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy / k;
  state.counters["duplicate_ms"] = act / k;
  state.counters["undo_ms"] = undo / k;
  state.counters["duplicate_over_copy"] = act / copy;  // target <= 3
  state.counters["undo_over_act"] = undo / act;        // target <= 1
}
BENCHMARK(BM_DuplicateAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The run modify_bench times: "+ 1" on the first single column where the
// cell is greater than the column's median, so that half the records
// qualify.
double runMs(benchmark::State& state, TableDocument& doc) {
  const auto& types = doc.typeCodes();
  const auto field = static_cast<int32_t>(std::find(types.begin(), types.end(), 5) - types.begin());
  static const std::string median = [&] {
    std::vector<double> values;
    std::string text;
    for (int32_t r = 1; r <= doc.recordCount(); ++r) {
      doc.getCell(r, field + kFirstFieldColumn, text);
      values.push_back(readNumber(text));
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return realText(values[values.size() / 2]);
  }();
  ModifyRequest request;
  request.field = FieldIndex(field);
  request.rows = doc.recordCount();
  request.condition = Condition::Greater;
  request.conditionValue = median;
  request.operation = Operation::Add;
  request.coefficient = "1";
  History history;
  bench::DiscardingDisplay display;
  const auto t0 = Clock::now();
  RunPlan plan = planBatchModification(doc, request, FieldKind::Real);
  applyBatchModification(doc, &history, display, std::move(plan));
  const auto t1 = Clock::now();
  history.undo(doc);
  if (!doc.columnOriginal(field + kFirstFieldColumn)) state.SkipWithError("the run's undo left cells");
  return ms(t0, t1);
}

void BM_DeleteAgainstRun(benchmark::State& state) {
  TableDocument& doc = table();
  const int32_t R = doc.recordCount(), n = 100000;
  std::vector<RecordIndex> of(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) of[static_cast<size_t>(i)] = 7 + i * (R / n);  // every tenth
  double run = 0, act = 0, undo = 0;
  for (auto _ : state) {
    run += runMs(state, doc);
    History history;
    act += applyMs(state, doc, history, removeRecords(doc, of));
    undo += undoMs(state, doc, history, R);
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["run_ms"] = run / k;
  state.counters["delete_ms"] = act / k;
  state.counters["undo_ms"] = undo / k;
  state.counters["delete_over_run"] = act / run;  // target <= 3
  state.counters["undo_over_act"] = undo / act;   // target <= 1
}
BENCHMARK(BM_DeleteAgainstRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

double saveMs(benchmark::State& state, const TableDocument& doc, const std::string& path) {
  const auto t0 = Clock::now();
  const SaveResult r = saveTable(doc, path);
  const auto t1 = Clock::now();
  if (!r.ok()) state.SkipWithError("the save failed");
  std::remove(path.c_str());
  return ms(t0, t1);
}

void BM_SaveAfterDeletesAndInserts(benchmark::State& state) {
  TableDocument& doc = table();
  const int32_t R = doc.recordCount(), n = 100000;
  const char* dir = std::getenv("DNT_BENCH_DIR");
  const std::string path = std::string(dir ? dir : "/tmp") + "/dnt-bench-records.dnt";
  std::vector<RecordIndex> gone(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) gone[static_cast<size_t>(i)] = 3 + i * (R / n);
  double plain = 0, changed = 0;
  for (auto _ : state) {
    plain += saveMs(state, doc, path);
    History history;
    applyMs(state, doc, history, removeRecords(doc, gone));
    // Inserted in blocks of a thousand spread over the table, as copies of
    // their neighbours: new records in the middle, not only at the end.
    for (int32_t b = 0; b < n / 1000; ++b) {
      const RecordIndex at = 1 + b * ((R - n) / (n / 1000));
      std::vector<RecordIndex> of(1000);
      for (int32_t i = 0; i < 1000; ++i) of[static_cast<size_t>(i)] = at + i;
      applyMs(state, doc, history, insertCopies(doc, of, at + 1000, newIds(kNewIds + b * 1000, 1000)));
    }
    if (doc.recordCount() != R) state.SkipWithError("the record count did not come back");
    changed += saveMs(state, doc, path);
    while (history.undo(doc)) {
    }
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["save_untouched_ms"] = plain / k;
  state.counters["save_changed_ms"] = changed / k;
  state.counters["changed_over_untouched"] = changed / plain;  // target <= 1.3
}
BENCHMARK(BM_SaveAfterDeletesAndInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
