#include "app/qt/save_task.h"

#include <memory>

#include "app/qt/slice_runner.h"
#include "app/saving.h"
#include "table/save_job.h"

namespace dnt::qt {

void startSave(SliceRunner& runner, Workspace& ws, Window& window, std::string folder, const Clock& clock) {
  auto job = std::make_shared<SaveJob>(ws.doc, savePathIn(ws, folder, clock));
  SliceRunner::Task task;
  task.step = [job](Deadline d) { return job->step(d); };
  task.finished = [&runner, &ws, &window, &clock, job, folder = std::move(folder)] {
    SaveFollowUp next = saveFinished(ws, window, folder, job->result());
    if (next.retryIn) startSave(runner, ws, window, std::move(*next.retryIn), clock);
  };
  task.fraction = [job] { return job->progress().fraction(); };
  task.cancellable = [] { return false; };  // a file half synced is no file to give up on
  task.label = QString::fromUtf8("正在保存");
  task.writes = true;  // the worker reads the table: nothing may change it meanwhile
  runner.start(SliceRunner::Kind::Save, std::move(task));
}

}  // namespace dnt::qt
