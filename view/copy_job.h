// CopyJob: the clipboard text of a selection, made in slices: the visible rows
// of the range in view order, its columns left to right, UTF-8, every row
// ended by a line break. Rows are made in GBK and turned into UTF-8 a chunk at
// a time, so a large copy costs one conversion per chunk, not per cell.
//
// A text over kMaxBytes is refused: the job then goes on counting without
// keeping anything, so the refusal can give the size. A change to the table
// between slices starts the copy over, so the text shows one state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "table/document.h"
#include "table/deadline.h"
#include "view/grid_pos.h"
#include "view/row_map.h"

namespace dnt {

class CopyJob {
 public:
  static constexpr uint64_t kMaxBytes = uint64_t(256) << 20;  // 256 MiB

  // range: view rows and sheet columns, clipped to the view's rows and to
  // columns 1 and up. lineBreak: "\n", or "\r\n" where the system wants it.
  CopyJob(const TableDocument& doc, std::shared_ptr<const RowMap> map,
          CellRange range, std::string lineBreak = "\n", uint64_t maxBytes = kMaxBytes);

  // The range a job copies: clipped to the map's rows and to columns 1 and
  // up.
  static CellRange clipped(const TableDocument& doc, const RowMap& map, CellRange range);
  // The refusal of a text of bytes over maxBytes, for the user (UTF-8);
  // atLeast when bytes is only a lower bound of its size.
  static std::string refusalText(uint64_t bytes, uint64_t maxBytes, bool atLeast = false);

  bool step(Deadline deadline);  // true once through
  bool done() const { return done_; }
  WorkDone progress() const;
  // Once done: whether the text was too large (nothing kept), and its size.
  bool tooLarge() const { return bytes_ > maxBytes_; }
  uint64_t bytes() const { return bytes_; }
  // The refusal of a text too large, for the user (UTF-8).
  std::string refusalText() const;
  std::string takeText() { return std::move(text_); }

 private:
  void restart();
  void flush();  // the GBK chunk into UTF-8
  // Makes room for the whole text at once, as far as the rows made so far
  // tell its size: growing a text of a hundred megabytes by doubling would
  // copy it in one slice.
  void reserveAhead();

  const TableDocument& doc_;
  std::shared_ptr<const RowMap> map_;
  CellRange range_;
  std::string lineBreak_;
  uint64_t maxBytes_;

  uint64_t revision_ = 0;
  int32_t nextRow_ = 0;
  bool done_ = false;
  uint64_t bytes_ = 0;  // UTF-8 bytes made so far
  std::string chunk_;   // GBK rows not yet converted
  std::string text_;
};

}  // namespace dnt
