/*
 * Builds the edits that bring records in or take them out, reading the document without changing
 * it. incoming gives the new records consecutive keys from doc.nextKey() at places at, at + 1,
 * ..., and writes any given ids into their _RowID cells. insertBlankRecords gives each one origin
 * 0. insertCopies runs a CopiesEditJob to the end: it records each original's loaded record as the
 * copy's origin, then copies the originals' written texts column by column. removeRecords sorts
 * the places, drops duplicates and keys each place.
 */
#include "table/record_edits.h"

#include <algorithm>

#include "sheet/value_rules.h"

namespace dnt {

namespace {

// Records new to the table at places at, at + 1, ...: the next keys.
Edit incoming(const TableDocument& doc, EditKind kind, RecordIndex at, std::vector<RecordIndex> origins,
              const std::vector<int32_t>& ids) {
  // The label counts the records coming in, not the ids given.
  Edit e(EditLabel{kind, static_cast<int64_t>(origins.size())});
  RecordChange& rc = e.records;
  rc.direction = RecordChange::Direction::In;
  for (size_t i = 0; i < origins.size(); ++i) {
    rc.at.push_back(at + static_cast<RecordIndex>(i));
    rc.keys.push_back(RecordKey{doc.nextKey().value + static_cast<uint32_t>(i)});
  }
  rc.newOrigins = std::move(origins);
  // Ids beyond the number of new records are dropped; when fewer are given, the remaining records
  // get no written _RowID.
  for (size_t i = 0; i < ids.size() && i < rc.keys.size(); ++i)
    e.cells.add(kRowIdColumn, rc.keys[i], integerText(ids[i]));
  return e;
}

}  // namespace

Edit insertBlankRecords(const TableDocument& doc, RecordIndex at, int32_t n, const std::vector<int32_t>& ids) {
  // A negative n makes no records; origin 0 marks a blank record.
  return incoming(doc, EditKind::Insert, at, std::vector<RecordIndex>(static_cast<size_t>(std::max(n, 0)), 0), ids);
}

Edit insertCopies(const TableDocument& doc, std::vector<RecordIndex> of, RecordIndex at, const std::vector<int32_t>& ids) {
  CopiesEditJob job(doc, std::move(of), at, ids);
  job.step(Deadline::never());
  return job.take();
}

CopiesEditJob::CopiesEditJob(const TableDocument& doc, std::vector<RecordIndex> of, RecordIndex at,
                             const std::vector<int32_t>& ids)
    : doc_(doc), ownIds_(!ids.empty()) {
  // Sorting puts the copies in their originals' file order whatever order `of` came in; places
  // outside 1..R are then dropped, so ids pair with the kept originals in that order.
  std::sort(of.begin(), of.end());
  std::vector<RecordIndex> origins;
  origins.reserve(of.size());
  of.erase(std::remove_if(of.begin(), of.end(), [&](RecordIndex r) { return r < 1 || r > doc.recordCount(); }),
           of.end());
  // The loaded record behind each original becomes its copy's origin; it is 0 when the original
  // has none.
  for (RecordIndex r : of) origins.push_back(doc.loadedRecordOf(doc.keyOf(r)));
  edit_ = incoming(doc, EditKind::Duplicate, at, std::move(origins), ids);
  of_ = std::move(of);
}

bool CopiesEditJob::step(const Deadline& deadline) {
  // The originals' written cells, copied as the texts they are; the _RowID
  // cells too, unless the copies get ids of their own.
  constexpr size_t kCellsBetweenClockReads = 4096;
  const Sheet& cells = doc_.cells();
  // col_ and next_ keep the position between calls; next_ goes back to 0 at each new column.
  for (; col_ < doc_.columnCount(); ++col_, next_ = 0) {
    if (col_ == kRowIdColumn && ownIds_) continue;
    const TextOverlay* written = cells.writtenTexts(col_);
    if (!written || written->empty()) continue;
    while (next_ < of_.size()) {
      // The clock is read once per 4096 originals: 10000 originals are looked at in chunks of
      // 4096, 4096 and 1808, and the step can stop after any chunk.
      const size_t end = std::min(of_.size(), next_ + kCellsBetweenClockReads);
      for (; next_ < end; ++next_) {
        const int32_t key = static_cast<int32_t>(doc_.keyOf(of_[next_]).value);
        // Copies pair with originals by position: the i-th kept original's text goes to the i-th
        // new key.
        if (written->has(key)) edit_.cells.add(col_, edit_.records.keys[next_], written->get(key));
      }
      if (deadline.passed()) {
        // A column finished just as time ran out is stepped past, so the next call starts at the
        // following one.
        if (next_ == of_.size()) ++col_, next_ = 0;
        return false;
      }
    }
  }
  return true;
}

WorkDone CopiesEditJob::progress() const {
  // Counted from the _RowID column on: with 4 columns and 1000 originals, being at column 2,
  // original 500, gives 1500 of 3000.
  const uint64_t rows = of_.size(), cols = static_cast<uint64_t>(std::max(0, doc_.columnCount() - kRowIdColumn));
  return {static_cast<uint64_t>(col_ - kRowIdColumn) * rows + next_, cols * rows};
}

Edit removeRecords(const TableDocument& doc, std::vector<RecordIndex> of) {
  std::sort(of.begin(), of.end());
  // Each place is keyed once, in ascending order.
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
