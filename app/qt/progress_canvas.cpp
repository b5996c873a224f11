#include "app/qt/progress_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "app/qt/qt_text.h"
#include "platform/system.h"

namespace dnt::qt {
namespace {

// Qt's painting can return with the upper halves of the vector registers
// still marked in use. Until something clears them, every plain SSE
// instruction of the code that runs next pays a transition penalty: measured
// here, a million strips drawn during a load took ten times as long. The
// loader runs on between two paints, so clear the state after each one.
void clearUpperVectorState() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx = __builtin_cpu_supports("avx");
  // Code built without AVX keeps nothing in the upper halves.
  if (avx) asm volatile("vzeroupper");
#endif
}

// The 11-pixel font of the strips: the window's own family when the widest
// text of seven-digit counts fits the reading strip (186 pixels, from x = 1)
// in it, else the first family that writes Chinese in which it does. Some
// Latin faces have wide digits; the Chinese ones tend to be narrow.
QFont stripFont(const QFont& base) {
  static const QString kWidest = QString::fromUtf8("读取完成：9999999/9999999  100%");
  constexpr int kRoom = 185;
  QFont f = base;
  f.setPixelSize(ProgressCanvas::kTextPixels);
  if (QFontMetrics(f).horizontalAdvance(kWidest) <= kRoom) return f;
  for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
    QFont candidate = f;
    candidate.setFamilies({family});
    if (QFontMetrics(candidate).horizontalAdvance(kWidest) <= kRoom) return candidate;
  }
  return f;  // then the counts lose their end; the percentage still shows
}

}  // namespace

ProgressCanvas::ProgressCanvas(const CanvasGeometry& geometry, QWidget* parent)
    : QFrame(parent), geometry_(geometry) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(geometry.border);
  setFixedSize(geometry.outerWidth, geometry.outerHeight);
  setFont(stripFont(font()));
}

QString ProgressCanvas::fittedText() const {
  const QString text = fromGbk(text_);
  const QFontMetrics fm(font());
  const int room = contentsRect().width() - textX_;
  if (fm.horizontalAdvance(text) <= room) return text;
  // "<what>：<done>/<total>  <percent>%": the percentage stays whole.
  const qsizetype split = text.lastIndexOf(QStringLiteral("  "));
  const QString tail = split < 0 ? QString() : text.mid(split);
  const QString head = split < 0 ? text : text.left(split);
  return fm.elidedText(head, Qt::ElideRight, std::max(room - fm.horizontalAdvance(tail), 0)) + tail;
}

void ProgressCanvas::drawStrip(int32_t total, int32_t current, std::optional<uint32_t> colour,
                               int32_t x, int32_t y, std::string_view text) {
  hasStrip_ = true;
  total_ = total;
  current_ = current;
  colour_ = colour.value_or(0x0000FF);
  textX_ = x;
  textY_ = y;
  text_.assign(text);  // reuses its buffer

  // The handler that draws runs to its end without an event loop, so an
  // update() alone would show only the last strip; repaint at once, but not
  // more often than the screen can show it.
  const int64_t now = steadyMilliseconds();
  if (now - lastImmediateMs_ >= 16) {
    lastImmediateMs_ = now;
    ++immediatePaints_;
    repaint();
    clearUpperVectorState();
  } else if (!updatePending_) {
    updatePending_ = true;  // one request is enough until the paint comes
    update();
  }
}

void ProgressCanvas::paintEvent(QPaintEvent* event) {
  updatePending_ = false;
  QFrame::paintEvent(event);  // the sunken border
  const QRect area = contentsRect();
  QPainter p(this);
  p.setClipRect(area);
  p.fillRect(area, palette().color(QPalette::Button));
  if (!hasStrip_) return;
  const BarRect b = bar();
  if (!b.empty())
    p.fillRect(QRect(area.left() + b.left, area.top() + b.top, b.right - b.left, b.bottom - b.top),
               colourFromBgr(colour_));
  p.setPen(Qt::black);
  p.setFont(font());
  p.drawText(QRect(area.topLeft() + QPoint(textX_, textY_), QSize(4096, 4096)),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fittedText());
}

}  // namespace dnt::qt
