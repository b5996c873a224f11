// FindWindow: the find in every table of the folder (Ctrl+Shift+F, the cell
// menu's 在所有表中查找…) and the cells that reference a value (the cell
// menu's 查找引用 on an integer field or _RowID). A window of its own beside
// the main window, non-modal; the main window's form does not change.
//
// It searches the tables 列表框1 lists, the open one as it stands, in slices
// on the window thread (a timer; each slice a few milliseconds), the results
// streaming into the list grouped by table (and field, for references), with
// the counts and the files that could not be read. Esc or 停止 stops it.
// A double-click or Enter on a result opens its table as the list does and
// selects the cell, clearing a filter that hides it, with a note.
#pragma once

#include <QWidget>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/folder_find.h"
#include "app/workspace.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeView;

namespace dnt::qt {

class FindResultsModel;
class MainWindow;

class FindWindow : public QWidget {
  Q_OBJECT
 public:
  FindWindow(Workspace& ws, MainWindow& window);
  ~FindWindow() override;

  // Shows the window with text in its box, the box focused.
  void openFind(const QString& text);
  // Shows the window searching the cells that hold the value of the open
  // table's cell (record, sheet column).
  void findReferences(int32_t record, int32_t column);
  // Starts the search the boxes ask for.
  void startFind();
  // Stops the search; what it found stays listed.
  void stop();
  bool running() const;
  // A load replaced the open table: a search that has yet to read it stops.
  void tableReplaced();

  // How long one slice of the search may run (tests make it short).
  void setStepBudget(std::chrono::milliseconds budget) { budget_ = budget; }
  // How many results are listed; past it they are only counted.
  void setKeepLimit(uint64_t limit) { keepLimit_ = limit; }
  // Opens the result of this row, as a double-click does.
  void openResult(const QModelIndex& index);

  FindResultsModel* results() const { return model_; }
  QTreeView* resultView() const { return view_; }
  const FolderFind* find() const { return find_.get(); }
  QString summaryText() const;
  QString noteText() const;
  QString valueMatchText() const;
  QAction* findAction() const { return findAction_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void begin(std::unique_ptr<FolderFind> find);
  void tick();
  void showSummary();
  void placeBesideMain();
  void groupsAdded(int first, int last);
  void narrow();
  std::vector<std::string> listedPaths() const;
  void setNote(const QString& text);

  Workspace& ws_;
  MainWindow& window_;
  std::unique_ptr<FolderFind> find_;
  FindResultsModel* model_;
  QTimer* timer_;
  std::chrono::milliseconds budget_{15};
  uint64_t keepLimit_ = FolderSearch::kDefaultKeepLimit;
  bool stopped_ = false;
  bool placed_ = false;

  QAction* findAction_;
  QLineEdit* text_;
  QCheckBox* whole_;
  QLineEdit* field_;
  QCheckBox* numbers_;
  QPushButton* findButton_;
  QPushButton* stopButton_;
  QLabel* title_;
  QLabel* valueMatch_;
  QComboBox* narrow_;
  std::set<std::string> narrowFields_;  // GBK, offered in narrow_
  QLabel* summary_;
  QLabel* note_;
  QTreeView* view_;
};

}  // namespace dnt::qt
