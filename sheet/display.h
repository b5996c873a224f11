// Display: the surfaces through which the logic reports what it does (title,
// the five status panes, the field list, the automatic-width check box and the
// two progress strips). The window implements it with widgets; the command-line
// tool and the tests use RecordingDisplay. Texts are GBK unless named fsPath.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dnt {

enum class Canvas { Reading, Modification };  // 画板1, 画板2

class Display {
 public:
  virtual ~Display() = default;
  // The title shows the GBK prefix followed by the path as the file system
  // names it (UTF-8).
  virtual void setTitle(std::string_view gbkPrefix, std::string_view fsPath) = 0;
  virtual void setStatusPane(int32_t pane, std::string_view text) = 0;  // 0..4
  virtual std::string statusPane(int32_t pane) const = 0;  // empty outside
  virtual void clearFieldList() = 0;
  virtual void appendFieldListItem(std::string_view text) = 0;
  virtual int32_t fieldListSelection() const = 0;  // -1 when none
  virtual std::string fieldListItem(int32_t index) const = 0;  // empty outside
  virtual bool autoColumnWidth() const = 0;
  // One strip drawing. Called once per record of a load and once per
  // qualifying row of a run: implementations that paint must coalesce.
  virtual void drawProgressStrip(Canvas canvas, int32_t total, int32_t current,
                                 std::optional<uint32_t> colour, int32_t x,
                                 int32_t y, std::string_view text) = 0;
};

// A display no one watches (a table loaded apart from the window, a
// benchmark): it keeps nothing, and subclasses take the strips they want.
class QuietDisplay : public Display {
 public:
  void setTitle(std::string_view, std::string_view) override {}
  void setStatusPane(int32_t, std::string_view) override {}
  std::string statusPane(int32_t) const override { return {}; }
  void clearFieldList() override {}
  void appendFieldListItem(std::string_view) override {}
  int32_t fieldListSelection() const override { return -1; }
  std::string fieldListItem(int32_t) const override { return {}; }
  bool autoColumnWidth() const override { return false; }
};

}  // namespace dnt
