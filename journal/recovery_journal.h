// RecoveryJournal: writes down every change a table's history takes in
// (edits as made, undos, redos), so that a crash loses none of them: the
// next run replays the journal onto the table as loaded (journal/replay.h).
//
// It promises: the caller pays a queue push (EditApplication hands the
// edit as made over without a copy); a worker thread writes each entry to
// the file within a second of being told and syncs at least every 2 seconds
// while something is unsynced; an entry costs about the edit's own bytes in
// its compact form (those of its step in the history once undone). The
// file is made at the first entry and holds the table's identity as it was
// loaded. A write that fails stops the journal (a hole would replay wrong):
// takeFailure() tells it once, the editor goes on without it until the
// next discard(). Where no thread can be started, entries are written on
// the caller's thread.
//
// The window's part: a journal per open table (identifyTable right after
// the load), set as the history's recorder; discard() on a save (with the
// identity of the file as saved) and when the edits are dropped; a new
// journal for a table saved under another name or newly loaded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "journal/journal_files.h"
#include "journal/table_identity.h"
#include "table/edit_recorder.h"

namespace dnt {

class AppendedFile;

class RecoveryJournal final : public EditRecorder {
 public:
  // Sync at least this often while written bytes are not yet synced.
  static constexpr int64_t kSyncMilliseconds = 2000;

  // The journal of the table identity names, in folder (journalFolder() when
  // empty, asked at the first entry). continueAfter: 0 starts a new journal
  // (an old file of the table is replaced at the first entry); else the
  // whole bytes of the table's journal just replayed (ReplayResult), after
  // which new entries go, what followed them cut away.
  RecoveryJournal(TableIdentity identity, std::string folder = {}, uint64_t continueAfter = 0);
  // Writes and syncs what is queued.
  ~RecoveryJournal() override;
  RecoveryJournal(const RecoveryJournal&) = delete;
  RecoveryJournal& operator=(const RecoveryJournal&) = delete;

  void applied(Edit made) override;
  void undone() override;
  void redone() override;
  void keysSpent(std::vector<RecordIndex> origins) override;
  // The table as it stands now was saved to another file.
  void saved();

  // The edits are saved or dropped: removes the file, and entries still
  // queued. savedAs: the identity of the table as saved, which a journal of
  // later edits holds (a save that changed the file).
  void discard(std::optional<TableIdentity> savedAs = std::nullopt);
  // Waits until everything told so far is written and synced.
  void flush();
  // A failure to write the journal, once (then nullopt until another).
  std::optional<std::string> takeFailure();
  // The journal's file ("" until the folder is known).
  std::string path() const;

 private:
  struct Item {
    EntryKind kind;
    Edit edit;
    std::vector<RecordIndex> origins;
  };
  void push(Item item);
  void run();
  // On the writer (or the caller, without one), the lock not held.
  void write(const Item& item);
  void sync();
  void removeFile();
  void fail(std::string what);

  TableIdentity identity_;
  std::string folder_, path_;
  uint64_t keep_;

  mutable std::mutex mutex_;
  std::condition_variable wake_, doneCv_;
  std::deque<Item> queue_;
  bool stop_ = false;
  bool discard_ = false;
  std::optional<TableIdentity> nextIdentity_;
  bool syncNow_ = false;
  uint64_t asked_ = 0, answered_ = 0;  // flushes and discards
  std::optional<std::string> failure_;
  bool threaded_ = false;

  // The writer's own.
  std::unique_ptr<AppendedFile> file_;
  bool broken_ = false;
  bool unsynced_ = false;
  int64_t lastSync_ = 0;
  std::thread thread_;
};

}  // namespace dnt
