// MainWindow: the program's one window, built from its form (every control with
// its object name, place, size, texts and state), and the Qt side of Window:
// it turns Qt events into calls of WindowLogic and carries out what the logic
// asks of the window.
//
// It opens at the designed outer size and place (frame included) where the
// window manager allows, then follows every resize, maximise and restore,
// applying the layout formulas to each size, down to a minimum size at which
// the batch modification buttons, 标签4 and the status panes stay whole.
// Once it has been closed, it opens where it was last, as large as it was
// (main_window_session.cpp), brought back onto a screen when it was left
// off every one.
//
// Controls sit at their form positions in the window's client area, as direct
// children of the window; 工具条1 is docked at the top and 状态条1 at the
// bottom by QMainWindow, and the top band of controls lies over the toolbar's
// empty right-hand part, as the form places it.
#pragma once

#include <QMainWindow>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/session_file.h"
#include "app/window.h"
#include "app/window_logic.h"
#include "app/workspace.h"
#include "modify/commands.h"
#include "modify/modify_controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

namespace dnt::qt {

class ElidedLabel;
class ExchangeController;
class FileListModel;
class FindWindow;
class GridCommands;
class ProgressCanvas;
class SheetModel;
class SheetView;

class MainWindow : public QMainWindow, public Window, public ModifyControls {
  Q_OBJECT
 public:
  // The designed outer geometry (frame and title bar included).
  static constexpr int kDesignedLeft = 50, kDesignedTop = 50;
  static constexpr int kDesignedWidth = 1149, kDesignedHeight = 572;

  MainWindow(Workspace& ws, std::string programDir, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the creation handler (Config.ini, listing, drop area, notice); the
  // start-up calls it right after showing the window.
  void runCreationHandler();
  // The files or folder the program was started with (app/start_arguments.h).
  void openStartArguments(const std::vector<std::string>& fsPaths);
  // Before them, after the notice: the tables with unsaved changes to
  // recover (main_window_recovery.cpp).
  void offerRecoveryAtStart(const std::vector<std::string>& fsPaths);
  WindowLogic& logic() { return logic_; }
  bool exitRequested() const { return exitRequested_; }
  int exitCode() const { return exitCode_; }

  // Display
  void setTitle(std::string_view gbkPrefix, std::string_view fsPath) override;
  void setStatusPane(int32_t pane, std::string_view text) override;
  std::string statusPane(int32_t pane) const override;
  void clearFieldList() override;
  void appendFieldListItem(std::string_view text) override;
  int32_t fieldListSelection() const override;
  std::string fieldListItem(int32_t index) const override;
  bool autoColumnWidth() const override;
  void drawProgressStrip(Canvas canvas, int32_t total, int32_t current,
                         std::optional<uint32_t> colour, int32_t x, int32_t y,
                         std::string_view text) override;

  // Window
  void messageBox(std::string_view utf8Text, std::string_view utf8Title) override;
  std::optional<std::string> chooseFolder(std::string_view utf8Prompt) override;
  void clearList(ListBox list) override;
  void addListItem(ListBox list, std::string_view fsName) override;
  void selectListItem(ListBox list, std::string_view fsName) override;
  // What the list boxes show (for tests; the logic reads the listing's
  // result, never these).
  int32_t listCount(ListBox list) const;
  std::string listItem(ListBox list, int32_t index) const;
  int32_t listSelection(ListBox list) const;
  void setListEnabled(ListBox list, bool enabled) override;
  bool listEnabled(ListBox list) const override;
  void setToolbarEnabled(bool enabled) override;
  bool toolbarEnabled() const override;
  void setTableCommandsEnabled(bool enabled) override;
  bool tableCommandsEnabled() const override { return tableCommandsOn_; }
  void showCell(int32_t row, int32_t col) override;
  void registerDropArea() override;
  void folderListed(std::string_view fsFolder) override;
  void pumpEvents() override;
  void requestExit(int code) override;
  void sheetReplaced() override;
  void sheetChanged() override;
  void recordsMoved(bool cameIn, const std::vector<int32_t>& at) override;
  void viewReapplied() override;
  LayoutInput layoutInput() const override;
  void setLayoutValue(LayoutTarget target, int32_t value) override;
  // Opening and saving (main_window_files.cpp).
  bool askYesNo(std::string_view utf8Text, std::string_view utf8Title) override;
  size_t askChoice(std::string_view utf8Text, std::string_view utf8Title,
                   const std::vector<std::string>& utf8Answers) override;
  void showStatusMessage(std::string_view utf8Text) override;
  bool askRecover(std::string_view utf8Text, std::string_view utf8Title) override;
  void clearStatusMessage() override;

  // ModifyControls: the widgets' texts converted to GBK (main_window_modify.cpp).
  std::string conditionText() const override;
  std::string conditionValue() const override;
  std::string operationText() const override;
  std::string coefficient() const override;
  void warn(const ModifyWarning& warning) override;
  bool confirmNotNumbers(int64_t n) override;
  void setFileListEnabled(bool enabled) override;
  bool fileListEnabled() const override;

  SheetModel* sheetModel() const { return sheetModel_; }
  SheetView* sheetView() const { return grid_; }
  GridCommands* gridCommands() const { return commands_; }
  ProgressCanvas* canvas(Canvas c) const { return canvases_[c == Canvas::Reading ? 0 : 1]; }
  FileListModel* listModel(ListBox list) const;
  QToolBar* toolbar() const { return toolbar_; }
  FindWindow* findWindow() const { return findWindow_; }
  // What this run will remember (main_window_session.cpp), and where.
  const Session& session() const { return session_; }
  const std::string& sessionPath() const { return sessionPath_; }
  // 列表框1's context menu: 最近的文件夹, the table folders used last, each
  // doing what the folder command does with it; missing ones disabled.
  void fillFileListMenu(QMenu& menu);

 public slots:
  // The commands, each connected to its control.
  void onFileListDoubleClicked();  // 列表框1 double-click: open the entry
  void onModifyClicked();          // K_修改: batch modification
  void onTestButtonClicked();      // 测试用按钮 (hidden): second modify command
  void onSaveClicked();            // K_保存到文件: save the table

 protected:
  // The got-file hook of 拖放对象1: the dropped files' paths as the file
  // system names them, taken one by one from the drop's URLs (a name may
  // hold any byte but "/" and NUL, line breaks included). Opens the first.
  virtual void onFilesDropped(const std::vector<std::string>& fsPaths);

  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildForm();
  void buildToolbar();
  void buildStatusBar();
  void buildGroupBox2();
  // Geometry (main_window_geometry.cpp). Once the window manager's frame is
  // known: the outer size and place it opens at (designed, or where it was
  // last), if the window still has the size it opened with, and a minimum
  // size that counts the frame.
  void fitFrame();
  // The session (main_window_session.cpp): read at the start, where the
  // window opens, and the whole written when it closes or a folder is
  // listed, with the window's outer rectangle as it is when neither
  // maximised nor full screen.
  void restoreSession();
  ScreenRect normalPlace() const;
  void saveSession();       // the window's place too
  void writeSessionFile();  // what is kept as it is now
  void applyMinimumSize();
  // The narrowest 标签4 that shows its note whole, wrapped in its height.
  int label4WholeWidth() const;
  // The modify buttons' common path, and Ctrl+Z / Ctrl+Shift+Z / Ctrl+Y.
  void runModify(ModifyButton button);
  void buildUndoShortcuts();
  // Enter on 列表框1 and in K_运算系数, Ctrl+S, F1, Ctrl+O (main_window_keys.cpp).
  void buildKeys();
  // Journals on in the per-user data folder, and the watch for a journal
  // that cannot be written (main_window_recovery.cpp).
  void startRecovery();
  // The status bar's note, as shown (UTF-8 already turned into a QString).
  void showNote(const QString& text);

  Workspace& ws_;
  WindowLogic logic_;

  QToolBar* toolbar_ = nullptr;
  std::vector<QAction*> toolActions_;  // by toolbar index, separators included
  QGroupBox* groupBox1_ = nullptr;
  QLabel* picture_ = nullptr;
  QCheckBox* autoWidth_ = nullptr;
  QListView* fileList_ = nullptr;
  QListView* copyList_ = nullptr;
  FileListModel* fileModel_ = nullptr;
  FileListModel* copyModel_ = nullptr;
  SheetModel* sheetModel_ = nullptr;
  SheetView* grid_ = nullptr;
  GridCommands* commands_ = nullptr;  // copy, paste, find, go to, filters, sort
  QGroupBox* groupBox2_ = nullptr;
  QComboBox* fieldList_ = nullptr;
  QLabel* label4_ = nullptr;
  QPushButton* modifyButton_ = nullptr;  // K_修改
  QPushButton* testButton_ = nullptr;    // 测试用按钮
  QPushButton* saveButton_ = nullptr;    // K_保存到文件
  ElidedLabel* statusNote_ = nullptr;
  ExchangeController* exchange_ = nullptr;  // export, import, comparison
  FindWindow* findWindow_ = nullptr;        // find in every table, references
  // Shortcuts that change the table or write a file: off with the buttons.
  std::vector<QAction*> tableActions_;
  std::array<ProgressCanvas*, 2> canvases_{};
  std::array<QLabel*, 5> paneLabels_{};
  std::array<std::string, 5> panes_;     // GBK, exactly as written
  std::vector<std::string> fieldItems_;  // GBK, exactly as appended

  bool dropRegistered_ = false;
  bool tableCommandsOn_ = true;
  bool listHadFocus_ = false;  // 列表框1 had the focus when it was disabled
  bool frameFitted_ = false;
  std::string sessionPath_;
  Session session_;
  ScreenRect openedAt_;  // the outer rectangle the window opens at
  // What the window manager's frame adds on each side, once known.
  int frameLeft_ = 0, frameTop_ = 0, frameRight_ = 0, frameBottom_ = 0;
  bool shownNormal_ = true;  // false while a window that opened maximised has never been restored
  QTimer* frameWatch_ = nullptr;  // asks for the frame until it is known
  bool exitRequested_ = false;
  int exitCode_ = 0;
  std::chrono::steady_clock::time_point lastPump_{};
};

}  // namespace dnt::qt
