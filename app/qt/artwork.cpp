/*
 * Paints the toolbar pictures, the banner and the window icon in code with QPainter. Each public
 * function starts from a transparent, premultiplied ARGB image, turns on antialiasing and calls
 * drawing helpers. The helpers use fixed coordinates in a 64-pixel space. toolbarPicture selects a
 * helper by index; the banner and icon draw directly.
 */
#include "app/qt/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace dnt::qt {
namespace {

// The fill is needed because a new QImage's pixels are not initialised.
QImage blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// The body colour is a parameter so the save and save-as pictures share one shape. The cut corner
// runs from (48,6) to (58,16), the outline is the body darkened by 160 and the shutter slot by
// 140.
void drawDisk(QPainter& p, QColor body) {
  // A floppy disk: body, shutter and label.
  QPainterPath outline;
  outline.moveTo(8, 6);
  outline.lineTo(48, 6);
  outline.lineTo(58, 16);
  outline.lineTo(58, 58);
  outline.lineTo(8, 58);
  outline.closeSubpath();
  p.setPen(QPen(body.darker(160), 2));
  p.setBrush(body);
  p.drawPath(outline);
  p.setBrush(QColor(0xE8, 0xE8, 0xE8));
  p.drawRect(18, 6, 26, 16);
  p.setBrush(body.darker(140));
  p.drawRect(34, 9, 6, 10);
  p.setBrush(Qt::white);
  p.drawRect(15, 32, 36, 24);
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
  // y takes 39, 45 and 51: three lines on the label.
  for (int y = 39; y <= 51; y += 6) p.drawLine(19, y, 47, y);
}

void drawExit(QPainter& p) {
  // An open door with an arrow leaving through it.
  p.setPen(QPen(QColor(0x6B, 0x3A, 0x1E), 2));
  p.setBrush(QColor(0xC8, 0x8A, 0x4E));
  p.drawRect(10, 6, 30, 52);
  p.setBrush(QColor(0x8E, 0x55, 0x2A));
  // The door's right edge reaches y 62, past the frame's bottom at 58, so it appears swung
  // outward.
  QPolygonF door({QPointF(10, 6), QPointF(26, 12), QPointF(26, 62), QPointF(10, 58)});
  p.drawPolygon(door);
  p.setBrush(QColor(0xF2, 0xD0, 0x4A));
  p.drawEllipse(QPointF(22, 36), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD0, 0x20, 0x20));
  // The shaft spans x 32 to 46 between y 28 and 38. The head widens to y 20 and 46 and meets at
  // the tip (60,33).
  QPolygonF arrow({QPointF(32, 28), QPointF(46, 28), QPointF(46, 20), QPointF(60, 33),
                   QPointF(46, 46), QPointF(46, 38), QPointF(32, 38)});
  p.drawPolygon(arrow);
}

void drawAbout(QPainter& p) {
  // The gradient centre (26,24) sits up and left of the circle centre (32,32), giving an
  // off-centre highlight. The white dot and bar drawn below form the letter.
  QRadialGradient g(QPointF(26, 24), 34);
  g.setColorAt(0, QColor(0x7F, 0xB8, 0xF0));
  g.setColorAt(1, QColor(0x1F, 0x5F, 0xB0));
  p.setPen(QPen(QColor(0x14, 0x40, 0x80), 2));
  p.setBrush(g);
  p.drawEllipse(QPointF(32, 32), 28, 28);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(32, 17), 5, 5);
  p.drawRoundedRect(QRectF(27, 26, 10, 24), 3, 3);
}

void drawSettings(QPainter& p) {
  // A gear.
  QPainterPath gear;
  const QPointF c(32, 32);
  // Sixteen steps of π/8 with the radius alternating 28 and 21 give eight teeth. For example, i =
  // 0 runs from angle 0 to π/8 at 28, and i = 1 from π/8 to π/4 at 21. Each lineTo(p0) draws the
  // radial edge between the two radii.
  for (int i = 0; i < 16; ++i) {
    const double a0 = i * std::numbers::pi / 8, a1 = (i + 1) * std::numbers::pi / 8;
    const double r = (i % 2 == 0) ? 28 : 21;
    QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
    QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
    // Moving to the first point keeps the path from starting with a line out of the origin.
    if (i == 0) gear.moveTo(p0);
    gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  gear.addEllipse(c, 9, 9);
  // With odd-even filling, the inner circle added to the same path is left unfilled.
  gear.setFillRule(Qt::OddEvenFill);
  p.setPen(QPen(QColor(0x40, 0x40, 0x48), 2));
  p.setBrush(QColor(0x9A, 0xA0, 0xAA));
  p.drawPath(gear);
}

void drawFolder(QPainter& p) {
  p.setPen(QPen(QColor(0x9A, 0x6A, 0x10), 2));
  p.setBrush(QColor(0xE8, 0xB0, 0x30));
  QPolygonF back({QPointF(4, 14), QPointF(24, 14), QPointF(30, 20), QPointF(60, 20),
                  QPointF(60, 54), QPointF(4, 54)});
  p.drawPolygon(back);
  // A sheet of paper sticking out, to say "files inside".
  p.setBrush(Qt::white);
  p.drawRect(12, 16, 40, 22);
  QLinearGradient g(0, 26, 0, 56);
  g.setColorAt(0, QColor(0xFF, 0xD8, 0x60));
  g.setColorAt(1, QColor(0xF0, 0xA8, 0x20));
  p.setBrush(g);
  QPolygonF front({QPointF(4, 56), QPointF(10, 28), QPointF(62, 28), QPointF(58, 56)});
  p.drawPolygon(front);
}

void drawSaveAs(QPainter& p) {
  drawDisk(p, QColor(0x3A, 0x9A, 0x5A));
  // A pencil across the corner.
  p.save();
  p.translate(44, 40);
  p.rotate(-45);
  p.setPen(QPen(QColor(0x50, 0x30, 0x10), 1.5));
  p.setBrush(QColor(0xF5, 0xC0, 0x30));
  p.drawRect(QRectF(-4, -20, 8, 28));
  p.setBrush(QColor(0xF0, 0xD8, 0xB0));
  p.drawPolygon(QPolygonF({QPointF(-4, 8), QPointF(4, 8), QPointF(0, 16)}));
  p.setBrush(QColor(0xE0, 0x70, 0x80));
  p.drawRect(QRectF(-4, -24, 8, 4));
  p.restore();
}

}  // namespace

QImage toolbarPicture(int index) {
  QImage img = blank(kToolbarPictureSize, kToolbarPictureSize);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Any index outside 0 to 5 returns the image still blank and transparent.
  switch (index) {
    case 0: drawExit(p); break;
    case 1: drawAbout(p); break;
    case 2: drawSettings(p); break;
    case 3: drawFolder(p); break;
    case 4: drawSaveAs(p); break;
    case 5: drawDisk(p, QColor(0x2F, 0x6F, 0xC8)); break;
    default: break;
  }
  return img;
}

QImage bannerPicture() {
  // Dusk sky over layered hills with lanterns, fading out towards both ends.
  QImage img = blank(kBannerWidth, kBannerHeight);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kBannerHeight);
  sky.setColorAt(0, QColor(0x1C, 0x24, 0x5C, 230));
  sky.setColorAt(0.6, QColor(0xB0, 0x4E, 0x6A, 220));
  sky.setColorAt(1, QColor(0xF2, 0xA6, 0x5A, 210));
  p.fillRect(img.rect(), sky);

  p.setPen(Qt::NoPen);
  // Positions come from multiples mod the width and mod 34, so every call draws the same stars.
  // Alpha runs from 90 to 229, and the radius is 0.8, 1.2 or 1.6 by i % 3.
  for (int i = 0; i < 140; ++i) {  // stars, placed by a fixed sequence
    const int x = (i * 977) % kBannerWidth, y = (i * 131) % 34;
    p.setBrush(QColor(255, 255, 230, 90 + (i * 37) % 140));
    p.drawEllipse(QPointF(x, y + 2), 0.8 + (i % 3) * 0.4, 0.8 + (i % 3) * 0.4);
  }
  const QColor layers[3] = {QColor(0x3A, 0x2A, 0x5A, 200), QColor(0x26, 0x1C, 0x40, 230),
                            QColor(0x12, 0x0E, 0x22, 255)};
  // Three layers drawn back to front, each 9 pixels lower and more opaque than the last. The ridge
  // is two summed sines, and the path is closed along the bottom edge.
  for (int l = 0; l < 3; ++l) {
    QPainterPath hills;
    hills.moveTo(0, kBannerHeight);
    for (int x = 0; x <= kBannerWidth; x += 6) {
      const double y = 44 + l * 9 - 10 * std::sin(x / (90.0 - l * 20) + l) -
                       5 * std::sin(x / (23.0 + l * 7));
      hills.lineTo(x, y);
    }
    hills.lineTo(kBannerWidth, kBannerHeight);
    hills.closeSubpath();
    p.setBrush(layers[l]);
    p.drawPath(hills);
  }
  // One lantern every 260 pixels from x 120: a string, a fading glow, a red body and two caps.
  for (int x = 120; x < kBannerWidth; x += 260) {  // lanterns on strings
    p.setPen(QPen(QColor(0x20, 0x10, 0x10), 1));
    p.drawLine(x, 0, x, 14);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(x, 22), 14);
    glow.setColorAt(0, QColor(0xFF, 0xD0, 0x60, 200));
    glow.setColorAt(1, QColor(0xFF, 0x60, 0x20, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(x, 22), 14, 14);
    p.setBrush(QColor(0xD8, 0x28, 0x20));
    p.drawEllipse(QRectF(x - 7, 14, 14, 16));
    p.setBrush(QColor(0xF0, 0xC0, 0x40));
    p.drawRect(QRectF(x - 4, 12, 8, 3));
    p.drawRect(QRectF(x - 4, 29, 8, 3));
  }
  return img;
}

QIcon makeWindowIcon() {
  // A small table with a red cell: a sheet of data where one value changed.
  QImage img = blank(64, 64);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0x40, 0x60), 3));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(4, 6, 56, 52), 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x40, 0x70, 0xC0));
  p.drawRect(QRectF(6, 8, 52, 12));
  p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1.5));
  for (int y = 32; y < 58; y += 12) p.drawLine(6, y, 58, y);
  for (int x = 22; x < 58; x += 18) p.drawLine(x, 20, x, 56);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE0, 0x20, 0x20));
  p.drawRect(QRectF(25, 35, 12, 6));
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(img));
  return icon;
}

}  // namespace dnt::qt
