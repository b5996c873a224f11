// The main window's memory between starts (app/session_file.h): where it
// opens, brought onto a screen when it was left off every one; the table
// folders used last, in 列表框1's context menu; where the export and import
// dialogs start. Written when the window closes, and when a folder is listed.
#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QScreen>

#include "app/qt/exchange_controller.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"

namespace dnt::qt {

namespace {

ScreenRect screenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The screens' available areas, the primary one first.
std::vector<ScreenRect> screenAreas() {
  std::vector<ScreenRect> areas;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) areas.push_back(screenRect(primary->availableGeometry()));
  for (QScreen* s : QGuiApplication::screens())
    if (s != primary) areas.push_back(screenRect(s->availableGeometry()));
  return areas;
}

bool isFolder(const std::string& fsPath) { return QFileInfo(fromFs(fsPath)).isDir(); }

}  // namespace

void MainWindow::restoreSession() {
  sessionPath_ = sessionFilePath();
  session_ = readSession(sessionPath_);
  openedAt_ = {kDesignedLeft, kDesignedTop, kDesignedWidth, kDesignedHeight};
  if (session_.window) openedAt_ = placeOnScreens(session_.window->outer, screenAreas(), openedAt_);
  // Without a frame known yet, outer and inner size are the same; the frame is
  // taken off once the window system reports it (main_window_geometry.cpp).
  setGeometry(openedAt_.left, openedAt_.top, openedAt_.width, openedAt_.height);
  if (session_.window && session_.window->maximized) {
    setWindowState(windowState() | Qt::WindowMaximized);
    shownNormal_ = false;
  }
  // A folder since removed would open the dialogs somewhere else entirely.
  if (!session_.exchangeFolder.empty() && isFolder(session_.exchangeFolder))
    exchange_->exchange().setLastFolder(session_.exchangeFolder);
  connect(fileList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    fillFileListMenu(menu);
    menu.exec(fileList_->viewport()->mapToGlobal(at));
  });
  fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
}

ScreenRect MainWindow::normalPlace() const {
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
    return screenRect(frameGeometry());
  // Opened maximised and never restored: what it was given, whatever frame
  // the window manager drew round it.
  if (!shownNormal_) return openedAt_;
  // Qt keeps the inner rectangle the window goes back to; the frame around
  // it is as it was when the window opened.
  const QRect inner = normalGeometry();
  if (!inner.isValid()) return openedAt_;
  return {inner.x() - frameLeft_, inner.y() - frameTop_, inner.width() + frameLeft_ + frameRight_,
          inner.height() + frameTop_ + frameBottom_};
}

void MainWindow::saveSession() {
  session_.window = WindowPlace{normalPlace(), isMaximized()};
  writeSessionFile();
}

void MainWindow::writeSessionFile() {
  const std::string& exchanged = exchange_->exchange().lastFolder();
  if (!exchanged.empty()) session_.exchangeFolder = exchanged;
  writeSession(sessionPath_, session_);  // not kept when it cannot be: nothing to tell
}

void MainWindow::folderListed(std::string_view fsFolder) {
  addRecentFolder(session_.recentFolders, std::string(fsFolder));
  writeSessionFile();  // at once: a window that never closes cleanly keeps it too
}

void MainWindow::fillFileListMenu(QMenu& menu) {
  QMenu* recent = menu.addMenu(QString::fromUtf8("最近的文件夹"));
  recent->setObjectName(QStringLiteral("recentFolders"));
  for (const std::string& folder : session_.recentFolders) {
    QString label = fromFs(folder);
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name, not a mnemonic
    QAction* a = recent->addAction(label);
    a->setData(QByteArray(folder.data(), static_cast<qsizetype>(folder.size())));  // the path's own bytes
    a->setEnabled(isFolder(folder));
    connect(a, &QAction::triggered, this, [this, folder] { logic_.openFolder(folder); });
  }
  recent->setEnabled(!session_.recentFolders.empty());
}

}  // namespace dnt::qt
