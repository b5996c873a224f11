#include "app/qt/sheet_view.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>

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
    : QTableView(parent), ws_(ws), model_(model) {
  auto* style = new GridStyle;
  style->setParent(this);
  setStyle(style);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);

  setModel(model_);
  delegate_ = new SheetDelegate(this);
  setItemDelegate(delegate_);
  setEditingAllowed(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // Every row has the same height, so scrolling never measures rows.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setDefaultSectionSize(Sheet::kDefaultRowHeight);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setDefaultSectionSize(Sheet::kDefaultColumnWidth);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);

  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int size) {
            if (!readingWidths_) ws_.sheet.setColumnWidth(section + 1, size);
          });
  connect(model_, &SheetModel::reshaped, this, &SheetView::readWidths);

  // The corner button is the first button child of a QTableView; it draws an
  // empty header section, so paint the sheet's corner text over it.
  corner_ = findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);
  readWidths();
}

void SheetView::readWidths() {
  readingWidths_ = true;
  const Sheet& sheet = ws_.sheet;
  verticalHeader()->setFixedWidth(sheet.columnWidth(0));
  QHeaderView* h = horizontalHeader();
  for (int j = 0; j < model_->columnCount(); ++j) {
    const int w = sheet.columnWidth(j + 1);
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

}  // namespace dnt::qt
