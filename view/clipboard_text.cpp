/*
 * Parses tab-separated clipboard text into a ClipboardBlock and writes single fields in the same
 * quoting. The block keeps every cell's text end to end in texts_, each cell's end offset in
 * ends_, and in rowStarts_ the index of each row's first cell, so cell() finds a cell with two
 * lookups. ClipboardReader reads one row at a time and carries on from pos_ over successive step
 * calls. parseClipboardText runs it to the end in one go.
 */
#include "view/clipboard_text.h"

#include <algorithm>

namespace dnt {

namespace {
constexpr int kRowsBetweenClockReads = 256;
bool endsField(char c) { return c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// Quotes only when needed, doubling every quote inside: a"b is written as "a""b".
void appendClipboardField(std::string& out, std::string_view text) {
  if (text.find_first_of("\t\n\r\"") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::optional<std::string_view> ClipboardBlock::cell(int32_t row, int32_t col) const {
  if (row < 0 || row >= rows() || col < 0 || col >= rowLength(row)) return std::nullopt;
  const size_t i = rowStarts_[static_cast<size_t>(row)] + static_cast<size_t>(col);
  // Cell 0 begins at offset 0; every other cell begins where the one before it ends.
  const size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(texts_).substr(begin, ends_[i] - begin);
}

void ClipboardReader::readRow() {
  const size_t n = text_.size();
  std::string& out = block_.texts_;
  for (;;) {
    // One cell.
    size_t closing = std::string_view::npos;
    // Only a leading quote opens a quoted cell; one that is never closed leaves closing at npos,
    // and the cell is read as plain text, quote included.
    if (pos_ < n && text_[pos_] == '"') {
      // Quoted: find the quote that closes it ("" is a quote inside).
      for (size_t q = text_.find('"', pos_ + 1); q != std::string_view::npos; q = text_.find('"', q + 2)) {
        if (q + 1 < n && text_[q + 1] == '"') continue;
        closing = q;
        break;
      }
    }
    if (closing != std::string_view::npos) {
      for (size_t i = pos_ + 1; i < closing; ++i) {
        out.push_back(text_[i]);
        if (text_[i] == '"') ++i;  // the second of ""
      }
      pos_ = closing + 1;
    }
    // Whatever follows the closing quote, up to the next tab or line break, joins the cell: "ab"c
    // gives abc.
    const size_t end = std::find_if(text_.begin() + static_cast<ptrdiff_t>(pos_), text_.end(), endsField) -
                       text_.begin();
    out.append(text_.substr(pos_, end - pos_));
    pos_ = end;
    block_.ends_.push_back(out.size());
    if (pos_ < n && text_[pos_] == '\t') {
      ++pos_;
      continue;
    }
    // A \r\n pair ends the row as one break; a lone \r or \n ends it as well.
    if (pos_ < n) pos_ += (text_[pos_] == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ? 2 : 1;
    break;
  }
  block_.rowStarts_.push_back(block_.ends_.size());
  // columns_ is the length of the longest row read so far.
  block_.columns_ = std::max(block_.columns_, block_.rowLength(block_.rows() - 1));
}

bool ClipboardReader::step(Deadline deadline) {
  // Cells unquoted take no more than the text: room for them at once, so
  // no slice stops for the copy of tens of MB that growing would make.
  if (pos_ == 0) block_.texts_.reserve(text_.size());
  while (!done()) {
    // The clock is read once every 256 rows, so each call reads at least one batch of rows, even
    // after its deadline has passed.
    for (int i = 0; i < kRowsBetweenClockReads && !done(); ++i) readRow();
    if (!done() && deadline.passed()) return false;
  }
  return true;
}

ClipboardBlock parseClipboardText(std::string_view text) {
  ClipboardReader reader(text);
  reader.step(Deadline::never());
  return reader.take();
}

}  // namespace dnt
