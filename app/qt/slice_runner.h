// SliceRunner: the window's long work over a whole table (filter and sort,
// find, copy, paste, the _RowID index of go to, the waiting for a save's
// worker, a large undo or redo, and a large duplicate) done in slices on the window thread. A zero-time timer steps one task for about kSlice at a time, so the
// event loop runs between slices: the window repaints and takes input while
// the work goes on. Tasks of different kinds take turns; starting a task
// replaces the running one of its kind; cancelling drops it (the jobs of
// view/ are made so that dropping one is cancelling it).
//
// A task that writes the table waits while something reads the whole table
// and needs it to hold still: a task that says so (a copy) or a worker
// thread (holdWriters()). Nothing else changes the table while a writer
// runs: writing() names it, and the window refuses its table commands and
// the in-place editor meanwhile (WritingRule). The user's input is never
// held back, so a message box shown meanwhile closes as any other, and the
// writer goes on under it.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "table/deadline.h"

class QTimer;

namespace dnt::qt {

class SliceRunner : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kSlice{15};
  // A task's progress shows once it has run this long: before the user
  // would take the window for frozen.
  static constexpr std::chrono::milliseconds kShowAfter{100};

  enum class Kind { View, Find, Copy, Paste, GoTo, Index, Save, Undo, Records };

  struct Task {
    // Works until the deadline; true once finished. It must not start or
    // cancel tasks itself (finished may).
    std::function<bool(Deadline)> step;
    std::function<void()> finished;      // after the last step, the task gone from the runner
    std::function<double()> fraction;    // how far it has come, 0..1
    std::function<bool()> cancellable;   // null: always
    // After cancel() dropped it, the task gone from the runner: puts back
    // what it wrote. Not called when every task goes (cancelAll).
    std::function<void()> cancelled;
    QString label;                       // what its progress says; empty: none shown
    bool writes = false;                 // changes the table
    bool holdsWriters = false;           // reads the table across slices: writers wait until it ends
  };

  // The task whose progress the window shows.
  struct Shown {
    Kind kind;
    QString label;
    double fraction;
    bool cancellable;
  };

  explicit SliceRunner(QObject* parent);
  ~SliceRunner() override;

  // How long a task works in one go; tests make it short to stretch a job
  // over many turns of the event loop.
  std::chrono::milliseconds slice = kSlice;

  void start(Kind kind, Task task);
  // Gives the task its first slice, atOnce long, within the caller's event:
  // one that ends in it is finished there, as if done at once; otherwise
  // it goes on as start() runs it. A writer that would wait starts waiting.
  void startHere(Kind kind, Task task, std::chrono::milliseconds atOnce);
  // Drops the task of that kind unless it can no longer be cancelled; false
  // when it could not be dropped.
  bool cancel(Kind kind);
  // Drops every task (a load replaced the table the jobs read).
  void cancelAll();
  bool running(Kind kind) const;
  bool idle() const { return tasks_.empty(); }
  // While held, tasks that write wait: a worker elsewhere is reading the
  // table.
  void holdWriters(bool hold);
  // The label of the task that writes the table, if one runs (waiting or
  // not).
  std::optional<QString> writing() const;
  // The oldest task with a label that has run for kShowAfter, if any.
  std::optional<Shown> shown() const;

 signals:
  // After every slice, start, cancel and end.
  void progressed();

 private:
  struct Running {
    Kind kind;
    Task task;
    std::chrono::steady_clock::time_point since;
    uint64_t serial;
  };
  void tick();
  void schedule();
  bool writersWait() const;
  static bool cancellable(const Running& r) { return !r.task.cancellable || r.task.cancellable(); }

  std::vector<Running> tasks_;
  size_t next_ = 0;  // the task whose turn comes next
  uint64_t serials_ = 0;
  QTimer* timer_;
  bool writersHeld_ = false;
};

}  // namespace dnt::qt
