/*
 * Implements RecordingDisplay by storing each call's arguments in its public fields: the two title
 * parts, five panes, the field items with their selection, and the strip drawings, kept either all
 * in order or only the last one per canvas.
 */
#include "sheet/recording_display.h"

namespace dnt {

void RecordingDisplay::setTitle(std::string_view gbkPrefix, std::string_view fsPath) {
  titlePrefix.assign(gbkPrefix);
  titlePath.assign(fsPath);
}

void RecordingDisplay::setStatusPane(int32_t pane, std::string_view text) {
  // Panes outside 0..4 are dropped, matching statusPane returning empty for them.
  if (pane >= 0 && pane < 5) panes[pane].assign(text);
}

std::string RecordingDisplay::statusPane(int32_t pane) const {
  return (pane >= 0 && pane < 5) ? panes[pane] : std::string();
}

void RecordingDisplay::clearFieldList() {
  fieldItems.clear();
  // With no items left there is nothing to select, so the selection goes back to none.
  selection = -1;
}

void RecordingDisplay::appendFieldListItem(std::string_view text) {
  fieldItems.emplace_back(text);
}

std::string RecordingDisplay::fieldListItem(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= fieldItems.size()) return {};
  return fieldItems[index];
}

void RecordingDisplay::drawProgressStrip(Canvas canvas, int32_t total, int32_t current,
                                         std::optional<uint32_t> colour, int32_t x,
                                         int32_t y, std::string_view text) {
  // With keepStrips false the vector is left untouched, so a long load records only lastStrip.
  if (keepStrips) strips.push_back(Strip{canvas, total, current, colour, x, y, std::string(text)});
  // Drawn once per record of a load: the last strip is updated in place, so
  // that its text keeps its buffer.
  std::optional<Strip>& last = lastStrip[canvas == Canvas::Reading ? 0 : 1];
  // Emplaced once per canvas (index 0 for Reading, 1 for Modification); every later drawing
  // overwrites all its fields.
  if (!last) last.emplace();
  last->canvas = canvas;
  last->total = total;
  last->current = current;
  last->colour = colour;
  last->x = x;
  last->y = y;
  last->text.assign(text);
}

}  // namespace dnt
