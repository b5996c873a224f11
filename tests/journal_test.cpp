// The recovery journal (journal/): what a table's history takes in is
// written down as it happens, and replayed onto the table as loaded gives
// the same cells, byte for byte, the same undo and redo steps and the same
// unsaved mark; a journal cut short or damaged replays up to the damage; a
// journal is never replayed onto a table that changed on disk.
#include "journal/recovery_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "journal/journal_files.h"
#include "journal/journal_reader.h"
#include "journal/replay.h"
#include "platform/files.h"
#include "platform/varint.h"
#include "table/edit_bytes.h"
#include "table/save.h"
#include "tests/support/journal_session.h"

namespace dnt {
namespace {

using testing::Change;
using testing::Reloaded;
using testing::TableFixture;
using testing::TableState;
using testing::stateOf;

std::string fileBytes(const std::string& path) {
  std::string out, reason;
  bool notFound = false;
  readSmallFile(path, out, notFound, reason);
  return out;
}

// A table edited with the journal on; states[i]: the table after i entries.
struct JournalledSession {
  TableFixture table{testing::journalTableBytes(40)};
  dnt_test::TempDir folder;
  std::vector<TableState> states;
  std::vector<uint64_t> positions;
  std::string journalPath;

  explicit JournalledSession(const std::vector<Change>& changes) {
    RecoveryJournal journal(*identifyTable(table.path), folder.path());
    journalPath = journal.path();
    table.history.setRecorder(&journal);
    states.push_back(stateOf(table.doc));
    positions.push_back(table.history.position());
    for (const Change& c : changes) {
      EXPECT_TRUE(c(table.doc, table.history)) << "change " << states.size();
      states.push_back(stateOf(table.doc));
      positions.push_back(table.history.position());
    }
    journal.flush();
    EXPECT_EQ(journal.takeFailure(), std::nullopt);
    table.history.setRecorder(nullptr);
  }
  JournalInfo info() const { return *findJournal(table.path, folder.path()); }
};

// Every kind of change, undo and redo, replayed onto a freshly loaded table:
// the same cells and keys, the same steps both ways (walked in step with the
// original), and the unsaved mark where it was.
TEST(Journal, ReplayRestoresEveryKindOfChangeWithItsSteps) {
  JournalledSession s(testing::changesOfEveryKind());
  const JournalInfo info = s.info();
  EXPECT_TRUE(info.tableMatches);
  EXPECT_EQ(info.end, JournalReading::End::Whole);
  EXPECT_EQ(info.identity.path, s.table.path);
  // Neither the import's second part nor the keys of the cancelled insert
  // are steps of their own.
  EXPECT_EQ(info.steps, s.states.size() - 1 - 2);
  ASSERT_LT(info.secondsSinceWritten.value_or(99), 60);

  Reloaded again(s.table.path);
  const uint64_t loadedPosition = again.history.position();
  const ReplayResult r = replayJournal(info, again.doc, again.history);
  EXPECT_EQ(r.stop, ReplayResult::Stop::None);
  EXPECT_EQ(r.entries, s.states.size() - 1);
  EXPECT_EQ(r.steps, info.steps);
  EXPECT_EQ(r.wholeBytes, fileBytes(s.journalPath).size());
  ASSERT_EQ(stateOf(again.doc), s.states.back());
  EXPECT_EQ(again.history.undoDepth(), s.table.history.undoDepth());
  EXPECT_EQ(again.history.redoDepth(), s.table.history.redoDepth());
  EXPECT_NE(again.history.position(), loadedPosition);  // unsaved, as the original was

  // Both histories walk through the same states, down to the loaded table
  // (which is then no longer unsaved) and up again.
  while (s.table.history.canUndo()) {
    ASSERT_TRUE(again.history.undo(again.doc));
    s.table.history.undo(s.table.doc);
    ASSERT_EQ(stateOf(again.doc), stateOf(s.table.doc));
  }
  EXPECT_FALSE(again.history.canUndo());
  EXPECT_EQ(again.history.position(), loadedPosition);
  EXPECT_EQ(stateOf(again.doc).texts, s.states.front().texts);
  while (s.table.history.canRedo()) {
    ASSERT_TRUE(again.history.redo(again.doc));
    s.table.history.redo(s.table.doc);
    ASSERT_EQ(stateOf(again.doc), stateOf(s.table.doc));
  }
}

// A journal cut at every length replays exactly its whole entries; a byte
// changed in an entry stops the replay before that entry.
TEST(Journal, ACutOrDamagedJournalReplaysUpToTheDamage) {
  JournalledSession s(testing::changesOfEveryKind());
  const std::string whole = fileBytes(s.journalPath);
  const JournalReading reading = readJournalBytes(whole);
  ASSERT_EQ(reading.entries.size(), s.states.size() - 1);
  std::vector<size_t> ends;  // where each entry ends
  for (const JournalEntry& e : reading.entries)
    ends.push_back(static_cast<size_t>(e.payload.data() + e.payload.size() + 4 - whole.data()));

  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const JournalReading r = readJournalBytes(std::string_view(whole).substr(0, cut));
    const size_t complete = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
    if (cut < reading.headerBytes) {
      ASSERT_EQ(r.end, JournalReading::End::NoHeader) << cut;
      continue;
    }
    ASSERT_EQ(r.entries.size(), complete) << cut;
    ASSERT_EQ(r.end, (complete > 0 && ends[complete - 1] == cut) || cut == reading.headerBytes
                         ? JournalReading::End::Whole
                         : JournalReading::End::Truncated)
        << cut;
  }

  struct Case {
    const char* name;
    std::string bytes;
    size_t entries;
    ReplayResult::Stop stop;
  };
  std::string flipped = whole;
  flipped[ends[1] + 5] ^= 0x20;  // inside the third entry's payload (the paste)
  std::string badKind = whole;
  badKind[ends[5]] = 9;  // the seventh entry's kind
  const Case cases[] = {
      {"cut inside the third entry", whole.substr(0, ends[2] - 3), 2, ReplayResult::Stop::Truncated},
      {"cut after the fifth", whole.substr(0, ends[4]), 5, ReplayResult::Stop::None},
      {"a byte of the third changed", flipped, 2, ReplayResult::Stop::Damaged},
      {"the seventh of no known kind", badKind, 6, ReplayResult::Stop::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeFileBytes(s.journalPath, c.bytes));
    Reloaded again(s.table.path);
    const ReplayResult r = replayJournal(s.info(), again.doc, again.history);
    EXPECT_EQ(r.stop, c.stop);
    EXPECT_EQ(r.entries, c.entries);
    EXPECT_EQ(r.wholeBytes, c.entries ? ends[c.entries - 1] : reading.headerBytes);
    EXPECT_EQ(stateOf(again.doc), s.states[c.entries]);
  }
}

// The file is read entry by entry, in pieces (a megabyte), never whole: it
// finds what a reading of the whole bytes finds, for entries larger than a
// piece and entries across a piece's edge, a file cut anywhere near those,
// a damaged byte, and a length no file can hold.
TEST(Journal, ReadingTheFileInPiecesFindsWhatTheWholeBytesHold) {
  TableIdentity id;
  id.path = "/tables/\xB1\xED.dnt";
  id.size = 1234;
  id.modified = 5678;
  std::string whole = journalHeader(id);
  std::vector<size_t> ends;
  size_t n = 0;
  for (const size_t payload : {size_t(10), size_t(3) << 19, size_t(0), (size_t(1) << 20) - 7, size_t(5)}) {
    std::string p(payload, '\0');
    for (char& c : p) c = static_cast<char>(++n * 131);
    appendEntry(whole, n % 2 ? EntryKind::Edit : EntryKind::Undo, p);
    ends.push_back(whole.size());
  }
  const size_t piece = size_t(1) << 20;
  std::vector<size_t> cuts = {whole.size(), ends[0] - 1, ends[1] - 1, ends[1] + 1, piece, piece + 1, piece - 1,
                              2 * piece, 2 * piece + 3, ends[3] - 4, ends[3] + 2};
  for (const size_t e : ends) cuts.push_back(e);
  struct Variant {
    std::string name, bytes;
  };
  std::vector<Variant> variants;
  for (const size_t cut : cuts) variants.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut)});
  std::string flipped = whole;
  flipped[ends[1] + 100] ^= 1;  // inside the fourth entry, past the first piece
  variants.push_back({"a byte of the fourth changed", flipped});
  std::string tooLong = whole.substr(0, ends[2]);
  tooLong += '\x01';
  putVarint(tooLong, uint64_t(1) << 40);  // a length of a terabyte
  tooLong += "abc";
  variants.push_back({"a length no file holds", tooLong});

  dnt_test::TempDir dir;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::string path = dir.write("j.journal", v.bytes);
    const JournalReading want = readJournalBytes(v.bytes);
    JournalReader reader(path);
    ASSERT_TRUE(reader.opened());
    std::vector<std::pair<EntryKind, std::string>> got;
    while (const std::optional<JournalEntry> e = reader.next()) got.emplace_back(e->kind, std::string(e->payload));
    EXPECT_EQ(reader.end(), want.end);
    EXPECT_EQ(reader.identity(), want.identity);
    EXPECT_EQ(reader.wholeBytes(), want.wholeBytes);
    ASSERT_EQ(got.size(), want.entries.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, want.entries[i].kind) << i;
      EXPECT_TRUE(got[i].second == want.entries[i].payload) << i;
    }
  }
  JournalReader missing(dir.path() + "/none.journal");
  EXPECT_FALSE(missing.opened());
  EXPECT_FALSE(missing.next());
}

// A journal that goes on after a replay of a damaged one: new entries follow
// the whole ones, the damage cut away, and the next replay has them all.
TEST(Journal, AJournalGoesOnAfterItsWholeEntries) {
  JournalledSession s({testing::cellEditOf(1, 3, "a"), testing::pasteOf(1, 5, 7), testing::cellEditOf(2, 3, "b")});
  const std::string whole = fileBytes(s.journalPath);
  ASSERT_TRUE(writeFileBytes(s.journalPath, whole.substr(0, whole.size() - 2)));
  Reloaded again(s.table.path);
  const ReplayResult r = replayJournal(s.info(), again.doc, again.history);
  ASSERT_EQ(r.stop, ReplayResult::Stop::Truncated);
  {
    RecoveryJournal journal(*identifyTable(s.table.path), s.folder.path(), r.wholeBytes);
    again.history.setRecorder(&journal);
    ASSERT_TRUE(testing::cellEditOf(3, 3, "c")(again.doc, again.history));
    again.history.setRecorder(nullptr);
  }
  Reloaded third(s.table.path);
  const ReplayResult r2 = replayJournal(s.info(), third.doc, third.history);
  EXPECT_EQ(r2.stop, ReplayResult::Stop::None);
  EXPECT_EQ(r2.entries, 3u);
  EXPECT_EQ(stateOf(third.doc), stateOf(again.doc));
}

// A save leaves a mark: the replay names the history's position there, in
// whatever order undo and redo came back to it, and that state alone is
// then the saved one. A mark that holds bytes is no mark of this writer.
TEST(Journal, ASaveMarkNamesThePositionTheUnsavedMarkFollows) {
  TableFixture table{testing::journalTableBytes(10)};
  dnt_test::TempDir folder;
  std::string journalPath;
  TableState saved;
  {
    RecoveryJournal journal(*identifyTable(table.path), folder.path());
    journalPath = journal.path();
    table.history.setRecorder(&journal);
    ASSERT_TRUE(testing::cellEditOf(1, 3, "a")(table.doc, table.history));
    ASSERT_TRUE(testing::cellEditOf(2, 3, "b")(table.doc, table.history));
    journal.saved();
    saved = stateOf(table.doc);
    ASSERT_TRUE(testing::cellEditOf(3, 3, "c")(table.doc, table.history));
    table.history.undo(table.doc);
    table.history.undo(table.doc);  // back past the save
    table.history.setRecorder(nullptr);
  }
  Reloaded again(table.path);
  const ReplayResult r = replayJournal(*findJournal(table.path, folder.path()), again.doc, again.history);
  ASSERT_EQ(r.stop, ReplayResult::Stop::None);
  EXPECT_EQ(r.steps, 5u) << "the mark is no step";
  ASSERT_TRUE(r.savedPosition);
  EXPECT_NE(again.history.position(), *r.savedPosition);
  again.history.redo(again.doc);
  EXPECT_EQ(again.history.position(), *r.savedPosition);
  EXPECT_EQ(stateOf(again.doc), saved);
  again.history.redo(again.doc);
  EXPECT_NE(again.history.position(), *r.savedPosition);

  std::string bytes = journalHeader(*identifyTable(table.path));
  appendEntry(bytes, EntryKind::Saved, "x");
  ASSERT_TRUE(writeFileBytes(journalPath, bytes));
  Reloaded third(table.path);
  const ReplayResult odd = replayJournal(*findJournal(table.path, folder.path()), third.doc, third.history);
  EXPECT_EQ(odd.stop, ReplayResult::Stop::DoesNotFit);
  EXPECT_FALSE(odd.savedPosition);
}

// A table that changed on disk since its edits were made: found but marked,
// refused by the replay (nothing changes), and kept aside on request.
TEST(Journal, AChangedTableIsNeverReplayedOnto) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
  };
  const Case cases[] = {
      {"one byte rewritten", [](const std::string& p) {
         std::string b = fileBytes(p);
         b[b.size() / 2] ^= 1;
         writeFileBytes(p, b);
       }},
      {"the same bytes written again later", [](const std::string& p) {
         const std::string b = fileBytes(p);
         std::this_thread::sleep_for(std::chrono::milliseconds(20));
         writeFileBytes(p, b);
       }},
      {"grown", [](const std::string& p) { writeFileBytes(p, fileBytes(p) + "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalledSession s({testing::cellEditOf(1, 3, "a")});
    Reloaded loaded(s.table.path);  // loaded before the change, as a stale window might
    c.change(s.table.path);
    const JournalInfo info = s.info();
    EXPECT_FALSE(info.tableMatches);
    const TableState before = stateOf(loaded.doc);
    const ReplayResult r = replayJournal(info, loaded.doc, loaded.history);
    EXPECT_EQ(r.stop, ReplayResult::Stop::TableChanged);
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(r.entries, 0u);
    EXPECT_EQ(stateOf(loaded.doc), before);
    EXPECT_FALSE(loaded.history.canUndo());

    const std::optional<std::string> aside = keepAside(info);
    ASSERT_TRUE(aside);
    EXPECT_FALSE(findJournal(s.table.path, s.folder.path()));
    EXPECT_EQ(readJournalBytes(fileBytes(*aside)).entries.size(), 1u);
    EXPECT_TRUE(listJournals(s.folder.path()).empty());
  }
}

// discard() removes the file (a save); later edits start a new journal that
// holds the table as saved, and the list names it.
TEST(Journal, DiscardRemovesTheJournalAndEditsAfterItStartAnew) {
  TableFixture t(testing::journalTableBytes(10));
  dnt_test::TempDir folder;
  RecoveryJournal journal(*identifyTable(t.path), folder.path());
  t.history.setRecorder(&journal);
  ASSERT_TRUE(testing::cellEditOf(1, 3, "a")(t.doc, t.history));
  journal.flush();
  ASSERT_TRUE(findJournal(t.path, folder.path()));
  ASSERT_TRUE(saveTable(t.doc, t.path).ok());
  journal.discard(identifyTable(t.path));
  EXPECT_FALSE(fileStamp(journal.path()).exists);
  EXPECT_FALSE(findJournal(t.path, folder.path()));

  ASSERT_TRUE(testing::cellEditOf(2, 3, "b")(t.doc, t.history));
  journal.flush();
  const std::vector<JournalInfo> all = listJournals(folder.path());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].steps, 1u);
  EXPECT_TRUE(all[0].tableMatches);  // the saved file's identity
  Reloaded again(t.path);
  ASSERT_EQ(replayJournal(all[0], again.doc, again.history).stop, ReplayResult::Stop::None);
  EXPECT_EQ(stateOf(again.doc).texts, stateOf(t.doc).texts);
  t.history.setRecorder(nullptr);
}

// An entry reaches the file within a second without anyone asking, and the
// edit is not held up while it is written.
TEST(Journal, AnEntryIsWrittenWithinASecond) {
  TableFixture t(testing::journalTableBytes(10));
  dnt_test::TempDir folder;
  RecoveryJournal journal(*identifyTable(t.path), folder.path());
  t.history.setRecorder(&journal);
  ASSERT_TRUE(testing::cellEditOf(1, 3, "a")(t.doc, t.history));
  const auto start = std::chrono::steady_clock::now();
  size_t entries = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1) && entries == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    entries = readJournalBytes(fileBytes(journal.path())).entries.size();
  }
  EXPECT_EQ(entries, 1u);
  t.history.setRecorder(nullptr);
}

// A journal that cannot be written says so once; editing goes on.
TEST(Journal, AWriteFailureIsToldOnceAndEditingGoesOn) {
  TableFixture t(testing::journalTableBytes(10));
  dnt_test::TempDir dir;
  // A folder whose place holds a file: nothing can be made in it, root or not.
  const std::string folder = dir.write("not-a-folder", "x");
  RecoveryJournal journal(*identifyTable(t.path), folder);
  t.history.setRecorder(&journal);
  ASSERT_TRUE(testing::cellEditOf(1, 3, "a")(t.doc, t.history));
  ASSERT_TRUE(testing::cellEditOf(2, 3, "b")(t.doc, t.history));
  journal.flush();
  const std::optional<std::string> failure = journal.takeFailure();
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->find(journal.path()), std::string::npos) << *failure;
  EXPECT_EQ(journal.takeFailure(), std::nullopt);
  EXPECT_EQ(t.history.undoDepth(), 2u);
  EXPECT_EQ(t.text(2, 3), "b");
  t.history.setRecorder(nullptr);
}

// An edit's bytes read back into the same edit; any shorter or longer
// bytes, or a count that does not match, are no edit.
TEST(Journal, EditBytesAreCheckedWhole) {
  TableFixture t(testing::journalTableBytes(10));
  Edit e(EditLabel{EditKind::Paste, 3});
  e.highlight = 0xFF0000;
  e.cells.add(2, t.doc.keyOf(1), "12");
  e.cells.addOriginal(2, t.doc.keyOf(9));
  e.cells.add(3, t.doc.keyOf(4), "\xC4\xE3");
  std::string bytes;
  appendEditBytes(e, bytes);
  Edit back;
  ASSERT_TRUE(readEditBytes(bytes, back));
  std::string again;
  appendEditBytes(back, again);
  EXPECT_EQ(again, bytes);
  EXPECT_EQ(back.label, e.label);
  EXPECT_EQ(back.highlight, e.highlight);
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(readEditBytes(bytes.substr(0, n), back)) << n;
  EXPECT_FALSE(readEditBytes(bytes + '\0', back));
}

}  // namespace
}  // namespace dnt
