// Geometry of a progress strip: where the bar of a drawing falls inside the
// canvas's drawing area. A pure function, so the rule is tested headless and the
// window only paints the rectangle it gets.
#pragma once

#include <cstdint>

namespace dnt {

struct CanvasGeometry {
  int32_t outerWidth, outerHeight;  // border included
  int32_t border;                   // per side; the drawing area is inside it
  int32_t penWidth;
};
inline constexpr CanvasGeometry kReadingCanvas{188, 15, 1, 0};       // 画板1
inline constexpr CanvasGeometry kModificationCanvas{525, 15, 1, 0};  // 画板2

struct BarRect {  // drawing-area pixels; left/top included, right/bottom not
  int32_t left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};

// The bar for current of total: right edge current/total x outer width,
// truncated (infinite or undefined: 0), at least one pixel, clipped to the
// drawing area.
BarRect progressBar(const CanvasGeometry& g, int32_t total, int32_t current);

}  // namespace dnt
