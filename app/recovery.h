// Recovery of a table's unsaved changes after a crash, as the window offers
// it: when a table with a journal is opened, and at start-up. The journal
// itself is Workspace::journal (app/table_journal.h); this is what the
// window decides about it and says (UTF-8).
//
// A journal is replayed only onto the very file its changes were made to:
// one whose table changed on disk (or is gone) is kept aside, under another
// name beside the journals, and the window names it. Whatever part of a
// damaged journal cannot be replayed, the window says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/window.h"
#include "app/workspace.h"
#include "journal/journal_files.h"
#include "platform/system.h"

namespace dnt {

// Journals go to folder ("" when the system names none: the first change
// then says that it cannot be written), and the journal hears every change
// of the history.
void startJournals(Workspace& ws, std::string folder);

// A table was just loaded from fsPath into ws (the history cleared, the
// table marked saved): the previous table's journal goes, a journal of this
// table is offered for recovery (恢复 replays it, 放弃 deletes it), and the
// table's changes go to its journal from now on. True when changes were
// replayed: the grid must read the table again.
bool journalAfterLoad(Workspace& ws, Window& window, const std::string& fsPath,
                      const Clock& clock = systemClock());

// At start-up, after the notice: names the tables that have journals, keeps
// aside those whose table changed, and offers to open the latest of the
// others (only named when the program was started with a table of its own
// to open). Opens it when the user agrees.
void journalsAtStart(Workspace& ws, Window& window, bool tableGiven, const Clock& clock = systemClock());

// The status bar's note that the journal cannot be written, once per
// failure.
std::optional<std::string> journalFailureNote(Workspace& ws);

// "恢复上次未保存的修改？（n 步，最后修改于 2026/12/13 20:25）".
std::string recoveryQuestion(size_t steps, std::optional<int64_t> secondsAgo, const LocalTime& now);

// The local time seconds before now (calendar arithmetic).
LocalTime timeBefore(const LocalTime& now, int64_t seconds);

}  // namespace dnt
