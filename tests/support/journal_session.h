// Tests of the recovery journal: a table with the journal on, changes of
// every kind that each make one journal entry, and what a replay must
// reproduce (every cell's bytes, whether it is original, its colour, and
// the records' keys).
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "journal/recovery_journal.h"
#include "journal/replay.h"
#include "table/edit_application.h"
#include "table/record_edits.h"
#include "tests/support/table_fixture.h"

namespace dnt::testing {

struct TableState {
  std::vector<uint32_t> keys;
  std::vector<std::string> texts;
  std::vector<bool> original;
  std::vector<uint32_t> colours;
  bool operator==(const TableState&) const = default;
};

inline TableState stateOf(const TableDocument& d) {
  TableState s;
  for (int32_t r = 1; r < d.rowCount(); ++r) {
    s.keys.push_back(d.keyOf(r).value);
    for (int32_t c = 1; c < d.columnCount(); ++c) {
      s.texts.push_back(d.cell(r, c).value_or("<outside>"));
      s.original.push_back(d.isOriginal(r, c));
      s.colours.push_back(d.cellColour(r, c));
    }
  }
  return s;
}

// Integers, GBK texts and reals, `records` of them.
inline std::string journalTableBytes(int32_t records) {
  std::vector<RecordSpec> rs;
  for (int32_t i = 1; i <= records; ++i)
    rs.push_back({i, {std::to_string(i * 3), "\xC4\xE3\xBA\xC3" + std::to_string(i), std::to_string(i) + ".5"}});
  return tableBytes({{"A", 3}, {"B", 1}, {"C", 5}}, rs);
}

// One change as the window makes one: exactly one journal entry. False when
// it did not apply.
using Change = std::function<bool(TableDocument&, History&)>;

inline bool apply(TableDocument& d, History& h, Edit e) { return applyEdit(d, &h, std::move(e)) == EditProblem::None; }

inline Change cellEditOf(int32_t row, int32_t column, std::string text) {
  return [=](TableDocument& d, History& h) {
    Edit e(EditLabel{EditKind::CellEdit, 1});
    e.cells.add(column, d.keyOf(row), text);
    return apply(d, h, std::move(e));
  };
}

// Every record's cell of column gets text, in red (as a run or a fill).
inline Change fillOf(int32_t column, std::string text) {
  return [=](TableDocument& d, History& h) {
    Edit e(EditLabel{EditKind::Run, d.recordCount()});
    e.highlight = 0xFF0000;
    e.cells.fill(column, text);
    for (int32_t r = 1; r <= d.recordCount(); ++r) e.cells.add(column, d.keyOf(r), {});
    return apply(d, h, std::move(e));
  };
}

// A block of rows x the three fields, texts from seed, every seventh cell
// back to what its record came with.
inline Change pasteOf(int32_t firstRow, int32_t rows, uint32_t seed) {
  return [=](TableDocument& d, History& h) {
    Edit e(EditLabel{EditKind::Paste, 0});
    e.highlight = 0xFF0000;
    uint32_t n = seed;
    for (int32_t c = 2; c <= 4; ++c)
      for (int32_t r = firstRow; r < firstRow + rows && r <= d.recordCount(); ++r) {
        n = n * 1103515245u + 12345u;
        if (n % 7 == 0)
          e.cells.addOriginal(c, d.keyOf(r));
        else
          e.cells.add(c, d.keyOf(r), c == 3 ? "\xB1\xED" + std::to_string(n % 1000) : std::to_string(n % 100000));
      }
    e.label.count = static_cast<int64_t>(e.cells.cells());
    return apply(d, h, std::move(e));
  };
}

inline Change undoChange() {
  return [](TableDocument& d, History& h) { return h.undo(d).has_value(); };
}
inline Change redoChange() {
  return [](TableDocument& d, History& h) { return h.redo(d).has_value(); };
}

// Blank records brought in and then cancelled halfway: the records go again,
// their keys stay spent.
inline Change cancelledInsert(int32_t n) {
  return [=](TableDocument& d, History& h) {
    Edit e = insertBlankRecords(d, 1, n);
    for (int32_t i = 0; i < n; ++i) e.cells.add(3, RecordKey{d.nextKey().value + static_cast<uint32_t>(i)}, "x");
    EditApplication a(d, &h, std::move(e));
    a.step(Deadline::after(std::chrono::milliseconds(0)));
    a.cancel();
    return a.problem() == EditProblem::None;
  };
}

// Changes of every kind, each one journal entry.
inline std::vector<Change> changesOfEveryKind() {
  return {
      cellEditOf(2, 3, "\xD0\xC2"),
      fillOf(2, "7"),
      pasteOf(3, 12, 1),
      [](TableDocument& d, History& h) { return apply(d, h, insertBlankRecords(d, 5, 3, {900, 901, 902})); },
      [](TableDocument& d, History& h) { return apply(d, h, insertCopies(d, {1, 2}, 10)); },
      [](TableDocument& d, History& h) { return apply(d, h, removeRecords(d, {3, 7, 8})); },
      // An import: records out, then others in as part of the same step.
      [](TableDocument& d, History& h) {
        Edit e = removeRecords(d, {1});
        e.label = EditLabel{EditKind::Import, 0, 0, 1};
        return apply(d, h, std::move(e));
      },
      [](TableDocument& d, History& h) {
        Edit e = insertBlankRecords(d, 2, 2, {700, 701});
        e.label = EditLabel{EditKind::Import, 2, 2, 0};
        e.withPrevious = true;
        return apply(d, h, std::move(e));
      },
      undoChange(),
      undoChange(),
      redoChange(),
      // Back to the loaded bytes.
      [](TableDocument& d, History& h) {
        Edit e(EditLabel{EditKind::CellEdit, 1});
        e.cells.addOriginal(3, d.keyOf(2));
        return apply(d, h, std::move(e));
      },
      cancelledInsert(4),
      [](TableDocument& d, History& h) { return apply(d, h, insertBlankRecords(d, 1, 2)); },
      fillOf(4, "2.25"),
      undoChange(),
  };
}

// n changes drawn from seed: pastes of up to `cells` cells, fills, edits,
// record changes, undos and redos, each one entry when it applies.
inline std::vector<Change> randomChanges(uint32_t seed, int n, int32_t rowsPerPaste) {
  std::mt19937 random(seed);
  std::vector<Change> out;
  for (int i = 0; i < n; ++i) {
    const uint32_t pick = random() % 8;
    const int32_t row = 1 + static_cast<int32_t>(random() % 50);
    if (pick == 0) out.push_back(cellEditOf(row, 3, "\xB8\xC4" + std::to_string(i)));
    if (pick == 1) out.push_back(fillOf(2 + static_cast<int32_t>(random() % 3), std::to_string(i)));
    if (pick == 2 || pick == 3) out.push_back(pasteOf(row, rowsPerPaste, random()));
    if (pick == 4)
      out.push_back([=](TableDocument& d, History& h) { return apply(d, h, insertBlankRecords(d, row, 2)); });
    if (pick == 5)
      out.push_back([=](TableDocument& d, History& h) { return apply(d, h, removeRecords(d, {row, row + 1})); });
    if (pick == 6) out.push_back(undoChange());
    if (pick == 7) out.push_back(redoChange());
  }
  return out;
}

// A table loaded from path with a fresh history.
struct Reloaded {
  TableDocument doc;
  History history;
  RecordingDisplay display;
  explicit Reloaded(const std::string& path) { loadAndShow(path, doc, display); }
};

}  // namespace dnt::testing
