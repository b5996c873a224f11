// EditApplication: the one way an edit gets into a table. It checks that the
// edit fits the document, writes it (records first when they come in, cells
// first when they go), gives written cells the edit's highlight, records the
// undo step in the history (and tells the history's recorder the edit as
// made) and tells the listener once, when the last cell is written.
//
// Writing can go in slices (step with a deadline) so that a long paste or
// import leaves the window responsive, and can be cancelled, which puts back
// what was written; applying to the end is the same code with no deadline.
// Undo and redo go through the same swap (HistoryStep).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "table/deadline.h"
#include "table/document.h"
#include "table/edit.h"
#include "table/history.h"

namespace dnt {

// Who hears that the table changed (the window): once per edit applied,
// undone or redone, after its last write.
class EditListener {
 public:
  virtual ~EditListener() = default;
  virtual void tableChanged(const Edit& edit) = 0;
};

enum class EditProblem {
  None,
  NoTable,         // the blank grid takes no records
  OutsideTable,    // a cell of a column the table does not have, or of no record
  PlacesWrong,     // places that do not ascend, lie outside the order, or name other records
  KeysTaken,       // new records' keys are no longer the document's next ones
};

class EditApplication {
 public:
  // history null: no undo step is kept (the command-line tool).
  EditApplication(TableDocument& doc, History* history, Edit edit, EditListener* listener = nullptr);
  EditApplication(const EditApplication&) = delete;
  EditApplication& operator=(const EditApplication&) = delete;

  EditProblem problem() const { return problem_; }
  // Writes until the deadline has passed; true once the whole edit is in
  // (and recorded, and told). An edit with a problem writes nothing and is
  // done at once. afterCell hears the number of each cell written.
  bool step(const Deadline& deadline, const std::function<void(int64_t)>& afterCell = {});
  bool done() const { return done_; }
  // Before it is done: puts back every cell and record written so far; the
  // table is as it was before the first step.
  void cancel();
  int64_t cellsWritten() const { return cells_ ? cells_->swapped() : 0; }
  WorkDone progress() const;
  const Edit& edit() const { return edit_; }
  // Once done without a history: the edit, now holding what it replaced.
  Edit takeEdit() { return std::move(edit_); }

 private:
  EditProblem check() const;
  void moveRecords();
  void finish();

  TableDocument& doc_;
  History* history_;
  Edit edit_;
  EditListener* listener_;
  EditProblem problem_ = EditProblem::None;
  bool recordsIn_ = false;    // records come in: they go first
  bool recordsDone_ = false;
  std::optional<CellSwap> cells_;
  bool done_ = false;
  // The edit as made, for the history's recorder: the application swaps
  // edit_ into what it replaced, and hands each column of cells over here
  // once it is written.
  std::optional<Edit> made_;
};

// Applies an edit to the end: check, write, record, tell. The problem, when
// it could not be applied (then nothing changed).
EditProblem applyEdit(TableDocument& doc, History* history, Edit edit, EditListener* listener = nullptr);

}  // namespace dnt
