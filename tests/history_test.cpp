// Undo and redo of edits (table/history.h, table/edit_application.h): runs,
// in-place edits and multi-column changes come back byte-exact with their
// colours, within the byte budget; and the window's glue around them.
#include "table/history.h"

#include <gtest/gtest.h>

#include "app/edit_texts.h"
#include "app/editing.h"
#include "app/modify_actions.h"
#include "platform/gbk.h"
#include "table/edit_application.h"
#include "table/history_step.h"
#include "table/record_edits.h"
#include "tests/support/asking_window.h"
#include "tests/support/fake_window.h"
#include "tests/support/modify_fixture.h"
#include "tests/support/view_table.h"

namespace dnt {
namespace {

using testing::LoadedFixture;

// Everything undo must put back: per body cell its text, whether it shows
// its loaded bytes, and its colour.
struct Snapshot {
  std::vector<std::string> texts;
  std::vector<bool> original;
  std::vector<uint32_t> colours;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const TableDocument& d) {
  Snapshot out;
  for (int32_t r = 1; r < d.rowCount(); ++r)
    for (int32_t c = 1; c < d.columnCount(); ++c) {
      out.texts.push_back(d.cell(r, c).value_or("<outside>"));
      out.original.push_back(d.isOriginal(r, c));
      out.colours.push_back(d.cellColour(r, c));
    }
  return out;
}

LoadedFixture table() {
  return LoadedFixture({{"A", 3, {"1", "2", "3", "4", "5", "6"}},
                        {"B", 1, {"x", "y", "", "z", "w", "v"}}});
}

// A run on field `field`, its step pushed into h.
void run(LoadedFixture& t, History& h, int field, std::string cond, std::string value, std::string op,
         std::string coef) {
  t.selectField(field);
  t.controls.condition = std::move(cond);
  t.controls.value = std::move(value);
  t.controls.operation = std::move(op);
  t.controls.coef = std::move(coef);
  runBatchModification(t.doc, t.display, t.controls, &h);
}

// One cell written, as an in-place edit makes it.
Edit cellEdit(const TableDocument& d, int32_t row, int32_t col, std::string_view text) {
  Edit e(EditLabel{EditKind::CellEdit, 1});
  e.cells.add(col, d.keyOf(row), text);
  return e;
}

// Runs and edits, undone one by one back to the loaded table and redone to
// the end, passing through the same states both ways.
TEST(History, UndoAndRedoRestoreTextsColoursAndLoadedBytes) {
  LoadedFixture t = table();
  t.doc.colourCells(2, 2, 2, 2, 0x00FF00);  // a colour of its own, not a highlight
  History h;
  std::vector<Snapshot> states{snapshot(t.doc)};
  run(t, h, 1, std::string(kGreater), "2", "*", "10");  // rows 3..6 red
  states.push_back(snapshot(t.doc));
  ASSERT_EQ(applyEdit(t.doc, &h, cellEdit(t.doc, 1, 2, "edited")), EditProblem::None);
  states.push_back(snapshot(t.doc));
  run(t, h, 1, std::string(kUnconditional), "", "-", "1");  // every row, some twice
  states.push_back(snapshot(t.doc));
  run(t, h, 2, std::string(kUnconditional), "", std::string(kFixedValue), "");
  states.push_back(snapshot(t.doc));
  ASSERT_EQ(h.undoDepth(), 4u);

  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(h.undo(t.doc));
    EXPECT_EQ(snapshot(t.doc), states[i - 1]) << "after undoing step " << i;
  }
  EXPECT_FALSE(h.undo(t.doc));
  for (int32_t r = 1; r <= 6; ++r) EXPECT_TRUE(t.doc.isOriginal(r, 2)) << r;
  EXPECT_EQ(h.redoDepth(), 4u);
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(h.redo(t.doc));
    EXPECT_EQ(snapshot(t.doc), states[i]) << "after redoing step " << i;
  }
  EXPECT_FALSE(h.redo(t.doc));
}

TEST(History, ANewStepDropsTheRedoSteps) {
  LoadedFixture t = table();
  History h;
  run(t, h, 1, std::string(kUnconditional), "", "+", "1");
  run(t, h, 1, std::string(kUnconditional), "", "+", "1");
  ASSERT_TRUE(h.undo(t.doc));
  run(t, h, 2, std::string(kUnconditional), "", "+", "1");
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.undoDepth(), 2u);
  h.undo(t.doc);
  h.undo(t.doc);
  EXPECT_EQ(snapshot(t.doc), snapshot(table().doc));
  h.push(Edit());  // an empty step is no step
  EXPECT_EQ(h.redoDepth(), 2u);
  h.clear();
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.memoryBytes(), 0u);
}

std::vector<std::string> numbers(int32_t n) {
  std::vector<std::string> v;
  for (int32_t i = 1; i <= n; ++i) v.push_back(std::to_string(i));
  return v;
}

TEST(History, OldestStepsGoPastTheBudget) {
  LoadedFixture t({{"A", 3, numbers(100)}});
  const std::string all(kUnconditional);
  History scratch;
  run(t, scratch, 1, all, "", "+", "1");  // written texts from here on, so steps are alike in size
  History probe;
  run(t, probe, 1, all, "", "+", "1");
  const size_t one = probe.memoryBytes();
  probe.undo(t.doc);
  History h(one * 3 + one / 2);
  std::vector<Snapshot> states;
  for (int i = 0; i < 5; ++i) {
    run(t, h, 1, all, "", "+", "1");
    states.push_back(snapshot(t.doc));
    EXPECT_LE(h.memoryBytes(), h.budget());
  }
  EXPECT_EQ(h.undoDepth(), 3u);
  while (h.undo(t.doc)) {
  }
  EXPECT_EQ(snapshot(t.doc), states[1]) << "the two oldest steps are gone";
  while (h.redo(t.doc)) {
  }
  EXPECT_EQ(snapshot(t.doc), states[4]);

  // A step larger than the whole budget is not kept, nor anything older.
  History tiny(one / 2);
  run(t, tiny, 1, all, "", "+", "1");
  EXPECT_FALSE(tiny.canUndo());
  EXPECT_EQ(tiny.memoryBytes(), 0u);
}

// Undoing a run over loaded cells makes its step hold the run's texts, so
// undo can grow the history; past the budget the redo step farthest away
// goes, and the nearer one still redoes.
TEST(History, GrowingPastTheBudgetByUndoDropsTheFarthestRedo) {
  LoadedFixture t({{"A", 3, numbers(100)}, {"B", 3, numbers(100)}});
  const std::string all(kUnconditional);
  const Snapshot loaded = snapshot(t.doc);
  History probe;
  run(t, probe, 1, all, "", "+", "1");
  const size_t small = probe.memoryBytes();
  probe.undo(t.doc);
  const size_t big = probe.memoryBytes();
  ASSERT_GT(big, small);
  ASSERT_EQ(snapshot(t.doc), loaded);

  History h(small + big + (big - small) / 2);
  run(t, h, 1, all, "", "+", "1");
  const Snapshot afterA = snapshot(t.doc);
  run(t, h, 2, all, "", "+", "1");
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), afterA);
  EXPECT_EQ(h.undoDepth() + h.redoDepth(), 2u);
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), loaded);
  EXPECT_EQ(h.redoDepth(), 1u);
  EXPECT_LE(h.memoryBytes(), h.budget());
  ASSERT_TRUE(h.redo(t.doc));
  EXPECT_EQ(snapshot(t.doc), afterA);
  EXPECT_FALSE(h.canRedo());
}

// Counts what the listener hears.
struct Heard final : EditListener {
  int edits = 0;
  void tableChanged(const Edit&) override { ++edits; }
};

// A step of two parts, as an import that deletes and adds records makes
// one: records 2 and 5 go, then two blank records come in at the end, one
// with a text.
void deleteThenAdd(TableDocument& d, History& h) {
  ASSERT_EQ(applyEdit(d, &h, removeRecords(d, {2, 5})), EditProblem::None);
  Edit in = insertBlankRecords(d, d.recordCount() + 1, 2, {70, 80});
  in.cells.add(3, in.records.keys[0], "new");
  in.withPrevious = true;
  ASSERT_EQ(applyEdit(d, &h, std::move(in)), EditProblem::None);
}

TEST(History, AStepsPartsAreUndoneAndRedoneTogether) {
  LoadedFixture t = table();
  const Snapshot loaded = snapshot(t.doc);
  History h;
  ASSERT_EQ(applyEdit(t.doc, &h, cellEdit(t.doc, 1, 2, "9")), EditProblem::None);
  const Snapshot edited = snapshot(t.doc);
  const uint64_t atEdit = h.position();
  deleteThenAdd(t.doc, h);
  const Snapshot both = snapshot(t.doc);
  const uint64_t atBoth = h.position();
  ASSERT_EQ(t.doc.recordCount(), 6);
  EXPECT_EQ(h.undoDepth(), 2u);

  Heard heard;
  ASSERT_TRUE(h.undo(t.doc, &heard));
  EXPECT_EQ(heard.edits, 2) << "each part is told";
  EXPECT_EQ(snapshot(t.doc), edited);
  EXPECT_EQ(h.position(), atEdit);
  EXPECT_EQ(h.undoDepth(), 1u);
  EXPECT_EQ(h.redoDepth(), 1u);
  ASSERT_TRUE(h.redo(t.doc, &heard));
  EXPECT_EQ(heard.edits, 4);
  EXPECT_EQ(snapshot(t.doc), both);
  EXPECT_EQ(h.position(), atBoth);
  ASSERT_TRUE(h.undo(t.doc));
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), loaded);
  EXPECT_FALSE(h.canUndo());
  EXPECT_EQ(h.redoDepth(), 2u);
}

// A step taken in slices (as the window takes a large one) ends as the step
// taken at once: parts in order, records and cells byte-exact, the position
// the same; meanwhile it is out of the history, and a history cleared
// meanwhile drops it.
TEST(History, AStepTakenInSlicesEndsAsOneTakenAtOnce) {
  LoadedFixture t = table();
  const Snapshot loaded = snapshot(t.doc);
  History h;
  ASSERT_EQ(applyEdit(t.doc, &h, cellEdit(t.doc, 1, 2, "9")), EditProblem::None);
  const Snapshot edited = snapshot(t.doc);
  const uint64_t atEdit = h.position();
  deleteThenAdd(t.doc, h);
  const Snapshot both = snapshot(t.doc);
  const uint64_t atBoth = h.position();

  struct Case {
    HistoryStep::Direction direction;
    const Snapshot& after;
    uint64_t position;
    size_t undoDepth;
  };
  for (const Case& c : std::vector<Case>{{HistoryStep::Direction::Undo, edited, atEdit, 1},
                                         {HistoryStep::Direction::Redo, both, atBoth, 2},
                                         {HistoryStep::Direction::Undo, edited, atEdit, 1}}) {
    Heard heard;
    HistoryStep step(h, t.doc, c.direction, &heard);
    ASSERT_TRUE(step.valid());
    EXPECT_EQ(step.label().kind, EditKind::Delete) << "the step's first part names it";
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.undoDepth() + h.redoDepth(), 1u) << "the other step stays";
    int slices = 1;
    while (!step.step(Deadline::after(std::chrono::milliseconds(0)))) ++slices;
    EXPECT_GE(slices, 2) << "one part per slice at least";
    EXPECT_EQ(heard.edits, 2);
    EXPECT_EQ(snapshot(t.doc), c.after);
    EXPECT_EQ(h.position(), c.position);
    EXPECT_EQ(h.undoDepth(), c.undoDepth);
    EXPECT_EQ(h.undoDepth() + h.redoDepth(), 2u);
  }
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), loaded);
  EXPECT_FALSE(HistoryStep(h, t.doc, HistoryStep::Direction::Undo).valid());

  // Another table loaded while a step is out (its job dropped with the old
  // table): the history starts afresh.
  {
    HistoryStep step(h, t.doc, HistoryStep::Direction::Redo);
    ASSERT_TRUE(step.valid());
    h.clear();
  }
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  ASSERT_EQ(applyEdit(t.doc, &h, cellEdit(t.doc, 1, 2, "8")), EditProblem::None);
  EXPECT_TRUE(h.canUndo()) << "the history goes on";
  EXPECT_EQ(h.undoDepth(), 1u);
}

TEST(History, TheBudgetKeepsOrDropsAStepWithAllItsParts) {
  // The sizes, measured on a table of its own.
  size_t edit = 0, parts = 0;
  {
    LoadedFixture probeTable = table();
    History probe;
    applyEdit(probeTable.doc, &probe, cellEdit(probeTable.doc, 1, 2, "9"));
    edit = probe.memoryBytes();
    deleteThenAdd(probeTable.doc, probe);
    parts = probe.memoryBytes() - edit;
  }
  LoadedFixture t = table();
  History h(parts + edit / 2);
  applyEdit(t.doc, &h, cellEdit(t.doc, 1, 2, "9"));
  deleteThenAdd(t.doc, h);
  const Snapshot both = snapshot(t.doc);
  EXPECT_EQ(h.undoDepth(), 1u) << "the edit before went, the two parts stay";
  // One more step: the oldest goes, both its parts.
  applyEdit(t.doc, &h, cellEdit(t.doc, 1, 3, "later"));
  EXPECT_EQ(h.undoDepth(), 1u);
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), both);
  EXPECT_FALSE(h.canUndo()) << "no part is undone without the others";

  // A part whose first part was too large to keep is not kept either.
  LoadedFixture u = table();
  Edit big(EditLabel{EditKind::Import, 12});
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t c = 2; c <= 3; ++c) big.cells.add(c, u.doc.keyOf(r), "long enough a text to weigh " + std::to_string(r));
  Edit small = cellEdit(u.doc, 1, 1, "99");
  small.withPrevious = true;
  size_t smallBytes = 0;
  {
    LoadedFixture probeTable = table();
    History probe;
    applyEdit(probeTable.doc, &probe, cellEdit(probeTable.doc, 1, 1, "99"));
    smallBytes = probe.memoryBytes();
  }
  History k(smallBytes);
  const uint64_t before = k.position();
  ASSERT_EQ(applyEdit(u.doc, &k, std::move(big)), EditProblem::None);
  ASSERT_EQ(applyEdit(u.doc, &k, std::move(small)), EditProblem::None);
  EXPECT_FALSE(k.canUndo());
  EXPECT_EQ(k.memoryBytes(), 0u);
  EXPECT_NE(k.position(), before);
}

TEST(History, ManyColoursInOneStep) {
  LoadedFixture t({{"A", 3, std::vector<std::string>(300, "1")}});
  for (int32_t r = 1; r <= 300; ++r) t.doc.colourCells(r, 2, r, 2, 0x010000u * r);
  const Snapshot before = snapshot(t.doc);
  History h;
  run(t, h, 1, std::string(kUnconditional), "", "+", "1");
  h.undo(t.doc);
  EXPECT_EQ(snapshot(t.doc), before);
}

// Edits hold their cells in any order, far apart or back and forth.
TEST(History, StepsRecordRowsInAnyOrder) {
  LoadedFixture t({{"A", 3, numbers(300)}});
  const Snapshot before = snapshot(t.doc);
  Edit e(EditLabel{EditKind::Paste, 6});
  e.highlight = kHighlight;
  for (int32_t r : {200, 1, 150, 2, 300, 299}) e.cells.add(2, t.doc.keyOf(r), "r" + std::to_string(r));
  History h;
  ASSERT_EQ(applyEdit(t.doc, &h, std::move(e)), EditProblem::None);
  EXPECT_EQ(t.doc.cell(150, 2), "r150");
  EXPECT_EQ(t.doc.cellColour(299, 2), kHighlight);
  const Snapshot after = snapshot(t.doc);
  h.undo(t.doc);
  EXPECT_EQ(snapshot(t.doc), before);
  h.redo(t.doc);
  EXPECT_EQ(snapshot(t.doc), after);
}

// A paste or an import changes cells of several columns in one step, rows
// in any order within a column.
TEST(History, OneStepAcrossColumns) {
  LoadedFixture t = table();
  t.doc.colourCells(4, 3, 4, 3, kHighlight);
  const Snapshot before = snapshot(t.doc);
  Edit e(EditLabel{EditKind::Import, 6});
  const int32_t cells[][2] = {{3, 2}, {3, 3}, {1, 2}, {1, 3}, {4, 3}, {6, 1}};
  for (const auto& rc : cells) e.cells.add(rc[1], t.doc.keyOf(rc[0]), "p" + std::to_string(rc[0]) + std::to_string(rc[1]));
  EXPECT_EQ(e.cells.cells(), 6u);
  std::vector<std::pair<int32_t, int32_t>> seen;
  e.cells.forEachCell([&](int32_t c, RecordKey k, const std::optional<std::string_view>&) {
    seen.emplace_back(t.doc.indexOf(k), c);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}, {1, 2}, {3, 3}, {1, 3}, {4, 3}, {6, 1}}));
  History h;
  ASSERT_EQ(applyEdit(t.doc, &h, std::move(e)), EditProblem::None);
  EXPECT_EQ(t.doc.cellColour(4, 3), kHighlight) << "an edit without a highlight leaves colours be";
  const Snapshot after = snapshot(t.doc);
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(snapshot(t.doc), before);
  ASSERT_TRUE(h.redo(t.doc));
  EXPECT_EQ(snapshot(t.doc), after);
}

// The position names a state of the table: undo and redo back to a state
// give its number again; a new step or a clear gives a new one; a step the
// budget drops still moves it, so a change it lost is never taken as saved.
TEST(History, PositionsNameStates) {
  LoadedFixture t = table();
  History h;
  auto edit = [&](History& into, int32_t row, const char* text) { applyEdit(t.doc, &into, cellEdit(t.doc, row, 2, text)); };
  const uint64_t loaded = h.position();
  edit(h, 1, "a");
  const uint64_t first = h.position();
  edit(h, 2, "b");
  const uint64_t second = h.position();
  EXPECT_NE(first, loaded);
  EXPECT_NE(second, first);
  h.undo(t.doc);
  EXPECT_EQ(h.position(), first);
  h.undo(t.doc);
  EXPECT_EQ(h.position(), loaded);
  h.redo(t.doc);
  EXPECT_EQ(h.position(), first);
  edit(h, 3, "c");  // drops the redo of "b"
  EXPECT_NE(h.position(), second);
  EXPECT_NE(h.position(), first);
  h.clear();
  EXPECT_NE(h.position(), loaded);

  History tiny(1);  // no step fits
  const uint64_t start = tiny.position();
  edit(tiny, 4, "d");
  EXPECT_FALSE(tiny.canUndo());
  EXPECT_NE(tiny.position(), start);
}

// The unsaved mark after the budget drops the oldest step: undoing back as
// far as the history goes reaches the state that step made, which is the
// saved state when the table was saved there, and is never the loaded one.
TEST(History, ThePositionAfterTheOldestStepIsDropped) {
  LoadedFixture t = table();
  auto edit = [&](History& into, int32_t row, const char* text) { applyEdit(t.doc, &into, cellEdit(t.doc, row, 2, text)); };
  History probe;
  edit(probe, 1, "probe");
  const size_t one = probe.memoryBytes();
  ASSERT_TRUE(probe.undo(t.doc));
  History h(2 * one + one / 2);  // two steps fit, not three
  const uint64_t loaded = h.position();
  edit(h, 1, "a");
  const uint64_t saved = h.position();  // saved here
  const Snapshot atSave = snapshot(t.doc);
  edit(h, 2, "b");
  const uint64_t second = h.position();
  edit(h, 3, "c");  // drops "a"
  ASSERT_EQ(h.undoDepth(), 2u);
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_EQ(h.position(), second);
  ASSERT_TRUE(h.undo(t.doc));
  EXPECT_FALSE(h.canUndo());
  EXPECT_EQ(snapshot(t.doc), atSave);
  EXPECT_EQ(h.position(), saved) << "the saved state: nothing unsaved";
  EXPECT_NE(h.position(), loaded) << "\"a\" is still there: never the loaded table";
  ASSERT_TRUE(h.redo(t.doc));
  EXPECT_EQ(h.position(), second);

  // Saved before "a" instead (the loaded table): once "a" is dropped,
  // nothing undo reaches is that state.
  History g(2 * one + one / 2);
  const uint64_t start = g.position();
  for (const char* text : {"d", "e", "f"}) {
    edit(g, 4, text);
    EXPECT_NE(g.position(), start);
  }
  while (g.undo(t.doc)) EXPECT_NE(g.position(), start);
}

TEST(ModifyActions, ARunIsOneStepAndOneRefresh) {
  Workspace ws;
  testing::FakeWindow w;
  testing::FakeControls controls;
  {
    LoadedFixture t = table();
    ws.doc = std::move(t.doc);
    w.display.fieldItems = t.display.fieldItems;
    w.display.panes[2] = t.display.panes[2];
  }
  const Snapshot loaded = snapshot(ws.doc);
  w.display.selection = 0;
  controls.coef = "abc";
  EXPECT_EQ(modifyClicked(ws, w, controls, ModifyButton::Modify).outcome, CommandResult::Outcome::Warned);
  EXPECT_FALSE(ws.unsavedChanges());
  EXPECT_EQ(w.changedCount, 0);

  controls.condition = std::string(kGreater);
  controls.value = "100";
  controls.coef = "1";
  EXPECT_EQ(modifyClicked(ws, w, controls, ModifyButton::Modify).outcome, CommandResult::Outcome::Ran);
  EXPECT_EQ(w.changedCount, 1) << "a run refreshes the grid once, cells changed or not";
  EXPECT_FALSE(ws.unsavedChanges()) << "no cell qualified: nothing to save or undo";
  EXPECT_FALSE(ws.history.canUndo());

  controls.value = "2";
  modifyClicked(ws, w, controls, ModifyButton::Test);
  EXPECT_EQ(w.changedCount, 2);
  EXPECT_TRUE(ws.unsavedChanges());
  const Snapshot afterRun = snapshot(ws.doc);

  EXPECT_TRUE(editCell(ws, 1, 3, "new"));
  EXPECT_FALSE(editCell(ws, 1, 3, "new")) << "the same text is no edit";
  EXPECT_FALSE(editCell(ws, 0, 3, "header"));
  EXPECT_FALSE(editCell(ws, 1, 0, "fixed column"));
  EXPECT_FALSE(editCell(ws, 99, 3, "outside"));
  EXPECT_EQ(ws.history.undoDepth(), 2u);

  ws.markSaved();
  EXPECT_TRUE(undoLast(ws, w));
  EXPECT_EQ(snapshot(ws.doc), afterRun);
  EXPECT_TRUE(ws.unsavedChanges());
  EXPECT_TRUE(redoLast(ws, w));
  EXPECT_FALSE(ws.unsavedChanges()) << "back at the state that was saved";
  EXPECT_TRUE(undoLast(ws, w));
  EXPECT_EQ(w.changedCount, 5);
  EXPECT_TRUE(undoLast(ws, w));
  EXPECT_EQ(snapshot(ws.doc), loaded);
  EXPECT_FALSE(undoLast(ws, w));
  EXPECT_EQ(w.changedCount, 6);
  EXPECT_TRUE(redoLast(ws, w));
  EXPECT_TRUE(redoLast(ws, w));
  EXPECT_EQ(ws.doc.cell(1, 3), "new");
  EXPECT_FALSE(redoLast(ws, w));
  EXPECT_EQ(w.changedCount, 8);
}

// While the grid shows a filtered view, K_修改 asks which records to run on
// before it reads anything: the filtered ones (the filters applied again
// first, so edits since count), all of them, or none.
TEST(ModifyActions, UnderAFilterTheRunAsksWhichRecordsAndRunsOnThem) {
  Workspace ws;
  testing::AskingWindow w;
  {
    LoadedFixture t = table();
    ws.doc = std::move(t.doc);
    w.display.fieldItems = t.display.fieldItems;
    w.display.panes[2] = t.display.panes[2];
  }
  ws.view.reset(ws.doc.rowCount() - 1);
  ASSERT_TRUE(ws.view.filters().set(2, FieldKind::Integer, {FilterOp::Greater, "4"}));
  ws.view.order() = {2, SortDirection::Descending};
  std::unique_ptr<RowMapJob> job = ws.view.apply(ws.doc);
  while (!job->step(Deadline::never())) {
  }
  ws.view.install(*job);
  ASSERT_EQ(ws.view.map()->rowCount(), 2);
  // Since then record 1 came to pass the filter and record 6 left it.
  ASSERT_TRUE(editCell(ws, 1, 2, "9"));
  ASSERT_TRUE(editCell(ws, 6, 2, "0"));
  ASSERT_EQ(ws.view.map()->record(1), 6) << "the view keeps its rows until applied again";
  const uint64_t edits = ws.history.undoDepth();

  testing::FakeControls controls;
  w.display.selection = 0;
  controls.operation = "+";
  controls.coef = "10";
  const Snapshot before = snapshot(ws.doc);
  const std::string question =
      "表格正在筛选，只显示了 2 / 共 6 行。\r\n\r\n只修改筛选出的记录（先按表格现在的内容重新筛选），"
      "还是修改表格的全部 6 行，包括筛选隐藏的行？";
  const std::vector<std::string> answers = {"只修改筛选出的记录", "修改全部 6 行", "取消"};

  // 取消, and the box closed (the last answer): nothing is read or changed.
  for (bool scripted : {true, false}) {
    if (scripted) w.choices = {2};
    EXPECT_EQ(modifyClicked(ws, w, controls, ModifyButton::Modify).outcome, CommandResult::Outcome::Declined);
  }
  ASSERT_EQ(w.questions.size(), 2u);
  EXPECT_EQ(w.questions[0].text, question);
  EXPECT_EQ(w.questions[0].title, "筛选中");
  EXPECT_EQ(w.offered[0], answers);
  EXPECT_EQ(snapshot(ws.doc), before);
  EXPECT_EQ(controls.reads, 0) << "nothing is read before the answer";
  EXPECT_EQ(w.reappliedCount, 0);
  EXPECT_EQ(ws.view.map()->record(1), 6);

  // The filtered records: the view made again (records 1 and 5, still
  // sorted), the run over them alone in file order, one undo step.
  w.choices = {0};
  w.display.strips.clear();
  EXPECT_EQ(modifyClicked(ws, w, controls, ModifyButton::Modify).outcome, CommandResult::Outcome::Ran);
  EXPECT_EQ(w.reappliedCount, 1);
  EXPECT_EQ(testing::ViewTable::shown(*ws.view.map()), (std::vector<int32_t>{1, 5}));
  const std::vector<std::string> filtered = {"19", "2", "3", "4", "15", "0"};
  for (int32_t r = 1; r <= 6; ++r) {
    EXPECT_EQ(ws.doc.cell(r, 2), filtered[static_cast<size_t>(r) - 1]) << r;
    EXPECT_EQ(ws.doc.cellColour(r, 2), r == 1 || r == 5 || r == 6 ? 255u : 0u) << r;
  }
  std::vector<std::string> strips;
  for (const auto& s : w.display.strips) strips.push_back(gbkToUtf8(s.text));
  EXPECT_EQ(strips, (std::vector<std::string>{"修改中：0/2  50%", "修改中：1/2  100%", "恭喜！修改完成！  2/2  100%"}));
  EXPECT_EQ(ws.history.undoDepth(), edits + 1);
  EXPECT_TRUE(undoLast(ws, w));
  EXPECT_EQ(ws.doc.cell(1, 2), "9");
  EXPECT_EQ(ws.doc.cell(5, 2), "5");
  EXPECT_EQ(ws.history.undoDepth(), edits);

  // All the records: today's run, the view left as it is.
  w.choices = {1};
  EXPECT_EQ(modifyClicked(ws, w, controls, ModifyButton::Modify).outcome, CommandResult::Outcome::Ran);
  const std::vector<std::string> all = {"19", "12", "13", "14", "15", "10"};
  for (int32_t r = 1; r <= 6; ++r) EXPECT_EQ(ws.doc.cell(r, 2), all[static_cast<size_t>(r) - 1]) << r;
  EXPECT_EQ(w.reappliedCount, 1);

  // Without a filter (a sort alone) nothing is asked.
  ws.view.filters().clearAll();
  ws.view.applyNow(ws.doc);
  const size_t asked = w.questions.size();
  EXPECT_EQ(modifyClicked(ws, w, controls, ModifyButton::Test).outcome, CommandResult::Outcome::Ran);
  EXPECT_EQ(w.questions.size(), asked);
}

}  // namespace
}  // namespace dnt

namespace dnt {
namespace {

// Undo and redo say in the status bar which step they took back or did
// again, by its kind and count; the grid hears of each once.
TEST(Editing, UndoAndRedoNameTheStepInTheStatusBar) {
  Workspace ws;
  testing::AskingWindow w;
  {
    LoadedFixture t = table();
    ws.doc = std::move(t.doc);
  }
  Edit paste(EditLabel{EditKind::Paste, 1200});
  paste.highlight = kHighlight;
  for (int32_t r = 1; r <= 6; ++r) paste.cells.add(3, ws.doc.keyOf(r), "p");
  ASSERT_EQ(applyEdit(ws, w, std::move(paste)), EditProblem::None);
  EXPECT_EQ(w.changedCount, 1);
  ASSERT_TRUE(editCell(ws, 2, 2, "9"));
  EXPECT_TRUE(undoLast(ws, w));
  EXPECT_EQ(w.statusNote, "已撤销：编辑 1 个单元格");
  EXPECT_TRUE(undoLast(ws, w));
  EXPECT_EQ(w.statusNote, "已撤销：粘贴 1,200 个单元格");
  EXPECT_EQ(ws.doc.cell(1, 3), "x");
  EXPECT_TRUE(redoLast(ws, w));
  EXPECT_EQ(w.statusNote, "已重做：粘贴 1,200 个单元格");
  EXPECT_EQ(w.changedCount, 4);
  const size_t notes = w.statusMessages.size();
  EXPECT_TRUE(redoLast(ws, w));
  EXPECT_FALSE(redoLast(ws, w));
  EXPECT_EQ(w.statusMessages.size(), notes + 1) << "nothing to redo: nothing said";

  // The names of every kind, and the counts grouped by thousands.
  const std::pair<EditLabel, const char*> names[] = {
      {{EditKind::Run, 3}, "批量修改 3 个单元格"},     {{EditKind::CellEdit, 1}, "编辑 1 个单元格"},
      {{EditKind::Import, 1234567}, "导入 1,234,567 个单元格"}, {{EditKind::Clear, 999}, "清除 999 个单元格"},
      {{EditKind::Insert, 1000}, "插入 1,000 条记录"},  {{EditKind::Duplicate, 2}, "创建 2 条记录的副本"},
      {{EditKind::Delete, 100000}, "删除 100,000 条记录"}};
  for (const auto& [label, text] : names) EXPECT_EQ(editLabelText(label), text);
}

}  // namespace
}  // namespace dnt
