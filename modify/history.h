// Undo and redo of the changes a user makes to the sheet after a load: whole
// modification runs and single in-place edits.
//
// A step keeps, for every cell one change touched, the state the change
// replaced: either "original" (the cell showed its loaded bytes) or the text
// written there, and the cell's colour. Applying a step swaps: each cell gets
// the kept state back and the step keeps the state it replaced, so the one
// step serves for undo and again for redo.
//
// Storage per cell, kept per column: the row as a varint of its distance from
// the row before (one byte for the rows of a run, which come in order), a
// colour index (1 byte) and one entry in an arena (a varint, 0 for
// "original", else the text length + 1, followed by the text). Steps hold no
// per-cell objects.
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
  // A step whose single-column record() calls go to column.
  explicit HistoryStep(int32_t column) : defaultColumn_(column) {}

  size_t cells() const { return cells_; }
  bool empty() const { return cells_ == 0; }

  // Keeps the state of a cell before it is changed. A step holds each cell
  // at most once (a run visits every row once; a paste each cell once). The
  // forms with currentText take the cell's text as the caller already read
  // it, to save a lookup. Without a column: the step's own column.
  void record(const Sheet& sheet, int32_t row);
  void record(const Sheet& sheet, int32_t row, std::string_view currentText);
  void recordCell(const Sheet& sheet, int32_t row, int32_t col);
  void recordCell(const Sheet& sheet, int32_t row, int32_t col, std::string_view currentText);
  // Gives back spare capacity once recording is over.
  void finish();

  // Puts every kept state back into the sheet and keeps the replaced ones.
  void swap(Sheet& sheet);

  // The cells the step holds, column by column, rows in the order recorded.
  template <typename F> void forEachCell(F&& f) const;
  size_t memoryBytes() const;

 private:
  // The cells of one column: the compact encoding described above.
  struct Column {
    int32_t column = 0;
    size_t cells = 0;
    int32_t lastRow = 0;
    std::string rows;               // zigzag varints of row - previous row
    std::vector<uint8_t> colours;   // index into palette, per cell
    std::vector<uint32_t> palette;  // at most 256 colours
    std::vector<uint32_t> wide;     // per cell instead, once palette is full
    std::string arena;

    void record(const Sheet& sheet, int32_t row, std::string_view currentText);
    void pushRow(int32_t row);
    void pushColour(uint32_t colour);
    uint32_t colourAt(size_t i) const;
    void swap(Sheet& sheet);
    void finish();
    size_t memoryBytes() const;
    template <typename F> void forEachRow(F&& f) const;
  };
  Column& columnPart(int32_t col);

  int32_t defaultColumn_ = 0;
  size_t cells_ = 0;
  std::vector<Column> columns_;
  size_t lastPart_ = 0;  // the part the last record went to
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

  // Names the state the sheet is in: the same number whenever undo and redo
  // come back to the same state, a new one after every push and clear. A
  // step dropped by the budget (or too large to keep) still moves it.
  uint64_t position() const { return done_ > 0 ? steps_[done_ - 1].serial : base_; }

  size_t memoryBytes() const { return bytes_; }
  size_t budget() const { return budget_; }

 private:
  void enforceBudget();

  struct Entry {
    HistoryStep step;
    uint64_t serial;
  };

  size_t budget_;
  std::deque<Entry> steps_;
  uint64_t base_ = 0;        // the position with nothing left to undo
  uint64_t lastSerial_ = 0;  // serials are never reused
  size_t done_ = 0;  // steps_[0, done_) are undoable, the rest redoable
  size_t bytes_ = 0;
};

template <typename F> void HistoryStep::Column::forEachRow(F&& f) const {
  size_t pos = 0;
  uint32_t row = 0;
  for (size_t i = 0; i < cells; ++i) {
    size_t n = 0;
    int shift = 0;
    for (;;) {
      const unsigned char b = static_cast<unsigned char>(rows[pos++]);
      n |= static_cast<size_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
      shift += 7;
    }
    const uint32_t z = static_cast<uint32_t>(n);
    row += (z >> 1) ^ (0u - (z & 1));
    f(static_cast<int32_t>(row));
  }
}

template <typename F> void HistoryStep::forEachCell(F&& f) const {
  for (const Column& c : columns_) c.forEachRow([&](int32_t row) { f(row, c.column); });
}

}  // namespace dnt
