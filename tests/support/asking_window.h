// AskingWindow: the FakeWindow that also answers yes/no questions and
// questions of several answers from a script, keeps status messages, and logs the order of what opening and
// saving do to it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "tests/support/fake_window.h"

namespace dnt::testing {

class AskingWindow : public FakeWindow {
 public:
  bool askYesNo(std::string_view text, std::string_view title) override {
    questions.push_back({std::string(text), std::string(title)});
    log.push_back("ask");
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  // Kept with the yes/no questions; its answers go to offered.
  size_t askChoice(std::string_view text, std::string_view title, const std::vector<std::string>& a) override {
    questions.push_back({std::string(text), std::string(title)});
    offered.push_back(a);
    log.push_back("ask");
    if (choices.empty()) return a.size() - 1;
    const size_t c = choices.front();
    choices.pop_front();
    return c;
  }
  void viewReapplied() override {
    ++reappliedCount;
    log.push_back("view");
  }
  void showStatusMessage(std::string_view text) override {
    statusMessages.emplace_back(text);
    statusNote.assign(text);
    log.push_back("status");
  }
  void clearStatusMessage() override { statusNote.clear(); }
  void messageBox(std::string_view text, std::string_view title) override {
    FakeWindow::messageBox(text, title);
    log.push_back("message");
  }
  void setListEnabled(ListBox l, bool e) override {
    FakeWindow::setListEnabled(l, e);
    if (l == ListBox::Files) log.push_back(e ? "list on" : "list off");
  }
  void drawProgressStrip(Canvas c, int32_t total, int32_t current, std::optional<uint32_t> colour,
                         int32_t x, int32_t y, std::string_view t) override {
    FakeWindow::drawProgressStrip(c, total, current, colour, x, y, t);
    if (log.empty() || log.back() != "strip") log.push_back("strip");
  }
  void sheetReplaced() override {
    FakeWindow::sheetReplaced();
    log.push_back("replaced");
  }

  // The texts the window was given (UTF-8).
  std::string lastMessageUtf8() const { return messages.empty() ? "" : messages.back().text; }
  std::string lastTitleUtf8() const { return messages.empty() ? "" : messages.back().title; }

  std::vector<Message> questions;
  std::deque<bool> answers;
  std::deque<size_t> choices;                   // for askChoice; the last answer when empty
  std::vector<std::vector<std::string>> offered;  // the answers of each askChoice
  int reappliedCount = 0;
  std::vector<std::string> statusMessages;
  std::string statusNote;  // what the status bar's note shows now
  std::vector<std::string> log;
};

}  // namespace dnt::testing
