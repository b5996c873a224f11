// RecordingDisplay: a Display that keeps what it is told. The command-line tool
// reads the title, panes and field list from it, and tests inspect every strip
// drawing in order.
#pragma once

#include <string>
#include <vector>

#include "sheet/display.h"

namespace dnt {

class RecordingDisplay : public Display {
 public:
  struct Strip {
    Canvas canvas;
    int32_t total, current;
    std::optional<uint32_t> colour;
    int32_t x, y;
    std::string text;
  };

  void setTitle(std::string_view gbkPrefix, std::string_view fsPath) override;
  void setStatusPane(int32_t pane, std::string_view text) override;
  std::string statusPane(int32_t pane) const override;
  void clearFieldList() override;
  void appendFieldListItem(std::string_view text) override;
  int32_t fieldListSelection() const override { return selection; }
  std::string fieldListItem(int32_t index) const override;
  bool autoColumnWidth() const override { return autoWidth; }
  void drawProgressStrip(Canvas canvas, int32_t total, int32_t current,
                         std::optional<uint32_t> colour, int32_t x, int32_t y,
                         std::string_view text) override;

  std::string titlePrefix, titlePath;
  std::string panes[5] = {"\xCE\xC4\xBC\xFE\xCA\xFD\xA3\xBA", "\xD7\xD6\xB6\xCE\xC1\xBF\xA3\xBA",
                          "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA",
                          "\xD2\xD1\xD0\xDE\xB8\xC4\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA",
                          "\xB6\xC1\xC8\xA1\xBA\xC4\xCA\xB1\xA3\xBA"};
  std::vector<std::string> fieldItems;
  int32_t selection = -1;
  bool autoWidth = true;
  // Every strip drawing, in order, unless keepStrips is false (then only the
  // last one per canvas).
  bool keepStrips = true;
  std::vector<Strip> strips;
  std::optional<Strip> lastStrip[2];
};

}  // namespace dnt
