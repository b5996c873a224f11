// A 1,000,000-cell edit (every record's text of one field, each its own, as
// a run or a paste makes it) applied as the window applies it, with the
// recovery journal on and off, interleaved, ten times each: the editing
// thread's processor time (what the journal may add is a queue push; the
// edit as made is handed over, not copied), the writer's time until the entry is on disk (flush),
// and the entry's bytes against its undo step's (which holds the loaded
// cells it replaced, a few bytes each) and the edit's as made (its texts).
//
// The table is 1,000,000 records of an integer, a text and a single, made
// here in the temporary folder (DNT_BENCH_DIR), about 20 MB.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "journal/recovery_journal.h"
#include "platform/files.h"
#include "table/edit_application.h"
#include "table/history.h"
#include "table/load.h"
#include "tablefile/table_builder.h"

namespace dnt {
namespace {

constexpr int32_t kRecords = 1000000;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string folder() {
  const char* dir = std::getenv("DNT_BENCH_DIR");
  return std::string(dir ? dir : "/tmp");
}

std::string tablePath() {
  const std::string path = folder() + "/dnt-journal-bench-" + std::to_string(kRecords) + ".dnt";
  if (!std::filesystem::exists(path)) {
    TableBuilder b;
    b.header(3, kRecords);
    b.field("A", 3);
    b.field("B", 1);
    b.field("C", 5);
    for (int32_t r = 1; r <= kRecords; ++r) {
      b.i32(r);
      b.i32(r * 3);
      b.text("\xC4\xE3\xBA\xC3" + std::to_string(r));
      b.f32(static_cast<float>(r) / 8);
    }
    b.endMarker();
    writeFileBytes(path, b.take());
  }
  return path;
}

// Every record's text of field B, each its own.
Edit millionCells(const TableDocument& doc, int round) {
  Edit e(EditLabel{EditKind::Paste, doc.recordCount()});
  e.highlight = 0xFF0000;
  const std::string tail = "-" + std::to_string(round);
  for (int32_t r = 1; r <= doc.recordCount(); ++r) e.cells.add(3, doc.keyOf(r), std::to_string(r) + tail);
  return e;
}

void BM_MillionCellEditWithAndWithoutJournal(benchmark::State& state) {
  static TableDocument doc;
  static const bool loaded = loadTable(tablePath(), doc).ok();
  if (!loaded) {
    state.SkipWithError("the table does not load");
    return;
  }
  const std::string journals = folder() + "/dnt-journal-bench-journals";
  std::filesystem::create_directories(journals);
  RecoveryJournal journal(*identifyTable(tablePath()), journals);
  History history;
  double with = 0, without = 0, flush = 0;
  size_t entryBytes = 0, stepBytes = 0, madeBytes = 0;
  int round = 0;
  for (auto _ : state) {
    // Each order as often: the edit that comes first after an undo runs a
    // little slower, whichever it is.
    const bool onFirst = round % 4 == 0;
    for (const bool on : {onFirst, !onFirst}) {
      Edit e = millionCells(doc, ++round);
      e.cells.finish();
      madeBytes = e.memoryBytes();
      history.setRecorder(on ? &journal : nullptr);
      const size_t before = fileStamp(journal.path()).size;
      const double t0 = threadMs();
      applyEdit(doc, &history, std::move(e));
      const double t1 = threadMs();
      (on ? with : without) += t1 - t0;
      if (on) {
        const auto w0 = std::chrono::steady_clock::now();
        journal.flush();
        flush += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
        entryBytes = fileStamp(journal.path()).size - before;
        stepBytes = history.memoryBytes();
      }
      history.setRecorder(nullptr);
      history.undo(doc);  // the table back as loaded for the next round
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["with_journal_ms"] = with / n;
  state.counters["without_ms"] = without / n;
  state.counters["ratio"] = with / without;
  state.counters["write_and_sync_ms"] = flush / n;
  state.counters["entry_MB"] = static_cast<double>(entryBytes) / 1e6;
  state.counters["undo_step_MB"] = static_cast<double>(stepBytes) / 1e6;
  state.counters["edit_as_made_MB"] = static_cast<double>(madeBytes) / 1e6;
  journal.discard();
}
BENCHMARK(BM_MillionCellEditWithAndWithoutJournal)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
