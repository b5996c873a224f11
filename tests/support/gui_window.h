// ScriptedWindow: the real main window with its modal parts answered from a
// script (message boxes recorded, questions and the folder chooser
// answered), and GuiSession: that window shown and active, with a program
// folder whose Config.ini points at a folder of tables. For the offscreen
// window tests.
#pragma once

#include <QApplication>
#include <QTest>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/grid_commands.h"
#include "app/qt/main_window.h"
#include "app/qt/slice_runner.h"
#include "platform/gbk.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"

namespace dnt::testing {

class ScriptedWindow : public qt::MainWindow {
 public:
  using MainWindow::MainWindow;
  // "title|text" in UTF-8, for each box and question.
  std::vector<std::string> messages, questions;
  std::deque<bool> answers;                        // for askYesNo; No when empty
  std::deque<size_t> choices;                      // for askChoice; the last answer when empty
  std::deque<std::optional<std::string>> folders;  // for chooseFolder; cancel when empty
  std::vector<std::string> prompts;
  std::vector<std::string> notes;         // each status note shown, UTF-8
  bool realQuestions = false;             // askYesNo and askChoice show the real box
  std::function<void()> onPump;           // runs at each pump of the file search

  void messageBox(std::string_view text, std::string_view title) override {
    messages.push_back(std::string(title) + "|" + std::string(text));
  }
  bool askYesNo(std::string_view text, std::string_view title) override {
    if (realQuestions) return MainWindow::askYesNo(text, title);
    questions.push_back(std::string(title) + "|" + std::string(text));
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  // Kept with the yes/no questions as "title|text|answer|answer...".
  size_t askChoice(std::string_view text, std::string_view title, const std::vector<std::string>& a) override {
    if (realQuestions) return MainWindow::askChoice(text, title, a);
    std::string q = std::string(title) + "|" + std::string(text);
    for (const std::string& answer : a) q += "|" + answer;
    questions.push_back(q);
    if (choices.empty()) return a.size() - 1;
    const size_t c = choices.front();
    choices.pop_front();
    return c;
  }
  void showStatusMessage(std::string_view text) override {
    notes.emplace_back(text);
    MainWindow::showStatusMessage(text);
  }
  void pumpEvents() override {
    if (onPump) onPump();
    MainWindow::pumpEvents();
  }
  std::optional<std::string> chooseFolder(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    if (folders.empty()) return std::nullopt;
    std::optional<std::string> a = folders.front();
    folders.pop_front();
    return a;
  }
};

// A one-record table: Name (text) and HP (integer), record 7 holding name
// and 100.
inline std::string nameHpTable(std::string_view name) {
  return TableBuilder().header(2, 1).field("Name", 1).field("HP", 3).i32(7).text(name).i32(100).endMarker().take();
}

// The per-user data folder (recovery journals) of a window under test: its
// own, for as long as this lives, so that no test sees another's journals.
class OwnDataHome {
 public:
  explicit OwnDataHome(const std::string& folder) : old_(qgetenv(kName)), had_(qEnvironmentVariableIsSet(kName)) {
    qputenv(kName, QByteArray::fromStdString(folder));
  }
  ~OwnDataHome() {
    if (had_)
      qputenv(kName, old_);
    else
      qunsetenv(kName);
  }
  OwnDataHome(const OwnDataHome&) = delete;
  OwnDataHome& operator=(const OwnDataHome&) = delete;

 private:
#ifdef _WIN32
  static constexpr const char* kName = "APPDATA";
#else
  static constexpr const char* kName = "XDG_DATA_HOME";
#endif
  QByteArray old_;
  bool had_;
};

// Config.ini of a program folder whose tables are in tablesFolder, the
// one-time notice already seen.
inline void writeSessionConfig(const std::string& programFolder, const std::string& tablesFolder) {
  // [DNT文件路径] 路径=<tables>, [友情提示] 是否提示=是
  writeWholeFile(programFolder + kPathSeparator + "Config.ini",
                 "[DNT\xE6\x96\x87\xE4\xBB\xB6\xE8\xB7\xAF\xE5\xBE\x84]\n\xE8\xB7\xAF\xE5\xBE\x84=" +
                     tablesFolder +
                     "\n[\xE5\x8F\x8B\xE6\x83\x85\xE6\x8F\x90\xE7\xA4\xBA]\n\xE6\x98\xAF\xE5\x90\xA6"
                     "\xE6\x8F\x90\xE7\xA4\xBA=\xE6\x98\xAF\n");
}

struct GuiSession {
  dnt_test::TempDir programDir, tables, userData;
  OwnDataHome dataHome{userData.path()};
  Workspace ws;
  ScriptedWindow window{ws, programDir.path()};

  // The listed tables are written before the window lists them.
  explicit GuiSession(const std::vector<std::pair<std::string, std::string>>& files = {}) {
    for (const auto& [name, bytes] : files) tables.write(name, bytes);
    writeSessionConfig(programDir.path(), tables.path());
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    window.runCreationHandler();
    QCoreApplication::processEvents();
  }
  template <typename T = QWidget>
  T* control(const char* name) {
    T* w = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Lets the window's long work (filters, find, copy, paste, a save) run to
  // its end.
  bool waitIdle() {
    const bool idle = QTest::qWaitFor([this] { return window.gridCommands()->runner()->idle(); }, 10000);
    QCoreApplication::processEvents();
    return idle;
  }
  // Opens a listed table by its entry, as a double-click does.
  void open(const std::string& name) {
    window.selectListItem(ListBox::Files, name);
    window.onFileListDoubleClicked();
    QCoreApplication::processEvents();
  }
};

}  // namespace dnt::testing
