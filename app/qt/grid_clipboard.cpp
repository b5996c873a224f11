// GridCommands: copy (Ctrl+C), cut (Ctrl+X) and paste (Ctrl+V) through the
// clipboard, UTF-8 text with a tab between cells and a line per row, so a
// block goes to and comes from a spreadsheet as cells. Copy and paste run as
// jobs in slices; a paste is checked whole before it writes anything and
// becomes one undo step; cancelled in any phase, it leaves the table as it
// was. A cut is a copy that, once its text is on the
// clipboard, clears the cells as Delete does (that clear the undo step).
#include "app/editing.h"
#include "app/qt/clipboard_utf8.h"
#include "app/qt/grid_commands.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "view/copy_bound.h"

#include <optional>

namespace dnt::qt {

void GridCommands::copy() {
  const CellRange range = grid_->selectedRange();
  if (range.cells() == 0) return;
  // A table half written holds neither the old cells nor the new; one held
  // still by a preview is whole.
  if (!rule_.allowsWhileHeld()) return;
  startCopy(range, nullptr);
}

void GridCommands::cut() {
  if (!mayChangeTable()) return;
  const CellRange range = grid_->selectedRange();
  if (range.cells() == 0) return;
  // The records as the selection holds them now; should they move before
  // the copy ends, the copy is cancelled and so is the clear.
  startCopy(range, [this, range, records = selectedRecords()] {
    // Whatever started meanwhile (a paste waiting for the copy) comes first.
    if (!mayChangeTable()) return;
    clearCells(ws_, window_, records, range.firstCol, range.lastCol);
  });
}

bool GridCommands::startCopy(const CellRange& range, std::function<void()> then) {
  const std::shared_ptr<const RowMap> map = model_->map();
  // A copy sure to be too large says so at once rather than after a job
  // through every cell.
  const uint64_t least = leastCopyBytes(ws_.doc, *map, range);
  if (least > copyLimit) {
    tell(CopyJob::refusalText(least, copyLimit, true), "无法复制");
    return false;
  }
  // Otherwise the cells' own sizes, much faster than making their text,
  // refuse a copy that cannot fit before it is made.
  auto bound = std::make_shared<CopyBoundJob>(ws_.doc, map, range, "\n", copyLimit);
  auto job = std::make_shared<CopyJob>(ws_.doc, map, range, "\n", copyLimit);
  SliceRunner::Task task;
  task.step = [bound, job, bounded = false](Deadline d) mutable {
    if (!bounded) {
      if (!bound->step(d)) return false;
      if (bound->over()) return true;
      bounded = true;
      if (d.passed()) return false;
    }
    return job->step(d);
  };
  task.finished = [this, bound, job, range, then = std::move(then)] {
    if (bound->over()) return tell(CopyJob::refusalText(bound->bytes(), copyLimit, true), "无法复制");
    if (copied(*job, range) && then) then();
  };
  // The bound, a tenth; the copy, the rest.
  task.fraction = [bound, job] {
    return 0.1 * bound->progress().fraction() + 0.9 * job->progress().fraction();
  };
  task.label = QString::fromUtf8("正在复制");
  task.holdsWriters = true;  // a paste started meanwhile writes once the copy has its cells
  runner_->start(SliceRunner::Kind::Copy, std::move(task));
  return true;
}

bool GridCommands::copied(CopyJob& job, const CellRange& range) {
  if (job.tooLarge()) {
    tell(job.refusalText(), "无法复制");
    return false;
  }
  setClipboardUtf8(job.takeText());
  if (range.cells() > 1)
    note("已复制 " + std::to_string(range.rows()) + " 行 × " + std::to_string(range.cols()) + " 列");
  return true;
}

void GridCommands::paste() {
  // An edit still open goes in first, so the paste never writes over it; one
  // the cell refuses keeps the paste from starting.
  if (!window_.tableCommandsEnabled() || !rule_.allows() || !grid_->commitOpenEdit()) return;
  const std::shared_ptr<const RowMap> map = model_->map();
  // The paste is read and checked first (dropping it then cancels it); its
  // edit is then written in slices as every edit is, as one undo step.
  struct Work {
    Work(Window& window, const TableDocument& doc, GridPos anchor, CellRange selection)
        : anchor(anchor), selection(selection), listener(window, doc) {}
    ClipboardFetch fetch;  // the clipboard's text as it is now, taken as UTF-8 in the first slices
    GridPos anchor;
    CellRange selection;
    std::optional<PasteJob> job;  // once the text is in
    WindowListener listener;
    std::unique_ptr<EditApplication> writing;
  };
  auto work = std::make_shared<Work>(window_, ws_.doc, grid_->currentPos(), grid_->selectedRange());
  if (work->fetch.empty()) return note("剪贴板上没有可以粘贴的文本。");
  SliceRunner::Task task;
  task.step = [this, work, map](Deadline d) {
    if (!work->job) {
      if (!work->fetch.step(d)) return false;
      work->job.emplace(ws_.doc, ws_.history.budget(), map,
                        PasteRequest{work->fetch.take(), work->anchor, work->selection});
      if (d.passed()) return false;
    }
    if (!work->writing) {
      if (!work->job->step(d)) return false;
      if (work->job->state() != PasteJob::State::Ready) return true;
      work->writing = std::make_unique<EditApplication>(ws_.doc, &ws_.history, work->job->takeEdit(), &work->listener);
    }
    return work->writing->step(d);
  };
  task.finished = [this, work, map] { pasted(*work->job, map); };
  // Taking the text in, a tenth; reading and checking it, two fifths;
  // writing, the other half.
  task.fraction = [work] {
    if (work->writing) return 0.5 + 0.5 * work->writing->progress().fraction();
    if (work->job) return 0.1 + 0.4 * work->job->progress().fraction();
    return 0.1 * work->fetch.progress().fraction();
  };
  // Cancelled while it writes, it puts back what it wrote: the table is as
  // it was before the paste.
  task.cancelled = [this, work] {
    if (work->writing && !work->writing->done()) {
      work->writing->cancel();
      window_.sheetChanged();
    }
    note("粘贴已取消，表格没有改动。");
  };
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
  if (job.changes() == 0) return note("粘贴的内容与表格中原有的相同，没有改变。");
  if (sameView) grid_->selectRange(job.target());
  note("已粘贴，改变了 " + std::to_string(job.changes()) + " 个单元格（Ctrl+Z 撤销）。");
}

}  // namespace dnt::qt
