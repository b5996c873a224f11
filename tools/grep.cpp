// dnt grep: finds a text (or a number) in the cells of tables and of every
// table of folders, through the folder search the window uses, and prints
// one line per hit. Exit status 0 found, 1 nothing found, 2 a usage error or
// no table could be read.
#include <cstdio>

#include "app/file_search.h"
#include "app/load_texts.h"
#include "platform/folder_reader.h"
#include "platform/gbk.h"
#include "search/folder_search.h"
#include "tools/command.h"

namespace dnt::tool {
namespace {

constexpr int kTrouble = 2;

// The tables an argument names: a folder's as the window lists them, or
// the file itself.
void addTables(const std::string& arg, std::vector<std::string>& paths) {
  if (FolderReader(arg).isOpen()) {
    for (std::string& p : listedTablePaths(arg)) paths.push_back(std::move(p));
    return;
  }
  paths.push_back(arg);
}

// What stderr says of a table that was not searched, or searched in part.
void reportTable(const FolderTable& t) {
  switch (t.state) {
    case FolderTable::State::Refused:
      std::fprintf(stderr, "dnt: %s: %s\n", t.path.c_str(), loadRefusalText(t.refusal).c_str());
      break;
    case FolderTable::State::Changing:
      std::fprintf(stderr, "dnt: %s: the file kept changing while it was read; not searched\n", t.path.c_str());
      break;
    case FolderTable::State::Truncated:
      std::fprintf(stderr,
                   "dnt: %s: truncated: the file ends at byte %llu of %llu; missing values were searched as "
                   "zeros and empty texts\n",
                   t.path.c_str(), static_cast<unsigned long long>(t.fileSize),
                   static_cast<unsigned long long>(t.extent));
      break;
    case FolderTable::State::Waiting:
    case FolderTable::State::Searched:
      break;
  }
}

int grep(std::vector<std::string>& args) {
  FolderQuery query;
  std::vector<std::string> words;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--whole") {
      query.wholeCell = true;
    } else if (options && a == "--number") {
      query.kind = FolderQuery::Kind::Number;
    } else if (options && a == "--field") {
      if (i + 1 == args.size()) return usageError("grep: --field takes a field name");
      if (!utf8ToGbk(args[++i], query.field))
        return usageError("grep: the field name holds characters that GBK cannot store");
    } else if (options && a.starts_with("--")) {
      return usageError("grep: unknown option " + a);
    } else {
      words.push_back(a);
    }
  }
  if (words.size() < 2) return usageError("grep takes a TEXT and at least one FILE or FOLDER");
  if (words[0].empty()) return usageError("grep: TEXT is empty");
  if (!utf8ToGbk(words[0], query.text)) return usageError("grep: TEXT holds characters that GBK cannot store");
  std::vector<std::string> paths;
  for (size_t i = 1; i < words.size(); ++i) addTables(words[i], paths);

  FolderSearch search(std::move(query), std::move(paths), {}, UINT64_MAX);
  if (!search.queryValid()) return usageError("grep: --number takes one number as TEXT");
  Out out;
  size_t reported = 0;
  for (bool done = false; !done;) {
    // In slices, printing between them: the hits of one slice in memory.
    done = search.step(Deadline::after(std::chrono::milliseconds(50)));
    const std::vector<FolderTable>& tables = search.tables();
    for (const FolderHit& h : search.takeHits()) {
      const FolderTable& t = tables[static_cast<size_t>(h.table)];
      std::string& b = out.buffer();
      b += t.path;
      b += '\t';
      b += escapeGbkForTerminal(h.rowId);
      b += '\t';
      b += std::to_string(h.record);
      b += '\t';
      b += escapeGbkForTerminal(t.fieldNames[static_cast<size_t>(h.column)]);
      b += '\t';
      b += escapeGbkForTerminal(h.text);
      out.endLine();
    }
    // Notes about a table once it is done, after its hits.
    const size_t finished = search.progress().done;
    for (; reported < finished; ++reported) {
      if (tables[reported].state == FolderTable::State::Refused ||
          tables[reported].state == FolderTable::State::Changing)
        out.flush();  // the hits before it first
      reportTable(tables[reported]);
    }
  }
  if (!out.flush()) return kTrouble;
  const std::vector<FolderTable>& tables = search.tables();
  if (search.unreadable() == tables.size()) {
    std::fprintf(stderr, "dnt: grep: %s\n", tables.empty() ? "no table file to search" : "no table could be read");
    return kTrouble;
  }
  return search.total() > 0 ? 0 : 1;
}

struct Register {
  Register() {
    registerCommand(
        {"grep",
         "usage: dnt grep [--whole] [--field NAME] [--number] TEXT FILE_OR_FOLDER...\n"
         "       finds TEXT in the cells of the tables, and of every .dnt table of each\n"
         "       FOLDER (as the window lists them), as the window's find does: any part\n"
         "       of a cell (--whole: the whole cell), ASCII letters without regard to\n"
         "       case; --field NAME only in the fields of that name; --number reads TEXT\n"
         "       and the cells of integer and real fields and _RowID as numbers (equal\n"
         "       within 0.0000001). One line per hit: file, _RowID, record number, field\n"
         "       and the cell's text, joined by tabs. A table that cannot be read is\n"
         "       named on stderr and the search goes on. Exit status 0 found, 1 not\n"
         "       found, 2 a usage error or no table could be read\n",
         grep});
  }
} registerIt;

}  // namespace
}  // namespace dnt::tool
