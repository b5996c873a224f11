// GridCommands: the filters and the sort, views only (the table and the saved
// file keep file order). Each choice makes a new row map in slices; the grid
// shows it once it is made, keeping the current record in sight.
#include <QLabel>

#include "app/qt/filter_dialog.h"
#include "app/qt/grid_commands.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "view/row_map_job.h"

namespace dnt::qt {

GridCommands::ViewChoice GridCommands::wantedView() const {
  if (runner_->running(SliceRunner::Kind::View)) return making_;
  return ViewChoice{ws_.view.filters(), ws_.view.order()};
}

void GridCommands::sortBy(int32_t col, SortDirection direction) {
  ViewChoice choice = wantedView();
  choice.order = direction == SortDirection::FileOrder ? SortOrder{} : SortOrder{col, direction};
  applyView(std::move(choice));
}

void GridCommands::askFilter(int32_t col) {
  filter_->ask(col, fieldName(col), kindOf(col), wantedView().filters.condition(col));
}

void GridCommands::filterBy(int32_t col, const FilterCondition& condition) {
  ViewChoice choice = wantedView();
  if (!choice.filters.set(col, kindOf(col), condition)) return;  // the menu offers no such filter
  applyView(std::move(choice));
}

void GridCommands::filterByValue(GridPos cell) {
  const int32_t record = model_->map()->record(cell.row);
  if (record == 0) return;
  filterBy(cell.col, FilterCondition{FilterOp::Equal, ws_.doc.cell(record, cell.col).value_or("")});
}

void GridCommands::clearFilter(int32_t col) {
  ViewChoice choice = wantedView();
  choice.filters.clear(col);
  applyView(std::move(choice));
}

void GridCommands::clearFilters() {
  ViewChoice choice = wantedView();
  choice.filters.clearAll();
  applyView(std::move(choice));
}

void GridCommands::applyView(ViewChoice choice, int32_t focusRecord, int32_t focusCol) {
  // The grid is reset once the map is made: an open edit goes in first.
  if (!grid_->commitOpenEdit()) return;
  auto job = std::make_shared<RowMapJob>(ws_.doc, choice.filters, choice.order);
  making_ = std::move(choice);
  SliceRunner::Task task;
  task.step = [job](Deadline d) { return job->step(d); };
  task.finished = [this, job, choice = making_, focusRecord, focusCol] {
    // The record to keep in sight: the one asked for, else the current one.
    const GridPos current = grid_->currentPos();
    const int32_t record = focusRecord ? focusRecord : model_->record(current.row - 1);
    const int32_t col = focusCol ? focusCol : current.col;
    ws_.view.filters() = choice.filters;
    ws_.view.order() = choice.order;
    ws_.view.install(*job);
    showNewMap(record, col);
  };
  task.fraction = [job] { return job->progress().fraction(); };
  task.label = QString::fromUtf8(making_.filters.empty() ? "正在排序" : "正在筛选");
  runner_->start(SliceRunner::Kind::View, std::move(task));
}

void GridCommands::viewReapplied() {
  // Taken before the grid reads the new map: the model still maps rows by
  // the old one.
  const GridPos current = grid_->currentPos();
  showNewMap(model_->record(current.row - 1), current.col);
}

void GridCommands::showNewMap(int32_t record, int32_t col) {
  model_->replace();
  updateRowsShown();
  if (model_->rowCount() == 0 || col == 0) return;
  const int32_t row = ws_.view.map()->viewRow(record);
  grid_->goToPos({row ? row : 1, col}, SheetView::PositionAtCenter);
}

void GridCommands::updateRowsShown() {
  const std::string text = ws_.view.shownRowsText();
  rowsShown_->setText(fromGbk(text));
  rowsShown_->setVisible(!text.empty());
}

}  // namespace dnt::qt
