// PasteJob: a paste of clipboard text into a view, planned and checked in
// slices; what it makes is the paste as one edit, for the window to apply.
//
// A block of cells goes to the cells from the anchor on: its rows to the
// visible rows that follow in view order (never to hidden ones), its columns
// to the sheet columns that follow. A single value pasted onto a selection of
// more than one cell fills the selection instead. A paste never adds rows or
// columns and never writes row 0 (the field names) or column 0 (the row
// header): a block that does not fit is refused.
//
// Every cell passes the checks of an in-place edit: the text has a GBK form,
// and checkTyped accepts it for the column's kind (text length, a whole
// number in range for numbers and _RowID). All or nothing: one bad cell and
// nothing is written; the refusal names the first bad cell in reading order
// and counts them all. A cell that already shows the text is no write (its
// loaded bytes stay). The edit gives the written cells the highlight a batch
// run gives, and is one undo step. A text over the size limit, or a paste
// whose undo step would exceed the history's budget, is refused with the size.
//
// Phases: reading the text, checking every cell; the job never writes, so
// dropping it cancels it. A change to the table while checking starts the
// check over. The edit it hands over fits the table as it was when the check
// ended: the window applies it before anything else changes the table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/value_check.h"
#include "table/document.h"
#include "table/edit.h"
#include "view/clipboard_text.h"
#include "table/deadline.h"
#include "view/grid_pos.h"
#include "view/row_map.h"

namespace dnt {

struct PasteRequest {
  std::string text;  // the clipboard's text, UTF-8
  GridPos anchor;    // the current cell: view row, sheet column
  // The selection; when it holds more than one cell, a block goes to its
  // top-left cell and a single value fills it. Empty: the anchor alone.
  CellRange selection;
};

struct PasteRefusal {
  enum class Reason {
    None,
    TextTooLarge,  // bytes: the text's size
    NotInBody,     // the anchor is on the field names or the row header
    DoesNotFit,    // block / room: rows and columns needed and left from the anchor
    BadValues,     // first (in reading order) and badCells
    UndoTooLarge,  // bytes: the undo step's size (at least)
  };
  enum class Problem { NotGbk, NotEditable, Value };
  Reason reason = Reason::None;
  uint64_t bytes = 0, limit = 0;
  int64_t blockRows = 0, blockCols = 0, roomRows = 0, roomCols = 0;
  // The first bad cell.
  int32_t viewRow = 0, record = 0, col = 0;
  std::string fieldGbk, idGbk;  // its field's name and its record's _RowID text
  std::string valueUtf8;        // the value pasted there
  Problem problem = Problem::Value;
  ValueProblem valueProblem = ValueProblem::None;
  uint64_t badCells = 0;
};

// The refusal as a message for the user (UTF-8).
std::string describePasteRefusal(const PasteRefusal& refusal);

class PasteJob {
 public:
  static constexpr uint64_t kMaxTextBytes = uint64_t(256) << 20;  // 256 MiB

  // Ready: the edit is made; Done: nothing to write (every cell already
  // showed its text).
  enum class State { Reading, Checking, Ready, Done, Refused };

  // The document and the map must outlive the job. undoBudget: the
  // history's; a paste whose undo step would not fit is refused.
  PasteJob(const TableDocument& doc, size_t undoBudget, std::shared_ptr<const RowMap> map, PasteRequest request,
           uint64_t maxTextBytes = kMaxTextBytes);
  ~PasteJob();

  // True once Ready, Done or Refused.
  bool step(Deadline deadline);
  State state() const { return state_; }
  WorkDone progress() const;  // over both phases
  const PasteRefusal& refusal() const { return refusal_; }
  // The cells the paste changes (0 when every cell already showed its text).
  int64_t changes() const { return changes_; }
  // Ready: the paste as one edit (the job keeps nothing of it).
  Edit takeEdit();
  // The cells the paste covers (view rows, sheet columns), once checked: for
  // the window to select.
  CellRange target() const { return target_; }

 private:
  struct Column;
  void plan();
  void restartCheck();
  bool check(Deadline deadline);  // true once through (state_ tells what next)
  void refuse(PasteRefusal::Reason reason);
  void noteBad(int64_t i, PasteRefusal::Problem problem, ValueProblem valueProblem);
  std::string_view valueGbk(int64_t i) const;
  bool valueIsGbk(int64_t i) const;
  std::string_view valueUtf8(int64_t i) const;
  int32_t viewRowOf(int64_t i) const { return target_.firstRow + static_cast<int32_t>(i / width_); }
  int32_t colOf(int64_t i) const { return target_.firstCol + static_cast<int32_t>(i % width_); }

  const TableDocument& doc_;
  size_t undoBudget_;
  std::shared_ptr<const RowMap> map_;
  PasteRequest request_;

  State state_ = State::Reading;
  ClipboardReader reader_;
  ClipboardBlock block_;
  bool fill_ = false;
  CellRange target_;
  int64_t width_ = 1, count_ = 0;  // target columns, target cells
  std::vector<Column> columns_;    // per target column

  // Values in GBK: per block cell (fill: the one value).
  std::string gbk_;
  std::vector<size_t> gbkEnds_;
  std::vector<bool> gbkOk_;
  int64_t converted_ = 0;

  uint64_t revision_ = 0;
  int64_t next_ = 0;           // the next target cell to check
  int64_t changes_ = 0;        // cells to write
  uint64_t stepBytes_ = 0;     // the undo step's size, as it will be about
  uint64_t textBytes_ = 0;     // the texts it will keep
  PasteRefusal refusal_;
  Edit edit_;
};

}  // namespace dnt
