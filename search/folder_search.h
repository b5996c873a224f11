// FolderSearch: find a text, a number or the uses of an id in every table of
// a folder, one table after another in the order of the list it is given.
//
// The open table is searched as it stands in the window (unsaved edits
// included), the others as saved on disk. A worker reads the next table file
// while the current one is searched, so at most two tables' images are held
// at any time, never the folder. Work happens in step(deadline), on the
// thread that owns the open table's document: the form of the view jobs
// (table/deadline.h), and dropping the search cancels it.
//
// Hits stream: takeHits() hands over those found since the last call, in
// table order, and within a table in record order, columns ascending (for
// references the table's _RowID hits come first). Past keepLimit hits they
// are still counted, per table, per field and in all, but no longer kept.
//
// A file that cannot be read or is refused is listed with the reason and the
// search goes on; a truncated one is searched as far as it loads (missing
// values are zeros and empty texts, as the window shows them). The folder
// may change meanwhile: a file removed is listed as unreadable, one being
// rewritten is read again, and each table keeps the stamp of the file it was
// read from, so that a hit can be checked against the file before it is
// opened (stillAsSearched). The open table edited during its search is
// noted on that table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "search/searched_table.h"
#include "table/deadline.h"
#include "table/document.h"
#include "table/load.h"
#include "view/cell_matcher.h"

namespace dnt {

struct FolderQuery {
  enum class Kind {
    Text,        // text: the find bar's matching (wholeCell applies)
    Number,      // text read as a number; integer and real fields and _RowID
    References,  // value: integer fields and _RowID holding exactly it
  };
  Kind kind = Kind::Text;
  std::string text;        // GBK
  bool wholeCell = false;
  std::string field;       // GBK field name, matched in every table that has it; "" every field
  int32_t value = 0;       // References
  // References: the open table's cell the value comes from, left out.
  int32_t excludeRecord = 0, excludeColumn = 0;
};

// The table open in the window; doc null when none is.
struct OpenTable {
  const TableDocument* doc = nullptr;
  std::string path;  // the file it was opened from
};

struct FolderHit {
  int32_t table = 0;    // index in FolderSearch::tables()
  int32_t record = 0;   // record number, its place in the file (from 1)
  int32_t column = 0;   // sheet column: 1 _RowID, 2.. the fields
  std::string rowId;    // the record's _RowID as shown (GBK)
  std::string text;     // the cell's shown text (GBK)
  size_t begin = 0, length = 0;  // the hit within text
};

struct FolderTable {
  enum class State {
    Waiting,    // not searched yet
    Searched,   // read (or open) and searched
    Truncated,  // searched; the file ends before the end its header announces
    Refused,    // cannot be read, or refused by the loader: refusal says why
    Changing,   // kept changing while it was read: not searched
  };
  std::string path;
  State state = State::Waiting;
  bool open = false;                // the open table, searched as it stands
  bool editedDuringSearch = false;  // open: edited while it was searched
  LoadResult refusal;               // Refused: the loader's result, for app/ to word
  uint64_t fileSize = 0, extent = 0;  // Truncated
  FileStamp stamp;                  // the file as it was read
  std::vector<std::string> fieldNames;  // by sheet column (GBK)
  uint64_t hits = 0;
  std::vector<uint64_t> hitsByColumn;   // by sheet column
};

class FolderSearch {
 public:
  static constexpr uint64_t kDefaultKeepLimit = 100000;

  // paths: the table files in list order. open: the window's table, searched
  // in place of the file it came from when that file is listed.
  FolderSearch(FolderQuery query, std::vector<std::string> paths, OpenTable open = {},
               uint64_t keepLimit = kDefaultKeepLimit);
  ~FolderSearch();  // cancels: stops the worker and waits for its read to end
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  // Whether the query can find anything (numbers only needs a number).
  bool queryValid() const { return valid_; }

  // Searches until the deadline; true once every table is done.
  bool step(Deadline deadline);
  bool done() const { return next_ == tables_.size() && !current_; }
  // Tables done, of all.
  WorkDone progress() const { return {next_ - (current_ ? 1 : 0), tables_.size()}; }

  const std::vector<FolderTable>& tables() const { return tables_; }
  std::vector<FolderHit> takeHits();
  uint64_t total() const { return total_; }  // hits counted so far, kept or not
  uint64_t kept() const { return kept_; }
  uint64_t unreadable() const;              // tables Refused or Changing

  // Whether the file a table was read from is still the file searched, so
  // its hits still point at the records they name.
  static bool stillAsSearched(const FolderTable& t);

 private:
  struct Prepared;
  struct Shared;
  void work();  // the worker: reads the tables ahead
  bool takePrepared(Deadline deadline);
  void startTable(Prepared& p);
  bool scanCurrent(Deadline deadline);
  void finishTable();
  void scanRecord(int32_t record, int32_t firstCol, int32_t lastCol, SearchedTable::Walk& walk);
  void hit(int32_t record, int32_t column, const TableCells::Cell& cell, SearchedTable::Walk& walk);
  bool matches(int32_t column, const TableCells::Cell& cell) const;

  FolderQuery query_;
  CellMatcher matcher_;
  bool valid_ = true;
  OpenTable open_;
  uint64_t keepLimit_;

  std::vector<FolderTable> tables_;
  size_t next_ = 0;  // tables handed to the scan so far

  // The table being searched.
  std::unique_ptr<SearchedTable> current_;
  std::vector<uint8_t> wanted_;   // per column: looked at
  std::vector<FieldKind> kinds_;  // per column
  int32_t firstCol_ = 1, lastCol_ = 0;  // the columns looked at lie between
  bool textsOnly_ = false;
  int phase_ = 0;                 // References: 0 the _RowID column, 1 the fields
  int32_t record_ = 0;            // the last record searched
  uint64_t revision_ = 0;

  std::vector<FolderHit> hits_;
  uint64_t total_ = 0, kept_ = 0;
  std::string text_;

  std::unique_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace dnt
