// A 1,000,000-cell edit (every record's text of one field, each its own, as
// a run or a paste makes it) applied as the window applies it, with the
// recovery journal on and off, interleaved, ten times each: the editing
// thread's processor time (what the journal may add is a queue push; the
// edit as made is handed over, not copied), the writer's time until the entry is on disk (flush),
// and the entry's bytes against its undo step's (which holds the loaded
// cells it replaced, a few bytes each) and the edit's as made (its texts).
//
// And recovery: a journal of 20 steps touching 5,000,000 cells replayed
// onto the table as loaded, against the load alone, on the 1,000,000 x 50
// benchmark table (bench/bench_table.h) and on a 1,000,000 x 3 one.
//
// The small table is 1,000,000 records of an integer, a text and a single,
// made here in the temporary folder (DNT_BENCH_DIR), about 20 MB.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "journal/journal_files.h"
#include "journal/recovery_journal.h"
#include "journal/replay.h"
#include "platform/files.h"
#include "table/edit_application.h"
#include "table/history.h"
#include "table/load.h"
#include "tablefile/table_builder.h"

namespace dnt {
namespace {

constexpr int32_t kRecords = 1000000;

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double threadMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
// The load's page helper included.
double processMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }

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

// Step s of a journal of 20: a quarter of the records' cells of one field
// (texts, integers and singles in turn), each its own; 5,000,000 cells in all.
Edit quarterOf(const TableDocument& doc, int s) {
  const int32_t quarter = doc.recordCount() / 4;
  const int32_t first = 1 + (s % 4) * quarter;
  const int32_t column = 2 + s % 3;  // A, B, C
  Edit e(EditLabel{EditKind::Paste, quarter});
  e.highlight = 0xFF0000;
  const std::string tail = column == 3 ? "\xC4\xE3-" + std::to_string(s) : "";
  for (int32_t r = first; r < first + quarter; ++r)
    e.cells.add(column, doc.keyOf(r), column == 4 ? std::to_string(r % 1000 + s) + ".5" : std::to_string(r + s) + tail);
  return e;
}

// Step s of a journal of 20 on the 1,000,000 x 50 benchmark table: a
// quarter of the records' cells of one field (texts, integers, singles and
// texts again in turn, each its own), 5,000,000 cells in all.
Edit quarterOfWide(const TableDocument& doc, int s) {
  static const int32_t kColumns[] = {2, 3, 5, 7};  // fields 1, 2, 4, 6: text, integer, single, text
  const int32_t quarter = doc.recordCount() / 4;
  const int32_t first = 1 + (s % 4) * quarter;
  const int32_t column = kColumns[(s / 4 + s) % 4];
  const bool text = column == 2 || column == 7;
  Edit e(EditLabel{EditKind::Paste, quarter});
  e.highlight = 0xFF0000;
  const std::string tail = text ? "\xC4\xE3-" + std::to_string(s) : "";
  for (int32_t r = first; r < first + quarter; ++r)
    e.cells.add(column, doc.keyOf(r), column == 5 ? std::to_string(r % 1000 + s) + ".5" : std::to_string(r + s) + tail);
  return e;
}

// Recovery as the window makes it: the table loaded, then its journal of 20
// steps touching 5,000,000 cells replayed onto it; against the load alone.
// Medians of the rounds, wall time (the load and the replay run on the
// window's thread; the load's page helper beside it) and the process's
// processor time. The question's
// reading of the journal (findJournal) is timed on its own.
void recoveryAgainstALoad(benchmark::State& state, const std::string& table, const std::string& journals,
                          Edit (*step)(const TableDocument&, int)) {
  std::filesystem::create_directories(journals);
  {
    TableDocument doc;
    if (!loadTable(table, doc).ok()) {
      state.SkipWithError("the table does not load");
      return;
    }
    RecoveryJournal journal(*identifyTable(table), journals);
    History history;
    history.setRecorder(&journal);
    int64_t cells = 0;
    for (int s = 0; s < 20; ++s) {
      Edit e = step(doc, s);
      cells += static_cast<int64_t>(e.label.count);
      applyEdit(doc, &history, std::move(e));
    }
    journal.flush();
    history.setRecorder(nullptr);
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["journal_MB"] = static_cast<double>(fileStamp(journal.path()).size) / 1e6;
  }
  std::optional<JournalInfo> info = findJournal(table, journals);
  if (!info || !info->tableMatches || info->steps != 20) {
    state.SkipWithError("the journal was not written");
    return;
  }
  std::vector<double> loads, replays, finds, loadsCpu, replaysCpu;
  auto ms = [](auto from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
  };
  for (auto _ : state) {
    {
      TableDocument doc;
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = processMs();
      loadTable(table, doc);
      loadsCpu.push_back(processMs() - c0);
      loads.push_back(ms(t0));
    }
    const auto f0 = std::chrono::steady_clock::now();
    info = findJournal(table, journals);
    finds.push_back(ms(f0));
    TableDocument doc;
    History history;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = processMs();
    loadTable(table, doc);
    const ReplayResult r = replayJournal(*info, doc, history);
    replaysCpu.push_back(processMs() - c0);
    replays.push_back(ms(t0));
    if (r.stop != ReplayResult::Stop::None || r.steps != 20) state.SkipWithError("the replay stopped");
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["load_ms"] = median(loads);
  state.counters["load_and_replay_ms"] = median(replays);
  state.counters["replay_ms"] = median(replays) - median(loads);
  state.counters["ratio"] = median(replays) / median(loads);
  state.counters["question_ms"] = median(finds);
  // Processor time of the process (other builds beside it barely move it).
  state.counters["cpu_ratio"] = median(replaysCpu) / median(loadsCpu);
  state.counters["load_cpu_ms"] = median(loadsCpu);
  state.counters["load_and_replay_cpu_ms"] = median(replaysCpu);
  removeJournal(*info);
}

// The performance target's table: 1,000,000 x 50 (about 280 MB).
void BM_RecoveryOfTwentyStepsAgainstALoad(benchmark::State& state) {
  recoveryAgainstALoad(state, bench::benchmarkTablePath(), folder() + "/dnt-journal-bench-recovery-wide", quarterOfWide);
}
BENCHMARK(BM_RecoveryOfTwentyStepsAgainstALoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same journal's size on the 1,000,000 x 3 table, whose load is small:
// here the replay's own cost shows against little else.
void BM_RecoveryOfTwentyStepsAgainstANarrowLoad(benchmark::State& state) {
  recoveryAgainstALoad(state, tablePath(), folder() + "/dnt-journal-bench-recovery", quarterOf);
}
BENCHMARK(BM_RecoveryOfTwentyStepsAgainstANarrowLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
