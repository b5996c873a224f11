// Comparison: the open table compared with another table file, as the window
// keeps it: which cells of the open table get the tint, the counts for the
// status bar, and the report (the field changes, and the ids of the records
// added and removed, at most kListedIds of each, with their counts).
//
// The other table is loaded into a state and sheet of its own, never the
// window's (title, panes, field list and strips stay as they are), and let
// go once compared: what is kept is one bit per cell of the columns that
// differ somewhere, two per record, and the listed ids.
//
// The tint is a snapshot of the moment of comparing, keyed to the open
// table's records and sheet columns (never to rows of a view, which a filter
// or sort reorders). A cell is tinted when its text differs from the other
// table's at the same record and field, when the other table lacks its
// record, or when it lacks its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/workspace.h"
#include "exchange/diff.h"
#include "exchange/progress.h"

namespace dnt {

class Comparison {
 public:
  static constexpr size_t kListedIds = 1000;

  struct Result {
    enum class Status { Compared, Refused, Cancelled };
    Status status = Status::Refused;
    std::string reason;  // UTF-8, when refused
    std::unique_ptr<Comparison> comparison;
  };

  // Loads the table at fsPathB and compares the open table with it. Only
  // reads ws (the window may run it on a worker thread while the table stays
  // unchanged). Progress covers the load and then the comparison; the load
  // itself cannot stop, so a cancel takes effect once it is done.
  static Result run(const Workspace& ws, const std::string& fsPathB, Progress* progress = nullptr);

  bool tinted(int32_t record, int32_t column) const;
  // Whether any cell of the record is tinted: one look per record, so a
  // walk to the next tinted cell skips untouched rows at once.
  bool recordTinted(int32_t record) const;

  const DiffCounts& counts() const { return counts_; }
  const std::string& otherPath() const { return pathB_; }
  // The listed ids as the id cells show them (GBK); with records matched by
  // position each is "#record (id)".
  const std::vector<std::string>& addedIds() const { return addedIds_; }
  const std::vector<std::string>& removedIds() const { return removedIds_; }

  // The status bar's sentence (UTF-8).
  std::string statusText() const;
  // The report: the two files, the counts, how records were matched, the
  // field changes and the listed ids (UTF-8, lines joined by "\r\n").
  std::string reportText() const;

 private:
  Comparison() = default;

  std::string pathA_, pathB_;
  bool truncatedB_ = false;
  DiffMatching matching_;
  DiffCounts counts_;
  DiffSummary cells_;                  // the cells of matched records that differ
  std::vector<bool> recordMissing_;    // by record of the open table
  std::vector<bool> columnMissing_;    // by sheet column of the open table
  std::vector<uint64_t> rowsDiffering_;  // by record, a bit each: a cell of a matched record differs
  std::vector<std::string> fieldLines_;  // UTF-8, one per field change
  std::vector<std::string> addedIds_, removedIds_;
};

}  // namespace dnt
