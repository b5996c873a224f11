/*
 * Turns a typed Go-to text into a GoToResult, either by _RowID through IdIndex or by record
 * number. It adds the view row where the map shows the record. A text that parseId rejects leaves
 * the default kind, NotANumber.
 */
#include "view/go_to.h"

namespace dnt {

GoToResult goToId(IdIndex& index, const TableDocument& doc, const RowMap& map, std::string_view typedGbk) {
  GoToResult r;
  const std::optional<int32_t> id = IdIndex::parseId(typedGbk);
  if (!id) return r;
  const IdMatch m = index.find(doc, *id);
  if (m.count == 0) {
    r.kind = GoToResult::Kind::NoSuchId;
    return r;
  }
  r.kind = GoToResult::Kind::Found;
  r.record = m.record;
  r.count = m.count;
  r.viewRow = map.viewRow(m.record);
  return r;
}

GoToResult goToRecord(const RowMap& map, std::string_view typedGbk) {
  GoToResult r;
  const std::optional<int32_t> n = IdIndex::parseId(typedGbk);
  if (!n) return r;
  // The check is against record numbers in file order, not view rows, so a record the view hides
  // is still Found.
  if (*n < 1 || *n > map.recordCount()) {
    r.kind = GoToResult::Kind::NoSuchRecord;
    return r;
  }
  r.kind = GoToResult::Kind::Found;
  r.record = *n;
  r.count = 1;
  r.viewRow = map.viewRow(*n);
  return r;
}

}  // namespace dnt
