// The window's work over the 1,000,000 x 50 benchmark table as a user meets
// it: go to by _RowID (the first lookup right after the load, while the id
// index is still being built, then later ones), find (a CJK text and a digit
// string that occur nowhere), a filter and a sort of a numeric field, copy
// of 100,000 x 10 cells and the paste back of a block of that size in which
// every cell differs, the same for 99,486 x 50 cells, undo and redo of
// both, the save, selecting a whole column or everything and copying that,
// records inserted, duplicated and deleted with their undo, export, import,
// comparison and closing the window. Each is started as the window starts it
// (an event) and runs in its slices while the event loop turns.
//
// What is measured is the window's responsiveness: the longest single event
// (every outermost QApplication::notify call, timed) and the longest gap
// between the beats of a 1 ms timer, while each runs; and the longest
// processor time of one event on the window's thread. Target: no event over
// 100 ms. A timed program, one figure each; runs on the platform Qt picks
// (offscreen unless DISPLAY is set).
#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/editing.h"
#include "app/modify_actions.h"
#include "app/qt/exchange_controller.h"
#include "app/qt/find_bar.h"
#include "app/qt/go_to_dialog.h"
#include "app/qt/grid_commands.h"
#include "app/qt/import_preview_window.h"
#include "app/qt/main_window.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "bench/bench_table.h"
#include "app/load_texts.h"
#include "table/load.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Times every outermost event.
class TimingApp : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool r = QApplication::notify(receiver, event);
      --depth_;
      return r;
    }
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    const bool r = QApplication::notify(receiver, event);
    --depth_;
    const double t = ms(Clock::now() - start);
    const double cpu = threadCpuMs() - cpuStart;
    if (t > longest) {
      longest = t;
      longestType = event->type();
    }
    longestCpu = std::max(longestCpu, cpu);
    return r;
  }
  // The window thread's processor time: what an event costs itself, apart
  // from the time other work on a busy machine takes from it.
  static double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  }
  double longest = 0;
  int longestType = 0;
  double longestCpu = 0;

 private:
  int depth_ = 0;
};

class BenchWindow : public dnt::qt::MainWindow {
 public:
  using MainWindow::MainWindow;
  void messageBox(std::string_view utf8Text, std::string_view) override {
    std::printf("  message: %.*s\n", static_cast<int>(utf8Text.size()), utf8Text.data());
  }
  bool askYesNo(std::string_view, std::string_view) override { return true; }
  size_t askChoice(std::string_view utf8Text, std::string_view, const std::vector<std::string>& answers) override {
    std::printf("  question: %.*s\n", static_cast<int>(utf8Text.size()), utf8Text.data());
    return answers.empty() ? 0 : answers.size() - 1;
  }
};

// The export, import and comparison dialogs, answered at once.
class BenchFiles : public dnt::ExchangeFiles {
 public:
  std::optional<dnt::ExchangeFile> fileToWrite(const std::string&, const std::string&, dnt::FileType) override {
    return file;
  }
  std::optional<dnt::ExchangeFile> fileToRead(const std::string&, const std::string&, dnt::FileType) override {
    return file;
  }
  std::optional<std::string> tableToCompare(const std::string&) override { return table; }
  dnt::ExchangeFile file;
  std::string table;
};

struct Stalls {
  TimingApp& app;
  QTimer beat;
  Clock::time_point lastBeat;
  double longestGap = 0;

  explicit Stalls(TimingApp& a) : app(a) {
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      longestGap = std::max(longestGap, ms(now - lastBeat));
      lastBeat = now;
    });
  }

  // Starts the work as an event and turns the event loop until it is done.
  void run(const char* what, const std::function<void()>& start, const std::function<bool()>& done) {
    app.longest = 0;
    app.longestCpu = 0;
    longestGap = 0;
    lastBeat = Clock::now();
    beat.start();
    const auto t0 = Clock::now();
    bool started = false;
    QTimer::singleShot(0, [&] {
      start();
      started = true;
    });
    while (!started || !done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double total = ms(Clock::now() - t0);
    beat.stop();
    std::printf("%-46s %9.1f ms   longest event %6.1f ms (type %d, processor %6.1f ms)   longest gap %6.1f ms%s\n",
                what, total, app.longest, app.longestType, app.longestCpu, longestGap,
                app.longest > 100 ? "   OVER 100 ms" : "");
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  TimingApp app(argc, argv);
  const std::string programDir = (std::filesystem::temp_directory_path() / "dnt-bench-program").string();
  std::filesystem::create_directories(programDir);
  dnt::writeWholeFile(programDir + "/Config.ini", "[友情提示]\n是否提示=是\n");
  // The window keeps recovery journals of its edits: in the bench's own folder.
  setenv("XDG_DATA_HOME", (programDir + "/data").c_str(), 1);

  dnt::Workspace ws;
  BenchWindow window(ws, programDir);
  window.show();
  QCoreApplication::processEvents();
  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
  dnt::qt::GridCommands* commands = window.gridCommands();
  dnt::qt::SheetView* grid = window.sheetView();
  dnt::qt::SliceRunner* runner = commands->runner();
  auto idle = [runner] { return runner->idle(); };
  Stalls stalls(app);

  const std::string path = dnt::bench::benchmarkTablePath();
  const int32_t before = ws.doc.recordCount();
  if (!dnt::loadTable(path, ws.doc).ok()) return 1;
  dnt::showLoadedTable(ws.doc, window, path, before);
  window.sheetReplaced();
  std::printf("%d rows x %d columns\n", grid->model()->rowCount(), grid->model()->columnCount());

  // Go to: the first one while the index is still being built.
  auto goTo = [&](const char* id) {
    return [&, id] {
      commands->openGoTo();
      commands->goTo(QString::fromUtf8(id), true);
    };
  };
  auto wentTo = [&] { return idle() && !commands->goToDialog()->isVisible(); };
  stalls.run("go to _RowID 732057, index still building", goTo("732057"), wentTo);
  std::printf("  now at view row %d\n", grid->currentPos().row);
  stalls.run("go to _RowID 100999 (index ready)", goTo("100999"), wentTo);
  stalls.run("go to _RowID 999999", goTo("999999"), wentTo);

  // Find: the bar's text, then Enter's work.
  auto* findText = window.findChild<QLineEdit*>(QStringLiteral("findText"));
  auto find = [&](const char* utf8) {
    return [&, utf8] {
      grid->goToPos({1, 1});
      commands->openFind();
      findText->setText(QString::fromUtf8(utf8));
      commands->findNext(dnt::FindDirection::Forward);
    };
  };
  stalls.run("find 不存在的文字 (all fields, nowhere)", find("不存在的文字"), idle);
  std::printf("  note: %s\n", qPrintable(commands->findBar()->note()));
  stalls.run("find 000000000 (all fields)", find("000000000"), idle);
  std::printf("  note: %s\n", qPrintable(commands->findBar()->note()));
  commands->findBar()->closeBar();

  // Filter and sort of the first single-precision field (sheet column 5).
  stalls.run("filter _Field04_t5 大于 5000",
             [&] { commands->filterBy(5, {dnt::FilterOp::Greater, "5000"}); }, idle);
  std::printf("  shown: %d rows\n", grid->model()->rowCount());
  stalls.run("sort _Field04_t5 ascending (filtered)",
             [&] { commands->sortBy(5, dnt::SortDirection::Ascending); }, idle);
  stalls.run("clear the filters (sorted)", [&] { commands->clearFilters(); }, idle);
  stalls.run("file order", [&] { commands->sortBy(0, dnt::SortDirection::FileOrder); }, idle);
  stalls.run("sort _Field04_t5 descending",
             [&] { commands->sortBy(5, dnt::SortDirection::Descending); }, idle);
  stalls.run("file order", [&] { commands->sortBy(0, dnt::SortDirection::FileOrder); }, idle);

  // Copy 100,000 x 10 and paste it back changed.
  stalls.run("copy 100,000 x 10",
             [&] {
               grid->selectRange({1, 2, 100000, 11});
               commands->copy();
             },
             idle);
  const std::string copied = QApplication::clipboard()->text().toStdString();
  std::printf("  %zu bytes on the clipboard\n", copied.size());
  QApplication::clipboard()->setText(QString::fromStdString(dnt::bench::changedBlock(copied, ws.doc.typeCodes())));
  stalls.run("paste 100,000 x 10, every cell differs",
             [&] {
               grid->goToPos({1, 2});
               commands->paste();
             },
             idle);
  std::printf("  unsaved changes: %s\n", ws.unsavedChanges() ? "yes" : "no");
  stalls.run("undo the paste (Ctrl+Z)", [&] { commands->undo(); }, idle);
  stalls.run("redo the paste (Ctrl+Y)", [&] { commands->redo(); }, idle);

  // The big paste: 99,486 rows of every field, copied, changed and pasted
  // back, then undone and done again.
  stalls.run("copy 99,486 x 50",
             [&] {
               grid->selectRange({1, 2, 99486, 51});
               commands->copy();
             },
             idle);
  const std::string copiedBig = QApplication::clipboard()->text().toStdString();
  std::printf("  %zu bytes on the clipboard\n", copiedBig.size());
  QApplication::clipboard()->setText(
      QString::fromStdString(dnt::bench::changedBlock(copiedBig, ws.doc.typeCodes())));
  stalls.run("paste 99,486 x 50, every cell differs",
             [&] {
               grid->goToPos({1, 2});
               commands->paste();
             },
             idle);
  std::printf("  undo steps: %zu\n", ws.history.undoDepth());
  stalls.run("undo the big paste (Ctrl+Z)", [&] { commands->undo(); }, idle);
  stalls.run("redo the big paste (Ctrl+Y)", [&] { commands->redo(); }, idle);

  // The save button with those changes: the file written on a worker.
  auto* save = window.findChild<QPushButton*>(QStringLiteral("K_保存到文件"));
  stalls.run("save (K_保存到文件), 1,000,000 x 50 with the pastes", [&] { save->click(); }, idle);
  // Only the file this save wrote ("<table>_temp_<time>.dnt"): the folder
  // is shared with other runs.
  const std::string savedStem = ws.tableName + "_temp_";
  for (const auto& entry : std::filesystem::directory_iterator(programDir)) {
    if (entry.path().extension() != ".dnt" || entry.path().filename().string().rfind(savedStem, 0) != 0) continue;
    std::printf("  saved %llu bytes\n", static_cast<unsigned long long>(entry.file_size()));
    std::filesystem::remove(entry.path());
  }
  std::printf("  unsaved changes: %s\n", ws.unsavedChanges() ? "yes" : "no");

  // A whole column, everything.
  stalls.run("select column _Field10_t4 (1,000,000 rows)", [&] { grid->selectColumn(10); }, idle);
  std::printf("  %lld selection ranges\n", static_cast<long long>(grid->selectionModel()->selection().size()));
  stalls.run("copy that column", [&] { commands->copy(); }, idle);
  std::printf("  %lld bytes on the clipboard\n", static_cast<long long>(QApplication::clipboard()->text().size()));
  stalls.run("Ctrl+A (50,000,000 cells)", [&] { grid->selectAll(); }, idle);
  std::printf("  %lld selection ranges\n", static_cast<long long>(grid->selectionModel()->selection().size()));
  stalls.run("copy everything (refused: over 256 MiB)", [&] { commands->copy(); }, idle);

  // Records: one inserted in the middle, 100,000 duplicated and deleted.
  stalls.run("insert a record below row 500,000 (Ctrl++)",
             [&] {
               grid->goToPos({500000, 2});
               commands->insertRecord(dnt::InsertSide::Below);
             },
             idle);
  std::printf("  %d records\n", ws.doc.recordCount());
  stalls.run("undo the insert", [&] { commands->undo(); }, idle);
  auto selectRows = [&](int32_t first, int32_t last) { grid->selectRange({first, 1, last, 50}); };
  stalls.run("duplicate 100,000 records (Ctrl+D)",
             [&] {
               selectRows(1, 100000);
               commands->duplicateSelected();
             },
             idle);
  std::printf("  %d records\n", ws.doc.recordCount());
  stalls.run("undo the duplicate", [&] { commands->undo(); }, idle);
  stalls.run("delete 100,000 records (Ctrl+-)",
             [&] {
               selectRows(400001, 500000);
               commands->deleteSelected();
             },
             idle);
  std::printf("  %d records\n", ws.doc.recordCount());
  stalls.run("undo the delete", [&] { commands->undo(); }, idle);
  stalls.run("redo the delete", [&] { commands->redo(); }, idle);

  // Export, import and comparison: their work runs on a worker behind a
  // progress dialog, in a loop of events inside the command's own event (so
  // the longest event is the whole command; the beat's gap is what the
  // window went without).
  auto* exchange = window.findChild<dnt::qt::ExchangeController*>(QStringLiteral("exchange"));
  BenchFiles files;
  exchange->setFiles(&files);
  const std::string csv = programDir + "/bench-export.csv";
  files.file = dnt::ExchangeFile{csv, dnt::FileType::CsvUtf8};
  stalls.run("export to CSV (UTF-8)", [&] { window.findChild<QAction*>(QStringLiteral("exportTable"))->trigger(); }, idle);
  std::printf("  %llu bytes written\n", static_cast<unsigned long long>(std::filesystem::file_size(csv)));
  stalls.run("import that CSV", [&] { window.findChild<QAction*>(QStringLiteral("importTable"))->trigger(); }, idle);
  std::filesystem::remove(csv);

  // The preview of an import that changes 500,000 cells: a CSV of _RowID and
  // the first text field, every other record's text with a letter more.
  {
    int32_t textCol = 0;
    for (int32_t c = dnt::kFirstFieldColumn; c <= ws.doc.fieldCount() + 1 && textCol == 0; ++c)
      if (ws.doc.columnKind(c) == dnt::FieldKind::Text) textCol = c;
    std::string name, cell, text = "_RowID,";
    ws.doc.getCell(0, textCol, name);
    text += name + "\r\n";
    auto quoted = [&text](const std::string& v) {
      text += '"';
      for (char ch : v) text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      text += '"';
    };
    for (int32_t r = 1; r <= ws.doc.recordCount(); ++r) {
      ws.doc.getCell(r, dnt::kRowIdColumn, cell);
      text += cell + ",";
      ws.doc.getCell(r, textCol, cell);
      quoted(r % 2 ? cell + "x" : cell);
      text += "\r\n";
    }
    const std::string changed = programDir + "/bench-changed.csv";
    dnt::writeWholeFile(changed, text);
    files.file = dnt::ExchangeFile{changed, dnt::FileType::CsvGbk};
    auto* import = window.findChild<QAction*>(QStringLiteral("importTable"));
    auto previewShown = [&] { return idle() && exchange->previewWindow() && exchange->previewWindow()->isVisible(); };
    stalls.run("preview an import of 500,000 edited texts", [&] { import->trigger(); }, previewShown);
    if (const dnt::ImportPreview* p = exchange->exchange().preview())
      std::printf("  %s; %lld held back\n", p->countsLine().c_str(), static_cast<long long>(p->heldBack()));
    stalls.run("apply the preview (应用)",
               [&] { exchange->previewWindow()->findChild<QPushButton*>(QStringLiteral("apply"))->click(); }, idle);
    std::printf("  unsaved changes: %s\n", ws.unsavedChanges() ? "yes" : "no");
    stalls.run("undo the import", [&] { dnt::undoLast(ws, window); }, idle);
    stalls.run("preview it again", [&] { import->trigger(); }, previewShown);
    stalls.run("cancel the preview (取消)",
               [&] { exchange->previewWindow()->findChild<QPushButton*>(QStringLiteral("cancel"))->click(); }, idle);
    std::filesystem::remove(changed);
  }
  files.table = path;
  stalls.run("compare with the benchmark table", [&] { window.findChild<QAction*>(QStringLiteral("compareTables"))->trigger(); },
             idle);
  exchange->setFiles(nullptr);

  // Closing the window (its unsaved changes given up).
  stalls.run("close the window", [&] { window.close(); }, [&] { return !window.isVisible(); });
  return 0;
}
