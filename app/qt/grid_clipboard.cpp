// GridCommands: copy (Ctrl+C) and paste (Ctrl+V) through the clipboard,
// UTF-8 text with a tab between cells and a line per row, so a block goes to
// and comes from a spreadsheet as cells. Both run as jobs in slices; a paste
// is checked whole before it writes anything and becomes one undo step.
#include "app/qt/clipboard_utf8.h"
#include "app/qt/grid_commands.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"

namespace dnt::qt {

void GridCommands::copy() {
  const CellRange range = grid_->selectedRange();
  if (range.cells() == 0) return;
  auto job = std::make_shared<CopyJob>(ws_.sheet, ws_.state.loaded, model_->map(), range);
  SliceRunner::Task task;
  task.step = [job](Deadline d) { return job->step(d); };
  task.finished = [this, job, range] { copied(*job, range); };
  task.fraction = [job] { return job->progress().fraction(); };
  task.label = QString::fromUtf8("正在复制");
  runner_->start(SliceRunner::Kind::Copy, std::move(task));
}

void GridCommands::copied(CopyJob& job, const CellRange& range) {
  if (job.tooLarge()) return tell(job.refusalText(), "无法复制");
  setClipboardUtf8(job.takeText());
  if (range.cells() > 1)
    note("已复制 " + std::to_string(range.rows()) + " 行 × " + std::to_string(range.cols()) + " 列");
}

void GridCommands::paste() {
  if (!window_.tableCommandsEnabled() || !grid_->commitOpenEdit()) return;
  std::string text = clipboardUtf8();
  if (text.empty()) return note("剪贴板上没有可以粘贴的文本。");
  PasteRequest request{std::move(text), grid_->currentPos(), grid_->selectedRange()};
  const std::shared_ptr<const RowMap> map = model_->map();
  auto job = std::make_shared<PasteJob>(ws_.sheet, ws_.history, ws_.state.loaded, map, std::move(request));
  SliceRunner::Task task;
  task.step = [job](Deadline d) { return job->step(d); };
  task.finished = [this, job, map] { pasted(*job, map); };
  task.fraction = [job] { return job->progress().fraction(); };
  task.cancellable = [job] { return job->cancellable(); };
  task.label = QString::fromUtf8("正在粘贴");
  task.writes = true;
  runner_->start(SliceRunner::Kind::Paste, std::move(task));
}

void GridCommands::pasted(PasteJob& job, const std::shared_ptr<const RowMap>& map) {
  // Rows are view rows of the map the paste was made in; another map may
  // show them elsewhere by now.
  const bool sameView = map == model_->map();
  if (job.state() == PasteJob::State::Refused) {
    const PasteRefusal& r = job.refusal();
    if (r.reason == PasteRefusal::Reason::BadValues && sameView) grid_->goToPos({r.viewRow, r.col});
    return tell(describePasteRefusal(r), "无法粘贴");
  }
  if (job.written() == 0) return note("粘贴的内容与表格中原有的相同，没有改变。");
  window_.sheetChanged();
  if (sameView) grid_->selectRange(job.target());
  note("已粘贴，改变了 " + std::to_string(job.written()) + " 个单元格（Ctrl+Z 撤销）。");
}

}  // namespace dnt::qt
