// TableJournal: the open table's recovery journal as the window keeps it. It
// is the history's recorder and hands every change on to a RecoveryJournal
// of the table's path, made at the first change (no thread, no file for a
// table that is only looked at).
//
// It promises that the journal, replayed onto the file the table was opened
// from, gives the table as it is now, with its undo and redo steps. A save
// writes another file and leaves the opened one as it was, so the steps
// before a save stay the base of those after it: a save marks the journal
// (the unsaved mark is measured from there) and sets it aside (no journal
// of the table is found, so nothing is offered after a crash), and the next
// change brings it back and goes on writing after them. An undo back past a
// save is then one more entry, replayed like any other.
//
// Off until the window turns it on: the command-line tool and
// the core tests keep no journals.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "journal/recovery_journal.h"
#include "journal/table_identity.h"
#include "table/edit_recorder.h"

namespace dnt {

class TableJournal final : public EditRecorder {
 public:
  TableJournal();
  ~TableJournal() override;
  TableJournal(const TableJournal&) = delete;
  TableJournal& operator=(const TableJournal&) = delete;

  // Journals go to folder from now on ("": the system names no data folder,
  // and the first change says the journal cannot be written).
  void turnOn(std::string folder);
  bool isOn() const { return on_; }
  const std::string& folder() const { return folder_; }

  // The table was loaded from identity.path, and its changes go to that
  // path's journal. continueAfter: the bytes of the journal just replayed
  // onto it (0: a new journal, which replaces an old one at its first
  // entry).
  void start(TableIdentity identity, uint64_t continueAfter = 0);
  // The changes are dropped, or the table is replaced: the journal goes,
  // with the steps a save set aside, and nothing is written until start.
  void drop();
  // The table was saved to another file.
  void saved();
  // Waits until every change told so far is on disk (the window's tests).
  void flush();
  // A failure to write the journal, once; the journal stays off until the
  // next start.
  std::optional<std::string> takeFailure();
  // The journal of the open table ("" when off or no table).
  std::string path() const;

  void applied(Edit made) override;
  void undone() override;
  void redone() override;
  void keysSpent(std::vector<RecordIndex> origins) override;

 private:
  // The journal to write to, made or brought back; null when off.
  RecoveryJournal* live();
  std::string asidePath() const;

  bool on_ = false;
  std::string folder_;
  std::optional<TableIdentity> identity_;
  std::unique_ptr<RecoveryJournal> journal_;
  uint64_t continueAfter_ = 0;
  bool aside_ = false;   // a save set the journal's steps aside
  bool broken_ = false;  // a failure was met: nothing more is written
  std::optional<std::string> failure_;
};

}  // namespace dnt
