// ProgressCanvas: 画板1 / 画板2. Keeps the last strip drawn on it and paints
// it; during long work it is painted at once, at most about every 16 ms, and
// the final state is always painted.
//
// The text is written in an 11-pixel font, in which counts of up to seven
// digits fit both canvases. A text still too wide loses the end of its counts
// (shown as "…"), never the percentage after them.
#pragma once

#include <QFrame>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/progress_strip.h"

namespace dnt::qt {

class ProgressCanvas : public QFrame {
  Q_OBJECT
 public:
  ProgressCanvas(const CanvasGeometry& geometry, QWidget* parent);

  // text is GBK. A load calls this once per record, so it only records the
  // strip; the bar and the text are worked out when it is painted.
  void drawStrip(int32_t total, int32_t current, std::optional<uint32_t> colour, int32_t x,
                 int32_t y, std::string_view text);

  bool hasStrip() const { return hasStrip_; }
  // The strip's text as it is painted: cut to fit the drawing area.
  QString fittedText() const;
  static constexpr int kTextPixels = 11;
  BarRect bar() const { return progressBar(geometry_, total_, current_); }
  // Immediate paints so far (for tests of the coalescing).
  int immediatePaints() const { return immediatePaints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CanvasGeometry geometry_;
  bool hasStrip_ = false;
  int32_t total_ = 0, current_ = 0;
  uint32_t colour_ = 0;
  int32_t textX_ = 0, textY_ = 0;
  std::string text_;
  int64_t lastImmediateMs_ = INT64_MIN / 2;
  int immediatePaints_ = 0;
  bool updatePending_ = false;
};

}  // namespace dnt::qt
