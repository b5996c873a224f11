// GridCommands: its parts made and wired, the keys, the menus' sections, and
// what a load and a cell to show do. Copy, cut and paste are in
// grid_clipboard.cpp, filters and sort in grid_filter_sort.cpp, go to in
// grid_go_to.cpp.
#include "app/qt/grid_commands.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

#include "app/qt/filter_dialog.h"
#include "app/qt/find_bar.h"
#include "app/qt/go_to_dialog.h"
#include "app/qt/grid_menus.h"
#include "app/qt/job_progress.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "platform/gbk.h"

namespace dnt::qt {

GridCommands::GridCommands(Workspace& ws, Window& window, SheetView* grid, QWidget* host)
    : QObject(host),
      ws_(ws),
      window_(window),
      grid_(grid),
      model_(grid->sheetModel()),
      runner_(new SliceRunner(this)),
      progress_(new JobProgress(runner_, nullptr)),
      rowsShown_(new QLabel),
      findBar_(new FindBar(ws, grid, runner_)),
      goTo_(new GoToDialog(host)),
      filter_(new FilterDialog(host)),
      menus_(new GridMenus(grid)),
      rule_(*runner_, window) {
  rowsShown_->setObjectName(QStringLiteral("rowsShown"));
  rowsShown_->hide();
  addActions(host);
  addMenuSections();
  addRecordActions();
  // Every editor the grid opens asks rule_ first, the same rule that paste and cut consult.
  grid_->setEditGate([this] { return rule_.allows(); });
  connect(grid_, &SheetView::escapePressed, this, &GridCommands::cancelWork);
  connect(goTo_, &GoToDialog::submitted, this, &GridCommands::goTo);
  // Closing the dialog drops a go-to job still waiting on the _RowID index.
  connect(goTo_, &QDialog::rejected, this, [this] { runner_->cancel(SliceRunner::Kind::GoTo); });
  connect(filter_, &FilterDialog::submitted, this, &GridCommands::filterBy);
  connect(filter_, &FilterDialog::cleared, this, &GridCommands::clearFilter);
}

void GridCommands::addActions(QWidget* host) {
  // Each action belongs to its owner and is added to it, so the shortcut context is judged from
  // that widget.
  auto make = [this](QWidget* owner, const char* name, const char* text, QKeySequence keys,
                     Qt::ShortcutContext context, auto&& run) {
    auto* a = new QAction(QString::fromUtf8(text), owner);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcut(keys);
    a->setShortcutContext(context);
    connect(a, &QAction::triggered, this, run);
    owner->addAction(a);
    return a;
  };
  // Copy, cut and paste belong to the grid (and its frozen column): elsewhere
  // Ctrl+C, Ctrl+X and Ctrl+V are the text boxes' own.
  copy_ = make(grid_, "copy", "复制(&C)", QKeySequence::Copy, Qt::WidgetWithChildrenShortcut, [this] { copy(); });
  cut_ = make(grid_, "cut", "剪切(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), Qt::WidgetWithChildrenShortcut,
              [this] { cut(); });
  paste_ = make(grid_, "paste", "粘贴(&P)", QKeySequence::Paste, Qt::WidgetWithChildrenShortcut, [this] { paste(); });
  // These use WindowShortcut: they work wherever focus is in the window.
  find_ = make(host, "find", "查找(&F)…", QKeySequence(Qt::CTRL | Qt::Key_F), Qt::WindowShortcut, [this] { openFind(); });
  make(host, "findNext", "查找下一个", QKeySequence(Qt::Key_F3), Qt::WindowShortcut,
       [this] { findNext(FindDirection::Forward); });
  make(host, "findPrevious", "查找上一个", QKeySequence(Qt::SHIFT | Qt::Key_F3), Qt::WindowShortcut,
       [this] { findNext(FindDirection::Backward); });
  goToAction_ = make(host, "goTo", "转到(&G)…", QKeySequence(Qt::CTRL | Qt::Key_G), Qt::WindowShortcut,
                     [this] { openGoTo(); });
}

void GridCommands::addMenuSections() {
  // Every item has a letter for the keyboard; "只显示等于此值的行" keeps its
  // words as they are. The actions the keys run, so the menu shows their keys.
  menus_->addCellSection([this](QMenu& menu, GridPos) {
    menu.addAction(cut_);
    menu.addAction(copy_);
    menu.addAction(paste_);
  });
  menus_->addCellSection([this](QMenu& menu, GridPos) {
    menu.addAction(find_);
    menu.addAction(goToAction_);
  });
  clearFilters_ = new QAction(QString::fromUtf8("清除筛选(&E)"), this);
  clearFilters_->setObjectName(QStringLiteral("clearFilters"));
  connect(clearFilters_, &QAction::triggered, this, [this] { clearFilters(); });
  menus_->addCellSection([this](QMenu& menu, GridPos cell) {
    QAction* byValue = menu.addAction(QString::fromUtf8("只显示等于此值的行"), this, [this, cell] { filterByValue(cell); });
    byValue->setObjectName(QStringLiteral("filterByValue"));
    // Disabled on a column whose kind is FieldKind::None.
    byValue->setEnabled(kindOf(cell.col) != FieldKind::None);
    // clearFilters_ is one shared action, so its enabled state is set afresh on each menu.
    clearFilters_->setEnabled(!wantedView().filters.empty());
    menu.addAction(clearFilters_);
  });
  // Below the rows: the cell menu's commands that need no cell.
  menus_->addTableSection([this](QMenu& menu) { menu.addAction(paste_); });
  menus_->addTableSection([this](QMenu& menu) {
    menu.addAction(find_);
    menu.addAction(goToAction_);
  });
  menus_->addTableSection([this](QMenu& menu) {
    clearFilters_->setEnabled(!wantedView().filters.empty());
    menu.addAction(clearFilters_);
  });
  auto item = [this](QMenu& menu, const char* name, const char* text, bool enabled, auto&& run) {
    QAction* a = menu.addAction(QString::fromUtf8(text), this, run);
    a->setObjectName(QString::fromUtf8(name));
    a->setEnabled(enabled);
  };
  menus_->addHeaderSection([this, item](QMenu& menu, int32_t col) {
    // selectColumn and resizeColumnToContents take col - 1, while sortBy, kindOf and the filters
    // take the header menu's col as it stands.
    item(menu, "selectColumn", "选中整列(&L)", true, [this, col] { grid_->selectColumn(col - 1); });
  });
  menus_->addHeaderSection([this, item](QMenu& menu, int32_t col) {
    const SortOrder order = wantedView().order;
    item(menu, "sortAscending", "升序排序(&A)", true, [this, col] { sortBy(col, SortDirection::Ascending); });
    item(menu, "sortDescending", "降序排序(&D)", true, [this, col] { sortBy(col, SortDirection::Descending); });
    // Enabled only while the wanted order sorts; column 0 with FileOrder asks for the file's own
    // order back.
    item(menu, "fileOrder", "恢复文件中的顺序(&O)", order.sorts(), [this] { sortBy(0, SortDirection::FileOrder); });
  });
  menus_->addHeaderSection([this, item](QMenu& menu, int32_t col) {
    const ViewChoice wanted = wantedView();
    item(menu, "filterByCondition", "按条件筛选(&F)…", kindOf(col) != FieldKind::None, [this, col] { askFilter(col); });
    item(menu, "clearColumnFilter", "清除此列的筛选(&R)", wanted.filters.condition(col) != nullptr,
         [this, col] { clearFilter(col); });
    item(menu, "clearFilters", "清除全部筛选(&E)", !wanted.filters.empty(), [this] { clearFilters(); });
  });
  menus_->addHeaderSection([this, item](QMenu& menu, int32_t col) {
    item(menu, "fitWidth", "按内容调整列宽(&W)", true, [this, col] { grid_->resizeColumnToContents(col - 1); });
  });
}

QList<QAction*> GridCommands::tableActions() const {
  // Copy and the find and go-to actions are not in this list.
  return {cut_, paste_, insertBelow_, duplicate_, deleteRecords_, clear_};
}

void GridCommands::tableReplaced() {
  // Every running job is cancelled first, since each one holds a map of the table that was
  // replaced.
  runner_->cancelAll();
  // Row 0 holds the field names (fieldName reads cell(0, col)), so a table of 101 rows resets the
  // view to 100 records.
  ws_.view.reset(ws_.doc.rowCount() - 1);
  making_ = ViewChoice{};
  findBar_->reset();
  updateRowsShown();
  // The _RowID index while the user looks at the table, so that the first
  // go to by _RowID is instant.
  idsReady_ = false;
  idsRevision_ = ~uint64_t(0);
  repeatedIds_->hide();
  // The _RowID width is fitted to no ids until the index is ready.
  grid_->fitRowIds({});
  SliceRunner::Task warm;
  // The step returns true once prepare has finished; until then it runs again in the next slice.
  warm.step = [this](Deadline d) { return ws_.view.ids().prepare(ws_.doc, d); };
  warm.finished = [this] {
    idsReady_ = true;
    updateRepeatedIds();
  };
  runner_->start(SliceRunner::Kind::Index, std::move(warm));
}

void GridCommands::showCell(int32_t record, int32_t col) {
  // A cell already in the view is simply shown; otherwise every filter is cleared, the order kept,
  // and the view rebuilt around the record.
  if (grid_->showSheetCell(record, col)) return;
  // Record 0 is the row of field names, so with 50 rows only records 1 to 49 are reached.
  if (record < 1 || record >= ws_.doc.rowCount()) return;
  ViewChoice choice = wantedView();
  choice.filters.clearAll();
  applyView(std::move(choice), record, col);
}

void GridCommands::cancelWork() {
  for (SliceRunner::Kind kind : {SliceRunner::Kind::View, SliceRunner::Kind::Copy, SliceRunner::Kind::Paste,
                              SliceRunner::Kind::Records})
    runner_->cancel(kind);
}

void GridCommands::openFind() { findBar_->open(); }

void GridCommands::findNext(FindDirection direction) {
  // F3 or Shift+F3 with an empty find box opens the bar instead of searching.
  if (findBar_->hasText())
    findBar_->find(direction);
  else
    findBar_->open();
}

FieldKind GridCommands::kindOf(int32_t col) const { return ws_.doc.columnKind(col); }

// Field names are stored in GBK in row 0; a missing cell gives an empty name.
QString GridCommands::fieldName(int32_t col) const { return fromGbk(ws_.doc.cell(0, col).value_or("")); }

void GridCommands::note(const std::string& utf8) { window_.showStatusMessage(utf8); }

void GridCommands::tell(const std::string& utf8Text, const char* utf8Title) {
  window_.messageBox(utf8Text, utf8Title);
}

}  // namespace dnt::qt
