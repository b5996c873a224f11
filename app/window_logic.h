// The main window's own handlers, free of any toolkit: creation (Config.ini,
// first listing, drop registration, the one-time notice), the toolbar, the
// layout on resize, and the exit clean-up. The Qt window calls these and
// implements Window for them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/window.h"
#include "app/workspace.h"
#include "platform/paths.h"

namespace dnt {

// Toolbar item indices; separators (1 and 4) count.
enum ToolbarIndex : int32_t {
  kToolFolder = 0,
  kToolSave = 2,
  kToolSaveAs = 3,
  kToolAbout = 5,
  kToolExit = 6,
};

struct LayoutValue {
  LayoutTarget target;
  int32_t value;
};
// The eight layout values in the order they are set; none below 0.
std::array<LayoutValue, 8> layoutValues(const LayoutInput& in);

// What the window's smallest useful size depends on, as the window measures
// it; sizes in pixels.
struct MinimumSizeInput {
  LayoutInput layout;              // its window size is not read
  int32_t frameWidth = 0;          // what the window manager adds around the client area
  int32_t saveButtonRight = 0;     // K_保存到文件's right edge inside 分组框2
  int32_t groupBoxBorder = 0;      // 分组框2's frame right of its contents
  int32_t label4MinWidth = 0;      // the width at which 标签4 shows its whole note, wrapped
  int32_t statusPanesWidth = 0;    // the client width the five status panes need
  int32_t gridMinHeight = 0;       // the height at which 高级表格1 shows five rows under its header
};
struct OuterSize {
  int32_t width, height;
  bool operator==(const OuterSize&) const = default;
};
// The smallest outer size at which the layout formulas keep K_保存到文件
// whole inside 分组框2, give 标签4 room for its note, leave the five status
// panes whole, keep 分组框2 below the top of the grid (so it covers none of
// the controls above) and leave the grid its five rows. Found by trying sizes through layoutValues, so it
// follows the formulas.
OuterSize minimumOuterSize(const MinimumSizeInput& in);

// The About text (GBK): its lines joined by "\r\n".
std::string aboutText();

// Releases what the table state holds; runs once the event loop has ended,
// however the program was ended.
void exitCleanup(Workspace& ws);

class WindowLogic {
 public:
  // programDir: where Config.ini lives (the executable's directory).
  WindowLogic(Workspace& ws, Window& window, std::string programDir);

  void onCreated();
  void onToolbarItem(int32_t index);
  void onResize();
  // Lists the table files of fsFolder as the folder command does, without
  // asking for it and without writing it to Config.ini (a folder given at
  // start-up).
  void listFolder(std::string fsFolder);
  // What the folder command does once its dialog has given fsFolder: lists
  // it, copies included, and writes it to Config.ini (a recent folder chosen
  // again).
  void openFolder(std::string fsFolder);
  // The window is asked to close. True when it may close now; during a file
  // search it may not, and the program ends as soon as the search returns.
  bool onCloseRequested();

  // A file search is listing into a list box (it lets window events run).
  bool searchRunning() const { return searching_; }
  std::string configPath() const { return programDir_ + kPathSeparator + "Config.ini"; }
  // Where saved tables go.
  const std::string& programDir() const { return programDir_; }

 private:
  void chooseFolder();
  // Runs the file search on the table folder into each list in turn, with the
  // toolbar, 列表框1 and the commands that change the table disabled, then
  // sets pane 0 and highlights the open table's entry.
  void listTableFiles(bool alsoCopies);

  Workspace& ws_;
  Window& window_;
  std::string programDir_;
  bool searching_ = false;
  bool closePending_ = false;
  bool exitRequested_ = false;
};

}  // namespace dnt
