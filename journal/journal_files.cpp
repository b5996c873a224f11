/*
 * Locates, lists and retires recovery journals, each named by a 16-digit hex hash of its table's
 * path plus ".journal". infoOf makes one JournalReader pass over a journal and returns its header
 * identity, its step count and how its end was left. It also records the file's age and whether
 * identifyTable still finds the same table at the recorded path. findJournal and listJournals both
 * go through infoOf. keepAside and removeJournal act on the JournalInfo they return.
 */
#include "journal/journal_files.h"

#include <algorithm>
#include <cstdio>

#include "journal/journal_reader.h"
#include "platform/appended_file.h"
#include "platform/files.h"
#include "platform/folder_reader.h"
#include "platform/paths.h"
#include "platform/user_data.h"
#include "table/edit_bytes.h"

namespace dnt {

namespace {

constexpr std::string_view kSuffix = ".journal";

// FNV-1a: names only need to differ; the header holds the whole path.
uint64_t pathHash(std::string_view path) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : path) {
    // The cast to unsigned char keeps bytes above 0x7F from being sign-extended into the high bits
    // before the xor.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string inFolder(const std::string& folder, std::string_view name) {
  std::string out = folder;
  // A separator is added only when the folder lacks one, so "a" and "a/" give the same path; an
  // empty folder yields the bare name.
  if (!out.empty() && !isPathSeparator(out.back())) out += kPathSeparator;
  out += name;
  return out;
}

// One pass over the journal that keeps no payload: the question it is
// asked for comes before the replay, which reads it again.
std::optional<JournalInfo> infoOf(const std::string& journalPath) {
  JournalReader reader(journalPath);
  // A truncated or damaged tail still yields info, with end saying which; only an unreadable file
  // or a bad header gives nullopt.
  if (!reader.opened() || reader.end() == JournalReading::End::NoHeader) return std::nullopt;
  JournalInfo info;
  info.journalPath = journalPath;
  info.identity = reader.identity();
  // The reader stops at the first entry that is not whole, so only steps before any damage are
  // counted.
  while (const std::optional<JournalEntry> e = reader.next())
    if (isStep(*e)) ++info.steps;
  info.secondsSinceWritten = secondsSinceWritten(journalPath);
  info.end = reader.end();
  const std::optional<TableIdentity> now = identifyTable(info.identity.path);
  // A table that is missing now gives nullopt, so tableMatches stays false.
  info.tableMatches = now && *now == info.identity;
  return info;
}

}  // namespace

std::string journalFolder() {
  const std::string data = userDataFolder();
  // An empty folder is what findJournal and listJournals treat as having no journals.
  if (data.empty()) return "";
  const std::string folder = inFolder(data, "journals");
  return makeFolders(folder) ? folder : "";
}

std::string journalPathFor(const std::string& tablePath, const std::string& folder) {
  char name[32];
  // Zero-padding makes every name 16 hex digits, e.g. hash 0xab gives "00000000000000ab", which is
  // the length listJournals tests for.
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(pathHash(tablePath)));
  return inFolder(folder, std::string(name) + std::string(kSuffix));
}

bool isStep(const JournalEntry& e) {
  // KeysSpent and Saved entries, and edits whose payload is a later part of a step, are not
  // counted.
  return e.kind == EntryKind::Undo || e.kind == EntryKind::Redo ||
         (e.kind == EntryKind::Edit && !editBytesArePart(e.payload));
}

std::optional<JournalInfo> findJournal(const std::string& tablePath, const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  std::optional<JournalInfo> info = infoOf(journalPathFor(tablePath, folder));
  // Another path with the same hash: not this table's.
  if (info && info->identity.path != tablePath) return std::nullopt;
  return info;
}

std::vector<JournalInfo> listJournals(const std::string& folder) {
  std::vector<JournalInfo> out;
  if (folder.empty()) return out;
  FolderReader reader(folder);
  std::vector<std::string> names;
  while (const std::optional<std::string_view> name = reader.next())
    if (name->size() == 16 + kSuffix.size() && name->ends_with(kSuffix)) names.emplace_back(*name);
  for (const std::string& name : names)
    if (std::optional<JournalInfo> info = infoOf(inFolder(folder, name))) out.push_back(std::move(*info));
  std::stable_sort(out.begin(), out.end(), [](const JournalInfo& a, const JournalInfo& b) {
    // An unknown age counts as INT64_MAX and sorts last; ties keep the folder's listing order.
    return a.secondsSinceWritten.value_or(INT64_MAX) < b.secondsSinceWritten.value_or(INT64_MAX);
  });
  return out;
}

std::optional<std::string> keepAside(const JournalInfo& info) {
  const std::string_view path = info.journalPath;
  // This assumes journalPath ends in ".journal", as paths from journalPathFor and listJournals do;
  // "X.journal" is tried as "X.aside-1", then "X.aside-2", up to 999.
  const std::string stem(path.substr(0, path.size() - kSuffix.size()));
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = stem + ".aside-" + std::to_string(n);
    if (renameFile(info.journalPath, aside)) return aside;
    // When the rename fails but that name is already taken, the next n is tried.
    if (!fileStamp(aside).exists) return std::nullopt;  // the rename failed for another reason
  }
  return std::nullopt;
}

// A failed removal still counts when the file is already gone.
bool removeJournal(const JournalInfo& info) { return removeFile(info.journalPath) || !fileStamp(info.journalPath).exists; }

}  // namespace dnt
