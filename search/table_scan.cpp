/*
 * Scans one table for the cells that answer a folder query, in pieces of records that the caller
 * can stop between. The constructor settles once which columns may match and which cells the walk
 * must yield. Each run resumes at the record after the last one searched, and found counts every
 * match but keeps hits only up to the keep limit. References keep _RowID hits as they come and
 * hold field hits back until the table ends.
 */
#include "search/table_scan.h"

#include <algorithm>

#include "sheet/value_rules.h"

namespace dnt {

namespace {
// Records searched between two calls to stop(): with 150 records, stop is asked after 64 and 128,
// and not after 150.
constexpr int32_t kRecordsBetweenStops = 64;
}

CellQuery cellQueryOf(const FolderQuery& query) {
  return CellQuery{query.text, query.wholeCell, query.kind == FolderQuery::Kind::Number};
}

TableScan::TableScan(const FolderQuery& query, const SearchedTable& table, int32_t index, bool open,
                     uint64_t keepLimit)
    : query_(query),
      matcher_(cellQueryOf(query)),
      table_(table),
      index_(index),
      references_(query.kind == FolderQuery::Kind::References),
      exclude_(open && references_),
      keepLimit_(keepLimit) {
  const int32_t columns = table.columns();
  fieldNames_.assign(static_cast<size_t>(columns), {});
  byColumn_.assign(static_cast<size_t>(columns), 0);
  wanted_.assign(static_cast<size_t>(columns), 0);
  kinds_.assign(static_cast<size_t>(columns), FieldKind::None);
  // With no wanted column, firstCol_ stays past lastCol_, so run searches nothing and returns true
  // at once.
  firstCol_ = columns;
  lastCol_ = 0;
  for (int32_t c = kRowIdColumn; c < columns; ++c) {
    const size_t i = static_cast<size_t>(c);
    fieldNames_[i] = table.fieldName(c);
    kinds_[i] = table.kind(c);
    const bool kindFits = references_ ? kinds_[i] == FieldKind::Integer || kinds_[i] == FieldKind::RowId
                                      : matcher_.considers(kinds_[i]);
    wanted_[i] = kindFits && (query.field.empty() || fieldNames_[i] == query.field);
    if (wanted_[i]) {
      firstCol_ = std::min(firstCol_, c);
      lastCol_ = std::max(lastCol_, c);
    }
  }
  // Number and references queries need only number cells, and a matcher that can match only texts
  // needs only text cells; any other query walks every cell.
  if (references_ || query.kind == FolderQuery::Kind::Number)
    cells_ = SearchedTable::Cells::Numbers;
  else if (matcher_.textsOnly())
    cells_ = SearchedTable::Cells::Texts;
  revision_ = table.revision();
}

bool TableScan::referenced(const TableCells::Cell& cell) const {
  if (cell.form == TableCells::Cell::Form::Integer) return static_cast<int32_t>(cell.word) == query_.value;
  // A written cell: its text, when it is that one number.
  return cell.form == TableCells::Cell::Form::Text && isWholeNumber(cell.text) &&
         readNumber(fullWidthFold(cell.text)) == query_.value;
}

FolderHit TableScan::hitAt(int32_t record, int32_t column, const TableCells::Cell& cell,
                           SearchedTable::Walk& walk) const {
  FolderHit h;
  h.table = index_;
  h.record = record;
  h.column = column;
  CellMatcher::Span span;
  // References, and cells in which find places no span, get the whole shown text as the span.
  if (references_ || !matcher_.find(cell, kinds_[static_cast<size_t>(column)], h.text, span)) {
    TableCells::appendText(cell, h.text);
    span = {0, h.text.size()};
  }
  h.begin = span.begin;
  h.length = span.length;
  walk.rowIdText(record, h.rowId);
  return h;
}

void TableScan::keep(FolderHit&& h) {
  if (kept_ >= keepLimit_) return;
  ++kept_;
  hits_.push_back(std::move(h));
}

void TableScan::found(int32_t record, int32_t column, const TableCells::Cell& cell, SearchedTable::Walk& walk) {
  // The excluded cell is skipped before it is counted, and only in the open table for a references
  // query.
  if (exclude_ && record == query_.excludeRecord && column == query_.excludeColumn) return;
  ++total_;
  ++byColumn_[static_cast<size_t>(column)];
  if (references_ && column != kRowIdColumn) {
    // Field hits wait here so that every _RowID hit of the table is kept first; total_ and
    // byColumn_ still grow past the limit.
    if (fieldHits_.size() < keepLimit_) fieldHits_.push_back(hitAt(record, column, cell, walk));
    return;
  }
  // Testing kept_ first spares building the text of a hit that keep would drop.
  if (kept_ < keepLimit_) keep(hitAt(record, column, cell, walk));
}

bool TableScan::run(const std::function<bool()>& stop) {
  if (table_.revision() != revision_) {
    // The open table was edited between two pieces: what was found so far
    // may no longer be there.
    edited_ = true;
    revision_ = table_.revision();
  }
  SearchedTable::Walk walk(table_);
  const int32_t records = table_.records();
  // The loop resumes at record_ + 1; records are numbered from 1, since row 0 holds the field
  // names that fieldName reads.
  while (record_ < records && firstCol_ <= lastCol_) {
    const int32_t end = std::min(records, record_ + kRecordsBetweenStops);
    for (int32_t r = record_ + 1; r <= end; ++r)
      walk.record(r, firstCol_, lastCol_, cells_, [&](int32_t col, const TableCells::Cell& cell) {
        const size_t c = static_cast<size_t>(col);
        if (wanted_[c] && (references_ ? referenced(cell) : matcher_.matches(cell, kinds_[c])))
          found(r, col, cell, walk);
      });
    record_ = end;
    // stop() is asked only while records remain, so a piece that reaches the last record always
    // returns true.
    if (record_ < records && stop()) return false;
  }
  // References: the fields' hits after the _RowID column's.
  for (FolderHit& h : fieldHits_) keep(std::move(h));
  // Cleared so that a further run on a finished table cannot keep these hits twice.
  fieldHits_.clear();
  return true;
}

}  // namespace dnt
