// Sheet: the table sheet model behind the grid. A rectangle of cells, each with
// a GBK text and a text colour; row 0 and column 0 are the fixed headings.
//
// Cells of a loaded table come from a CellBase and keep their loaded bytes
// until something writes a text into them (isOriginal). Written texts live per
// column in a TextOverlay; colours per column in one byte per row, allocated
// only for columns that ever get a colour other than the default (0, black).
// Out-of-range arguments are ignored, never errors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/cell_base.h"
#include "sheet/text_overlay.h"

namespace dnt {

class Sheet {
 public:
  static constexpr int32_t kDefaultColumnWidth = 60;
  static constexpr int32_t kDefaultRowHeight = 24;

  Sheet();  // 3 rows x 3 columns, all empty

  int32_t rowCount() const { return rows_; }
  int32_t columnCount() const { return static_cast<int32_t>(cols_.size()); }
  // n <= 0 changes nothing; otherwise resize (kept cells keep text and
  // colour) and reset every column width / row height to the default.
  void setColumnCount(int32_t n);
  void setRowCount(int32_t n);
  // n more rows at the bottom; nothing else changes (the base covers them
  // as far as its extent reaches).
  void appendRows(int32_t n);

  // False (and nothing changes) outside the sheet. The colour is kept.
  bool setCell(int32_t row, int32_t col, std::string_view text);
  // A bulk write is about to put texts of bytes in all
  // (TextOverlay::storedBytes) into column col: see TextOverlay::expect.
  void expectTexts(int32_t col, size_t bytes);
  bool setCellInteger(int32_t row, int32_t col, int32_t v);
  bool setCellReal(int32_t row, int32_t col, double v);
  // Replaces out with the cell's text; false (out untouched) outside.
  bool getCell(int32_t row, int32_t col, std::string& out) const;
  std::optional<std::string> cell(int32_t row, int32_t col) const;

  // Text colour of the rectangle, corners included; last row/column are first
  // lowered to the sheet's extent; an empty or negative rectangle changes
  // nothing.
  void colourCells(int32_t r0, int32_t c0, int32_t r1, int32_t c1, uint32_t colour);
  uint32_t cellColour(int32_t row, int32_t col) const;  // 0 outside

  void setColumnWidth(int32_t col, int32_t width);  // ignored outside / negative
  int32_t columnWidth(int32_t col) const;           // 0 outside
  int32_t rowHeight(int32_t row) const;             // 0 outside

  // Installs the cells of a loaded table. Every text written into the base's
  // extent (clipped to the sheet) is dropped, so the base shows through.
  void setBase(std::shared_ptr<const CellBase> base);
  const CellBase* base() const { return base_.get(); }
  // Whether (row, col) shows its loaded bytes: inside the base's extent and
  // never written since setBase.
  bool isOriginal(int32_t row, int32_t col) const;
  // Drops a written text so the loaded bytes show again (undo).
  bool restoreOriginal(int32_t row, int32_t col);
  // Whether no cell of column col inside the base's extent was written.
  bool columnOriginal(int32_t col) const;
  // The written texts of one column (for the saver's fast path and tests).
  const TextOverlay* writtenTexts(int32_t col) const;

  // Bumped by every change of a text, a colour or the shape (views and
  // caches compare it).
  uint64_t revision() const { return revision_; }
  // Changes whenever a text of column col may have changed (a write, a
  // restore, a new base, a shape change); 0 outside. Lets a cache of one
  // column's texts skip edits made elsewhere.
  uint64_t textRevision(int32_t col) const {
    return (col >= 0 && col < columnCount()) ? cols_[col].textRevision : 0;
  }
  size_t memoryBytes() const;

 private:
  struct Colours {
    std::vector<uint8_t> index;     // per row; 0 is the default colour
    std::vector<uint32_t> palette;  // palette[0] is the default (0)
    std::vector<uint32_t> wide;     // used instead once over 255 colours
  };
  struct Column {
    TextOverlay texts;
    std::unique_ptr<Colours> colours;
    int32_t width = kDefaultColumnWidth;
    uint64_t textRevision = 0;  // revision_ at the last change of a text
  };
  bool inside(int32_t row, int32_t col) const {
    return row >= 0 && col >= 0 && row < rows_ && col < columnCount();
  }
  bool inBase(int32_t row, int32_t col) const {
    return base_ && col >= 1 && row < baseRows_ && col < baseCols_;
  }
  static void setColour(Column& c, int32_t rows, int32_t row, uint32_t colour);
  void textsChanged(int32_t col) { cols_[col].textRevision = ++revision_; }
  void allTextsChanged() {
    ++revision_;
    for (Column& c : cols_) c.textRevision = revision_;
  }

  int32_t rows_ = 3;
  std::vector<Column> cols_;
  std::shared_ptr<const CellBase> base_;
  int32_t baseRows_ = 0, baseCols_ = 0;  // base extent clipped by shrinking
  uint64_t revision_ = 0;
};

}  // namespace dnt
