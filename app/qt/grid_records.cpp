// GridCommands: records inserted (在上方插入记录 / 在下方插入记录, Ctrl++ or
// Ctrl+Shift+= below the current record), duplicated (创建副本, Ctrl+D),
// deleted (删除所选记录, Ctrl+-) and cells cleared (Delete, Backspace), from
// the grid's keys and its cell and row-header menus; the view following
// records in and out, the label that counts repeated _RowIDs and _RowID's
// width, wide enough for the widest id. The rules are app/record_commands'.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <optional>

#include "app/editing.h"
#include "app/qt/find_bar.h"
#include "app/qt/grid_commands.h"
#include "app/qt/grid_menus.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "table/edit_application.h"
#include "table/record_edits.h"

namespace dnt::qt {

void GridCommands::addRecordActions() {
  repeatedIds_ = new QLabel;
  repeatedIds_->setObjectName(QStringLiteral("repeatedIds"));
  repeatedIds_->hide();
  // Every change of cells reaches the grid as one of these (an in-place
  // edit, a paste, a run, an undo); the count is read again only when
  // _RowID's texts or the records changed.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateRepeatedIds(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateRepeatedIds(); });
  auto make = [this](const char* name, const char* text, QList<QKeySequence> keys, auto&& run) {
    auto* a = new QAction(QString::fromUtf8(text), grid_);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, run);
    grid_->addAction(a);
    return a;
  };
  // Keyboards give Ctrl++ as Ctrl+Shift+= or, on a keypad, as Ctrl++.
  insertBelow_ = make("insertBelow", "在下方插入记录(&B)",
                      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
                      [this] { insertRecord(InsertSide::Below); });
  duplicate_ = make("duplicate", "创建副本(&U)", {QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] { duplicateSelected(); });
  deleteRecords_ = make("deleteRecords", "删除所选记录(&D)", {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                        [this] { deleteSelected(); });
  clear_ = make("clearCells", "清除内容(&N)", {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
                [this] { clearSelected(); });

  menus_->addCellSection([this](QMenu& menu, GridPos cell) {
    QAction* above = menu.addAction(QString::fromUtf8("在上方插入记录(&A)"), this,
                                    [this, row = cell.row] { insertRecord(InsertSide::Above, row); });
    above->setObjectName(QStringLiteral("insertAbove"));
    above->setEnabled(insertBelow_->isEnabled());
    QAction* below = menu.addAction(insertBelow_->text(), this,
                                    [this, row = cell.row] { insertRecord(InsertSide::Below, row); });
    below->setObjectName(QStringLiteral("insertBelow"));
    below->setShortcuts(insertBelow_->shortcuts());
    below->setEnabled(insertBelow_->isEnabled());
    menu.addAction(duplicate_);
    menu.addAction(deleteRecords_);
  });
}

bool GridCommands::mayChangeTable() {
  return window_.tableCommandsEnabled() && rule_.allows() && ws_.doc.hasTable() && grid_->commitOpenEdit();
}

std::vector<int32_t> GridCommands::selectedRecords() const {
  const CellRange range = grid_->selectedRange();
  std::vector<int32_t> records;
  if (range.cells() == 0) return records;
  const std::shared_ptr<const RowMap>& map = model_->map();
  for (int32_t v = range.firstRow; v <= range.lastRow; ++v)
    if (const int32_t r = map->record(v)) records.push_back(r);
  std::sort(records.begin(), records.end());
  return records;
}

void GridCommands::insertRecord(InsertSide side, int32_t viewRow) {
  if (!mayChangeTable()) return;
  if (viewRow < 0) viewRow = grid_->currentPos().row;
  const RecordOutcome done = dnt::insertRecord(ws_, window_, model_->map()->record(viewRow), side);
  if (done.applied) showCell(done.focus, std::min(kFirstFieldColumn, ws_.doc.columnCount() - 1));
}

void GridCommands::duplicateSelected() {
  if (!mayChangeTable()) return;
  std::optional<DuplicatePlan> plan = planDuplicate(ws_, window_, selectedRecords());
  if (!plan) return;
  const int32_t fieldColumn = std::min(kFirstFieldColumn, ws_.doc.columnCount() - 1);
  // A few records are copied at once whatever the clock says; stepAtOnce 0
  // puts every duplicate in slices.
  constexpr uint64_t kSmallWork = 20000;  // cells of the copies
  if (plan->records.size() * static_cast<uint64_t>(ws_.doc.columnCount()) <= kSmallWork &&
      stepAtOnce.count() > 0) {
    if (applyEdit(ws_, window_, insertCopies(ws_.doc, plan->records, plan->at, plan->ids)) != EditProblem::None)
      return;
    showCell(duplicated(window_, *plan).focus, fieldColumn);
    return;
  }
  // The copies' edit is made, then written, in slices as a paste is: many
  // records whose cells were written copy millions of texts.
  struct Work {
    Work(Window& window, const TableDocument& doc, DuplicatePlan p)
        : plan(std::move(p)), making(doc, plan.records, plan.at, plan.ids), listener(window, doc) {}
    DuplicatePlan plan;
    CopiesEditJob making;
    WindowListener listener;
    std::unique_ptr<EditApplication> writing;
  };
  auto work = std::make_shared<Work>(window_, ws_.doc, std::move(*plan));
  SliceRunner::Task task;
  task.step = [this, work](Deadline d) {
    if (!work->writing) {
      if (!work->making.step(d)) return false;
      work->writing = std::make_unique<EditApplication>(ws_.doc, &ws_.history, work->making.take(), &work->listener);
      if (d.passed()) return false;
    }
    return work->writing->step(d);
  };
  task.finished = [this, work, fieldColumn] {
    if (work->writing->problem() != EditProblem::None) return;
    showCell(duplicated(window_, work->plan).focus, fieldColumn);
  };
  // Making the edit, a fifth; writing it, the rest.
  task.fraction = [work] {
    return work->writing ? 0.2 + 0.8 * work->writing->progress().fraction() : 0.2 * work->making.progress().fraction();
  };
  // Cancelled while it writes, it takes the copies out again.
  task.cancelled = [this, work] {
    if (work->writing && !work->writing->done()) {
      work->writing->cancel();
      window_.sheetChanged();
    }
    note("创建副本已取消，表格没有改动。");
  };
  task.label = QString::fromUtf8("正在创建副本");
  task.writes = true;
  runner_->startHere(SliceRunner::Kind::Records, std::move(task), stepAtOnce);
}

void GridCommands::deleteSelected() {
  if (!mayChangeTable()) return;
  const int32_t col = std::max(grid_->currentPos().col, kRowIdColumn);
  const RecordOutcome done = deleteRecords(ws_, window_, selectedRecords());
  if (done.applied && done.focus >= 1) showCell(done.focus, col);
}

void GridCommands::clearSelected() {
  if (!mayChangeTable()) return;
  const CellRange range = grid_->selectedRange();
  if (range.cells() == 0) return;
  clearCells(ws_, window_, selectedRecords(), range.firstCol, range.lastCol);
}

void GridCommands::recordsMoved(bool cameIn, const std::vector<int32_t>& at) {
  // Jobs over the records as they were would land in the wrong ones.
  for (SliceRunner::Kind kind : {SliceRunner::Kind::View, SliceRunner::Kind::Copy, SliceRunner::Kind::GoTo})
    runner_->cancel(kind);
  findBar_->reset();
  // The current cell's record, where it stands now.
  const GridPos current = grid_->currentPos();
  int32_t record = model_->map()->record(current.row);
  if (record) {
    if (cameIn) {
      for (int32_t place : at)
        if (place <= record) ++record;
    } else {
      const auto it = std::lower_bound(at.begin(), at.end(), record);
      const bool gone = it != at.end() && *it == record;
      record -= static_cast<int32_t>(it - at.begin());
      if (gone) record = std::min(record, ws_.doc.recordCount());  // the next record took its place
    }
  }
  ws_.view.followRecords(cameIn, at, ws_.doc.recordCount());
  model_->replace();
  updateRowsShown();
  updateRepeatedIds();
  if (record >= 1) grid_->showSheetCell(record, current.col);
}

void GridCommands::updateRepeatedIds() {
  if (!idsReady_ || !ws_.doc.hasTable()) return;
  const uint64_t revision = ws_.doc.textRevision(kRowIdColumn);
  if (revision == idsRevision_) return;
  idsRevision_ = revision;
  const int64_t n = ws_.view.ids().repeatedIds(ws_.doc);
  repeatedIds_->setText(fromUtf8(repeatedIdsText(n)));
  repeatedIds_->setVisible(n > 0);
  // The widest id is the smallest's or the largest's.
  QStringList widest;
  for (const std::optional<int32_t>& id : {ws_.view.ids().smallest(ws_.doc), ws_.view.ids().largest(ws_.doc)})
    if (id) widest.push_back(QString::number(*id));
  grid_->fitRowIds(widest);
}

}  // namespace dnt::qt
