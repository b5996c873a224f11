// Clipboard text: cells as tab-separated text, the way spreadsheets put them
// on the clipboard and take them from it. One line per row, a tab between
// cells; a text holding a tab, a line break or a double quote is quoted
// ("..." with "" for each quote inside).
//
// Both directions work on UTF-8 and on GBK alike: tab, CR, LF and the double
// quote are single bytes in both and never part of a multibyte character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/deadline.h"

namespace dnt {

// Appends one cell's text, quoted when it must be.
void appendClipboardField(std::string& out, std::string_view text);

// Cells parsed from clipboard text: rows of cells; a row may be shorter than
// the widest (a missing cell is no cell, not an empty one).
class ClipboardBlock {
 public:
  int32_t rows() const { return static_cast<int32_t>(rowStarts_.size()) - 1; }
  int32_t columns() const { return columns_; }
  int32_t rowLength(int32_t row) const {
    return static_cast<int32_t>(rowStarts_[static_cast<size_t>(row) + 1] - rowStarts_[static_cast<size_t>(row)]);
  }
  // Row and column from 0; nullopt past the end of a short row (or outside).
  std::optional<std::string_view> cell(int32_t row, int32_t col) const;
  // One row of one cell: a value to fill a selection with.
  bool isSingleValue() const { return rows() == 1 && columns_ == 1; }
  size_t cellCount() const { return ends_.size(); }

 private:
  friend class ClipboardReader;
  std::string texts_;                    // every cell's text, unquoted, one after another
  std::vector<size_t> ends_;             // per cell: where its text ends in texts_
  std::vector<size_t> rowStarts_ = {0};  // per row: its first cell; one more at the end
  int32_t columns_ = 0;
};

// Parses clipboard text in slices. Lines end in LF, CRLF or CR; a line break
// at the very end makes no extra row; a quoted cell may hold tabs and line
// breaks. Lenient like spreadsheets: a quote that never closes is read as a
// plain character, and text after a closing quote is kept.
class ClipboardReader {
 public:
  explicit ClipboardReader(std::string_view text) : text_(text) {}  // text must outlive the reader
  bool step(Deadline deadline);  // true once every row is read
  bool done() const { return pos_ >= text_.size(); }
  WorkDone progress() const { return {pos_, text_.size()}; }
  ClipboardBlock take() { return std::move(block_); }

 private:
  void readRow();
  std::string_view text_;
  size_t pos_ = 0;
  ClipboardBlock block_;
};

// The whole text at once.
ClipboardBlock parseClipboardText(std::string_view text);

}  // namespace dnt
