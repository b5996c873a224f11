/*
 * Keeps the shown text a middle-elided copy of the full text, redone whenever the text is set or
 * the label is resized.
 */
#include "app/qt/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace dnt::qt {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // never widens its parent
  setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::elide() {
  // Takes the width left after both margins and any positive indent; a negative result is passed
  // on as zero.
  const int room = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
  setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(room, 0)));
}

}  // namespace dnt::qt
