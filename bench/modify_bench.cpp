// A modification run on the 1,000,000 x 50 benchmark table: a "大于" run on a
// single-precision column where half the rows qualify, its undo step and the
// check of every result against the field included, against making that column's cell texts and reading each as a
// number once; the undo of that run; and the memory the run and its undo
// step add per changed cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench_table.h"
#include "modify/engine.h"
#include "table/history.h"
#include "sheet/recording_display.h"
#include "sheet/value_rules.h"
#include "app/load_texts.h"
#include "table/load.h"

namespace dnt {
namespace {

// Keeps the panes and the field list; paints nothing, as a window that
// repaints the strip at most every 16 ms paints next to nothing per row.
class QuietDisplay : public RecordingDisplay {
 public:
  void drawProgressStrip(Canvas, int32_t, int32_t, std::optional<uint32_t>, int32_t, int32_t,
                         std::string_view text) override {
    benchmark::DoNotOptimize(text.data());
  }
};

struct Loaded {
  TableDocument doc;
  QuietDisplay display;
  int32_t column = 0;
  ModifyInputs inputs;
  size_t firstRunBytes = 0;  // the run and its step on a column never written before
  int64_t firstRunCells = 0;
};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

Loaded& table() {
  static Loaded* t = [] {
    auto* t = new Loaded;
    loadTable(bench::benchmarkTablePath(), t->doc);
    showLoadedTable(t->doc, t->display, bench::benchmarkTablePath(), 0);
    const auto& types = t->doc.typeCodes();
    const size_t field = std::find(types.begin(), types.end(), 5) - types.begin();
    t->column = static_cast<int32_t>(field) + 2;
    std::vector<double> values;
    std::string text;
    for (int32_t r = 1; r <= t->doc.recordCount(); ++r) {
      t->doc.getCell(r, t->column, text);
      values.push_back(readNumber(text));
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    t->inputs.fieldItem = t->display.fieldListItem(static_cast<int32_t>(field));
    t->inputs.rowsPane = t->display.statusPane(2);
    t->inputs.condition = std::string(kGreater);
    t->inputs.conditionValue = realText(values[values.size() / 2]);
    t->inputs.operation = "+";
    t->inputs.coefficient = "1";
    return t;
  }();
  return *t;
}

void BM_RunAgainstReadingTheColumn(benchmark::State& state) {
  Loaded& t = table();
  const int32_t R = t.doc.recordCount();
  double read = 0, run = 0, undo = 0;
  int64_t changed = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::string text;
    double sum = 0;
    for (int32_t r = 1; r <= R; ++r) {
      t.doc.getCell(r, t.column, text);
      sum += readNumber(text);
    }
    benchmark::DoNotOptimize(sum);

    auto t1 = std::chrono::steady_clock::now();
    const size_t before = t.doc.memoryBytes();
    History history;
    // As the modify command runs it: the plan checks every result against
    // the field (and counts texts that are not numbers), then it is applied.
    RunPlan plan = planBatchModification(t.doc, modifyRequest(t.inputs, t.doc.fieldCount()), FieldKind::Real);
    if (plan.unstorable != 0 || plan.notNumbers != 0) state.SkipWithError("the guard refused the run");
    RunReport report = applyBatchModification(t.doc, &history, t.display, std::move(plan));
    auto t2 = std::chrono::steady_clock::now();
    if (t.firstRunCells == 0) {
      t.firstRunBytes = t.doc.memoryBytes() - before + history.memoryBytes();
      t.firstRunCells = report.changed;
    }

    auto t3 = std::chrono::steady_clock::now();
    history.undo(t.doc);
    auto t4 = std::chrono::steady_clock::now();
    if (!t.doc.columnOriginal(t.column)) state.SkipWithError("undo left written cells");
    read += seconds(t0, t1);
    run += seconds(t1, t2);
    undo += seconds(t3, t4);
    changed = report.changed;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = read * 1000 / n;
  state.counters["run_ms"] = run * 1000 / n;
  state.counters["undo_ms"] = undo * 1000 / n;
  state.counters["run_over_read"] = run / read;      // target <= 3
  state.counters["undo_over_run"] = undo / run;      // target <= 1
  state.counters["changed_cells"] = static_cast<double>(changed);
  state.counters["bytes_per_cell"] =                 // target <= 32
      static_cast<double>(t.firstRunBytes) / static_cast<double>(t.firstRunCells);
}
BENCHMARK(BM_RunAgainstReadingTheColumn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
