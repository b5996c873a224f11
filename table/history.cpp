#include "table/history.h"

#include "table/edit_application.h"

namespace dnt {

void History::push(Edit applied) {
  if (applied.empty()) return;
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().edit.memoryBytes();
    steps_.pop_back();
  }
  applied.cells.finish();
  bytes_ += applied.memoryBytes();
  steps_.push_back({std::move(applied), ++lastSerial_});
  done_ = steps_.size();
  enforceBudget();
}

std::optional<EditLabel> History::swapStep(TableDocument& doc, Edit& e, EditListener* listener) {
  bytes_ -= e.memoryBytes();
  EditApplication::swapBack(doc, e);
  bytes_ += e.memoryBytes();
  const EditLabel label = e.label;
  if (listener) listener->tableChanged(e);
  enforceBudget();  // may drop the step itself, should it have grown past the budget
  return label;
}

std::optional<EditLabel> History::undo(TableDocument& doc, EditListener* listener) {
  if (!canUndo()) return std::nullopt;
  return swapStep(doc, steps_[--done_].edit, listener);
}

std::optional<EditLabel> History::redo(TableDocument& doc, EditListener* listener) {
  if (!canRedo()) return std::nullopt;
  return swapStep(doc, steps_[done_++].edit, listener);
}

void History::clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  base_ = ++lastSerial_;
}

void History::enforceBudget() {
  // Dropping from either end keeps what is left consistent: the oldest
  // undo steps are the first the user would lose anyway, and redo steps are
  // dropped from the far end so the nearer ones still redo in order.
  while (bytes_ > budget_ && !steps_.empty()) {
    if (done_ > 0) {
      // The state before the dropped step can no longer be reached.
      base_ = steps_.front().serial;
      bytes_ -= steps_.front().edit.memoryBytes();
      steps_.pop_front();
      --done_;
    } else {
      bytes_ -= steps_.back().edit.memoryBytes();
      steps_.pop_back();
    }
  }
}

}  // namespace dnt
