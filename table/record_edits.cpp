#include "table/record_edits.h"

#include <algorithm>

#include "sheet/value_rules.h"

namespace dnt {

namespace {

// Records new to the table at places at, at + 1, ...: the next keys.
Edit incoming(const TableDocument& doc, EditKind kind, RecordIndex at, std::vector<RecordIndex> origins,
              const std::vector<int32_t>& ids) {
  Edit e(EditLabel{kind, static_cast<int64_t>(origins.size())});
  RecordChange& rc = e.records;
  rc.direction = RecordChange::Direction::In;
  for (size_t i = 0; i < origins.size(); ++i) {
    rc.at.push_back(at + static_cast<RecordIndex>(i));
    rc.keys.push_back(RecordKey{doc.nextKey().value + static_cast<uint32_t>(i)});
  }
  rc.newOrigins = std::move(origins);
  for (size_t i = 0; i < ids.size() && i < rc.keys.size(); ++i)
    e.cells.add(kRowIdColumn, rc.keys[i], integerText(ids[i]));
  return e;
}

}  // namespace

Edit insertBlankRecords(const TableDocument& doc, RecordIndex at, int32_t n, const std::vector<int32_t>& ids) {
  return incoming(doc, EditKind::Insert, at, std::vector<RecordIndex>(static_cast<size_t>(std::max(n, 0)), 0), ids);
}

Edit insertCopies(const TableDocument& doc, std::vector<RecordIndex> of, RecordIndex at, const std::vector<int32_t>& ids) {
  std::sort(of.begin(), of.end());
  std::vector<RecordIndex> origins;
  origins.reserve(of.size());
  of.erase(std::remove_if(of.begin(), of.end(), [&](RecordIndex r) { return r < 1 || r > doc.recordCount(); }),
           of.end());
  for (RecordIndex r : of) origins.push_back(doc.loadedRecordOf(doc.keyOf(r)));
  Edit e = incoming(doc, EditKind::Duplicate, at, std::move(origins), ids);
  // The originals' written cells, copied as the texts they are; the _RowID
  // cells too, unless the copies get ids of their own.
  const Sheet& cells = doc.cells();
  for (int32_t col = kRowIdColumn; col < doc.columnCount(); ++col) {
    if (col == kRowIdColumn && !ids.empty()) continue;
    const TextOverlay* written = cells.writtenTexts(col);
    if (!written || written->empty()) continue;
    for (size_t i = 0; i < of.size(); ++i) {
      const int32_t key = static_cast<int32_t>(doc.keyOf(of[i]).value);
      if (written->has(key)) e.cells.add(col, e.records.keys[i], written->get(key));
    }
  }
  return e;
}

Edit removeRecords(const TableDocument& doc, std::vector<RecordIndex> of) {
  std::sort(of.begin(), of.end());
  of.erase(std::unique(of.begin(), of.end()), of.end());
  Edit e(EditLabel{EditKind::Delete, static_cast<int64_t>(of.size())});
  RecordChange& rc = e.records;
  rc.direction = RecordChange::Direction::Out;
  rc.keys.reserve(of.size());
  // A place outside the table gets no key: the application refuses the edit.
  for (RecordIndex r : of) rc.keys.push_back(r >= 1 && r <= doc.recordCount() ? doc.keyOf(r) : RecordKey{});
  rc.at = std::move(of);
  return e;
}

}  // namespace dnt
