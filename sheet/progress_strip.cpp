/*
 * Computes where a progress bar falls inside a canvas's drawing area for current of total, leaving
 * painting to the caller.
 */
#include "sheet/progress_strip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dnt {

BarRect progressBar(const CanvasGeometry& g, int32_t total, int32_t current) {
  // A total of 0 makes the ratio infinite or NaN, which the guard below turns into a right edge of
  // 0, then widened to one pixel.
  double ratio = static_cast<double>(current) / static_cast<double>(total);
  double product = ratio * g.outerWidth;
  int32_t right = 0;
  // Truncated toward zero; a value beyond 64 bits (or infinite, undefined)
  // gives 0, one inside keeps its low 32 bits.
  if (std::isfinite(product) && std::fabs(product) < 9.2e18)
    right = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(product)));
  int32_t left = g.penWidth;
  int32_t top = g.outerHeight;
  int32_t bottom = g.outerHeight / 100;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right == left) right = left + 1;
  if (bottom == top) bottom = top + 1;
  // Example: kReadingCanvas with 5 of 10 gives right 94, top and bottom swap to 0 and 15, and
  // clipping to the 186 x 13 area yields {0, 0, 94, 13}; a current beyond total stops at 186.
  int32_t areaW = g.outerWidth - 2 * g.border;
  int32_t areaH = g.outerHeight - 2 * g.border;
  BarRect r{std::clamp(left, 0, areaW), std::clamp(top, 0, areaH), std::clamp(right, 0, areaW),
            std::clamp(bottom, 0, areaH)};
  return r;
}

}  // namespace dnt
