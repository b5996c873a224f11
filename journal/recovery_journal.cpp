/*
 * Records each history change as an entry appended to a per-table file. The entries are written
 * either on a worker thread fed through a locked queue or, when no thread starts, directly on the
 * caller's thread. Callers only enqueue, and run() takes the queue and any pending discard or
 * flush request under mutex_, then writes and syncs without the lock. discard() and flush() take a
 * ticket from asked_ and block until run() publishes an answered_ at least that high. A failed
 * write or sync marks the journal broken, which silences writes until removeFile() resets it on
 * the next discard.
 */
#include "journal/recovery_journal.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/appended_file.h"
#include "platform/files.h"
#include "platform/spare_thread.h"
#include "platform/system.h"
#include "table/edit_bytes.h"

namespace dnt {

RecoveryJournal::RecoveryJournal(TableIdentity identity, std::string folder, uint64_t continueAfter)
    : identity_(std::move(identity)), folder_(std::move(folder)), keep_(continueAfter) {
  if (folder_.empty()) folder_ = journalFolder();
  if (!folder_.empty()) path_ = journalPathFor(identity_.path, folder_);
  // startSpareThread reports whether the worker started; when it did not, push, discard and flush
  // do their work inline under the lock.
  threaded_ = startSpareThread(thread_, [this] { run(); });
}

RecoveryJournal::~RecoveryJournal() {
  if (threaded_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Set under the lock so run() sees it in the same snapshot as the queue. run() keeps looping
      // until the queue is empty and syncs before returning, so join() waits for every queued
      // entry.
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  } else if (unsynced_) {
    sync();
  }
}

std::string RecoveryJournal::path() const { return path_; }

void RecoveryJournal::push(Item item) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!threaded_) {
    // The caller's thread writes; the lock keeps the calls in order.
    write(item);
    // Without a worker nothing wakes on a timer, so the sync interval is only checked when entries
    // arrive; the rest waits for flush() or the destructor.
    if (unsynced_ && steadyMilliseconds() - lastSync_ >= kSyncMilliseconds) sync();
    return;
  }
  queue_.push_back(std::move(item));
  // Unlocking before notifying lets the woken worker take the mutex at once.
  lock.unlock();
  wake_.notify_one();
}

void RecoveryJournal::applied(Edit made) { push({EntryKind::Edit, std::move(made), {}}); }
void RecoveryJournal::undone() { push({EntryKind::Undo, {}, {}}); }
void RecoveryJournal::redone() { push({EntryKind::Redo, {}, {}}); }
void RecoveryJournal::saved() { push({EntryKind::Saved, {}, {}}); }
void RecoveryJournal::keysSpent(std::vector<RecordIndex> origins) {
  push({EntryKind::KeysSpent, {}, std::move(origins)});
}

void RecoveryJournal::discard(std::optional<TableIdentity> savedAs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!threaded_) {
    removeFile();
    if (savedAs) identity_ = std::move(*savedAs);
    return;
  }
  // Entries still queued belong to the dropped edits. Anything pushed after this point goes into
  // the new file, because run() removes the file before writing the items it takes together with
  // the discard.
  queue_.clear();
  discard_ = true;
  nextIdentity_ = std::move(savedAs);
  // A ticket: for example, asked_ becomes 3, run() copies 3 into its snapshot, and only after
  // handling that snapshot sets answered_ to 3, which releases this wait. Requests arriving in the
  // meantime are served by the same pass.
  const uint64_t ask = ++asked_;
  wake_.notify_one();
  doneCv_.wait(lock, [&] { return answered_ >= ask; });
}

void RecoveryJournal::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!threaded_) {
    if (unsynced_) sync();
    return;
  }
  syncNow_ = true;
  const uint64_t ask = ++asked_;
  wake_.notify_one();
  doneCv_.wait(lock, [&] { return answered_ >= ask; });
}

std::optional<std::string> RecoveryJournal::takeFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(failure_, std::nullopt);
}

void RecoveryJournal::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (queue_.empty() && !discard_ && !syncNow_ && !stop_) {
      if (!unsynced_) {
        wake_.wait(lock);
        continue;
      }
      // Time left in the sync interval. For example, lastSync_ 1000 and now 2500 give 500 ms; at
      // zero or below, the loop falls through with no items and only syncs.
      const int64_t wait = lastSync_ + kSyncMilliseconds - steadyMilliseconds();
      if (wait > 0) {
        wake_.wait_for(lock, std::chrono::milliseconds(wait));
        continue;
      }
    }
    const bool discard = std::exchange(discard_, false);
    std::optional<TableIdentity> next = std::exchange(nextIdentity_, std::nullopt);
    std::deque<Item> items;
    items.swap(queue_);
    const bool syncNow = std::exchange(syncNow_, false);
    const bool stopping = stop_;
    const uint64_t asked = asked_;
    // File work runs without the lock, so push() never waits on the disk.
    lock.unlock();
    // The discard is handled before the items. They were queued after the queue was cleared, so
    // they start the new file, whose header holds the updated identity_.
    if (discard) {
      removeFile();
      if (next) identity_ = std::move(*next);
    }
    for (const Item& item : items) write(item);
    items.clear();
    if (unsynced_ && (syncNow || stopping || steadyMilliseconds() - lastSync_ >= kSyncMilliseconds)) sync();
    lock.lock();
    answered_ = asked;
    doneCv_.notify_all();
    // A push that raced the stop is drained by one more pass before the thread ends.
    if (stopping && queue_.empty()) return;
  }
}

void RecoveryJournal::fail(std::string what) {
  // broken_ makes write() return at once, and clearing unsynced_ keeps sync() from being attempted
  // on the released file.
  broken_ = true;
  file_.reset();
  unsynced_ = false;
  if (threaded_) {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = std::move(what);
  } else {
    failure_ = std::move(what);  // the caller holds the lock
  }
}

void RecoveryJournal::write(const Item& item) {
  if (broken_) return;
  if (!file_) {
    if (path_.empty()) return fail("no folder for recovery journals");
    file_ = std::make_unique<AppendedFile>(path_, keep_);
    if (!file_->ok()) return fail(file_->error());
    // A nonzero keep_ continues a replayed journal that already has its header. removeFile() sets
    // keep_ to 0, so the next file starts with a header of the current identity_.
    if (keep_ == 0 && !file_->append(journalHeader(identity_))) return fail(file_->error());
  }
  std::string payload;
  // Undo, redo and saved entries carry an empty payload; only edits and spent keys have bytes.
  if (item.kind == EntryKind::Edit) appendEditBytes(item.edit, payload);
  if (item.kind == EntryKind::KeysSpent) payload = keysSpentPayload(item.origins);
  std::string entry;
  entry.reserve(payload.size() + 16);
  appendEntry(entry, item.kind, payload);
  if (!file_->append(entry)) return fail(file_->error());
  unsynced_ = true;
}

void RecoveryJournal::sync() {
  // Stamped first, so a skipped or failed sync still restarts the interval and the worker does not
  // spin.
  lastSync_ = steadyMilliseconds();
  if (!file_ || broken_) return;
  if (!file_->sync()) return fail(file_->error());
  unsynced_ = false;
}

void RecoveryJournal::removeFile() {
  file_.reset();
  // Qualified to reach the free function of the same name rather than this member.
  if (!path_.empty()) ::dnt::removeFile(path_);
  keep_ = 0;
  unsynced_ = false;
  broken_ = false;
}

}  // namespace dnt
