#include "table/history.h"

#include "table/edit_application.h"
#include "table/history_step.h"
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

std::optional<EditLabel> History::undo(TableDocument& doc, EditListener* listener) {
  HistoryStep step(*this, doc, HistoryStep::Direction::Undo, listener);
  if (!step.valid()) return std::nullopt;
  step.step(Deadline::never());
  return step.label();
}

std::optional<EditLabel> History::redo(TableDocument& doc, EditListener* listener) {
  HistoryStep step(*this, doc, HistoryStep::Direction::Redo, listener);
  if (!step.valid()) return std::nullopt;
  step.step(Deadline::never());
  return step.label();
}

History::Taken History::take(bool undo) {
  Taken t;
  t.undo = undo;
  if (undo ? !canUndo() : !canRedo()) return t;
  size_t first = done_, end = done_;
  if (undo) {
    // The step's parts: back to its first, the part not withPrevious.
    do --first;
    while (first > 0 && steps_[first].edit.withPrevious);
  } else {
    do ++end;
    while (end < steps_.size() && steps_[end].edit.withPrevious);
  }
  t.first = first;
  t.serial = lastSerial_;
  auto takeOne = [&](size_t i) {
    bytes_ -= steps_[i].edit.memoryBytes();
    t.parts.push_back(std::move(steps_[i].edit));
    steps_[i].edit = Edit(t.parts.back().label);
    steps_[i].edit.withPrevious = t.parts.back().withPrevious;
    bytes_ += steps_[i].edit.memoryBytes();
  };
  if (undo)
    for (size_t i = end; i-- > first;) takeOne(i);
  else
    for (size_t i = first; i < end; ++i) takeOne(i);
  taken_ = true;
  takenUndo_ = undo;
  return t;
}

void History::putBack(Taken applied) {
  const bool same = taken_ && applied.serial == lastSerial_;
  taken_ = false;
  if (!same) return;  // cleared meanwhile: the step was the old table's
  const size_t n = applied.parts.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = applied.undo ? applied.first + n - 1 - k : applied.first + k;
    bytes_ -= steps_[i].edit.memoryBytes();
    steps_[i].edit = std::move(applied.parts[k]);
    bytes_ += steps_[i].edit.memoryBytes();
  }
  done_ = applied.undo ? applied.first : applied.first + n;
  if (recorder_) applied.undo ? recorder_->undone() : recorder_->redone();
  enforceBudget();  // may drop the step itself, should it have grown past the budget
}

size_t History::stepsIn(size_t from, size_t to) const {
  size_t n = 0;
  for (size_t i = from; i < to; ++i)
    if (!steps_[i].edit.withPrevious || i == from) ++n;
  return n;
}

void History::clear() {
  taken_ = false;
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
