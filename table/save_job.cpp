#include "table/save_job.h"

#include <algorithm>
#include <system_error>

#include "platform/fault_injection.h"

namespace dnt {

SaveJob::SaveJob(const TableDocument& doc, std::string fsPath) : path_(std::move(fsPath)) {
  // Tables made lazily on the first lookup are made here, on the caller's
  // thread, so that the worker and the window only ever read the document.
  if (doc.recordCount() > 0) doc.indexOf(doc.keyOf(1));
  try {
    // A process or container limit on threads, as tests arm it.
    if (fault::armed(fault::Point::Thread))
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    worker_ = std::thread([this, &doc] { run(doc); });
  } catch (const std::system_error&) {
    // No thread to be had: the save still happens, here and at once.
    run(doc);
  }
}

SaveJob::~SaveJob() {
  if (worker_.joinable()) worker_.join();
}

void SaveJob::run(const TableDocument& doc) {
  SaveResult r = saveTable(doc, path_, &progress_);
  std::lock_guard<std::mutex> lock(mutex_);
  result_ = std::move(r);
  finished_ = true;
  ended_.notify_all();
}

bool SaveJob::step(Deadline deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (deadline.isNever()) {
    ended_.wait(lock, [this] { return finished_; });
  } else {
    ended_.wait_until(lock, deadline.end(), [this] { return finished_; });
  }
  return finished_;
}

WorkDone SaveJob::progress() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return {1, 1};
  }
  const uint64_t total = progress_.total.load(std::memory_order_relaxed);
  const uint64_t done = progress_.done.load(std::memory_order_relaxed);
  // The loaded size is a guess at the written one: never past the end.
  return {total == 0 ? 0 : std::min(done, total - 1), total == 0 ? 1 : total};
}

}  // namespace dnt
