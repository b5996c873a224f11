// FakeWindow: a Window that records what the logic asks of it and answers
// from a script, for headless tests of the window logic.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/window.h"
#include "sheet/recording_display.h"

namespace dnt::testing {

// Implements Window for headless tests by recording each request and answering from fields a test
// fills in beforehand. Display calls pass straight to the RecordingDisplay member, so titles,
// status panes and the field list read back as that display keeps them. Message boxes and folder
// prompts are appended to vectors, and folder questions take the front of folderAnswers,
// cancelling once it runs dry. List boxes live in two-slot arrays chosen by index(), and counters
// record pumps, drop-area registrations and sheet notifications. The onMessage and onPump hooks
// let a test act in the middle of a call.
class FakeWindow : public Window {
 public:
  struct Message {
    std::string text, title;  // UTF-8
  };

  // Display: kept by a RecordingDisplay.
  void setTitle(std::string_view p, std::string_view path) override { display.setTitle(p, path); }
  void setStatusPane(int32_t pane, std::string_view t) override { display.setStatusPane(pane, t); }
  std::string statusPane(int32_t pane) const override { return display.statusPane(pane); }
  void clearFieldList() override { display.clearFieldList(); }
  void appendFieldListItem(std::string_view t) override { display.appendFieldListItem(t); }
  int32_t fieldListSelection() const override { return display.fieldListSelection(); }
  std::string fieldListItem(int32_t i) const override { return display.fieldListItem(i); }
  bool autoColumnWidth() const override { return display.autoColumnWidth(); }
  void drawProgressStrip(Canvas c, int32_t total, int32_t current, std::optional<uint32_t> colour,
                         int32_t x, int32_t y, std::string_view t) override {
    display.drawProgressStrip(c, total, current, colour, x, y, t);
  }

  void messageBox(std::string_view text, std::string_view title) override {
    messages.push_back({std::string(text), std::string(title)});
    // onMessage runs after the push, so it sees this message already at the back of messages and
    // can react to it, for example by queueing a folder answer.
    if (onMessage) onMessage(messages.back());
  }
  std::optional<std::string> chooseFolder(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    // An empty queue acts as a cancelled chooser; a queued nullopt also cancels but uses up one
    // answer.
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> a = folderAnswers.front();
    folderAnswers.pop_front();
    return a;
  }

  void clearList(ListBox l) override { lists[index(l)].clear(); }
  void addListItem(ListBox l, std::string_view name) override { lists[index(l)].emplace_back(name); }
  void selectListItem(ListBox l, std::string_view name) override { selection[index(l)] = std::string(name); }
  void setListEnabled(ListBox l, bool e) override { listOn[index(l)] = e; }
  bool listEnabled(ListBox l) const override { return listOn[index(l)]; }
  void setToolbarEnabled(bool e) override { toolbarOn = e; }
  bool toolbarEnabled() const override { return toolbarOn; }
  void setTableCommandsEnabled(bool e) override { tableCommandsOn = e; }
  bool tableCommandsEnabled() const override { return tableCommandsOn; }
  void showCell(int32_t row, int32_t col) override { shownCells.push_back({row, col}); }

  void registerDropArea() override { ++dropRegistrations; }
  void pumpEvents() override {
    ++pumps;
    // The count is bumped before the hook runs, so onPump already sees this pump in pumps.
    if (onPump) onPump();
  }
  void requestExit(int code) override { exitCodes.push_back(code); }
  void sheetReplaced() override { ++replacedCount; }
  void sheetChanged() override { ++changedCount; }

  LayoutInput layoutInput() const override { return layout; }
  void setLayoutValue(LayoutTarget t, int32_t v) override { layoutSet.push_back({t, v}); }

  // Files maps to slot 0 and every other ListBox value to slot 1, so files() reads lists[0] and
  // copies() reads lists[1].
  static size_t index(ListBox l) { return l == ListBox::Files ? 0 : 1; }
  const std::vector<std::string>& files() const { return lists[0]; }
  const std::vector<std::string>& copies() const { return lists[1]; }

  RecordingDisplay display;
  std::vector<Message> messages;
  std::function<void(const Message&)> onMessage;
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<std::string> prompts;
  std::vector<std::string> lists[2];
  std::string selection[2];  // the highlighted entry's name; "" for none
  // Both lists, the toolbar and the table commands start enabled until the logic turns them off.
  bool listOn[2] = {true, true};
  bool toolbarOn = true;
  bool tableCommandsOn = true;
  struct Cell {
    int32_t row, col;
    // Defaulted equality lets tests compare shownCells with an expected list of {row, col} pairs.
    bool operator==(const Cell&) const = default;
  };
  std::vector<Cell> shownCells;
  int dropRegistrations = 0;
  int pumps = 0;
  std::function<void()> onPump;
  std::vector<int> exitCodes;
  int replacedCount = 0, changedCount = 0;
  // layoutInput returns this by value; a test sets it before the logic reads it.
  LayoutInput layout;
  struct Set {
    LayoutTarget target;
    int32_t value;
  };
  std::vector<Set> layoutSet;
};

}  // namespace dnt::testing
