// GridCommands: undo and redo from the window's keys (Ctrl+Z, Ctrl+Y). A
// step is taken back within the key's own event when it is small; a large
// one (a paste of millions of cells, a duplicate of many records) goes on in
// slices as a job that writes ("正在撤销", "正在重做"), its progress shown and
// the rule for writing jobs holding meanwhile. It offers no cancel: a step
// half taken back is neither state.
#include "app/editing.h"
#include "app/qt/grid_commands.h"
#include "app/qt/slice_runner.h"
#include "table/history_step.h"

#include <optional>

namespace dnt::qt {

namespace {
// Cells an undo or redo takes back within the key's event in any case: a
// few milliseconds' work.
constexpr uint64_t kSmallWork = 20000;
}  // namespace

void GridCommands::undo() { takeStep(HistoryStep::Direction::Undo); }

void GridCommands::redo() { takeStep(HistoryStep::Direction::Redo); }

void GridCommands::takeStep(HistoryStep::Direction direction) {
  if (!rule_.allows()) return;
  struct Work {
    Work(Window& window, const TableDocument& doc) : listener(window, doc) {}
    WindowListener listener;
    std::optional<HistoryStep> step;
  };
  auto work = std::make_shared<Work>(window_, ws_.doc);
  work->step.emplace(ws_.history, ws_.doc, direction, &work->listener);
  if (!work->step->valid()) return;
  // A small step is done at once whatever the clock says (a busy machine
  // must not turn it into a job); stepAtOnce 0 puts every step in slices.
  if (work->step->progress().total <= kSmallWork && stepAtOnce.count() > 0) {
    work->step->step(Deadline::never());
    return showStepTaken(window_, *work->step);
  }
  SliceRunner::Task task;
  task.step = [work](Deadline d) { return work->step->step(d); };
  task.finished = [this, work] { showStepTaken(window_, *work->step); };
  task.fraction = [work] { return work->step->progress().fraction(); };
  task.cancellable = [] { return false; };
  task.label = QString::fromUtf8(direction == HistoryStep::Direction::Undo ? "正在撤销" : "正在重做");
  task.writes = true;
  runner_->startHere(SliceRunner::Kind::Undo, std::move(task), stepAtOnce);
}

}  // namespace dnt::qt
