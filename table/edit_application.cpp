/*
 * Applies one Edit to a TableDocument in slices. The constructor checks the edit, then builds the
 * CellSwap and, for a history with a recorder, a cell-less copy that the swap fills. step() moves
 * incoming records before the cells and outgoing ones after. finish() then hands the swapped edit,
 * now its own undo, to the listener, recorder and history. cancel() puts back what a partial run
 * wrote; applyEdit runs everything in one slice.
 */
#include "table/edit_application.h"

#include <algorithm>

#include "table/edit_recorder.h"

namespace dnt {

EditApplication::EditApplication(TableDocument& doc, History* history, Edit edit, EditListener* listener)
    : doc_(doc), history_(history), edit_(std::move(edit)), listener_(listener) {
  problem_ = check();
  recordsIn_ = edit_.records.direction == RecordChange::Direction::In;
  if (problem_ == EditProblem::None && history_ && history_->recorder() && !edit_.empty()) {
    // All but the cells, which the swap hands over as it goes.
    made_.emplace(edit_.label);
    made_->highlight = edit_.highlight;
    made_->records = edit_.records;
    made_->withPrevious = edit_.withPrevious;
  }
  // A refused edit gets no copy and no swap, so step() only marks it done.
  if (problem_ == EditProblem::None)
    cells_.emplace(edit_.cells, doc_, edit_.highlight, made_ ? &made_->cells : nullptr);
}

EditProblem EditApplication::check() const {
  const RecordChange& rc = edit_.records;
  const bool records = rc.direction != RecordChange::Direction::None && !rc.keys.empty();
  if (records && !doc_.hasTable()) return EditProblem::NoTable;
  if (records && rc.at.size() != rc.keys.size()) return EditProblem::PlacesWrong;
  // Edits also come from files (a recovery journal): places or origins
  // without records, or origins of no loaded record, are refused as well.
  if (!records && (!rc.at.empty() || !rc.newOrigins.empty())) return EditProblem::PlacesWrong;
  const int32_t loadedRecords = doc_.hasTable() ? doc_.loaded()->rowCount() : 0;
  for (const RecordIndex o : rc.newOrigins)
    if (o < 0 || o > loadedRecords) return EditProblem::PlacesWrong;
  for (size_t i = 1; i < rc.at.size(); ++i)
    if (rc.at[i] <= rc.at[i - 1]) return EditProblem::PlacesWrong;
  uint32_t keysAfter = doc_.nextKey().value;
  if (records && rc.direction == RecordChange::Direction::In) {
    // In-places count in the order after the insert, so the last may reach recordCount plus the
    // records added.
    if (rc.at.front() < 1 || rc.at.back() > doc_.recordCount() + static_cast<int32_t>(rc.keys.size()))
      return EditProblem::PlacesWrong;
    // New records take the next keys in order; others must be out of the
    // table now.
    const size_t fresh = rc.newOrigins.size();
    size_t n = 0;
    // Fresh keys must follow the next key in order: with next key 11 and two origins, keys {11, 5,
    // 12} pass if 5 is out of the order now, and cells may then name keys up to 12.
    for (const RecordKey k : rc.keys) {
      if (k.value >= doc_.nextKey().value) {
        if (k.value != doc_.nextKey().value + n++ || n > fresh) return EditProblem::KeysTaken;
      } else if (k.value == 0 || doc_.indexOf(k) != 0) {
        return EditProblem::KeysTaken;
      }
    }
    if (n != fresh) return EditProblem::KeysTaken;
    keysAfter += static_cast<uint32_t>(fresh);
  } else if (records) {
    if (rc.at.front() < 1 || rc.at.back() > doc_.recordCount()) return EditProblem::PlacesWrong;
    // Going out, each place must now hold the key listed for it.
    for (size_t i = 0; i < rc.at.size(); ++i)
      if (doc_.keyOf(rc.at[i]) != rc.keys[i]) return EditProblem::PlacesWrong;
  }
  bool outside = false;
  edit_.cells.forEachCell([&](int32_t column, RecordKey key, const std::optional<std::string_view>&) {
    // Key 0, the names row, passes; keys not yet given do not.
    if (column < kRowIdColumn || column >= doc_.columnCount() || key.value >= keysAfter) outside = true;
  });
  return outside ? EditProblem::OutsideTable : EditProblem::None;
}

void EditApplication::moveRecords() {
  RecordChange& rc = edit_.records;
  if (rc.direction == RecordChange::Direction::In) {
    if (!rc.newOrigins.empty()) {
      doc_.addKeys(rc.newOrigins);
      // Clearing newOrigins keeps a redo from giving keys again: the edit then names given keys
      // only.
      rc.newOrigins = {};
    }
    doc_.placeRecords(rc.at, rc.keys);
    // Flipping the direction makes the stored edit its own undo.
    rc.direction = RecordChange::Direction::Out;
  } else if (rc.direction == RecordChange::Direction::Out) {
    doc_.takeRecords(rc.at);
    rc.direction = RecordChange::Direction::In;
  }
  recordsDone_ = true;
}

bool EditApplication::step(const Deadline& deadline, const std::function<void(int64_t)>& afterCell) {
  if (done_) return true;
  if (problem_ != EditProblem::None) {
    done_ = true;
    return true;
  }
  // Incoming records get keys and places before any cell is written, so new keys have sheet rows
  // first; outgoing ones leave only after the last cell, so the undo runs the same steps in
  // reverse.
  if (recordsIn_ && !recordsDone_) moveRecords();
  if (!cells_->step(deadline, afterCell)) return false;
  if (!recordsDone_) moveRecords();
  finish();
  return true;
}

void EditApplication::finish() {
  done_ = true;
  edit_.cells.finish();
  if (listener_) listener_->tableChanged(edit_);
  // made_ exists only with a history, so history_ is set here.
  if (made_) history_->recorder()->applied(std::move(*made_));
  if (history_) history_->push(std::move(edit_));
}

void EditApplication::cancel() {
  if (done_ || problem_ != EditProblem::None) return;
  cells_->cancel();
  // Records going out move only in the finishing step, so only incoming ones can need taking back.
  if (recordsIn_ && recordsDone_) {
    // Take the records out again; their new keys stay given, unused.
    RecordChange& rc = edit_.records;
    doc_.takeRecords(rc.at);
    rc.direction = RecordChange::Direction::In;
    recordsDone_ = false;
    // The keys came from nextKey_ and are not given again; the recorder hears of them from made_'s
    // copy, as the edit's own origins were cleared.
    if (made_ && !made_->records.newOrigins.empty())
      history_->recorder()->keysSpent(std::move(made_->records.newOrigins));
  }
  done_ = true;
}

WorkDone EditApplication::progress() const {
  return {static_cast<uint64_t>(cellsWritten()), static_cast<uint64_t>(edit_.cells.cells())};
}

EditProblem applyEdit(TableDocument& doc, History* history, Edit edit, EditListener* listener) {
  EditApplication a(doc, history, std::move(edit), listener);
  a.step(Deadline::never());
  return a.problem();
}

}  // namespace dnt
