// CellMatcher: whether one cell, as TableCells gives it, answers a find
// query, and where in its shown text the hit lies. The find bar and the
// folder search both match through it, so a query finds the same cells in
// either.
//
// Text queries match the text the grid shows (TextMatcher: GBK character
// boundaries, ASCII letters without regard to case, no number reading of
// the query), a whole cell or any part of it; loaded numbers make their text
// only when it could match. "Numbers only" reads the query and the shown text
// of each cell of an integer field, a real field or _RowID as numbers, equal
// within 0.0000001; texts (and text fields) never match then.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/value_check.h"
#include "table/table_cells.h"
#include "view/text_matcher.h"

namespace dnt {

struct CellQuery {
  std::string text;         // GBK; an empty text finds nothing
  bool wholeCell = false;   // the cell's whole text, else any part (texts only)
  bool numbersOnly = false;
};

class CellMatcher {
 public:
  explicit CellMatcher(const CellQuery& query);

  // False when nothing can match: an empty query, or numbers only with a
  // query that is not one number.
  bool canMatch() const { return canMatch_; }
  // Whether a cell of this column kind is looked at at all.
  bool considers(FieldKind kind) const {
    return canMatch_ &&
           (!numbersOnly_ || kind == FieldKind::Integer || kind == FieldKind::Real || kind == FieldKind::RowId);
  }
  // Whether only cells that hold texts (text fields, written cells) can
  // match, so a scan may pass over loaded numbers without reading them.
  bool textsOnly() const;

  bool matches(const TableCells::Cell& cell, FieldKind kind) const {
    if (!considers(kind)) return false;
    // Inline for the integers a scan meets by the million.
    if (!numbersOnly_ && cell.form == TableCells::Cell::Form::Integer)
      return text_.matchesInteger(static_cast<int32_t>(cell.word));
    return matchesConsidered(cell);
  }

  // The hit in the cell's shown text, which is put into text.
  struct Span {
    size_t begin = 0, length = 0;
  };
  bool find(const TableCells::Cell& cell, FieldKind kind, std::string& text, Span& span) const;

 private:
  bool matchesConsidered(const TableCells::Cell& cell) const;
  bool numberMatches(const TableCells::Cell& cell) const;

  TextMatcher text_;
  bool numbersOnly_;
  bool canMatch_;
  double number_ = 0;          // numbers only: the query's value
  mutable std::string shown_;  // the text of a number being matched
};

}  // namespace dnt
