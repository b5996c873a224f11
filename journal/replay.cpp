#include "journal/replay.h"

#include "table/edit_application.h"
#include "table/edit_bytes.h"

namespace dnt {

namespace {

// Detaches the history's recorder while the journal's own entries go in.
class RecorderAside {
 public:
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
      result.savedPosition = history.position();
      return true;
  }
  return false;
}

}  // namespace

ReplayResult replayJournal(const JournalInfo& info, TableDocument& doc, History& history) {
  ReplayResult result;
  std::string bytes;
  JournalReading reading;
  if (!readJournalFile(info.journalPath, bytes, reading) || reading.end == JournalReading::End::NoHeader) {
    result.stop = ReplayResult::Stop::Unreadable;
    return result;
  }
  // Asked again now: the table may have changed since the journal was found.
  const std::optional<TableIdentity> now = identifyTable(reading.identity.path);
  if (!now || *now != reading.identity || reading.identity != info.identity || !doc.hasTable()) {
    result.stop = ReplayResult::Stop::TableChanged;
    return result;
  }
  RecorderAside aside(history);
  result.wholeBytes = reading.headerBytes;
  for (const JournalEntry& e : reading.entries) {
    if (!replayEntry(e, doc, history, result)) {
      result.stop = ReplayResult::Stop::DoesNotFit;
      return result;
    }
    ++result.entries;
    if (e.kind == EntryKind::Undo || e.kind == EntryKind::Redo ||
        (e.kind == EntryKind::Edit && !editBytesArePart(e.payload)))
      ++result.steps;
    // The entry ends 4 bytes (its check) past its payload.
    result.wholeBytes = static_cast<uint64_t>(e.payload.data() + e.payload.size() + 4 - bytes.data());
  }
  if (reading.end == JournalReading::End::Truncated) result.stop = ReplayResult::Stop::Truncated;
  if (reading.end == JournalReading::End::Damaged) result.stop = ReplayResult::Stop::Damaged;
  return result;
}

}  // namespace dnt
