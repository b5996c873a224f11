// The bytes of a recovery journal. A header: the magic "dntjrnl", a version,
// the table's identity, and the header's CRC-32. Then entries, each one: its
// kind (a byte), its payload's length (a varint), the payload, and a CRC-32
// of all of these (4 bytes, least significant first). An edit's payload is
// the edit as made (table/edit_bytes.h); undo, redo and saved have none; spent keys
// are a count and the origins.
//
// Reading checks everything: a journal ends at its last whole entry, and
// says whether bytes followed that were cut short or damaged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "journal/table_identity.h"
#include "table/edit.h"

namespace dnt {

// Saved: the table as it stands was saved (to another file; the one the
// journal's edits are made to is unchanged), which the unsaved mark follows.
enum class EntryKind : uint8_t { Edit = 1, Undo = 2, Redo = 3, KeysSpent = 4, Saved = 5 };

std::string journalHeader(const TableIdentity& identity);
// Appends one whole entry.
void appendEntry(std::string& out, EntryKind kind, std::string_view payload);
std::string keysSpentPayload(const std::vector<RecordIndex>& origins);
bool readKeysSpent(std::string_view payload, std::vector<RecordIndex>& origins);

struct JournalEntry {
  EntryKind kind;
  std::string_view payload;  // into the bytes read
};

struct JournalReading {
  enum class End {
    Whole,      // every byte belongs to a whole entry
    Truncated,  // the last entry is cut short (a crash while it was written)
    Damaged,    // an entry's check fails, or its kind is unknown
    NoHeader,   // not a journal, or its header is damaged: no entry is read
  };
  End end = End::NoHeader;
  TableIdentity identity;
  std::vector<JournalEntry> entries;
  uint64_t headerBytes = 0;
  uint64_t wholeBytes = 0;  // the header and the whole entries
};

JournalReading readJournalBytes(std::string_view bytes);

// The two steps of a reading, for a reader that takes a file piece by piece
// (journal/journal_reader.h). The header at the start of bytes: its length,
// 0 when bytes do not start with a whole, sound header.
size_t readJournalHeader(std::string_view bytes, TableIdentity& identity);
// The entry at the start of bytes: whole (its bytes: length), cut short by
// the end of bytes (length: the bytes it needs when its own length is
// read, else 0), or damaged.
struct EntryAt {
  enum class Is { Whole, Short, Damaged };
  Is is = Is::Short;
  JournalEntry entry{EntryKind::Edit, {}};
  uint64_t length = 0;
};
EntryAt readJournalEntry(std::string_view bytes);

}  // namespace dnt
