// GeometryDump: what the test of the real window under a window manager reads
// (tests/xvfb_window_manager.sh). Only when the environment variable
// DNT_GEOMETRY_DUMP names a file: after every change of the window's size or
// place, the file is replaced by lines "<name> <x> <y> <width> <height>":
// "outer" (frame included) and "client" on the screen, "minimum" (the outer
// minimum size, x and y 0), then the controls the test checks, in the
// window's client coordinates. Nothing else reads the environment.
#pragma once

#include <QObject>
#include <QString>

class QMainWindow;

namespace dnt::qt {

class GeometryDump : public QObject {
  Q_OBJECT
 public:
  // Watches window when the environment asks for it; otherwise does nothing.
  static void installIfAsked(QMainWindow* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GeometryDump(QMainWindow* window, QString path);
  void write();

  QMainWindow* window_;
  QString path_;
  bool pending_ = false;
};

}  // namespace dnt::qt
