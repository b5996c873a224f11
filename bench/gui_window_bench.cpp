// The main window under load: listing a folder of 100,000 table files into
// 列表框1, loading the 1,000,000 x 50 benchmark table through the window
// against the core alone, and a page-down at rows all over that table.
//
// A timed program (one figure each, no repetitions by a framework): the
// window work runs on the event loop's thread and is measured as a user meets
// it. Runs on the platform Qt picks (offscreen unless DISPLAY is set; under
// xvfb-run it uses the X server).
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "bench/bench_table.h"
#include "sheet/recording_display.h"
#include "app/load_texts.h"
#include "table/load.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

class BenchWindow : public dnt::qt::MainWindow {
 public:
  using MainWindow::MainWindow;
  void messageBox(std::string_view, std::string_view) override {}
  std::optional<std::string> chooseFolder(std::string_view) override { return folder; }
  std::string folder;
};

std::string makeTempDir(const char* name) {
  std::string dir = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::create_directories(dir);
  return dir;
}

// 100,000 empty table files with mixed-case names, created in an order
// unrelated to their sorted order.
std::string manyFilesFolder(int count) {
  const std::string dir = makeTempDir("dnt-bench-100k-files");
  size_t have = 0;
  for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator();
       ++it)
    ++have;
  if (have == static_cast<size_t>(count)) return dir;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    // Distinct for i below the prime 1000003, in a scattered order.
    const auto k = static_cast<unsigned>(uint64_t(i) * 2654435761u % 1000003u);
    char name[64];
    std::snprintf(name, sizeof name, "%s%07u_%s.dnt", (k % 3 == 0) ? "Table" : "table", k,
                  (k % 2) ? "SKILL" : "item");
    std::ofstream(dir + "/" + name).put('x');
  }
  return dir;
}

void listing(BenchWindow& window, int count) {
  window.folder = manyFilesFolder(count);
  auto t0 = Clock::now();
  window.logic().onToolbarItem(dnt::kToolFolder);  // lists into 列表框1 and 列表框2
  const int listed = window.listCount(dnt::ListBox::Files);
  QCoreApplication::processEvents();
  auto t1 = Clock::now();
  std::printf("folder command, %d files (列表框1 sorted, 列表框2 in order): %.0f ms, %d listed\n",
              count, ms(t0, t1), listed);
  // The start-up listing: 列表框1 only.
  window.clearList(dnt::ListBox::Files);
  t0 = Clock::now();
  window.logic().onCreated();
  QCoreApplication::processEvents();
  t1 = Clock::now();
  std::printf("creation handler listing %d files into 列表框1: %.0f ms\n", count, ms(t0, t1));
}

void loadAgainstCore(BenchWindow& window, dnt::Workspace& ws, const std::string& path) {
  double core = 1e18, through = 1e18;
  for (int round = 0; round < 5; ++round) {
    double coreRound = 0;
    {
      dnt::TableDocument doc;
      dnt::RecordingDisplay display;
      display.keepStrips = false;
      auto t0 = Clock::now();
      if (dnt::loadTable(path, doc).ok()) dnt::showLoadedTable(doc, display, path, 0);
      coreRound = ms(t0, Clock::now());
      core = std::min(core, coreRound);
    }
    auto t0 = Clock::now();
    const int32_t before = ws.doc.recordCount();
    if (dnt::loadTable(path, ws.doc).ok()) dnt::showLoadedTable(ws.doc, window, path, before);
    auto t1 = Clock::now();
    window.sheetReplaced();
    auto t2 = Clock::now();
    QCoreApplication::processEvents();  // the grid's first paint of the new table
    through = std::min(through, ms(t0, Clock::now()));
    std::printf("  round %d: core %.0f ms; window: load %.0f ms, model reset %.0f ms, grid paint %.0f ms\n",
                round, coreRound, ms(t0, t1), ms(t1, t2), ms(t2, Clock::now()));
  }
  std::printf("load 1,000,000 x 50: core alone %.0f ms, through the window %.0f ms, ratio %.3f\n",
              core, through, through / core);
}

void pageDowns(BenchWindow& window) {
  QTableView* view = window.sheetView();
  auto* model = view->model();
  const int rows = model->rowCount();
  std::vector<double> all;
  for (int start : {0, 1000, 250000, 500000, 750000, 999000, rows - 20}) {
    view->setCurrentIndex(model->index(start, 5));
    view->scrollTo(model->index(start, 5));
    QCoreApplication::processEvents();
    double worst = 0;
    for (int i = 0; i < 10; ++i) {
      auto t0 = Clock::now();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QCoreApplication::sendEvent(view, &press);
      view->viewport()->repaint();  // the page is painted before the clock stops
      const double t = ms(t0, Clock::now());
      worst = std::max(worst, t);
      all.push_back(t);
    }
    std::printf("  page-down from row %7d: worst of 10 %.2f ms (now at row %d)\n", start, worst,
                view->currentIndex().row());
  }
  std::sort(all.begin(), all.end());
  std::printf("page-down over %d rows: median %.2f ms, worst %.2f ms\n", rows,
              all[all.size() / 2], all.back());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string programDir = makeTempDir("dnt-bench-program");
  dnt::writeWholeFile(programDir + "/Config.ini", "[友情提示]\n是否提示=是\n");
  // The window keeps recovery journals of its edits: in the bench's own folder.
  setenv("XDG_DATA_HOME", (programDir + "/data").c_str(), 1);

  dnt::Workspace ws;
  BenchWindow window(ws, programDir);
  window.show();
  QCoreApplication::processEvents();
  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

  listing(window, 100000);
  const std::string path = dnt::bench::benchmarkTablePath();
  loadAgainstCore(window, ws, path);
  pageDowns(window);
  return 0;
}
