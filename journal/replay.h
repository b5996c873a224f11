// Replaying a recovery journal onto its table as just loaded: every whole
// entry, in order, through the one edit application and the history, so
// that the cells come out byte for byte as they were, with the same undo
// and redo steps and the same unsaved mark. Never onto a table that is not
// the file the edits were made to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "journal/journal_files.h"
#include "table/document.h"
#include "table/history.h"

namespace dnt {

struct ReplayResult {
  enum class Stop {
    None,          // every entry replayed
    TableChanged,  // refused: the table on disk is not the one the edits were made to (nothing replayed)
    Unreadable,    // refused: the journal cannot be read, or is no journal (nothing replayed)
    Truncated,     // the last entry was cut short (a crash while it was written)
    Damaged,       // an entry fails its check: those after it are lost
    DoesNotFit,    // an entry does not apply to the table (an edit the table refuses, an undo with nothing to undo)
  };
  Stop stop = Stop::None;
  size_t entries = 0;  // entries replayed
  size_t steps = 0;    // of them: steps (edits but later parts of a step, undos, redos)
  // The journal's bytes up to the last entry replayed: where a journal that
  // goes on (RecoveryJournal's continueAfter) writes its next entry.
  uint64_t wholeBytes = 0;
  // The history's position at the last save the journal holds (nullopt:
  // none), which the unsaved mark is measured against.
  std::optional<uint64_t> savedPosition;
  bool refused() const { return stop == Stop::TableChanged || stop == Stop::Unreadable; }
  bool damaged() const { return stop == Stop::Truncated || stop == Stop::Damaged || stop == Stop::DoesNotFit; }
};

// Replays info's journal onto doc, the table at info.identity.path as
// loaded, with history as the load left it. history's recorder hears
// nothing of the replay (the entries are in the journal already).
ReplayResult replayJournal(const JournalInfo& info, TableDocument& doc, History& history);

}  // namespace dnt
