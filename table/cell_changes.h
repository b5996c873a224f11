// CellChanges: the cells one edit changes, column by column: for each cell
// the record it belongs to (by key, so the change stays with the record
// wherever it moves) and the state it is to get: a text, or "original"
// (what the record came with: its loaded bytes, its original's, or a new
// record's blank value). Once applied, each cell also keeps the colour it is
// to get back.
//
// Applying swaps (CellSwap): every cell gets its state and the changes keep
// the state they replaced, so one object serves for the edit, for its undo
// and again for its redo. It can go in slices and be cancelled halfway,
// which puts back what was written.
//
// Storage per cell, kept per column: the key as a zigzag varint of its
// distance from the key before (one byte for the rows of a run), then in an
// arena a varint (0 for "original", else the text length + 1) and the text;
// a colour index (1 byte) once applied. A column that gives every cell one
// text (a fill) keeps the text once. Nothing per cell is an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/varint.h"
#include "table/document.h"
#include "table/indexes.h"

namespace dnt {

class Deadline;

class CellChanges {
 public:
  size_t cells() const { return cells_; }
  bool empty() const { return cells_ == 0; }
  // The cell (key, column) is to show text. Each cell at most once.
  void add(int32_t column, RecordKey key, std::string_view text);
  // The cell is to show what its record came with.
  void addOriginal(int32_t column, RecordKey key);
  // Every cell added to the column from now on shows this one text (add()
  // then ignores its text): a column filled with one value keeps it once.
  void fill(int32_t column, std::string_view text);
  // Gives back spare capacity once the changes are made.
  void finish();

  // f(column, key, text) for every cell, column by column, cells in the
  // order added; text is nullopt for "original".
  template <typename F> void forEachCell(F&& f) const;
  size_t memoryBytes() const;
  // About what changes of `columns` columns keep once applied, for cells
  // whose old texts (those not original) take textBytes in all: a check
  // before anything is made.
  static size_t estimateBytes(size_t columns, size_t cells, size_t textBytes);

  // The changes as bytes, in their own encoding (changes not yet applied:
  // kept colours are not written), and read back from such bytes at
  // p[pos..size), pos moved past them: false when they are not whole and
  // consistent (a damaged file), the changes then unusable.
  void appendBytes(std::string& out) const;
  bool readBytes(const char* p, size_t size, size_t& pos);

 private:
  friend class CellSwap;
  struct Column {
    int32_t column = 0;
    size_t cells = 0;
    uint32_t lastKey = 0;
    std::string keys;   // zigzag varints of key - previous key
    std::string arena;  // per cell: varint (0 original, else length + 1), bytes
    bool filled = false;
    std::string fillText;
    // Colours to give back, once applied: an index into palette per cell,
    // or (past 256 colours) one word per cell.
    bool hasColours = false;
    std::vector<uint8_t> colours;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> wide;

    void pushKey(RecordKey key);
    void pushState(const std::optional<std::string_view>& text);
    void pushColour(uint32_t colour);
    uint32_t colourAt(size_t i) const { return wide.empty() ? palette[colours[i]] : wide[i]; }
    void finish();
    size_t memoryBytes() const;
  };
  Column& part(int32_t column);

  size_t cells_ = 0;
  std::vector<Column> columns_;
  size_t lastPart_ = 0;  // the part the last add went to
};

// One application of CellChanges to a document, in as many steps as wanted.
// Each cell gets its state (and its kept colour, or the highlight when the
// changes keep none); the changes end up holding what the cells held before.
class CellSwap {
 public:
  // highlight: the colour cells get whose changes keep none (a run's red);
  // nullopt leaves such cells' colours as they are.
  // made, when given, receives each column as it was given once the column
  // is swapped (instead of dropping it): the changes as made, for the
  // history's recorder, at no copy. A cancel empties it.
  CellSwap(CellChanges& changes, TableDocument& doc, std::optional<uint32_t> highlight,
           CellChanges* made = nullptr);
  // Swaps cells until the deadline has passed; true once every cell is.
  // afterCell, when given, hears the number of each cell swapped (0, 1, ...).
  bool step(const Deadline& deadline, const std::function<void(int64_t)>& afterCell = {});
  bool done() const { return part_ >= changes_.columns_.size(); }
  int64_t swapped() const { return swapped_; }
  // Puts every cell swapped so far back as it was; the changes then mean
  // what they meant before the first step.
  void cancel();

 private:
  void swapCell(CellChanges::Column& from, CellChanges::Column& into);
  static void swapWhole(CellChanges::Column& column, TableDocument& doc);
  // What the column's texts take once written into the sheet: a column's
  // bulk write makes room for them at once.
  static size_t storedBytesOf(const CellChanges::Column& column);

  CellChanges& changes_;
  TableDocument& doc_;
  std::optional<uint32_t> highlight_;
  CellChanges* made_;
  size_t part_ = 0;                 // the column being swapped
  CellChanges::Column replaced_;   // what the swapped cells of that column held
  size_t keyPos_ = 0, arenaPos_ = 0, cell_ = 0;
  uint32_t key_ = 0;
  int64_t swapped_ = 0;
};

template <typename F> void CellChanges::forEachCell(F&& f) const {
  for (const Column& c : columns_) {
    size_t kp = 0, ap = 0;
    uint32_t key = 0;
    for (size_t i = 0; i < c.cells; ++i) {
      key += unzigzag(static_cast<uint32_t>(getVarint(c.keys.data(), kp)));
      if (c.filled) {
        f(c.column, RecordKey{key}, std::optional<std::string_view>(c.fillText));
        continue;
      }
      const uint64_t n = getVarint(c.arena.data(), ap);
      if (n == 0) {
        f(c.column, RecordKey{key}, std::optional<std::string_view>());
      } else {
        f(c.column, RecordKey{key}, std::optional<std::string_view>(std::string_view(c.arena.data() + ap, n - 1)));
        ap += n - 1;
      }
    }
  }
}

}  // namespace dnt
