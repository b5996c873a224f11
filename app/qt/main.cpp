// Start-up: the windowing layer, the empty table state, the main window with
// its creation handler, the event loop, and the clean-up however it ends.
#include <QApplication>

#include <string>
#include <vector>

#include "app/qt/geometry_dump.h"
#include "app/qt/main_window.h"
#include "app/qt/translations.h"
#include "app/window_logic.h"
#include "app/workspace.h"
#include "platform/console.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  dnt::qt::installQtChinese(app);

  // The table state starts empty: no column types, no name, no folder.
  dnt::Workspace workspace;
  int code = 0;
  {
    dnt::qt::MainWindow window(workspace, dnt::programDirectory());
    dnt::qt::GeometryDump::installIfAsked(&window);  // for the test under a window manager
    window.show();
    window.runCreationHandler();
    // After the notice: a table or folder given on the command line (a file
    // manager's "open with", a file dropped on the program's icon).
    if (!window.exitRequested()) {
      const std::vector<std::string> arguments = dnt::commandLineArguments(argc, argv);
      window.offerRecoveryAtStart(arguments);
      if (!window.exitRequested()) window.openStartArguments(arguments);
    }
    // The exit item, or a close during the first listing, may already have
    // ended the program before the loop starts.
    code = window.exitRequested() ? window.exitCode() : app.exec();
  }
  dnt::exitCleanup(workspace);
  return code;
}
