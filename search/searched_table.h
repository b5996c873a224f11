// SearchedTable: one table as the folder search reads it, and the only
// place where the search meets the loader and the walk over a table's cells.
// Either a table file read whole from disk (as the loader reads it, with no
// display: nothing of the window changes), or the table open in the window
// as it stands, unsaved edits included, read through its own document.
//
// A table from disk is private to its SearchedTable and may be made on one
// thread and read on another. The open table is read only on the thread that
// owns its document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"
#include "sheet/value_check.h"
#include "table/document.h"
#include "table/load.h"
#include "table/table_cells.h"

namespace dnt {

class SearchedTable {
 public:
  // How reading a file from disk went.
  struct Reading {
    enum class Status { Read, Truncated, Refused, Changing };
    Status status = Status::Refused;
    LoadResult load;     // the loader's result (Refused: why, for app/ to word)
    FileStamp stamp;     // the file as it was read
  };

  // Reads a table file. A file that changes while it is read is read again,
  // a few times at most; then the reading says Changing and holds no table.
  static std::unique_ptr<SearchedTable> read(const std::string& path, Reading& reading);
  // The open table, as its document stands.
  explicit SearchedTable(const TableDocument& open) : open_(&open) {}

  int32_t records() const { return doc().rowCount() - 1; }
  int32_t columns() const { return doc().columnCount(); }  // 1: _RowID, 2..: the fields
  // The open table's edits move this on; a table from disk never changes.
  uint64_t revision() const { return doc().revision(); }
  std::string fieldName(int32_t col) const;
  FieldKind kind(int32_t col) const { return doc().columnKind(col); }

  // Which cells a walk gives: all, or only those that hold texts, or only
  // those of number columns, when nothing else can matter.
  enum class Cells { All, Texts, Numbers };

  // A walk over records [first, last] of the columns firstCol..lastCol, one
  // Cell at a time (valid during its call). Make one per slice of work: the
  // open table may change between.
  class Walk {
   public:
    explicit Walk(const SearchedTable& t) : cells_(t.doc()) {}
    template <typename F>
    void record(int32_t r, int32_t firstCol, int32_t lastCol, Cells which, F&& f) {
      switch (which) {
        case Cells::All: cells_.forEachCell(r, firstCol, lastCol, scratch_, f); break;
        case Cells::Texts: cells_.forEachTextCell(r, firstCol, lastCol, scratch_, f); break;
        case Cells::Numbers: cells_.forEachNumberCell(r, firstCol, lastCol, scratch_, f); break;
      }
    }
    TableCells::Cell cell(int32_t r, int32_t col) { return cells_.cell(r, col, scratch_); }
    // Record r's _RowID as shown; leaves the cell of a walk in progress alone.
    void rowIdText(int32_t r, std::string& out) {
      out.clear();
      TableCells::appendText(cells_.cell(r, kRowIdColumn, rowIdScratch_), out);
    }

   private:
    TableCells cells_;
    std::string scratch_, rowIdScratch_;
  };

 private:
  SearchedTable() = default;
  const TableDocument& doc() const { return open_ ? *open_ : own_; }

  const TableDocument* open_ = nullptr;
  TableDocument own_;
};

}  // namespace dnt
