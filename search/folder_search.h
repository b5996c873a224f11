// FolderSearch: find a text, a number or the uses of an id in every table of
// a folder, the results in the order of the list it is given.
//
// The open table is searched as it stands in the window (unsaved edits
// included), the others as saved on disk. Workers, one per core (two at
// most, at least one beside the caller), each read a table file and search
// it, so two tables are searched at once (the first is read alone, for the
// first result's sake); each holds one table's image at a time, so at most
// two images are held, never the folder. The caller's
// step(deadline) gathers what they find in list order, and searches the open
// table itself, on the thread that owns its document: the form of the view
// jobs (table/deadline.h). Nothing is read before the first step; dropping
// the search cancels it.
//
// Hits stream: takeHits() hands over those found since the last call, in
// table order, and within a table in record order, columns ascending (for
// references the table's _RowID hits come first), whatever the number of
// workers. Past keepLimit hits they are still counted, per table, per field
// and in all, but no longer kept.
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

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "search/folder_query.h"
#include "search/searched_table.h"
#include "search/table_scan.h"
#include "table/deadline.h"
#include "table/document.h"
#include "table/load.h"

namespace dnt {

// The table open in the window; doc null when none is.
struct OpenTable {
  const TableDocument* doc = nullptr;
  std::string path;  // the file it was opened from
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
  // Each worker holds one table's image: two workers, two images.
  static constexpr unsigned kMaxWorkers = 2;

  // paths: the table files in list order. open: the window's table, searched
  // in place of the file it came from when that file is listed. workers: 0
  // one per core (at most kMaxWorkers).
  FolderSearch(FolderQuery query, std::vector<std::string> paths, OpenTable open = {},
               uint64_t keepLimit = kDefaultKeepLimit, unsigned workers = 0);
  ~FolderSearch();  // cancels: stops the workers and waits for their reads to end
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  static unsigned workersForThisMachine();

  // Whether the query can find anything (numbers only needs a number).
  bool queryValid() const { return valid_; }

  // Searches until the deadline; true once every table is done.
  bool step(Deadline deadline);
  bool done() const { return head_ == tables_.size(); }
  // Tables done, of all.
  WorkDone progress() const { return {head_, tables_.size()}; }

  const std::vector<FolderTable>& tables() const { return tables_; }
  std::vector<FolderHit> takeHits();
  uint64_t total() const { return total_; }  // hits counted so far, kept or not
  uint64_t kept() const { return kept_; }
  uint64_t unreadable() const;              // tables Refused or Changing

  // Whether the file a table was read from is still the file searched, so
  // its hits still point at the records they name.
  static bool stillAsSearched(const FolderTable& t);

 private:
  struct Slot;
  struct Shared;
  void work();  // a worker: reads and searches the tables it claims
  bool stepHead(Deadline deadline);
  void readHere();
  void begin(const Slot& slot);
  void absorb(std::vector<FolderHit>& hits, uint64_t total, const std::vector<uint64_t>& byColumn);

  FolderQuery query_;
  bool valid_ = true;
  OpenTable open_;
  uint64_t keepLimit_;
  unsigned workerCount_;

  std::vector<FolderTable> tables_;
  size_t head_ = 0;       // the table whose hits are gathered now
  bool headBegun_ = false;  // its state and field names are in tables_

  // The head table when this thread searches it: the open one, or one read
  // here for want of a worker.
  std::unique_ptr<SearchedTable> hereTable_;
  std::unique_ptr<TableScan> hereScan_;

  std::vector<FolderHit> hits_;
  uint64_t total_ = 0, kept_ = 0;

  std::unique_ptr<Shared> shared_;
  bool started_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace dnt
