#include "app/qt/sheet_view.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include <algorithm>
#include <climits>

#include "app/qt/frozen_column.h"
#include "app/qt/sheet_delegate.h"

namespace dnt::qt {
namespace {

class GridStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_Table_GridLineColor) return static_cast<int>(qRgb(0xC0, 0xC0, 0xC0));
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

SheetView::SheetView(Workspace& ws, SheetModel* model, QWidget* parent)
    : SheetView(ws, model, static_cast<SheetView*>(nullptr)) {
  setParent(parent);
  frozen_ = new FrozenColumn(ws, model, this);
}

SheetView::SheetView(Workspace& ws, SheetModel* model, SheetView* host)
    : QTableView(host), ws_(ws), model_(model), host_(host) {
  auto* style = new GridStyle;
  style->setParent(this);
  setStyle(style);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);

  setModel(model_);
  keepHeadersOutOfTheSelection();
  delegate_ = new SheetDelegate(this);
  setItemDelegate(delegate_);
  setEditingAllowed(true);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  // By the pixel, so that a column half under the frozen _RowID can be
  // scrolled clear of it.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(false);
  // Every row has the same height, so scrolling never measures rows.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setDefaultSectionSize(Sheet::kDefaultRowHeight);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setDefaultSectionSize(Sheet::kDefaultColumnWidth);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);

  // The twin hides columns, which resizes them to nothing: only the grid's
  // widths are the sheet's (the twin's _RowID width reaches it through the grid).
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int size) {
            if (!readingWidths_ && !host_) ws_.doc.setColumnWidth(section + 1, size);
          });
  connect(model_, &SheetModel::reshaped, this, &SheetView::readWidths);

  // The corner button is the first button child of a QTableView; it draws an
  // empty header section, so paint the sheet's corner text over it.
  corner_ = findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);
  readWidths();
}

void SheetView::keepHeadersOutOfTheSelection() {
  // A header paints each section with whether its neighbours are wholly
  // selected, and asking that of a column walks every row: with a whole
  // column or everything selected in a million rows, each paint took over a
  // hundred milliseconds. The headers highlight nothing here, so they watch
  // an empty selection; clicks on them still select through the grid.
  if (!noSelection_) noSelection_ = new QItemSelectionModel(model_, this);
  horizontalHeader()->setSelectionModel(noSelection_);
  verticalHeader()->setSelectionModel(noSelection_);
}

void SheetView::readWidths() {
  readingWidths_ = true;
  const TableDocument& doc = ws_.doc;
  verticalHeader()->setFixedWidth(doc.columnWidth(0));
  QHeaderView* h = horizontalHeader();
  for (int j = 0; j < model_->columnCount(); ++j) {
    // The twin's _RowID is as wide as the grid's.
    const int least = host_ ? host_->leastIdWidth_ : leastIdWidth_;
    const int w = j == 0 ? std::max(doc.columnWidth(j + 1), least) : doc.columnWidth(j + 1);
    if (h->sectionSize(j) != w) h->resizeSection(j, w);
  }
  readingWidths_ = false;
  if (corner_) corner_->update();
}

bool SheetView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    QPainter painter(corner_);
    QStyleOptionHeader opt;
    opt.initFrom(corner_);
    opt.rect = corner_->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.text = model_->cornerText();
    opt.textAlignment = Qt::AlignCenter;
    corner_->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner_);
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

void SheetView::initViewItemOption(QStyleOptionViewItem* option) const {
  QTableView::initViewItemOption(option);
  // Qt paints a view without the focus in the palette's inactive colours,
  // and Windows makes its inactive highlight the window's own pale grey: the
  // cell the find bar found would all but vanish while the bar has the focus.
  if (isActiveWindow()) option->state |= QStyle::State_Active;
}

void SheetView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) emit escapePressed();
  QTableView::keyPressEvent(event);
  // Ctrl+Home lands on _RowID, which is always in sight, so the grid would
  // stay scrolled right: the first and last cells bring their edges along.
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  if (ctrl && event->key() == Qt::Key_Home) horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  if (ctrl && event->key() == Qt::Key_End) horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
}

void SheetView::fitRowIds(const QStringList& widest) {
  int least = 0;
  // As the delegate lays a text out: a margin each side, and the grid line.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  for (const QString& text : widest) least = std::max(least, fontMetrics().horizontalAdvance(text) + 2 * margin + 2);
  if (least == leastIdWidth_) return;
  leastIdWidth_ = least;
  // Only ever wider: a width the user dragged stays until the ids need more.
  if (model_->columnCount() > 0 && columnWidth(0) < least) {
    readingWidths_ = true;
    horizontalHeader()->resizeSection(0, least);
    readingWidths_ = false;
  }
}

void SheetView::showTopLeft() {
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

// --- The frozen _RowID ------------------------------------------------------

int SheetView::frozenWidth() const { return frozen_ && !frozen_->isHidden() ? frozen_->width() : 0; }

QModelIndex SheetView::indexAt(const QPoint& point) const {
  if (point.x() < frozenWidth()) {
    const int row = rowAt(point.y());
    return row < 0 ? QModelIndex() : model_->index(row, 0);
  }
  return QTableView::indexAt(point);
}

void SheetView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const int covered = frozenWidth();
  if (!covered || !index.isValid()) return QTableView::scrollTo(index, hint);
  QScrollBar* bar = horizontalScrollBar();
  const int before = bar->value();
  QTableView::scrollTo(index, hint);
  if (index.column() == 0) {
    bar->setValue(before);  // always in sight: scroll only up or down
    return;
  }
  const int left = columnViewportPosition(index.column());
  if (left < covered) bar->setValue(bar->value() - (covered - left));
}

void SheetView::updateGeometries() {
  // The header's changes of height below ask for this again at once.
  if (layingOut_) return;
  layingOut_ = true;
  // Qt puts the rows right under the header, as tall as the header is: with a
  // band, the header is that much taller while Qt lays the grid out, then
  // shrinks back to its own height at the top, leaving the band free.
  QHeaderView* header = horizontalHeader();
  const int own = host_ ? host_->horizontalHeader()->height() : header->sizeHint().height();
  const int band = header->isHidden() ? 0 : topBand_;
  if (band) header->setFixedHeight(own + band);
  QTableView::updateGeometries();
  if (band) {
    header->setFixedHeight(own);
    if (corner_) corner_->resize(corner_->width(), own);
  }
  layingOut_ = false;
  if (frozen_) frozen_->place();
}

void SheetView::setTopBand(int height) {
  height = std::max(0, height);
  if (height == topBand_) return;
  topBand_ = height;
  if (!height && !host_) {  // the header follows its own height again
    horizontalHeader()->setMinimumHeight(0);
    horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  if (frozen_) frozen_->setTopBand(height);  // its rows stay level with the grid's
  updateGeometries();
}

QRect SheetView::topBand() const {
  if (!topBand_ || horizontalHeader()->isHidden()) return {};
  const QRect rows = viewport()->geometry();
  return QRect(frameWidth(), rows.top() - topBand_, rows.right() + 1 - frameWidth(), topBand_);
}

// --- Places ----------------------------------------------------------------

GridPos SheetView::currentPos() const {
  const QModelIndex c = currentIndex();
  return c.isValid() ? SheetModel::posOf(c) : GridPos{};
}

CellRange SheetView::selectedRange() const {
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) {
    const GridPos c = currentPos();
    return c.row == 0 ? CellRange{} : CellRange::spanning(c, c);
  }
  int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
  for (const QItemSelectionRange& r : selection) {
    top = std::min(top, r.top());
    left = std::min(left, r.left());
    bottom = std::max(bottom, r.bottom());
    right = std::max(right, r.right());
  }
  return {top + 1, left + 1, bottom + 1, right + 1};
}

void SheetView::goToPos(GridPos pos, ScrollHint hint) {
  const QModelIndex index = model_->indexOf(pos);
  if (!index.isValid()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index, hint);
}

void SheetView::selectRange(const CellRange& range) {
  const QModelIndex first = model_->indexOf({range.firstRow, range.firstCol});
  const QModelIndex last = model_->indexOf({range.lastRow, range.lastCol});
  if (!first.isValid() || !last.isValid()) return;
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
  scrollTo(first);
}

bool SheetView::showSheetCell(int32_t row, int32_t col) {
  if (row == 0) {
    const QModelIndex top = model_->index(0, col - 1);
    if (!top.isValid()) return false;
    selectColumn(top.column());
    scrollTo(top);
    return true;
  }
  const QModelIndex index = model_->indexOfRecord(row, col);
  if (!index.isValid()) return false;
  setCurrentIndex(index);
  scrollTo(index);
  return true;
}

}  // namespace dnt::qt
