/*
 * Builds a second SheetView over the grid's own model and selection model, hides every column but
 * column 0, and keeps it laid over the left edge of the grid's cells. The two vertical scroll bars
 * drive each other, and the two headers' sectionResized signals copy column 0's width across, each
 * followed by place(). Mouse and wheel events on its viewport are sent again to the grid's
 * viewport at the same screen point, so selecting happens in the grid. After a model reset the
 * extra columns are hidden again and the view is laid out anew.
 */
#include "app/qt/frozen_column.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace dnt::qt {

FrozenColumn::FrozenColumn(Workspace& ws, SheetModel* model, SheetView* grid) : SheetView(ws, model, grid), grid_(grid) {
  setObjectName(QStringLiteral("frozenRowId"));
  // Sharing the grid's selection model makes a selection made in either view show in both at once.
  setSelectionModel(grid->selectionModel());
  keepHeadersOutOfTheSelection();
  setFocusProxy(grid);
  setFrameShape(QFrame::NoFrame);
  verticalHeader()->hide();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &SheetView::editRefused, grid, &SheetView::editRefused);

  QScrollBar* mine = verticalScrollBar();
  QScrollBar* theirs = grid->verticalScrollBar();
  // Tied both ways; setValue with the value a scroll bar already holds emits no valueChanged, so
  // the two signals do not loop.
  connect(theirs, &QScrollBar::valueChanged, mine, &QScrollBar::setValue);
  connect(mine, &QScrollBar::valueChanged, theirs, &QScrollBar::setValue);
  // _RowID's width: dragged on either header, shown the same on both.
  connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section != 0) return;
    // Place again even when the width already matches, since the grid's column 0 may have moved or
    // changed size.
    if (columnWidth(0) != size) setColumnWidth(0, size);
    place();
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    // The guard stops the ping-pong: the grid's resize reaches the lambda above, which finds the
    // width equal and only calls place().
    if (section == 0 && grid_->columnWidth(0) != size) grid_->setColumnWidth(0, size);
  });
  // A reset gives every column back; a new table may have more of them.
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    hideOtherColumns();
    place();
  });
  hideOtherColumns();
}

void FrozenColumn::hideOtherColumns() {
  // Starts at 1 so column 0 stays visible; columns already hidden are left alone.
  for (int c = 1; c < model()->columnCount(); ++c)
    if (!isColumnHidden(c)) setColumnHidden(c, true);
}

void FrozenColumn::place() {
  const int frame = grid_->frameWidth();
  const int left = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
  // Capped at the viewport's width: a column 0 of 120 pixels in an 80-pixel viewport gives an
  // overlay 80 wide.
  const int width = std::min(grid_->columnWidth(0), grid_->viewport()->width());
  const int header = grid_->horizontalHeader()->height();
  // With no columns or no width there is nothing to cover, so the overlay hides rather than
  // showing an empty strip.
  if (model()->columnCount() == 0 || width <= 0) {
    hide();
    return;
  }
  horizontalHeader()->setFixedHeight(header);
  // Starts just inside the grid's frame and right of its row header: a frame of 1 and a row header
  // of 40 give x = 41. The height spans the header, the top band and the viewport.
  setGeometry(frame + left, frame, width, header + grid_->topBand().height() + grid_->viewport()->height());
  // Catches up with the grid's scroll position at once, before any further valueChanged signal
  // arrives.
  verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
  show();
}

bool FrozenColumn::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto* e = static_cast<QMouseEvent*>(event);
      // The global point mapped into the grid's viewport lands on the grid's own column 0 under
      // the overlay, so the grid handles the press as one of its own cells.
      const QPointF at = grid_->viewport()->mapFromGlobal(e->globalPosition());
      QMouseEvent forwarded(e->type(), at, e->globalPosition(), e->button(), e->buttons(), e->modifiers(),
                            e->pointingDevice());
      QApplication::sendEvent(grid_->viewport(), &forwarded);
      // Returning true keeps this view from handling the event as well.
      return true;
    }
    case QEvent::Wheel: {
      const auto* e = static_cast<QWheelEvent*>(event);
      QWheelEvent forwarded(grid_->viewport()->mapFromGlobal(e->globalPosition()), e->globalPosition(),
                            e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(), e->phase(),
                            e->inverted(), e->source(), e->pointingDevice());
      QApplication::sendEvent(grid_->viewport(), &forwarded);
      return true;
    }
    default:
      return SheetView::viewportEvent(event);
  }
}

}  // namespace dnt::qt
