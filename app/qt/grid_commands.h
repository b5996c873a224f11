// GridCommands: what the window does with its grid beyond showing and editing
// cells: copy, cut and paste, find, go to, filters and sort, and the context menus
// that reach them. Their long work runs in slices (SliceRunner), its progress
// in the status bar, Esc in the grid cancelling it. The main window makes one,
// tells it of each load and of cells to show, and places its status bar parts.
//
// A filter or a sort changes nothing shown until its row map is made; then
// the grid is reset once, the current record stays current and in sight (the
// first row, if the filter hides it), and the status bar says "显示 n / 共 m
// 行" while a filter is on. Edits, runs, pastes and undo keep the map: the
// same rows in the same order until a filter or sort is applied again.
//
// Messages and questions go through the Window, in UTF-8.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/record_commands.h"
#include "app/qt/writing_rule.h"
#include "app/window.h"
#include "app/workspace.h"
#include "table/history_step.h"
#include "view/copy_job.h"
#include "view/go_to.h"
#include "view/paste_job.h"
#include "view/search.h"

class QAction;
class QLabel;
class QWidget;

namespace dnt::qt {

class FilterDialog;
class FindBar;
class GoToDialog;
class GridMenus;
class JobProgress;
class SheetModel;
class SheetView;
class SliceRunner;

class GridCommands : public QObject {
  Q_OBJECT
 public:
  // host: the main window, where the window-wide keys (Ctrl+F, F3, Ctrl+G)
  // live and the dialogs belong.
  GridCommands(Workspace& ws, Window& window, SheetView* grid, QWidget* host);

  // A load replaced the table: every job goes; the view shows every record
  // in file order.
  void tableReplaced();
  // Shows sheet cell (record, col); when a filter hides the record, the
  // filters are cleared first (the order stays).
  void showCell(int32_t record, int32_t col);
  // The commands that change the table: off while the file search runs.
  QList<QAction*> tableActions() const;
  // Whether the table may change now; the one place every command that
  // changes it asks (see WritingRule).
  const WritingRule& writingRule() const { return rule_; }
  WritingRule& writingRule() { return rule_; }

  // The commands, as the keys and the menus run them.
  void copy();
  // Copies, then clears the copied cells as clearSelected() does; nothing is
  // cleared when the copy is refused or cancelled.
  void cut();
  void paste();
  void openFind();
  void findNext(FindDirection direction);
  void openGoTo();
  void goTo(const QString& typed, bool byId);
  void sortBy(int32_t col, SortDirection direction);
  void askFilter(int32_t col);
  void filterBy(int32_t col, const FilterCondition& condition);
  void filterByValue(GridPos cell);
  void clearFilter(int32_t col);
  void clearFilters();
  // The view's filters and order were applied again at once (a run over the
  // filtered rows): the grid shows the new map, the current record kept
  // current when it is still shown.
  void viewReapplied();
  // Esc in the grid: the work it started stops (a paste until it writes).
  void cancelWork();
  // Ctrl+Z and Ctrl+Y (grid_history.cpp): at once within stepAtOnce,
  // otherwise the rest in slices as a writing job.
  void undo();
  void redo();
  std::chrono::milliseconds stepAtOnce{15};

  // Records (grid_records.cpp). Insert a blank record above or below the
  // record of view row viewRow (-1: the current one); duplicate, delete or
  // clear the selection's records or cells.
  void insertRecord(InsertSide side, int32_t viewRow = -1);
  void duplicateSelected();
  void deleteSelected();
  void clearSelected();
  // Records came in at places at (cameIn) or went from there: jobs over the
  // old records stop, the view follows, the current cell stays with its
  // record.
  void recordsMoved(bool cameIn, const std::vector<int32_t>& at);
  // "_RowID 重复：n 个" while ids repeat, and _RowID shown wide enough for
  // the widest id; read again when _RowID's texts or the records changed.
  void updateRepeatedIds();
  QLabel* repeatedIds() const { return repeatedIds_; }

  // The clipboard's limit on a copy; tests make it small.
  uint64_t copyLimit = CopyJob::kMaxBytes;

  SliceRunner* runner() const { return runner_; }
  JobProgress* progress() const { return progress_; }
  QLabel* rowsShown() const { return rowsShown_; }
  FindBar* findBar() const { return findBar_; }
  GridMenus* menus() const { return menus_; }
  GoToDialog* goToDialog() const { return goTo_; }
  FilterDialog* filterDialog() const { return filter_; }

 private:
  struct ViewChoice {
    FilterSet filters;
    SortOrder order;
  };
  // What the next map starts from: the one being made, else the one shown.
  ViewChoice wantedView() const;
  // Makes the map of choice; then shows it, with record focusRecord (when
  // not 0) or else the current record current.
  void applyView(ViewChoice choice, int32_t focusRecord = 0, int32_t focusCol = 0);
  // Shows the map the view holds now, record (when shown) current in
  // column col.
  void showNewMap(int32_t record, int32_t col);
  void updateRowsShown();
  // Starts the copy of range, or refuses it at once when it is sure to be
  // over copyLimit; then runs once the text is on the clipboard.
  bool startCopy(const CellRange& range, std::function<void()> then);
  // Puts the job's text on the clipboard; false when it was too large.
  bool copied(CopyJob& job, const CellRange& range);
  void pasted(PasteJob& job, const std::shared_ptr<const RowMap>& map);
  void takeStep(HistoryStep::Direction direction);
  void wentTo(const GoToResult& result, const QString& typed, bool byId);
  void addActions(QWidget* host);
  void addMenuSections();
  void addRecordActions();
  // The records of the selection's rows, in file order.
  std::vector<int32_t> selectedRecords() const;
  bool mayChangeTable();
  FieldKind kindOf(int32_t col) const;
  QString fieldName(int32_t col) const;
  void note(const std::string& utf8);
  void tell(const std::string& utf8Text, const char* utf8Title);

  Workspace& ws_;
  Window& window_;
  SheetView* grid_;
  SheetModel* model_;
  SliceRunner* runner_;
  JobProgress* progress_;
  QLabel* rowsShown_;
  FindBar* findBar_;
  GoToDialog* goTo_;
  FilterDialog* filter_;
  GridMenus* menus_;
  QAction* copy_ = nullptr;
  QAction* cut_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* find_ = nullptr;
  QAction* goToAction_ = nullptr;
  QAction* clearFilters_ = nullptr;  // on while a filter is on, set as a menu opens
  ViewChoice making_;  // the choice of the map being made
  QAction* insertBelow_ = nullptr;
  QAction* duplicate_ = nullptr;
  QAction* deleteRecords_ = nullptr;
  QAction* clear_ = nullptr;
  QLabel* repeatedIds_ = nullptr;
  bool idsReady_ = false;                  // the id index is built: counting repeats is quick
  uint64_t idsRevision_ = ~uint64_t(0);    // _RowID's text revision the label was counted at
  WritingRule rule_;
};

}  // namespace dnt::qt
