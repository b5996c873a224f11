/*
 * Applies a taken-out undo or redo part by part, each through an EditApplication without a
 * history, so the swap is not pushed again. It returns each swapped part to its slot and, after
 * the last part, puts the step back into the history.
 */
#include "table/history_step.h"

namespace dnt {

HistoryStep::HistoryStep(History& history, TableDocument& doc, Direction direction, EditListener* listener)
    : history_(history), doc_(doc), direction_(direction), listener_(listener) {
  taken_ = history_.take(direction == Direction::Undo);
  if (taken_.parts.empty()) {
    done_ = true;
    return;
  }
  // An undo takes the parts last first; its label is still the first part's.
  label_ = direction == Direction::Undo ? taken_.parts.back().label : taken_.parts.front().label;
  for (const Edit& e : taken_.parts) cells_ += e.cells.cells();
}

bool HistoryStep::step(const Deadline& deadline) {
  while (!done_) {
    if (!applying_) applying_.emplace(doc_, nullptr, std::move(taken_.parts[next_]), listener_);
    if (!applying_->step(deadline)) return false;
    cellsDone_ += static_cast<uint64_t>(applying_->cellsWritten());
    // The part now holds what it replaced, ready for the opposite direction.
    taken_.parts[next_] = applying_->takeEdit();
    applying_.reset();
    if (++next_ == taken_.parts.size()) {
      history_.putBack(std::move(taken_));
      done_ = true;
      break;
    }
    if (deadline.passed()) return false;
  }
  return true;
}

WorkDone HistoryStep::progress() const {
  const uint64_t now = applying_ ? static_cast<uint64_t>(applying_->cellsWritten()) : 0;
  return {cellsDone_ + now, cells_};
}

}  // namespace dnt
