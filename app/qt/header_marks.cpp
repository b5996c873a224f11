#include "app/qt/header_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "app/qt/qt_text.h"
#include "app/view_words.h"

namespace dnt::qt {

namespace {

constexpr int kSize = 16;  // the header's icon size in every style here
const QColor kInk(0x2F, 0x55, 0x8A);

// A funnel, 7 pixels wide, its left edge at x.
void drawFunnel(QPainter& p, qreal x) {
  p.drawPolygon(QPolygonF({{x, 3}, {x + 7, 3}, {x + 4.3, 7.5}, {x + 4.3, 12.5}, {x + 2.7, 11.5}, {x + 2.7, 7.5}}));
}

// A triangle, 7 pixels wide, pointing up or down, its left edge at x.
void drawArrow(QPainter& p, qreal x, bool up) {
  if (up)
    p.drawPolygon(QPolygonF({{x, 11}, {x + 7, 11}, {x + 3.5, 5}}));
  else
    p.drawPolygon(QPolygonF({{x, 5}, {x + 7, 5}, {x + 3.5, 11}}));
}

QIcon drawMarks(bool filtered, SortDirection sort) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  const bool sorted = sort != SortDirection::FileOrder;
  // One mark in the middle, two side by side.
  const qreal first = filtered && sorted ? 0.5 : 4.5;
  if (filtered) drawFunnel(p, first);
  if (sorted) drawArrow(p, filtered ? 8.5 : first, sort == SortDirection::Ascending);
  p.end();
  return QIcon(pixmap);
}

}  // namespace

QVariant HeaderMarks::icon(int32_t col) const {
  const bool filtered = ws_.view.filters().condition(col) != nullptr;
  const SortOrder& order = ws_.view.order();
  const SortDirection sort = order.sorts() && order.column == col ? order.direction : SortDirection::FileOrder;
  if (!filtered && sort == SortDirection::FileOrder) return {};
  const size_t i = (filtered ? 3 : 0) + static_cast<size_t>(sort);
  if (icons_[i].isNull()) icons_[i] = drawMarks(filtered, sort);
  return icons_[i];
}

QVariant HeaderMarks::toolTip(int32_t col) const {
  QStringList lines;
  if (const FilterCondition* c = ws_.view.filters().condition(col))
    lines << QString::fromUtf8("筛选：") + fromUtf8(filterConditionText(ws_.doc.cell(0, col).value_or(""), *c));
  const SortOrder& order = ws_.view.order();
  if (order.sorts() && order.column == col) lines << QString::fromUtf8("排序：") + fromUtf8(sortText(order.direction));
  if (lines.isEmpty()) return {};
  return lines.join(QLatin1Char('\n'));
}

}  // namespace dnt::qt
