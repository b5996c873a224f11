// Edit: one labelled change of a table, the only form in which anything
// changes it: a modification run, an in-place edit, a paste, an import, a
// clear, or records inserted, duplicated or deleted. It holds what it
// changes compactly (cell states by column, records by key and place) and
// says what it is (kind and count), so the window can name the step undo
// takes back.
//
// An edit as a producer makes it holds the new values: a recovery journal
// can write it out as it is and replay it through the same application.
// Applying it (EditApplication) swaps: afterwards it holds what it replaced
// and is the step that undoes it, and undoing swaps it back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "table/cell_changes.h"
#include "table/indexes.h"

namespace dnt {

enum class EditKind { Run, CellEdit, Paste, Import, Clear, Insert, Duplicate, Delete };

struct EditLabel {
  EditKind kind = EditKind::CellEdit;
  int64_t count = 0;  // cells changed, or records inserted, duplicated or deleted
  // An import's records: those it added and those it deleted.
  int64_t added = 0, deleted = 0;
  bool operator==(const EditLabel&) const = default;
};

// Records that come into the order or go out of it.
struct RecordChange {
  enum class Direction { None, In, Out };
  Direction direction = Direction::None;
  // Places, ascending: where the records stand once they are in (In), or
  // where they stand before they go (Out); the same places either way, so a
  // change and its undo share them.
  std::vector<RecordIndex> at;
  std::vector<RecordKey> keys;  // the records, in the order of at
  // Records new to the table, not yet given keys: the loaded record each
  // shows until written (0: blank values). They get the document's next
  // keys, which keys already names; emptied once given.
  std::vector<RecordIndex> newOrigins;
  size_t count() const { return keys.size(); }
};

struct Edit {
  Edit() = default;
  explicit Edit(EditLabel l) : label(l) {}

  EditLabel label;
  // The colour written cells get (the red of a run, a paste, an import);
  // nullopt leaves colours as they are.
  std::optional<uint32_t> highlight;
  RecordChange records;
  CellChanges cells;
  // Part of one step with the edit applied just before it: the history
  // undoes and redoes them together (an import that deletes records and
  // adds others, each part with one direction of records).
  bool withPrevious = false;

  bool empty() const { return cells.empty() && records.keys.empty(); }
  size_t memoryBytes() const {
    return sizeof(Edit) + cells.memoryBytes() +
           (records.at.capacity() + records.keys.capacity() + records.newOrigins.capacity()) * 4;
  }
};

}  // namespace dnt
