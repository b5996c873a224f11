// The table document (table/document.h) and what changes it: its shape and
// kinds, records by key through inserts, copies and deletes, the edit
// application (checks, slices, cancel, the listener), the one walk over its
// cells and the one _RowID index, on records in any order.
#include "table/document.h"

#include <gtest/gtest.h>

#include <random>

#include "table/edit_application.h"
#include "table/id_index.h"
#include "table/record_edits.h"
#include "table/record_order.h"
#include "table/table_cells.h"
#include "tests/support/view_table.h"
#include "view/row_map_records.h"

namespace dnt {
namespace {

using testing::RecordSpec;
using testing::TableFixture;
using testing::ViewTable;

// ids 11..15; name (text), level (integer), rate (real), odd (type 9).
std::vector<RecordSpec> fiveRecords() {
  return {{11, {"a", "1", "0.5", ""}},
          {12, {"b", "2", "1.5", ""}},
          {13, {"c", "3", "2.5", ""}},
          {14, {"d", "4", "3.5", ""}},
          {15, {"e", "5", "4.5", ""}}};
}
ViewTable five() { return ViewTable({{"name", 1}, {"level", 3}, {"rate", 5}, {"odd", 9}}, fiveRecords()); }

// Every cell a record shows, _RowID first.
std::vector<std::string> recordTexts(const TableDocument& d, RecordIndex r) {
  std::vector<std::string> out;
  for (int32_t c = kRowIdColumn; c < d.columnCount(); ++c) out.push_back(d.cell(r, c).value_or("<outside>"));
  return out;
}
std::vector<std::string> column(const TableDocument& d, int32_t c) {
  std::vector<std::string> out;
  for (RecordIndex r = 1; r <= d.recordCount(); ++r) out.push_back(d.cell(r, c).value_or("<outside>"));
  return out;
}

// Everything an undo must give back: texts, what is original, colours.
struct Snapshot {
  std::vector<std::string> texts;
  std::vector<bool> original;
  std::vector<uint32_t> colours;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(const TableDocument& d) {
  Snapshot s;
  for (RecordIndex r = 0; r < d.rowCount(); ++r)
    for (int32_t c = kRowIdColumn; c < d.columnCount(); ++c) {
      s.texts.push_back(d.cell(r, c).value_or("<outside>"));
      s.original.push_back(d.isOriginal(r, c));
      s.colours.push_back(d.cellColour(r, c));
    }
  return s;
}

TEST(Document, ShapeKindsAndTheColumnsOfFields) {
  TableFixture t(TableBuilder()
                     .header(7, 1)
                     .field("t", 1).field("i2", 2).field("i3", 3).field("r4", 4).field("r5", 5).field("z", 0).field("n", 9)
                     .i32(1).text("x").i32(2).i32(3).f32(4).f32(5)
                     .take());
  const TableDocument& d = t.doc;
  EXPECT_TRUE(d.hasTable());
  EXPECT_EQ(d.fieldCount(), 7);
  EXPECT_EQ(d.recordCount(), 1);
  EXPECT_EQ(d.rowCount(), 2);
  EXPECT_EQ(d.columnCount(), 9);
  const FieldKind kinds[] = {FieldKind::None, FieldKind::RowId, FieldKind::Text, FieldKind::Integer, FieldKind::Integer,
                             FieldKind::Real, FieldKind::Real, FieldKind::None, FieldKind::None, FieldKind::None};
  for (int32_t c = 0; c < 10; ++c) EXPECT_EQ(d.columnKind(c), kinds[c]) << c;  // 9: past the fields
  EXPECT_EQ(FieldIndex(0).column(), 2);
  EXPECT_EQ(fieldAtColumn(2, 7), FieldIndex(0));
  EXPECT_EQ(fieldAtColumn(8, 7), FieldIndex(6));
  EXPECT_EQ(fieldAtColumn(9, 7), std::nullopt);
  EXPECT_EQ(fieldAtColumn(1, 7), std::nullopt) << "_RowID is no field";

  // Before any load: the blank grid of three rows and columns, no table.
  const TableDocument blank;
  EXPECT_FALSE(blank.hasTable());
  EXPECT_EQ(blank.fieldCount(), 0);
  EXPECT_EQ(blank.recordCount(), 0);
  EXPECT_EQ(blank.rowCount(), 3);
  EXPECT_EQ(blank.columnCount(), 3);
  EXPECT_EQ(blank.columnKind(1), FieldKind::RowId);
  EXPECT_EQ(blank.columnKind(2), FieldKind::Text);
  EXPECT_EQ(blank.columnKind(3), FieldKind::None);
}

TEST(RecordOrder, PlacesAndKeysThroughInsertsAndRemovals) {
  RecordOrder o(6);
  EXPECT_TRUE(o.isIdentity());
  EXPECT_EQ(o.indexOf(RecordKey{4}), 4);
  EXPECT_EQ(o.remove({2, 5, 6}), (std::vector<RecordKey>{{2}, {5}, {6}}));
  EXPECT_FALSE(o.isIdentity());
  ASSERT_EQ(o.size(), 3);
  EXPECT_EQ(o.keyAt(2), RecordKey{3});
  EXPECT_EQ(o.indexOf(RecordKey{5}), 0) << "taken out";
  // New keys at places of the order that results: first, and after record 3.
  o.insert({1, 4}, {RecordKey{7}, RecordKey{8}});
  std::vector<uint32_t> keys;
  for (RecordIndex r = 1; r <= o.size(); ++r) keys.push_back(o.keyAt(r).value);
  EXPECT_EQ(keys, (std::vector<uint32_t>{7, 1, 3, 8, 4}));
  EXPECT_EQ(o.indexOf(RecordKey{8}), 4);
  EXPECT_EQ(o.indexOf(RecordKey{7}), 1);
  // Back at their places, the removed ones restore the order whole.
  o.remove({1, 4});
  o.insert({2, 5, 6}, {RecordKey{2}, RecordKey{5}, RecordKey{6}});
  for (RecordIndex r = 1; r <= 6; ++r) EXPECT_EQ(o.keyAt(r), RecordKey{static_cast<uint32_t>(r)}) << r;
}

// Blank records show empty texts and zeros, and take their _RowID when one
// is given; copies show their originals' cells; deletes take records out.
// Every one is one step that undo takes back, byte for byte.
TEST(Document, RecordsComeAndGoAndUndoGivesEverythingBack) {
  ViewTable t = five();
  TableDocument& d = t.doc;
  d.setCell(2, 2, "written b");           // a written cell that travels with record 2
  d.colourCells(2, 3, 2, 3, 0x00FF00);    // and a colour
  const Snapshot loaded = snapshot(d);

  // Two blank records before record 2, the first with an id.
  ASSERT_EQ(applyEdit(d, &t.history, insertBlankRecords(d, 2, 2, {99})), EditProblem::None);
  ASSERT_EQ(d.recordCount(), 7);
  EXPECT_EQ(recordTexts(d, 2), (std::vector<std::string>{"99", "", "0", "0", ""}));
  EXPECT_EQ(recordTexts(d, 3), (std::vector<std::string>{"0", "", "0", "0", ""}));
  EXPECT_TRUE(d.isOriginal(3, 2)) << "a blank value is what the record came with";
  EXPECT_EQ(recordTexts(d, 4), (std::vector<std::string>{"12", "written b", "2", "1.5", ""}));
  EXPECT_EQ(d.cellColour(4, 3), 0x00FF00u) << "the colour moved with its record";
  EXPECT_EQ(d.keyOf(4), RecordKey{2});

  // Copies of records 4 (12) and 1 (11), together after the last record.
  ASSERT_EQ(applyEdit(d, &t.history, insertCopies(d, {4, 1}, 8)), EditProblem::None);
  ASSERT_EQ(d.recordCount(), 9);
  EXPECT_EQ(recordTexts(d, 8), recordTexts(d, 1)) << "in their originals' file order";
  EXPECT_EQ(recordTexts(d, 9), recordTexts(d, 4));
  EXPECT_FALSE(d.isOriginal(9, 2)) << "the written cell is copied as its text";
  EXPECT_TRUE(d.isOriginal(9, 3)) << "the rest shows the original's loaded bytes";
  EXPECT_EQ(d.loadedRecordOf(d.keyOf(9)), 2);

  // Scattered deletes.
  ASSERT_EQ(applyEdit(d, &t.history, removeRecords(d, {9, 1, 5})), EditProblem::None);
  EXPECT_EQ(column(d, kRowIdColumn), (std::vector<std::string>{"99", "0", "12", "14", "15", "11"}));

  // Undo, step by step, to the table as it was; redo to the end again.
  const Snapshot end = snapshot(d);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.history.undo(d));
  EXPECT_EQ(snapshot(d), loaded);
  EXPECT_EQ(d.recordCount(), 5);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.history.redo(d));
  EXPECT_EQ(snapshot(d), end);
}

// What an edit that does not fit the table is refused for; nothing changes.
TEST(EditApplication, EditsThatDoNotFitAreRefusedWhole) {
  ViewTable t = five();
  const Snapshot before = snapshot(t.doc);
  struct Case {
    const char* what;
    Edit edit;
    EditProblem problem;
  };
  std::vector<Case> cases;
  {
    Edit e;
    e.cells.add(9, t.doc.keyOf(1), "x");  // past the last column
    cases.push_back({"a column the table lacks", std::move(e), EditProblem::OutsideTable});
  }
  {
    Edit e;
    e.cells.add(2, RecordKey{77}, "x");
    cases.push_back({"a record the table never had", std::move(e), EditProblem::OutsideTable});
  }
  cases.push_back({"a place past the end", removeRecords(t.doc, {6}), EditProblem::PlacesWrong});
  cases.push_back({"a place past the end for new records", insertBlankRecords(t.doc, 7, 1), EditProblem::PlacesWrong});
  {
    Edit late = insertBlankRecords(t.doc, 1, 1);
    cases.push_back({"keys given meanwhile", std::move(late), EditProblem::KeysTaken});
  }
  // The last case's keys are taken by this one, applied first.
  ASSERT_EQ(applyEdit(t.doc, nullptr, insertBlankRecords(t.doc, 6, 1)), EditProblem::None);
  ASSERT_EQ(applyEdit(t.doc, nullptr, removeRecords(t.doc, {6})), EditProblem::None);
  const Snapshot now = snapshot(t.doc);
  ASSERT_EQ(now, before);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    History h;
    EXPECT_EQ(applyEdit(t.doc, &h, std::move(c.edit)), c.problem);
    EXPECT_EQ(snapshot(t.doc), before);
    EXPECT_FALSE(h.canUndo());
  }
  TableDocument blank;
  EXPECT_EQ(applyEdit(blank, nullptr, insertBlankRecords(blank, 1, 1)), EditProblem::NoTable);
  EXPECT_EQ(blank.rowCount(), 3);
}

class CountingListener : public EditListener {
 public:
  void tableChanged(const Edit& e) override {
    ++calls;
    last = e.label;
  }
  int calls = 0;
  EditLabel last;
};

// Written in the smallest slices there are, an edit ends as one written at
// once; cancelled halfway, it puts back every cell and record it wrote.
TEST(EditApplication, SlicesAndCancelHalfway) {
  std::vector<RecordSpec> records;
  for (int32_t r = 1; r <= 300; ++r) records.push_back({r, {"t" + std::to_string(r), std::to_string(r)}});
  auto edit = [](const TableDocument& d) {
    Edit e = insertBlankRecords(d, 10, 3, {1001, 1002, 1003});
    e.label = EditLabel{EditKind::Paste, 600};
    e.highlight = 255;
    for (RecordIndex r = 1; r <= 300; r += 3) {
      e.cells.add(2, d.keyOf(r), "p" + std::to_string(r));
      e.cells.add(3, d.keyOf(r), std::to_string(-r));
    }
    return e;
  };
  ViewTable once({{"name", 1}, {"n", 3}}, records), sliced({{"name", 1}, {"n", 3}}, records);
  sliced.doc.setCell(4, 2, "written before");
  once.doc.setCell(4, 2, "written before");
  const Snapshot before = snapshot(sliced.doc);
  ASSERT_EQ(applyEdit(once.doc, &once.history, edit(once.doc)), EditProblem::None);

  CountingListener heard;
  {
    EditApplication a(sliced.doc, &sliced.history, edit(sliced.doc), &heard);
    const int steps = testing::runJob(a, true);
    EXPECT_GT(steps, 10);
    EXPECT_EQ(a.cellsWritten(), 203);
  }
  EXPECT_EQ(snapshot(sliced.doc), snapshot(once.doc));
  EXPECT_EQ(heard.calls, 1) << "told once, when the last cell is in";
  EXPECT_EQ(heard.last, (EditLabel{EditKind::Paste, 600}));
  ASSERT_TRUE(sliced.history.undo(sliced.doc));
  EXPECT_EQ(snapshot(sliced.doc), before);

  // Stopped halfway: the records and cells written so far go back.
  for (int32_t slices : {1, 50, 150}) {
    SCOPED_TRACE(slices);
    CountingListener none;
    EditApplication a(sliced.doc, &sliced.history, edit(sliced.doc), &none);
    for (int32_t i = 0; i < slices; ++i) ASSERT_FALSE(a.step(Deadline::after(std::chrono::milliseconds(0))));
    EXPECT_NE(snapshot(sliced.doc), before);
    a.cancel();
    EXPECT_TRUE(a.done());
    EXPECT_EQ(snapshot(sliced.doc), before);
    EXPECT_EQ(none.calls, 0);
    EXPECT_FALSE(sliced.history.canUndo());
  }
}

// A column written whole by one edit (a paste, a run) makes room for its
// texts at once: the cells are right, undo and redo give each state back,
// and the column keeps no more than its texts and a reference per row, also
// when the edit replaces texts written before or leaves cells original.
TEST(EditApplication, AColumnWrittenWholeKeepsOnlyItsTexts) {
  const int32_t n = 30000;
  std::vector<RecordSpec> records;
  for (int32_t r = 1; r <= n; ++r) records.push_back({r, {"t" + std::to_string(r), std::to_string(r)}});
  ViewTable t({{"name", 1}, {"n", 3}}, records);
  auto textOf = [](RecordIndex r, int round) { return "\xC4\xE3" + std::to_string(r * 13 + round); };
  auto paste = [&](int round) {
    Edit e(EditLabel{EditKind::Paste, n});
    e.highlight = 255;
    size_t bytes = 0;
    for (RecordIndex r = 1; r <= n; ++r) {
      if (r % 9 == round) {
        e.cells.addOriginal(2, t.doc.keyOf(r));
        continue;
      }
      e.cells.add(2, t.doc.keyOf(r), textOf(r, round));
      bytes += TextOverlay::storedBytes(textOf(r, round));
    }
    return std::make_pair(std::move(e), bytes);
  };
  const Snapshot loaded = snapshot(t.doc);
  std::vector<Snapshot> after;
  for (const int round : {1, 2}) {
    SCOPED_TRACE(round);
    auto [e, bytes] = paste(round);
    ASSERT_EQ(applyEdit(t.doc, &t.history, std::move(e)), EditProblem::None);
    for (RecordIndex r = 1; r <= n; ++r)
      ASSERT_EQ(t.doc.cell(r, 2), r % 9 == round ? "t" + std::to_string(r) : textOf(r, round)) << r;
    const size_t refs = static_cast<size_t>(t.doc.rowCount()) * sizeof(uint32_t);
    // The second round's texts replace the first's, which may stay as garbage.
    EXPECT_LE(t.doc.cells().writtenTexts(2)->memoryBytes(), refs + bytes * round + 4096);
    after.push_back(snapshot(t.doc));
  }
  ASSERT_TRUE(t.history.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), after[0]);
  ASSERT_TRUE(t.history.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), loaded);
  ASSERT_TRUE(t.history.redo(t.doc));
  ASSERT_TRUE(t.history.redo(t.doc));
  EXPECT_EQ(snapshot(t.doc), after[1]);
}

// The walk agrees with the document cell by cell on records in any order,
// copies, blank records and written cells; a record's bytes are there only
// while it shows them whole.
TEST(TableCells, TheWalkAgreesWithTheDocumentOnRecordsInAnyOrder) {
  ViewTable t = five();
  TableDocument& d = t.doc;
  d.setCell(3, 2, "w");
  ASSERT_EQ(applyEdit(d, nullptr, insertCopies(d, {3, 5}, 1)), EditProblem::None);
  ASSERT_EQ(applyEdit(d, nullptr, insertBlankRecords(d, 4, 1)), EditProblem::None);
  ASSERT_EQ(applyEdit(d, nullptr, removeRecords(d, {6})), EditProblem::None);
  const TableCells cells(d);
  std::string scratch, text;
  for (RecordIndex r = 1; r <= d.recordCount(); ++r) {
    std::vector<std::string> walked;
    cells.forEachCell(r, kRowIdColumn, d.columnCount() - 1, scratch, [&](int32_t, const TableCells::Cell& cell) {
      text.clear();
      TableCells::appendText(cell, text);
      walked.push_back(text);
    });
    EXPECT_EQ(walked, recordTexts(d, r)) << r;
    for (int32_t c = kRowIdColumn; c < d.columnCount(); ++c) {
      EXPECT_EQ(cells.text(r, c, scratch), *d.cell(r, c)) << r << "," << c;
      EXPECT_EQ(cells.isOriginal(r, c), d.isOriginal(r, c)) << r << "," << c;
    }
  }
  EXPECT_FALSE(cells.recordBytes(1)) << "a copy whose original was written";
  EXPECT_TRUE(cells.recordBytes(2)) << "a copy of an untouched record shows its bytes";
  EXPECT_FALSE(cells.recordBytes(4)) << "a blank record";
  EXPECT_EQ(*cells.recordBytes(2), *cells.recordBytes(d.indexOf(RecordKey{5})));
}

// The one _RowID index: lookups and uniqueness follow records as they come
// and go; copies share their originals' ids until given their own.
TEST(IdIndex, FollowsRecordsThroughInsertsCopiesAndDeletes) {
  ViewTable t = five();
  TableDocument& d = t.doc;
  IdIndex ids;
  EXPECT_TRUE(ids.uniqueness(d).unique);
  EXPECT_EQ(ids.find(d, 13).record, 3);

  ASSERT_EQ(applyEdit(d, nullptr, removeRecords(d, {1, 2})), EditProblem::None);
  EXPECT_EQ(ids.find(d, 13).record, 1);
  EXPECT_EQ(ids.find(d, 11).count, 0) << "deleted";
  EXPECT_EQ(ids.recordOf(d, 15, 1), 3);

  ASSERT_EQ(applyEdit(d, nullptr, insertCopies(d, {2}, 1)), EditProblem::None);  // a copy of 14, first
  const IdMatch both = ids.find(d, 14);
  EXPECT_EQ(both.count, 2);
  EXPECT_EQ(both.record, 1) << "the copy comes first in file order";
  IdUniqueness u = ids.uniqueness(d);
  EXPECT_FALSE(u.unique);
  EXPECT_EQ(u.repeated, 14);

  ASSERT_EQ(applyEdit(d, nullptr, insertBlankRecords(d, 5, 1, {2147483647})), EditProblem::None);
  EXPECT_EQ(ids.find(d, 2147483647).record, 5);
  d.setCell(1, kRowIdColumn, "40");  // the copy gets an id of its own
  EXPECT_TRUE(ids.uniqueness(d).unique);
  EXPECT_EQ(ids.find(d, 40).record, 1);
  EXPECT_EQ(ids.idOf(d, 5), 2147483647);
  d.setCell(2, kRowIdColumn, "3e10");  // a text no _RowID can store
  u = ids.uniqueness(d);
  EXPECT_FALSE(u.unique);
  EXPECT_EQ(u.unreadable, 2);
}

// A record's id is the same whether the index is not built yet, half built
// (in slices) or built, for ids in file order (kept by record) and in any
// order; and an index built for one table answers for another from that
// table's own bytes.
TEST(IdIndex, IdOfAgreesBeforeWhileAndAfterTheIndexIsBuilt) {
  for (const bool increasing : {true, false}) {
    std::vector<testing::RecordSpec> records;
    uint32_t x = 7;
    for (int32_t r = 1; r <= 40000; ++r) {
      x = x * 1103515245u + 12345u;
      records.push_back({increasing ? 3 * r - 60000 : static_cast<int32_t>(x), {""}});
    }
    ViewTable t({{"name", 1}}, records);
    ViewTable other({{"name", 1}}, {{-5, {"a"}}, {9, {"b"}}});
    IdIndex ids;
    auto agrees = [&](const char* when) {
      for (int32_t r : {1, 2, 17, 20000, 39999, 40000})
        EXPECT_EQ(ids.idOf(t.doc, r), records[static_cast<size_t>(r) - 1].id) << when << " " << r << " " << increasing;
      EXPECT_EQ(ids.idOf(other.doc, 1), -5) << when << " " << increasing;
      EXPECT_EQ(ids.idOf(other.doc, 2), 9) << when << " " << increasing;
    };
    agrees("before");
    int slices = 0;
    while (!ids.prepare(t.doc, Deadline::after(std::chrono::milliseconds(0)))) {
      if (slices++ == 0) agrees("while");
    }
    agrees("after");
    EXPECT_EQ(ids.recordOf(t.doc, records[29999].id, 5), 30000) << increasing;
    EXPECT_TRUE(ids.uniqueness(t.doc).unique) << increasing;
  }
}

// The largest id and the count of repeated ids, on loaded ids that increase
// (no sorted index) and on ids in any order, through deletes, copies and
// writes.
TEST(IdIndex, LargestAndRepeatedIdsFollowTheRecords) {
  {
    ViewTable t = five();
    TableDocument& d = t.doc;
    IdIndex ids;
    EXPECT_EQ(ids.largest(d), 15);
    EXPECT_EQ(ids.repeatedIds(d), 0);
    ASSERT_EQ(applyEdit(d, nullptr, removeRecords(d, {5})), EditProblem::None);
    EXPECT_EQ(ids.largest(d), 14) << "a deleted record's id no longer counts";
    ASSERT_EQ(applyEdit(d, nullptr, insertCopies(d, {1, 2}, 5)), EditProblem::None);  // 11 and 12 again
    EXPECT_EQ(ids.repeatedIds(d), 2);
    d.setCell(5, kRowIdColumn, "99");
    EXPECT_EQ(ids.repeatedIds(d), 1);
    EXPECT_EQ(ids.largest(d), 99);
    d.setCell(4, kRowIdColumn, "-7");  // the largest loaded id written over
    EXPECT_EQ(ids.largest(d), 99);
  }
  {
    ViewTable t({{"n", 3}}, {{5, {"1"}}, {3, {"2"}}, {5, {"3"}}, {3, {"4"}}, {7, {"5"}}, {3, {"6"}}});
    TableDocument& d = t.doc;
    IdIndex ids;
    EXPECT_EQ(ids.largest(d), 7);
    EXPECT_EQ(ids.repeatedIds(d), 2);
    ASSERT_EQ(applyEdit(d, nullptr, removeRecords(d, {5, 1})), EditProblem::None);  // 3 5 3 3
    EXPECT_EQ(ids.largest(d), 5);
    EXPECT_EQ(ids.repeatedIds(d), 1);
    d.setCell(1, kRowIdColumn, "5");  // 5 5 3 3: the written id meets a loaded one
    EXPECT_EQ(ids.repeatedIds(d), 2);
    d.setCell(2, kRowIdColumn, "8");
    EXPECT_EQ(ids.repeatedIds(d), 1);
    EXPECT_EQ(ids.largest(d), 8);
  }
  TableFixture empty(testing::tableBytes({{"n", 3}}, {}));
  IdIndex ids;
  EXPECT_EQ(ids.largest(empty.doc), std::nullopt);
  EXPECT_EQ(ids.repeatedIds(empty.doc), 0);
}

// A view after records came in or went: the same rows in the same order,
// the new ones next to a neighbour in file order.
TEST(Views, FollowRecordsWithoutMakingTheMapAgain) {
  const RowMap sorted = RowMap::of(6, {6, 2, 4, 1, 5, 3}, false);
  const RowMap filtered = RowMap::of(6, {2, 4, 5}, true);
  struct Case {
    const char* what;
    const RowMap* map;
    bool cameIn;
    std::vector<int32_t> at;
    std::vector<int32_t> shown;
  } cases[] = {
      {"one after record 4 (now 5)", &sorted, true, {5}, {7, 2, 4, 5, 1, 6, 3}},
      {"two before record 1", &sorted, true, {1, 2}, {8, 4, 6, 1, 2, 3, 7, 5}},
      {"apart", &sorted, true, {2, 8}, {7, 8, 3, 5, 1, 2, 6, 4}},
      {"after a hidden record: before the next shown", &filtered, true, {2}, {2, 3, 5, 6}},
      {"nothing shown around: at the end", &filtered, true, {1}, {3, 5, 6, 1}},
      {"after the last", &filtered, true, {7, 8}, {2, 4, 5, 7, 8}},
      {"out, shown and hidden", &sorted, false, {1, 4}, {4, 1, 3, 2}},
      {"out, filtered", &filtered, false, {3, 4}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t records = 6 + (c.cameIn ? 1 : -1) * static_cast<int32_t>(c.at.size());
    const RowMap m = followRecords(*c.map, c.cameIn, c.at, records);
    EXPECT_EQ(ViewTable::shown(m), c.shown);
    EXPECT_EQ(m.recordCount(), records);
    for (int32_t v = 1; v <= m.rowCount(); ++v) EXPECT_EQ(m.viewRow(m.record(v)), v);
  }
  const RowMap all = followRecords(RowMap::identity(6), true, {3}, 7);
  EXPECT_TRUE(all.isIdentity());
  EXPECT_EQ(all.rowCount(), 7);
}

// Filters and sorts read the records the table has now, in file order.
TEST(Views, AfterDeletesAndInsertsReachTheRightRecords) {
  ViewTable t = five();
  TableDocument& d = t.doc;
  ASSERT_EQ(applyEdit(d, nullptr, removeRecords(d, {2, 4})), EditProblem::None);     // 11 13 15
  ASSERT_EQ(applyEdit(d, nullptr, insertCopies(d, {1}, 3, {16})), EditProblem::None);  // 11 13 16 15
  FilterSet f;
  f.set(3, FieldKind::Integer, {FilterOp::Greater, "1"});
  const auto map = t.view(f, {kRowIdColumn, SortDirection::Descending});
  EXPECT_EQ(ViewTable::shown(*map), (std::vector<int32_t>{4, 2}));  // 15, 13; the copy of 11 holds level 1
  EXPECT_EQ(*d.cell(map->record(1), kRowIdColumn), "15");
  EXPECT_EQ(ViewTable::shown(*t.view({}, {2, SortDirection::Ascending}, true)), (std::vector<int32_t>{1, 3, 2, 4}));
}

}  // namespace
}  // namespace dnt
