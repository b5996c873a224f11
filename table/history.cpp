#include "table/history.h"

#include "table/edit_application.h"
#include "table/edit_recorder.h"

namespace dnt {

void History::push(Edit applied) {
  if (applied.empty()) return;
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().edit.memoryBytes();
    steps_.pop_back();
  }
  if (applied.withPrevious && steps_.empty()) {
    // The step's first parts were dropped: the state before them can no
    // longer be reached, and this part alone would undo half a step.
    base_ = ++lastSerial_;
    return;
  }
  applied.cells.finish();
  bytes_ += applied.memoryBytes();
  steps_.push_back({std::move(applied), ++lastSerial_});
  done_ = steps_.size();
  enforceBudget();
}

void History::swapPart(TableDocument& doc, Edit& e, EditListener* listener) {
  bytes_ -= e.memoryBytes();
  EditApplication::swapBack(doc, e);
  bytes_ += e.memoryBytes();
  if (listener) listener->tableChanged(e);
}

std::optional<EditLabel> History::undo(TableDocument& doc, EditListener* listener) {
  if (!canUndo()) return std::nullopt;
  // The parts last first: each finds the table as it left it.
  bool more = true;
  while (more) {
    Edit& e = steps_[--done_].edit;
    more = e.withPrevious && done_ > 0;
    swapPart(doc, e, listener);
  }
  const EditLabel label = steps_[done_].edit.label;
  if (recorder_) recorder_->undone();
  enforceBudget();  // may drop the step itself, should it have grown past the budget
  return label;
}

std::optional<EditLabel> History::redo(TableDocument& doc, EditListener* listener) {
  if (!canRedo()) return std::nullopt;
  const EditLabel label = steps_[done_].edit.label;
  do {
    swapPart(doc, steps_[done_++].edit, listener);
  } while (done_ < steps_.size() && steps_[done_].edit.withPrevious);
  if (recorder_) recorder_->redone();
  enforceBudget();
  return label;
}

size_t History::stepsIn(size_t from, size_t to) const {
  size_t n = 0;
  for (size_t i = from; i < to; ++i)
    if (!steps_[i].edit.withPrevious || i == from) ++n;
  return n;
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
    if (done_ > 0)
      dropFront();
    else
      dropBack();
  }
}

void History::dropFront() {
  // The oldest step with all its parts; the state before it can no longer
  // be reached.
  do {
    base_ = steps_.front().serial;
    bytes_ -= steps_.front().edit.memoryBytes();
    steps_.pop_front();
    if (done_ > 0) --done_;
  } while (!steps_.empty() && steps_.front().edit.withPrevious);
}

void History::dropBack() {
  // The farthest redo step: its parts from the last back to the first.
  bool part = true;
  while (part && !steps_.empty()) {
    part = steps_.back().edit.withPrevious;
    bytes_ -= steps_.back().edit.memoryBytes();
    steps_.pop_back();
  }
}

}  // namespace dnt
