// SaveJob: a save (saveTable) on a worker thread, stepped as the window's
// other long jobs are: step(deadline) waits for the worker until the
// deadline and says whether it has finished, so the window's event loop runs
// while the file is encoded, written and synced. The bytes are those
// saveTable writes.
//
// The worker reads the document: nothing may change it until the job has
// finished (the window's rule for writing jobs sees to that). A save cannot
// be cancelled; dropping the job waits for the worker. When no thread can be
// started, the save runs on the caller's thread in the constructor.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "table/deadline.h"
#include "table/document.h"
#include "table/save.h"

namespace dnt {

class SaveJob {
 public:
  SaveJob(const TableDocument& doc, std::string fsPath);
  ~SaveJob();
  SaveJob(const SaveJob&) = delete;
  SaveJob& operator=(const SaveJob&) = delete;

  // True once the save has its result.
  bool step(Deadline deadline);
  // In bytes of the file.
  WorkDone progress() const;
  // Once step has returned true.
  const SaveResult& result() const { return result_; }

 private:
  void run(const TableDocument& doc);

  const std::string path_;
  SaveProgress progress_;
  SaveResult result_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool finished_ = false;  // under mutex_
  std::thread worker_;
};

}  // namespace dnt
