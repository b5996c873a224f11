// History: the undo and redo of the edits made to a table since it was
// loaded. Each step is an applied edit, which holds what it replaced:
// undoing applies it (and it then holds what the undo replaced), redoing
// applies it again. Cells come back byte-exact ("original" shows the loaded
// bytes again) with their colours, and records come back at their places
// with their cells.
//
// A step may have parts: edits applied one after the other, each after the
// first marked withPrevious. Undo takes the parts back last first, redo
// applies them first first, and the budget keeps or drops them together, so
// no part is ever undone without the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "table/document.h"
#include "table/edit.h"

namespace dnt {

class EditListener;
class EditRecorder;

class History {
 public:
  // Past this many bytes the oldest steps are dropped (and, should undone
  // steps alone exceed it, the redo steps farthest from the present). A
  // step larger than the whole budget is not kept at all.
  static constexpr size_t kDefaultBudget = size_t(256) << 20;  // 256 MiB

  explicit History(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

  // Makes an applied edit the newest step; every redo step is dropped. An
  // empty edit changes nothing. An edit withPrevious joins the newest step
  // as its next part; when that step is no longer kept (the budget dropped
  // it), neither is this part.
  void push(Edit applied);
  // Takes back the newest step (applies it again the other way round),
  // tells the listener (once per part), and returns the step's label (its
  // first part's); nullopt (and nothing changes) when there is nothing to
  // undo.
  std::optional<EditLabel> undo(TableDocument& doc, EditListener* listener = nullptr);
  std::optional<EditLabel> redo(TableDocument& doc, EditListener* listener = nullptr);
  // Nothing to undo or redo while a step is taken out (HistoryStep).
  bool canUndo() const { return !taken_ && done_ > 0; }
  bool canRedo() const { return !taken_ && done_ < steps_.size(); }

  // A step out of the history while HistoryStep applies it: its parts in
  // the order they are applied (an undo's last part first).
  struct Taken {
    bool undo = true;
    std::vector<Edit> parts;
    size_t first = 0;     // the place of its first part in the history
    uint64_t serial = 0;  // the history as it was taken from
  };
  // The step to undo (or redo), taken out; no parts when there is none.
  // Nothing is pushed until it is put back.
  Taken take(bool undo);
  // The step applied, back in the history as undone (or redone); dropped
  // when the history changed meanwhile (cleared for another table).
  void putBack(Taken applied);
  // Steps, each counted once whatever its parts; a step taken out counts
  // as neither.
  size_t undoDepth() const { return stepsIn(0, done_) - (taken_ && takenUndo_ ? 1 : 0); }
  size_t redoDepth() const { return stepsIn(done_, steps_.size()) - (taken_ && !takenUndo_ ? 1 : 0); }
  // For a newly loaded table: the steps describe cells of the old one.
  void clear();

  // Names the state the table is in: the same number whenever undo and redo
  // come back to the same state, a new one after every push and clear. A
  // step dropped by the budget (or too large to keep) still moves it.
  uint64_t position() const { return done_ > 0 ? steps_[done_ - 1].serial : base_; }

  size_t memoryBytes() const { return bytes_; }
  size_t budget() const { return budget_; }

  // Who hears of every edit pushed (EditApplication tells it, holding the
  // edit as made), undone and redone; null: no one.
  void setRecorder(EditRecorder* recorder) { recorder_ = recorder; }
  EditRecorder* recorder() const { return recorder_; }

 private:
  void enforceBudget();
  void dropFront();
  void dropBack();
  size_t stepsIn(size_t from, size_t to) const;

  struct Entry {
    Edit edit;
    uint64_t serial;
  };

  size_t budget_;
  std::deque<Entry> steps_;  // parts; a step is its first part and those withPrevious after it
  uint64_t base_ = 0;        // the position with nothing left to undo
  uint64_t lastSerial_ = 0;  // serials are never reused
  size_t done_ = 0;          // steps_[0, done_) are undoable, the rest redoable; never inside a step
  size_t bytes_ = 0;
  EditRecorder* recorder_ = nullptr;
  bool taken_ = false;
  bool takenUndo_ = false;
};

}  // namespace dnt
