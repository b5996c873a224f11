#include "search/folder_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/spare_thread.h"

namespace dnt {

namespace {
// Tables claimed past the one gathered now, at most: what the workers have
// found ahead waits in memory (hits, never images) until its turn.
constexpr size_t kTablesAhead = 16;
// A worker hands over its hits when it has this many, or has held some
// this long: the window sees the first ones soon.
constexpr size_t kHitsPerHandover = 256;
constexpr auto kHandoverAge = std::chrono::milliseconds(5);
}  // namespace

// One table claimed by a worker: what the worker has found in it and not yet
// handed to the caller.
struct FolderSearch::Slot {
  bool open = false;      // the open table: the caller searches it
  bool ready = false;     // read (or found unreadable); what follows is set
  bool finished = false;  // searched: every hit is in hits
  SearchedTable::Reading reading;
  std::vector<std::string> fieldNames;
  std::vector<FolderHit> hits;  // not yet taken
  uint64_t total = 0;
  std::vector<uint64_t> byColumn;
};

// Between the caller and the workers.
struct FolderSearch::Shared {
  std::mutex mutex;
  std::condition_variable claimable;   // workers wait for a table to claim
  std::condition_variable handedOver;  // the caller waits for the head table's news
  std::atomic<bool> cancelled{false};
  std::vector<std::string> paths;
  std::string openPath;  // empty: no open table
  size_t claimed = 0;    // tables claimed so far
  size_t head = 0;       // slots[0] is table head
  bool firstRead = false;  // the first table is read: the others may be
  std::deque<Slot> slots;  // tables head .. claimed - 1
};

unsigned FolderSearch::workersForThisMachine() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
}

FolderSearch::FolderSearch(FolderQuery query, std::vector<std::string> paths, OpenTable open, uint64_t keepLimit,
                           unsigned workers)
    : query_(std::move(query)),
      open_(std::move(open)),
      keepLimit_(keepLimit),
      workerCount_(workers == 0 ? workersForThisMachine() : std::min(workers, kMaxWorkers)),
      shared_(std::make_unique<Shared>()) {
  valid_ = query_.kind == FolderQuery::Kind::References || CellMatcher(cellQueryOf(query_)).canMatch();
  tables_.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) tables_[i].path = paths[i];
  if (!valid_) {
    head_ = tables_.size();  // nothing can match: nothing to read
    return;
  }
  shared_->paths = std::move(paths);
  if (open_.doc) shared_->openPath = open_.path;
}

FolderSearch::~FolderSearch() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->cancelled = true;
  }
  shared_->claimable.notify_all();
  for (std::thread& w : workers_) w.join();
}

void FolderSearch::work() {
  Shared& s = *shared_;
  for (;;) {
    size_t index;
    Slot* slot;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      // The first table is read alone, the machine its own: its hits may
      // be the window's first result.
      s.claimable.wait(lock, [&] {
        return s.cancelled || s.claimed == s.paths.size() ||
               (s.claimed < s.head + kTablesAhead && (s.claimed == 0 || s.firstRead));
      });
      if (s.cancelled || s.claimed == s.paths.size()) return;
      index = s.claimed++;
      slot = &s.slots.emplace_back();  // a deque's elements stay where they are
    }
    if (!s.openPath.empty() && namesSameFile(s.paths[index], s.openPath)) {
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        slot->open = slot->ready = true;
        s.firstRead = true;
      }
      s.handedOver.notify_all();
      s.claimable.notify_all();
      continue;
    }

    SearchedTable::Reading reading;
    std::unique_ptr<SearchedTable> table = SearchedTable::read(s.paths[index], reading);
    std::unique_ptr<TableScan> scan;
    if (table) scan = std::make_unique<TableScan>(query_, *table, static_cast<int32_t>(index), false, keepLimit_);
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      slot->reading = std::move(reading);
      if (scan) slot->fieldNames = scan->fieldNames();
      slot->ready = true;
      slot->finished = !scan;
      s.firstRead = true;
    }
    s.handedOver.notify_all();
    s.claimable.notify_all();

    // The table's first hits go over at once: they may be the window's first.
    bool handed = false;
    for (bool done = !scan; !done; handed = true) {
      const auto since = std::chrono::steady_clock::now();
      done = scan->run([&] {
        const size_t held = scan->hits().size();
        return s.cancelled || held >= kHitsPerHandover ||
               (held > 0 && (!handed || std::chrono::steady_clock::now() - since >= kHandoverAge));
      });
      if (s.cancelled) return;
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (slot->hits.empty())
          slot->hits.swap(scan->hits());
        else
          std::move(scan->hits().begin(), scan->hits().end(), std::back_inserter(slot->hits));
        scan->hits().clear();
        slot->total = scan->total();
        slot->byColumn = scan->byColumn();
        slot->finished = done;
      }
      s.handedOver.notify_all();
    }
  }
}

// With no worker to be had (a process limit, a container's thread cap),
// this thread reads the head table itself, as a worker would, and searches
// it in its slices.
void FolderSearch::readHere() {
  Shared& s = *shared_;
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot& slot = s.slots.emplace_back();
  ++s.claimed;
  slot.ready = true;
  const std::string& path = tables_[head_].path;
  if (open_.doc && namesSameFile(path, open_.path)) {
    slot.open = true;
    return;
  }
  hereTable_ = SearchedTable::read(path, slot.reading);
  if (!hereTable_) {
    slot.finished = true;
    return;
  }
  hereScan_ = std::make_unique<TableScan>(query_, *hereTable_, static_cast<int32_t>(head_), false, keepLimit_);
  slot.fieldNames = hereScan_->fieldNames();
}

void FolderSearch::begin(const Slot& slot) {
  FolderTable& t = tables_[head_];
  headBegun_ = true;
  if (slot.open) {
    t.open = true;
    t.state = FolderTable::State::Searched;
    t.stamp = fileStamp(t.path);
    hereTable_ = std::make_unique<SearchedTable>(*open_.doc);
    hereScan_ = std::make_unique<TableScan>(query_, *hereTable_, static_cast<int32_t>(head_), true, keepLimit_);
    t.fieldNames = hereScan_->fieldNames();
    t.hitsByColumn.assign(t.fieldNames.size(), 0);
    return;
  }
  using Status = SearchedTable::Reading::Status;
  const SearchedTable::Reading& r = slot.reading;
  t.stamp = r.stamp;
  switch (r.status) {
    case Status::Read: t.state = FolderTable::State::Searched; break;
    case Status::Truncated:
      t.state = FolderTable::State::Truncated;
      t.fileSize = r.load.fileSize;
      t.extent = r.load.extent;
      break;
    case Status::Refused:
      t.state = FolderTable::State::Refused;
      t.refusal = r.load;
      return;
    case Status::Changing: t.state = FolderTable::State::Changing; return;
  }
  t.fieldNames = slot.fieldNames;
  t.hitsByColumn.assign(t.fieldNames.size(), 0);
}

void FolderSearch::absorb(std::vector<FolderHit>& hits, uint64_t total, const std::vector<uint64_t>& byColumn) {
  FolderTable& t = tables_[head_];
  total_ += total - t.hits;
  t.hits = total;
  t.hitsByColumn = byColumn;
  for (FolderHit& h : hits) {
    if (kept_ >= keepLimit_) break;
    ++kept_;
    hits_.push_back(std::move(h));
  }
}

// Gathers the head table's news until the deadline; true once it is done.
bool FolderSearch::stepHead(Deadline deadline) {
  if (hereScan_ && headBegun_) {
    const bool done = hereScan_->run([&] { return deadline.passed(); });
    std::vector<FolderHit> hits;
    hits.swap(hereScan_->hits());
    absorb(hits, hereScan_->total(), hereScan_->byColumn());
    if (!done) return false;
    tables_[head_].editedDuringSearch = hereScan_->edited();
    hereScan_.reset();
    hereTable_.reset();
    return true;
  }
  Shared& s = *shared_;
  if (workers_.empty() && !headBegun_) readHere();
  std::unique_lock<std::mutex> lock(s.mutex);
  const auto news = [&] {
    if (s.slots.empty()) return false;
    const Slot& h = s.slots.front();
    return (h.ready && !headBegun_) || !h.hits.empty() || h.finished;
  };
  if (deadline.isNever())
    s.handedOver.wait(lock, news);
  else if (!s.handedOver.wait_until(lock, deadline.end(), news))
    return false;
  Slot& slot = s.slots.front();
  if (!headBegun_) {
    begin(slot);
    if (hereScan_) return false;  // searched here from the next call on
  }
  std::vector<FolderHit> hits;
  hits.swap(slot.hits);
  const uint64_t total = slot.total;
  const std::vector<uint64_t> byColumn = slot.byColumn;
  const bool finished = slot.finished;
  lock.unlock();
  if (!byColumn.empty()) absorb(hits, total, byColumn);
  return finished;
}

bool FolderSearch::step(Deadline deadline) {
  if (head_ < tables_.size() && !started_) {
    started_ = true;
    for (unsigned i = 0; i < workerCount_; ++i) {
      std::thread w;
      if (!startSpareThread(w, [this] { work(); })) break;
      workers_.push_back(std::move(w));
    }
  }
  while (head_ < tables_.size()) {
    if (!stepHead(deadline)) {
      if (deadline.passed()) return false;
      continue;
    }
    {
      // The head is done: its slot goes, and a worker may claim one more.
      std::lock_guard<std::mutex> lock(shared_->mutex);
      shared_->slots.pop_front();
      ++shared_->head;
    }
    shared_->claimable.notify_all();
    ++head_;
    headBegun_ = false;
    if (deadline.passed()) return head_ == tables_.size();
  }
  return true;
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
