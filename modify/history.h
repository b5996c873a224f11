// Undo and redo of the changes a user makes to the sheet after a load: whole
// modification runs and single in-place edits.
//
// A step keeps, for every cell one change touched, the state the change
// replaced: either "original" (the cell showed its loaded bytes) or the text
// written there, and the cell's colour. Applying a step swaps: each cell gets
// the kept state back and the step keeps the state it replaced, so the one
// step serves for undo and again for redo.
//
// Storage per cell: the row as a varint of its distance from the row before
// (one byte for the rows of a run, which come in order), a colour index (1
// byte) and one entry in a per-step arena (a varint, 0 for "original", else
// the text length + 1, followed by the text). Steps hold no per-cell objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"

namespace dnt {

class HistoryStep {
 public:
  HistoryStep() = default;
  explicit HistoryStep(int32_t column) : column_(column) {}

  int32_t column() const { return column_; }
  size_t cells() const { return cells_; }
  bool empty() const { return cells_ == 0; }

  // Keeps the state of (row, column()) before it is changed. A step holds
  // each row at most once (a run visits every row once; an edit is one
  // cell). The second form takes the cell's text as the caller already read
  // it, to save a lookup.
  void record(const Sheet& sheet, int32_t row);
  void record(const Sheet& sheet, int32_t row, std::string_view currentText);
  // Gives back spare capacity once recording is over.
  void finish();

  // Puts every kept state back into the sheet and keeps the replaced ones.
  void swap(Sheet& sheet);

  size_t memoryBytes() const;

 private:
  uint8_t colourIndex(uint32_t colour);
  uint32_t colourAt(size_t i) const;
  void pushColour(uint32_t colour);

  void pushRow(int32_t row);

  int32_t column_ = 0;
  size_t cells_ = 0;
  int32_t lastRow_ = 0;
  std::string rows_;               // zigzag varints of row - previous row
  std::vector<uint8_t> colours_;   // index into palette_, per cell
  std::vector<uint32_t> palette_;  // at most 256 colours
  std::vector<uint32_t> wide_;     // per cell instead, once palette_ is full
  std::string arena_;
};

class History {
 public:
  // Past this many bytes the oldest steps are dropped (and, should undone
  // steps alone exceed it, the redo steps farthest from the present). A
  // step larger than the whole budget is not kept at all.
  static constexpr size_t kDefaultBudget = size_t(256) << 20;  // 256 MiB

  explicit History(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

  // Makes step the newest; every redo step is dropped. An empty step
  // changes nothing.
  void push(HistoryStep step);
  // False (and nothing changes) when there is nothing to undo / redo.
  bool undo(Sheet& sheet);
  bool redo(Sheet& sheet);
  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < steps_.size(); }
  size_t undoDepth() const { return done_; }
  size_t redoDepth() const { return steps_.size() - done_; }
  // For a newly loaded table: the steps describe cells of the old one.
  void clear();

  size_t memoryBytes() const { return bytes_; }
  size_t budget() const { return budget_; }

 private:
  void enforceBudget();

  size_t budget_;
  std::deque<HistoryStep> steps_;
  size_t done_ = 0;  // steps_[0, done_) are undoable, the rest redoable
  size_t bytes_ = 0;
};

}  // namespace dnt
