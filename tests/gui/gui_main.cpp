// The GUI tests run with Qt's offscreen platform unless told otherwise (ctest
// sets it; so does this, for a run by hand).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/session_file.h"
#include "platform/files.h"

namespace {

// A test that asks the program to end (the toolbar's exit item calls
// QCoreApplication::exit) leaves that request standing while no event loop
// runs, and every later modal box or nested loop would return at once. The
// application's own loop clears it as it starts and as it ends: run for a
// moment after each test, ended from within.
//
// The window remembers its place and folders in the data folder: every test
// starts without that file, the window at its designed place and size.
class ClearQuitRequest final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    dnt::removeFile(dnt::sessionFilePath());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/dnt-gui-tests-runtime";
    mkdir(dir.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir);
  }
  // Qt's file dialogs keep their column widths and places in the user's
  // settings (QtProject.conf): a run of its own, never the user's.
  QTemporaryDir config;
  if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  // The per-user data folder too: recovery journals and what the window
  // remembers between starts (GuiSession gives each test its own besides).
  QTemporaryDir data;
  if (data.isValid()) qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ClearQuitRequest);
  return RUN_ALL_TESTS();
}
