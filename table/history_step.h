// HistoryStep: one undo or redo applied in slices, so that taking back a
// paste of millions of cells leaves the window responsive. It takes the
// step's parts out of the history, applies each through the one edit
// application (the same swap an undo at once makes) and puts them back as
// undone or redone once the last is in, telling the listener once per part.
//
// It cannot be cancelled: a step half taken back is neither state, so once
// begun it goes to the end. Meanwhile the history has nothing to undo or
// redo; a history cleared meanwhile (another table loaded) drops the step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "table/deadline.h"
#include "table/document.h"
#include "table/edit.h"
#include "table/edit_application.h"
#include "table/history.h"

namespace dnt {

class HistoryStep {
 public:
  enum class Direction { Undo, Redo };

  // Takes the newest step (Undo) or the next one (Redo) out of the history;
  // nothing to do (and nothing taken) when there is none: valid() false.
  HistoryStep(History& history, TableDocument& doc, Direction direction, EditListener* listener = nullptr);
  HistoryStep(const HistoryStep&) = delete;
  HistoryStep& operator=(const HistoryStep&) = delete;

  bool valid() const { return label_.has_value(); }
  Direction direction() const { return direction_; }
  // The step's label (its first part's).
  const EditLabel& label() const { return *label_; }
  // Applies parts until the deadline has passed; true once the whole step
  // is in and back in the history (at once when not valid).
  bool step(const Deadline& deadline);
  bool done() const { return done_; }
  // Cells swapped, of all parts.
  WorkDone progress() const;

 private:
  History& history_;
  TableDocument& doc_;
  Direction direction_;
  EditListener* listener_;
  std::optional<EditLabel> label_;
  History::Taken taken_;
  size_t next_ = 0;  // the part being applied, in taken_.parts
  std::optional<EditApplication> applying_;
  uint64_t cells_ = 0, cellsDone_ = 0;
  bool done_ = false;
};

}  // namespace dnt
