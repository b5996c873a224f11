// The recovery journal's reader and replay on arbitrary bytes. The first byte
// chooses: odd, the rest is a journal file as it is (its checks mostly fail,
// which exercises the header and the framing); even, the rest is entries
// (kind byte, two bytes of length, payload) that are framed with the right
// checks and a header naming the subject table, so that the payloads reach
// the edit reader and the replay.
//
// What must hold: reading returns whole entries only, which frame again to
// the very bytes read; a replay never crashes, stops at the first entry that
// does not fit, and undoing every step it made gives back the table as
// loaded (unless the history could not keep a step: a part without its
// step).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "journal/journal_files.h"
#include "journal/replay.h"
#include "table/history.h"
#include "tablefile/table_builder.h"

using namespace dnt;

namespace {

// Five records of an integer, a text and a single.
std::string subjectBytes() {
  TableBuilder b;
  b.header(3, 5);
  b.field("A", 3);
  b.field("B", 1);
  b.field("C", 5);
  for (int32_t r = 1; r <= 5; ++r) {
    b.i32(r);
    b.i32(r * 10);
    b.text("\xC4\xE3" + std::to_string(r));
    b.f32(static_cast<float>(r) / 4);
  }
  b.endMarker();
  return b.take();
}

std::vector<std::string> textsOf(const TableDocument& d) {
  std::vector<std::string> out;
  for (int32_t r = 1; r < d.rowCount(); ++r)
    for (int32_t c = 1; c < d.columnCount(); ++c) out.push_back(d.cell(r, c).value_or(""));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static fuzz::ScratchFile table;
  static const std::string tablePath = table.set(subjectBytes());
  static const TableIdentity identity = *identifyTable(tablePath);
  static const std::string folder = fuzz::scratchFolder();
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string journal;
  if (data[0] & 1) {
    journal.assign(rest);
  } else {
    journal = journalHeader(identity);
    for (size_t at = 0; at + 3 <= rest.size();) {
      const uint8_t kind = static_cast<uint8_t>(rest[at]);
      const size_t n = std::min<size_t>(static_cast<uint8_t>(rest[at + 1]) | size_t(uint8_t(rest[at + 2])) << 8,
                                        rest.size() - at - 3);
      appendEntry(journal, static_cast<EntryKind>(kind), rest.substr(at + 3, n));
      at += 3 + n;
    }
  }

  const JournalReading reading = readJournalBytes(journal);
  FUZZ_CHECK(reading.wholeBytes <= journal.size(), "whole bytes past the end");
  if (reading.end != JournalReading::End::NoHeader) {
    std::string again = journalHeader(reading.identity);
    for (const JournalEntry& e : reading.entries) appendEntry(again, e.kind, e.payload);
    FUZZ_CHECK(again == std::string_view(journal).substr(0, reading.wholeBytes),
               "%zu entries do not frame again to the %llu bytes read", reading.entries.size(),
               static_cast<unsigned long long>(reading.wholeBytes));
  }

  const std::string path = journalPathFor(tablePath, folder);
  FUZZ_CHECK(writeFileBytes(path, journal), "cannot write %s", path.c_str());
  const std::optional<JournalInfo> info = findJournal(tablePath, folder);
  if (!info) return 0;
  fuzz::Session s;
  FUZZ_CHECK(fuzz::load(tablePath, s, fuzz::fuzzLimits()).ok(), "the subject table does not load");
  const std::vector<std::string> loaded = textsOf(s.doc);
  History history;
  const uint64_t start = history.position();
  const ReplayResult r = replayJournal(*info, s.doc, history);
  FUZZ_CHECK(r.entries <= reading.entries.size(), "%zu entries replayed of %zu", r.entries, reading.entries.size());
  if (r.refused()) return 0;
  while (history.undo(s.doc)) {
  }
  // Back where the load left it, unless a step could not be kept.
  if (history.position() == start)
    FUZZ_CHECK(textsOf(s.doc) == loaded, "undoing every step of %zu entries does not give the table back", r.entries);
  return 0;
}
