// The main window's geometry: the outer size it opens at once the window
// manager's frame is known, the minimum size, and the layout formulas on
// every change of size.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/qt/main_window.h"
#include "app/qt/sheet_view.h"

namespace dnt::qt {

namespace {

// A window manager sets the frame soon after the window is mapped; without
// one there is never a frame, so stop asking after a while.
constexpr int kFrameWatchMs = 25;
constexpr int kFrameWatchTries = 200;
// The rows the grid keeps room for at the smallest window.
constexpr int kMinimumGridRows = 5;

}  // namespace

LayoutInput MainWindow::layoutInput() const {
  LayoutInput in;
  const QSize outer = frameGeometry().size();
  in.windowWidth = outer.width();
  in.windowHeight = outer.height();
  in.toolbarHeight = toolbar_->height();
  in.statusBarHeight = statusBar()->height();
  in.groupBox2Height = groupBox2_->height();
  in.gridTop = grid_->y();
  return in;
}

void MainWindow::setLayoutValue(LayoutTarget target, int32_t v) {
  switch (target) {
    case LayoutTarget::FileListHeight: fileList_->resize(fileList_->width(), v); break;
    case LayoutTarget::GridHeight: grid_->resize(grid_->width(), v); break;
    case LayoutTarget::GroupBox2Top: groupBox2_->move(groupBox2_->x(), v); break;
    case LayoutTarget::GridWidth: grid_->resize(v, grid_->height()); break;
    case LayoutTarget::GroupBox1Width: groupBox1_->resize(v, groupBox1_->height()); break;
    case LayoutTarget::GroupBox2Width: groupBox2_->resize(v, groupBox2_->height()); break;
    case LayoutTarget::Label4Width: label4_->resize(v, label4_->height()); break;
    case LayoutTarget::PictureWidth: picture_->resize(v, picture_->height()); break;
  }
}

int MainWindow::label4WholeWidth() const {
  // Never more than it has at the designed size, which stays the same.
  LayoutInput designed = layoutInput();
  designed.windowWidth = kDesignedWidth;
  int widest = label4_->width();
  for (const LayoutValue& v : layoutValues(designed))
    if (v.target == LayoutTarget::Label4Width) widest = v.value;
  for (int w = 1; w < widest; ++w)
    if (label4_->heightForWidth(w) <= label4_->height()) return w;
  return widest;
}

void MainWindow::applyMinimumSize() {
  MinimumSizeInput in;
  in.layout = layoutInput();
  // Docked bars take their heights once shown; before that, what they ask for.
  in.layout.toolbarHeight = std::max(toolbar_->height(), toolbar_->sizeHint().height());
  in.layout.statusBarHeight = std::max(statusBar()->height(), statusBar()->sizeHint().height());
  const QSize frame = frameGeometry().size() - size();
  in.frameWidth = frame.width();
  in.saveButtonRight = saveButton_->geometry().right() + 1;
  in.groupBoxBorder = groupBox2_->width() - groupBox2_->contentsRect().right() - 1;
  in.label4MinWidth = label4WholeWidth();
  in.statusPanesWidth = statusBar()->minimumSizeHint().width();
  // A horizontal scroll bar counted in: a table of many fields has one.
  in.gridMinHeight = grid_->horizontalHeader()->sizeHint().height() +
                     kMinimumGridRows * grid_->verticalHeader()->defaultSectionSize() + 2 * grid_->frameWidth() +
                     grid_->horizontalScrollBar()->sizeHint().height();
  const OuterSize outer = minimumOuterSize(in);
  setMinimumSize(outer.width - frame.width(), outer.height - frame.height());
}

void MainWindow::fitFrame() {
  if (frameFitted_ || !isVisible()) return;
  const QSize frame = frameGeometry().size() - size();
  if (frame.isNull()) {  // not yet known, or no window manager: ask again soon
    if (!frameWatch_) {
      frameWatch_ = new QTimer(this);
      frameWatch_->setInterval(kFrameWatchMs);
      connect(frameWatch_, &QTimer::timeout, this, [this, tries = 0]() mutable {
        if (frameFitted_ || ++tries > kFrameWatchTries) {
          frameWatch_->stop();
          return;
        }
        fitFrame();
      });
      frameWatch_->start();
    }
    return;
  }
  frameFitted_ = true;
  if (frameWatch_) frameWatch_->stop();
  const QRect outer = frameGeometry(), inner = geometry();
  frameLeft_ = inner.left() - outer.left();
  frameTop_ = inner.top() - outer.top();
  frameRight_ = outer.right() - inner.right();
  frameBottom_ = outer.bottom() - inner.bottom();
  applyMinimumSize();
  // A size the user (or the window manager) gave the window meanwhile stays:
  // only the window as it opened takes the outer geometry it opens at (the
  // designed one, or where it was last).
  if (size() == QSize(openedAt_.width, openedAt_.height) && !isMaximized() && !isFullScreen()) {
    move(openedAt_.left, openedAt_.top);  // the frame's place
    resize(openedAt_.width - frame.width(), openedAt_.height - frame.height());
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) shownNormal_ = true;
  fitFrame();
  logic_.onResize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  fitFrame();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  fitFrame();
}

}  // namespace dnt::qt
