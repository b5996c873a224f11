#include "search/folder_search.h"

#include <algorithm>

#include "sheet/value_rules.h"

namespace dnt {

namespace {
constexpr int32_t kRecordsBetweenClockReads = 64;
}

// A table made ready by the worker, or why it could not be.
struct FolderSearch::Prepared {
  size_t index = 0;
  bool open = false;
  std::unique_ptr<SearchedTable> table;
  SearchedTable::Reading reading;
};

// Between the scan and the worker: one table at a time passes.
struct FolderSearch::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool cancelled = false;
  std::optional<Prepared> slot;
  std::vector<std::string> paths;
  std::string openPath;  // empty: no open table
};

FolderSearch::FolderSearch(FolderQuery query, std::vector<std::string> paths, OpenTable open, uint64_t keepLimit)
    : query_(std::move(query)),
      matcher_(CellQuery{query_.text, query_.wholeCell, query_.kind == FolderQuery::Kind::Number}),
      open_(std::move(open)),
      keepLimit_(keepLimit),
      shared_(std::make_unique<Shared>()) {
  valid_ = query_.kind == FolderQuery::Kind::References || matcher_.canMatch();
  tables_.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) tables_[i].path = paths[i];
  if (!valid_) {
    next_ = tables_.size();  // nothing can match: nothing to read
    return;
  }
  shared_->paths = std::move(paths);
  if (open_.doc) shared_->openPath = open_.path;
  worker_ = std::thread([this] { work(); });
}

FolderSearch::~FolderSearch() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->cancelled = true;
  }
  shared_->changed.notify_all();
  if (worker_.joinable()) worker_.join();
}

void FolderSearch::work() {
  Shared& s = *shared_;
  for (size_t i = 0; i < s.paths.size(); ++i) {
    {
      // The table before this one must have been taken: with the one being
      // searched, that makes two tables at most.
      std::unique_lock<std::mutex> lock(s.mutex);
      s.changed.wait(lock, [&] { return s.cancelled || !s.slot; });
      if (s.cancelled) return;
    }
    Prepared p;
    p.index = i;
    p.open = !s.openPath.empty() && namesSameFile(s.paths[i], s.openPath);
    if (!p.open) p.table = SearchedTable::read(s.paths[i], p.reading);
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.cancelled) return;
      s.slot = std::move(p);
    }
    s.changed.notify_all();
  }
}

bool FolderSearch::takePrepared(Deadline deadline) {
  Shared& s = *shared_;
  std::optional<Prepared> p;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    const auto ready = [&] { return s.slot.has_value(); };
    if (deadline.isNever())
      s.changed.wait(lock, ready);
    else if (!s.changed.wait_until(lock, deadline.end(), ready))
      return false;
    p = std::move(s.slot);
    s.slot.reset();
  }
  s.changed.notify_all();
  startTable(*p);
  return true;
}

void FolderSearch::startTable(Prepared& p) {
  FolderTable& t = tables_[p.index];
  ++next_;
  if (p.open) {
    t.open = true;
    t.state = FolderTable::State::Searched;
    t.stamp = fileStamp(t.path);
    current_ = std::make_unique<SearchedTable>(*open_.doc);
  } else {
    using Status = SearchedTable::Reading::Status;
    t.stamp = p.reading.stamp;
    switch (p.reading.status) {
      case Status::Read: t.state = FolderTable::State::Searched; break;
      case Status::Truncated:
        t.state = FolderTable::State::Truncated;
        t.fileSize = p.reading.load.fileSize;
        t.extent = p.reading.load.extent;
        break;
      case Status::Refused:
        t.state = FolderTable::State::Refused;
        t.refusal = std::move(p.reading.load);
        return;
      case Status::Changing: t.state = FolderTable::State::Changing; return;
    }
    current_ = std::move(p.table);
  }

  const int32_t columns = current_->columns();
  t.fieldNames.assign(static_cast<size_t>(columns), {});
  t.hitsByColumn.assign(static_cast<size_t>(columns), 0);
  wanted_.assign(static_cast<size_t>(columns), 0);
  kinds_.assign(static_cast<size_t>(columns), FieldKind::None);
  firstCol_ = columns;
  lastCol_ = 0;
  const bool references = query_.kind == FolderQuery::Kind::References;
  for (int32_t c = kRowIdColumn; c < columns; ++c) {
    const size_t i = static_cast<size_t>(c);
    t.fieldNames[i] = current_->fieldName(c);
    kinds_[i] = current_->kind(c);
    const bool kindFits = references ? kinds_[i] == FieldKind::Integer || kinds_[i] == FieldKind::RowId
                                     : matcher_.considers(kinds_[i]);
    wanted_[i] = kindFits && (query_.field.empty() || t.fieldNames[i] == query_.field);
    // References search the _RowID column in a pass of its own, first.
    if (wanted_[i] && !(references && c == kRowIdColumn)) {
      firstCol_ = std::min(firstCol_, c);
      lastCol_ = std::max(lastCol_, c);
    }
  }
  textsOnly_ = !references && matcher_.textsOnly();
  phase_ = references && wanted_[kRowIdColumn] ? 0 : 1;
  record_ = 0;
  revision_ = current_->revision();
}

bool FolderSearch::matches(int32_t column, const TableCells::Cell& cell) const {
  const size_t c = static_cast<size_t>(column);
  if (c >= wanted_.size() || !wanted_[c]) return false;
  if (query_.kind != FolderQuery::Kind::References) return matcher_.matches(cell, kinds_[c]);
  if (cell.form == TableCells::Cell::Form::Integer) return static_cast<int32_t>(cell.word) == query_.value;
  // A written cell: its text, when it is that one number.
  return cell.form == TableCells::Cell::Form::Text && isWholeNumber(cell.text) &&
         readNumber(fullWidthFold(cell.text)) == query_.value;
}

void FolderSearch::hit(int32_t record, int32_t column, const TableCells::Cell& cell, SearchedTable::Walk& walk) {
  FolderTable& t = tables_[next_ - 1];
  if (t.open && query_.kind == FolderQuery::Kind::References && record == query_.excludeRecord &&
      column == query_.excludeColumn)
    return;
  ++total_;
  ++t.hits;
  ++t.hitsByColumn[static_cast<size_t>(column)];
  if (kept_ >= keepLimit_) return;
  ++kept_;
  FolderHit h;
  h.table = static_cast<int32_t>(next_ - 1);
  h.record = record;
  h.column = column;
  CellMatcher::Span span;
  if (query_.kind == FolderQuery::Kind::References || !matcher_.find(cell, kinds_[static_cast<size_t>(column)], h.text, span)) {
    TableCells::appendText(cell, h.text);
    span = {0, h.text.size()};
  }
  h.begin = span.begin;
  h.length = span.length;
  walk.rowIdText(record, h.rowId);
  hits_.push_back(std::move(h));
}

bool FolderSearch::scanCurrent(Deadline deadline) {
  FolderTable& t = tables_[next_ - 1];
  if (current_->revision() != revision_) {
    // The open table was edited between two slices: what was found so far
    // may no longer be there.
    t.editedDuringSearch = true;
    revision_ = current_->revision();
  }
  SearchedTable::Walk walk(*current_);
  for (; phase_ < 2; ++phase_, record_ = 0) {
    if (phase_ == 1 && firstCol_ > lastCol_) continue;
    const int32_t records = current_->records();
    while (record_ < records) {
      const int32_t end = std::min(records, record_ + kRecordsBetweenClockReads);
      if (phase_ == 0) {
        for (int32_t r = record_ + 1; r <= end; ++r) {
          const TableCells::Cell cell = walk.cell(r, kRowIdColumn);
          if (matches(kRowIdColumn, cell)) hit(r, kRowIdColumn, cell, walk);
        }
      } else {
        for (int32_t r = record_ + 1; r <= end; ++r)
          walk.record(r, firstCol_, lastCol_, textsOnly_, [&](int32_t col, const TableCells::Cell& cell) {
            if (matches(col, cell)) hit(r, col, cell, walk);
          });
      }
      record_ = end;
      if (record_ < records && deadline.passed()) return false;
    }
  }
  return true;
}

void FolderSearch::finishTable() { current_.reset(); }

bool FolderSearch::step(Deadline deadline) {
  for (;;) {
    if (current_) {
      if (!scanCurrent(deadline)) return false;
      finishTable();
    }
    if (next_ == tables_.size()) return true;
    if (!takePrepared(deadline)) return false;
  }
}

std::vector<FolderHit> FolderSearch::takeHits() {
  std::vector<FolderHit> out;
  out.swap(hits_);
  return out;
}

uint64_t FolderSearch::unreadable() const {
  return static_cast<uint64_t>(std::count_if(tables_.begin(), tables_.end(), [](const FolderTable& t) {
    return t.state == FolderTable::State::Refused || t.state == FolderTable::State::Changing;
  }));
}

bool FolderSearch::stillAsSearched(const FolderTable& t) {
  if (t.open) return true;
  return t.stamp.exists && fileStamp(t.path) == t.stamp;
}

}  // namespace dnt
