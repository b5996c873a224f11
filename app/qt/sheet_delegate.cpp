#include "app/qt/sheet_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace dnt::qt {

bool SheetDelegate::textIsCut(const QAbstractItemView* view, const QModelIndex& index) const {
  QStyleOptionViewItem opt;
  opt.initFrom(view);
  opt.rect = view->visualRect(index);
  initStyleOption(&opt, index);
  if (opt.text.isEmpty()) return false;
  const QStyle* style = view->style();
  // As the style lays the text out: its rectangle, less a margin each side.
  const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  return opt.fontMetrics.horizontalAdvance(opt.text) > room.width() - 2 * margin;
}

bool SheetDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                              const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !view || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  if (textIsCut(view, index)) {
    QString tip = index.data(Qt::DisplayRole).toString();
    // A cell's text is plain text, even when it looks like markup.
    if (Qt::mightBeRichText(tip))
      tip = QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(tip.toHtmlEscaped());
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
  } else {
    QToolTip::hideText();
  }
  return true;
}

}  // namespace dnt::qt
