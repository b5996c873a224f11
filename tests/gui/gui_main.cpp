// The GUI tests run with Qt's offscreen platform unless told otherwise (ctest
// sets it; so does this, for a run by hand).
#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/dnt-gui-tests-runtime";
    mkdir(dir.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir);
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
