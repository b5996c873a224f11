// TableScan: the folder search's look through one table: which of its cells
// answer the query, in record order and, within a record, columns ascending
// (references: the whole _RowID column first, then the fields).
//
// It works in pieces that end when its caller says stop, so a worker can
// hand over its hits as it goes and the window's thread keeps to its
// slices. Each scan matches with a matcher of its own: scans on different
// threads share nothing but the query. Past keepLimit hits in its table it
// counts hits without keeping them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/folder_query.h"
#include "search/searched_table.h"
#include "view/cell_matcher.h"

namespace dnt {

// The CellMatcher a text or number query matches with.
CellQuery cellQueryOf(const FolderQuery& query);

class TableScan {
 public:
  // table: number `index` of the search. open: the window's table, whose
  // cell a references query starts from is left out.
  TableScan(const FolderQuery& query, const SearchedTable& table, int32_t index, bool open, uint64_t keepLimit);

  // Scans on until the table is done (true) or stop() says so; stop is
  // asked every few dozen records.
  bool run(const std::function<bool()>& stop);

  const std::vector<std::string>& fieldNames() const { return fieldNames_; }  // by sheet column (GBK)
  // Hits found and kept since the caller last emptied this.
  std::vector<FolderHit>& hits() { return hits_; }
  uint64_t total() const { return total_; }  // kept or not
  const std::vector<uint64_t>& byColumn() const { return byColumn_; }
  // The open table was edited between two pieces of the scan.
  bool edited() const { return edited_; }

 private:
  bool referenced(const TableCells::Cell& cell) const;
  FolderHit hitAt(int32_t record, int32_t column, const TableCells::Cell& cell, SearchedTable::Walk& walk) const;
  void found(int32_t record, int32_t column, const TableCells::Cell& cell, SearchedTable::Walk& walk);
  void keep(FolderHit&& h);

  const FolderQuery& query_;
  CellMatcher matcher_;
  const SearchedTable& table_;
  int32_t index_;
  bool references_;
  bool exclude_;  // leave out the query's cell
  uint64_t keepLimit_;

  std::vector<std::string> fieldNames_;
  std::vector<uint8_t> wanted_;   // per column: looked at
  std::vector<FieldKind> kinds_;  // per column
  int32_t firstCol_ = 1, lastCol_ = 0;  // the columns looked at lie between
  SearchedTable::Cells cells_ = SearchedTable::Cells::All;  // the cells that can match
  int32_t record_ = 0;  // the last record searched
  // References: the fields' hits, which come after every _RowID hit of the
  // table (those are kept as they are found).
  std::vector<FolderHit> fieldHits_;
  uint64_t revision_ = 0;
  bool edited_ = false;

  std::vector<FolderHit> hits_;
  uint64_t total_ = 0, kept_ = 0;
  std::vector<uint64_t> byColumn_;
};

}  // namespace dnt
