#include "app/qt/geometry_dump.h"

#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>

namespace dnt::qt {

namespace {

// The controls whose wholeness the test checks, by object name.
const char* const kWatched[] = {"分组框2", "K_修改", "K_保存到文件", "标签4", "列表框1",
                                "高级表格1", "状态条1", "pane0", "pane1", "pane2",
                                "pane3", "pane4"};

QByteArray line(const char* name, const QRect& r) {
  return QByteArray(name) + ' ' + QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' +
         QByteArray::number(r.width()) + ' ' + QByteArray::number(r.height()) + '\n';
}

}  // namespace

void GeometryDump::installIfAsked(QMainWindow* window) {
  const QString path = qEnvironmentVariable("DNT_GEOMETRY_DUMP");
  if (path.isEmpty()) return;
  window->installEventFilter(new GeometryDump(window, path));
}

GeometryDump::GeometryDump(QMainWindow* window, QString path)
    : QObject(window), window_(window), path_(std::move(path)) {}

bool GeometryDump::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (watched == window_ && (t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show ||
                             t == QEvent::WindowStateChange) && !pending_) {
    // Once the window has handled the change (and laid itself out).
    pending_ = true;
    QTimer::singleShot(0, this, &GeometryDump::write);
  }
  return false;
}

void GeometryDump::write() {
  pending_ = false;
  const QSize frame = window_->frameGeometry().size() - window_->size();
  QByteArray out = line("outer", window_->frameGeometry()) + line("client", window_->geometry()) +
                   line("minimum", QRect(QPoint(0, 0), window_->minimumSize() + frame));
  for (const char* name : kWatched) {
    const QWidget* w = window_->findChild<QWidget*>(QString::fromUtf8(name));
    if (!w) continue;
    out += line(name, QRect(w->mapTo(window_, QPoint(0, 0)), w->size()));
  }
  // Room for rows: the grid's viewport and one row's height; and the height
  // 标签4's note takes wrapped at the label's width.
  if (const auto* grid = window_->findChild<QTableView*>(QStringLiteral("高级表格1"))) {
    const QWidget* v = grid->viewport();
    out += line("gridViewport", QRect(v->mapTo(window_, QPoint(0, 0)), v->size()));
    out += line("gridRow", QRect(0, 0, 0, grid->verticalHeader()->defaultSectionSize()));
  }
  if (const auto* note = window_->findChild<QLabel*>(QStringLiteral("标签4")))
    out += line("标签4text", QRect(0, 0, note->width(), note->heightForWidth(note->width())));
  QSaveFile file(path_);  // the test never reads half a file
  if (file.open(QIODevice::WriteOnly)) {
    file.write(out);
    file.commit();
  }
}

}  // namespace dnt::qt
