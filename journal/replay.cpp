/*
 * Replays a recovery journal onto a freshly loaded table. It refuses when the journal cannot be
 * read, or when the file's current identity differs from the journal header or from the caller's
 * record. Entries are read one at a time and applied through applyEdit and the History.
 * RecorderAside keeps the history's recorder detached during the replay, so replayed steps are not
 * journaled again. Counts and wholeBytes grow only after an entry applies, so the result marks
 * where a continuing journal can append.
 */
#include "journal/replay.h"

#include "journal/journal_reader.h"
#include "table/edit_application.h"
#include "table/edit_bytes.h"

namespace dnt {

namespace {

// Detaches the history's recorder while the journal's own entries go in.
class RecorderAside {
 public:
  // The destructor restores the previous recorder on every exit, including the early returns in
  // replayJournal.
  explicit RecorderAside(History& h) : history_(h), recorder_(h.recorder()) { h.setRecorder(nullptr); }
  ~RecorderAside() { history_.setRecorder(recorder_); }
  RecorderAside(const RecorderAside&) = delete;
  RecorderAside& operator=(const RecorderAside&) = delete;

 private:
  History& history_;
  EditRecorder* recorder_;
};

// Applies one entry; false when it does not fit the table.
bool replayEntry(const JournalEntry& e, TableDocument& doc, History& history, ReplayResult& result) {
  switch (e.kind) {
    case EntryKind::Edit: {
      Edit edit;
      if (!readEditBytes(e.payload, edit)) return false;
      return applyEdit(doc, &history, std::move(edit)) == EditProblem::None;
    }
    case EntryKind::Undo:
      return history.undo(doc).has_value();
    case EntryKind::Redo:
      return history.redo(doc).has_value();
    case EntryKind::KeysSpent: {
      std::vector<RecordIndex> origins;
      if (!readKeysSpent(e.payload, origins) || !doc.hasTable()) return false;
      for (const RecordIndex o : origins)
        if (o < 0 || o > doc.loaded()->rowCount()) return false;
      doc.addKeys(origins);
      return true;
    }
    case EntryKind::Saved:
      if (!e.payload.empty()) return false;
      // A later Saved entry overwrites this, so the position of the last save wins.
      result.savedPosition = history.position();
      return true;
  }
  return false;
}

}  // namespace

ReplayResult replayJournal(const JournalInfo& info, TableDocument& doc, History& history) {
  ReplayResult result;
  // Entry by entry, as read: the journal is never held whole.
  JournalReader reader(info.journalPath);
  if (!reader.opened() || reader.end() == JournalReading::End::NoHeader) {
    result.stop = ReplayResult::Stop::Unreadable;
    return result;
  }
  // Asked again now: the table may have changed since the journal was found.
  const std::optional<TableIdentity> now = identifyTable(reader.identity().path);
  if (!now || *now != reader.identity() || reader.identity() != info.identity || !doc.hasTable()) {
    result.stop = ReplayResult::Stop::TableChanged;
    return result;
  }
  RecorderAside aside(history);
  // A journal with a header and no entries still yields a point to continue from, just after the
  // header.
  result.wholeBytes = reader.headerBytes();
  while (const std::optional<JournalEntry> e = reader.next()) {
    if (!replayEntry(*e, doc, history, result)) {
      result.stop = ReplayResult::Stop::DoesNotFit;
      return result;
    }
    ++result.entries;
    if (isStep(*e)) ++result.steps;
    // On DoesNotFit this stays at the end of the last entry that applied, not at the refused one.
    result.wholeBytes = reader.wholeBytes();
  }
  if (reader.end() == JournalReading::End::Truncated) result.stop = ReplayResult::Stop::Truncated;
  if (reader.end() == JournalReading::End::Damaged) result.stop = ReplayResult::Stop::Damaged;
  return result;
}

}  // namespace dnt
