// TableDocument: the one owner of a table while it is open. It holds the
// fields (names as the file stores them, type codes), the records in file
// order, and every cell: what the loaded file says, what has been written
// since and the cells' colours. It is the only place that knows the table's
// shape; everything else asks it.
//
// Records have keys (RecordKey) besides their places: cells, colours and the
// loaded bytes are kept by key, so records can be inserted and removed by
// changing the order alone (RecordOrder), and a record that comes back (an
// undo) finds its cells where it left them. A record new to the table either
// shows the loaded bytes of another record (a duplicate) or blank values
// (empty texts, numbers 0) until written; neither costs storage per cell.
//
// Before any table is loaded the document is the blank grid: two rows by two
// columns of empty cells (the sheet of three rows and columns the window
// opens with), part of no table: no fields, no records, nothing to save.
//
// Every change of a cell or of the records goes through an edit
// (EditApplication), which uses the primitives at the end of this class; the
// loader and tests use them to set a document up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"
#include "sheet/value_check.h"
#include "table/indexes.h"
#include "table/record_order.h"
#include "tablefile/loaded_table.h"

namespace dnt {

class TableDocument {
 public:
  // The blank grid.
  TableDocument();
  // A table as loaded: every cell shows the file's bytes.
  explicit TableDocument(std::shared_ptr<const LoadedTable> table);
  // Moving hands the cells over whole (a load replaces the open table so).
  TableDocument(TableDocument&& other) noexcept;
  TableDocument& operator=(TableDocument&& other) noexcept;
  TableDocument(const TableDocument&) = delete;
  TableDocument& operator=(const TableDocument&) = delete;

  // --- Shape -----------------------------------------------------------------
  bool hasTable() const { return table_ != nullptr; }
  // The loaded file behind the table; null for the blank grid.
  const std::shared_ptr<const LoadedTable>& loaded() const { return table_; }
  int32_t fieldCount() const { return static_cast<int32_t>(types_.size()); }  // F
  int32_t recordCount() const { return hasTable() ? order_.size() : 0; }     // R
  // The grid's extent: rows (the field names and one per record; 3 for the
  // blank grid) and sheet columns (the row headers, _RowID and one per
  // field; 3 for the blank grid).
  int32_t rowCount() const { return order_.size() + 1; }
  int32_t columnCount() const { return sheet_.columnCount(); }
  const std::vector<uint8_t>& typeCodes() const { return types_; }
  uint8_t typeCode(FieldIndex f) const { return types_[static_cast<size_t>(f.value)]; }
  // The kind of what a sheet column holds: _RowID, a field's kind by its type
  // code, None outside (and for the row headers). In the blank grid every
  // column past _RowID holds texts.
  FieldKind columnKind(int32_t column) const;
  // The field name's length as the file stores it (bytes after a zero byte
  // included); 0 for the blank grid.
  uint16_t storedNameLength(FieldIndex f) const;

  // --- Cells, by place: row 0 the field names, rows 1..R the records ---------
  // Replaces out with the cell's text; false (out untouched) outside.
  bool getCell(RecordIndex row, int32_t column, std::string& out) const;
  std::optional<std::string> cell(RecordIndex row, int32_t column) const;
  uint32_t cellColour(RecordIndex row, int32_t column) const;  // 0 outside
  // Whether the cell shows what the record came with (its loaded bytes, its
  // original's, or a new record's blank value): never written since.
  bool isOriginal(RecordIndex row, int32_t column) const;
  // Whether no record's cell of the column has been written.
  bool columnOriginal(int32_t column) const;

  // --- Records ----------------------------------------------------------------
  RecordKey keyOf(RecordIndex row) const { return row == 0 ? RecordKey{} : order_.keyAt(row); }
  // The place of a key; 0 when no record of the table holds it (now).
  RecordIndex indexOf(RecordKey key) const { return key.value == 0 ? 0 : order_.indexOf(key); }
  const RecordOrder& order() const { return order_; }
  // The loaded record whose bytes a key's unwritten cells show; 0 for a
  // record with blank values.
  RecordIndex loadedRecordOf(RecordKey key) const;
  // The key the next new record will get, and the loaded records' count.
  RecordKey nextKey() const { return RecordKey{nextKey_}; }

  // --- Storage, by key, for work over the whole table -------------------------
  // Rows of the sheet are record keys; row 0 the field names.
  const Sheet& cells() const { return sheet_; }
  // Bumped by every change of a cell, a colour, a width or the records.
  uint64_t revision() const { return sheet_.revision() + orderRevision_; }
  // Changes whenever a text of the column may have changed.
  uint64_t textRevision(int32_t column) const { return sheet_.textRevision(column) + orderRevision_; }

  int32_t columnWidth(int32_t column) const { return sheet_.columnWidth(column); }
  void setColumnWidth(int32_t column, int32_t width) { sheet_.setColumnWidth(column, width); }
  int32_t rowHeight(RecordIndex row) const { return row >= 0 && row < rowCount() ? Sheet::kDefaultRowHeight : 0; }
  size_t memoryBytes() const { return sheet_.memoryBytes() + order_.memoryBytes() + origins_.capacity() * 4; }

  // --- Primitives of edits ---------------------------------------------------
  // By place (row 0: the field names; (0, 0) the grid's corner).
  bool setCell(RecordIndex row, int32_t column, std::string_view text);
  bool restoreOriginal(RecordIndex row, int32_t column);
  void colourCells(RecordIndex r0, int32_t c0, RecordIndex r1, int32_t c1, uint32_t colour);
  // By key.
  bool writeText(RecordKey key, int32_t column, std::string_view text);
  void restoreText(RecordKey key, int32_t column);
  // Many writeText calls to column follow, storing bytes in all (Sheet::expectTexts).
  void expectTexts(int32_t column, size_t bytes);
  void setColour(RecordKey key, int32_t column, uint32_t colour);
  // Gives the next keys to records new to the table: origins[i] is the
  // loaded record whose bytes the i-th shows (0: blank values). The keys
  // come in no place yet.
  void addKeys(const std::vector<RecordIndex>& origins);
  // Places records (keys already given) at the places of the order that
  // results; at ascends.
  void placeRecords(const std::vector<RecordIndex>& at, const std::vector<RecordKey>& keys);
  // Takes the records at these places (ascending) out of the order; their
  // cells stay with their keys.
  std::vector<RecordKey> takeRecords(const std::vector<RecordIndex>& at);

 private:
  // The cells a key shows until written: the loaded table's, another
  // record's, or blank values.
  class Base final : public CellBase {
   public:
    explicit Base(const TableDocument& doc) : doc_(&doc) {}
    void rebind(const TableDocument& doc) { doc_ = &doc; }
    int32_t rows() const override { return static_cast<int32_t>(doc_->nextKey_); }
    int32_t columns() const override { return doc_->columnCount(); }
    void appendText(int32_t key, int32_t column, std::string& out) const override;

   private:
    const TableDocument* doc_;
  };
  bool inside(RecordIndex row, int32_t column) const {
    return row >= 0 && column >= 0 && row < rowCount() && column < columnCount();
  }

  std::shared_ptr<const LoadedTable> table_;
  std::vector<uint8_t> types_;
  int32_t loadedRecords_ = 0;
  uint32_t nextKey_ = 1;
  std::vector<int32_t> origins_;  // keys past the loaded ones: loaded record or 0
  RecordOrder order_;
  Sheet sheet_;
  std::shared_ptr<Base> base_;
  uint64_t orderRevision_ = 0;
};

}  // namespace dnt
