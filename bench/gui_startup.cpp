// Start-up to first paint: the program's own start-up sequence, timed from
// the entry of main to the first paint of the main window and to the moment
// the event loop first goes idle (creation handler done). Run it under
// xvfb-run for the real X path. Config.ini lives in a temporary program
// directory with the notice already seen, so nothing modal waits for a user.
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/qt/main_window.h"
#include "tablefile/table_builder.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();  // before main, as static data is made

double since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - kStart).count();
}

class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !seen) {
      seen = true;
      at = Clock::now();
    }
    return false;
  }
  bool seen = false;
  Clock::time_point at;
};

}  // namespace

int main(int argc, char** argv) {
  const auto entered = Clock::now();
  QApplication app(argc, argv);
  const auto appReady = Clock::now();

  const std::string dir = (std::filesystem::temp_directory_path() / "dnt-bench-startup").string();
  std::filesystem::create_directories(dir + "/tables");
  for (const char* n : {"itemtable.dnt", "skilltable.dnt", "monstertable.dnt"})
    dnt::writeWholeFile(dir + "/tables/" + n, "x");
  dnt::writeWholeFile(dir + "/Config.ini",
                      "[DNT文件路径]\n路径=" + dir + "/tables\n[友情提示]\n是否提示=是\n");

  dnt::Workspace ws;
  dnt::qt::MainWindow window(ws, dir);
  FirstPaint paint;
  window.installEventFilter(&paint);
  const auto built = Clock::now();
  window.show();
  window.runCreationHandler();
  const auto created = Clock::now();
  Clock::time_point idle;
  QTimer::singleShot(0, [&] {
    idle = Clock::now();
    app.quit();
  });
  app.exec();
  if (!paint.seen) {
    std::printf("platform %s: the window was never painted\n",
                qPrintable(QGuiApplication::platformName()));
    return 1;
  }
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("  main entered        %7.1f ms\n", since(entered));
  std::printf("  QApplication ready  %7.1f ms\n", since(appReady));
  std::printf("  window built        %7.1f ms\n", since(built));
  std::printf("  creation handler    %7.1f ms\n", since(created));
  std::printf("  first paint         %7.1f ms\n", since(paint.at));
  std::printf("  event loop idle     %7.1f ms\n", since(idle));
  return 0;
}
