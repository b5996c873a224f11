// Window: what the window logic needs from the main window beyond the display
// surfaces. The Qt main window implements it; tests use a recording fake.
// Messages, questions and notes are UTF-8 (the display's panes and field
// list keep their GBK bytes, which the logic reads back); names and paths
// that face the file system are UTF-8 bytes as the file system gives them
// (named fs...). The window keeps no data the logic reads back: the entries
// it lists are the listing's (Workspace::tableFiles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/display.h"

namespace dnt {

enum class ListBox {
  Files,   // 列表框1: the table files of the folder, kept sorted
  Copies,  // 列表框2: hidden, keeps the order of addition, only ever grows
};

// What the layout handler sets, in the order it sets them.
enum class LayoutTarget {
  FileListHeight,  // 列表框1
  GridHeight,      // 高级表格1
  GroupBox2Top,    // 分组框2
  GridWidth,       // 高级表格1
  GroupBox1Width,  // 分组框1
  GroupBox2Width,  // 分组框2
  Label4Width,     // 标签4
  PictureWidth,    // 图片框1
};

// What the layout handler reads.
struct LayoutInput {
  int32_t windowWidth = 0, windowHeight = 0;  // outer size, frame included where known
  int32_t toolbarHeight = 0;                  // 工具条1 as docked
  int32_t statusBarHeight = 0;                // 状态条1 as docked
  int32_t groupBox2Height = 0;                // 分组框2
  int32_t gridTop = 0;                        // 高级表格1
};

class Window : public Display {
 public:
  // Modal, OK button only.
  virtual void messageBox(std::string_view utf8Text, std::string_view utf8Title) = 0;
  // Modal folder chooser; the chosen folder's path, or nullopt when cancelled.
  virtual std::optional<std::string> chooseFolder(std::string_view utf8Prompt) = 0;
  // Modal question with Yes and No buttons; true for Yes. Closing the box
  // counts as No, and so does a window that cannot ask.
  virtual bool askYesNo(std::string_view /*utf8Text*/, std::string_view /*utf8Title*/) { return false; }
  // Modal question with one button per answer, in the order given; the
  // index of the answer chosen. The last answer is the one that does
  // nothing: closing the box (or Esc) chooses it, and so does a window that
  // cannot ask.
  virtual size_t askChoice(std::string_view /*utf8Text*/, std::string_view /*utf8Title*/,
                           const std::vector<std::string>& utf8Answers) {
    return utf8Answers.empty() ? 0 : utf8Answers.size() - 1;
  }
  // Offers to recover a table's unsaved changes: true for 恢复, false for
  // 放弃 (which deletes them). Closing the box recovers, as does a window
  // that cannot ask: recovered changes can still be undone or dropped.
  virtual bool askRecover(std::string_view /*utf8Text*/, std::string_view /*utf8Title*/) { return true; }
  // A short note in the status bar that needs no answer and goes by itself.
  virtual void showStatusMessage(std::string_view /*utf8Text*/) {}
  // Takes the note away at once (it was about a table no longer open).
  virtual void clearStatusMessage() {}

  virtual void clearList(ListBox list) = 0;
  virtual void addListItem(ListBox list, std::string_view fsName) = 0;
  // Highlights the entry that shows fsName (none for "" or a name not
  // listed) without opening anything.
  virtual void selectListItem(ListBox list, std::string_view fsName) = 0;
  virtual void setListEnabled(ListBox list, bool enabled) = 0;
  virtual bool listEnabled(ListBox list) const = 0;

  virtual void setToolbarEnabled(bool enabled) = 0;
  virtual bool toolbarEnabled() const = 0;
  // Every command that changes the table or writes a file: K_修改, 测试用按钮,
  // K_保存到文件, undo and redo, in-place edits (drops follow the search on
  // their own). Off while the file search lets window events run.
  virtual void setTableCommandsEnabled(bool enabled) = 0;
  virtual bool tableCommandsEnabled() const = 0;

  // Selects cell (row, col) of the sheet and scrolls it into view; row 0
  // means the field name of column col.
  virtual void showCell(int32_t row, int32_t col) = 0;

  // Makes dropped files reach the window; a second call changes nothing.
  virtual void registerDropArea() = 0;
  // The table files of fsFolder were listed into 列表框1: a folder the user
  // may want again.
  virtual void folderListed(std::string_view /*fsFolder*/) {}
  // Lets pending window events run (repaints, input) in the middle of work.
  virtual void pumpEvents() = 0;
  // Ends the event loop with this exit code; the clean-up runs after it.
  virtual void requestExit(int code) = 0;
  // A load replaced the table: the grid reads it again once, from its top.
  virtual void sheetReplaced() = 0;
  // An edit (or its undo) changed the table: the grid reads it again once.
  virtual void sheetChanged() = 0;
  // Records came into the table at places at (ascending; cameIn) or went
  // from there (an insert, duplicate or delete, or its undo or redo): the
  // grid reads it again once, its view following the records.
  virtual void recordsMoved(bool /*cameIn*/, const std::vector<int32_t>& /*at*/) { sheetChanged(); }
  // The view's filters and order were applied again at once
  // (TableView::applyNow): the grid shows its new map, keeping the current
  // record current.
  virtual void viewReapplied() {}

  virtual LayoutInput layoutInput() const = 0;
  virtual void setLayoutValue(LayoutTarget target, int32_t value) = 0;
};

}  // namespace dnt
