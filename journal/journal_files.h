// Where recovery journals live and what a reader finds there: one journal
// per table path, in the "journals" folder of the per-user data folder,
// named from a hash of the path. What the window asks before it offers a
// recovery: whether a table has a journal, how many steps it holds, when it
// was last written, and whether the table on disk is still the file its
// edits were made to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_format.h"
#include "journal/table_identity.h"

namespace dnt {

// <userDataFolder>/journals, made when missing; "" when it cannot be.
std::string journalFolder();

// The journal of the table at tablePath in folder.
std::string journalPathFor(const std::string& tablePath, const std::string& folder);

struct JournalInfo {
  std::string journalPath;
  TableIdentity identity;  // path: the table's
  // Steps recorded: edits (a step's parts once), undos and redos.
  size_t steps = 0;
  // How long ago the journal was last written, in seconds (nullopt: unknown).
  std::optional<int64_t> secondsSinceWritten;
  // Whether the file at the table's path is still the one the edits were
  // made to; a journal that does not match is never replayed.
  bool tableMatches = false;
  JournalReading::End end = JournalReading::End::Whole;  // damage after the whole entries
};

// The journal of tablePath, when there is one (with a readable header, for
// this very path).
std::optional<JournalInfo> findJournal(const std::string& tablePath, const std::string& folder = journalFolder());

// Every journal in folder, the most recently written first.
std::vector<JournalInfo> listJournals(const std::string& folder = journalFolder());

// Renames a journal that will not be replayed (its table changed) out of
// the way, beside the others, so that a new one can start; the new path,
// or nullopt when it cannot be renamed.
std::optional<std::string> keepAside(const JournalInfo& info);

// Removes a journal (its edits were dropped); true when it is gone.
bool removeJournal(const JournalInfo& info);

// Whether the entry is a step of its own: an edit (a step's later parts
// are not), an undo or a redo.
bool isStep(const JournalEntry& e);

}  // namespace dnt
