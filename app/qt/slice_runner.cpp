/*
 * Runs the runner's tasks in turns from one single-shot timer. start() queues a task, replacing
 * any of its kind, and schedule() arms the timer: at once, or every kWaitPollMs when only writers
 * remain and they must wait. Each tick() steps one task for one slice, taking turns from next_. A
 * finished task leaves the list and schedule() runs before its finished callback is called, and
 * every change to the list emits progressed().
 */
#include "app/qt/slice_runner.h"

#include <QTimer>

#include <algorithm>

namespace dnt::qt {

namespace {

// While writers wait for a reader to end, look again this often.
constexpr int kWaitPollMs = 50;

}  // namespace

SliceRunner::SliceRunner(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  // Single-shot, so the timer fires again only when schedule() re-arms it, which each path through
  // tick() does.
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &SliceRunner::tick);
}

SliceRunner::~SliceRunner() = default;

void SliceRunner::start(Kind kind, Task task) {
  auto same = [kind](const Running& r) { return r.kind == kind; };
  // A replaced task is dropped without its cancelled callback being called.
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), same), tasks_.end());
  tasks_.push_back({kind, std::move(task), std::chrono::steady_clock::now(), ++serials_});
  schedule();
  emit progressed();
}

void SliceRunner::startHere(Kind kind, Task task, std::chrono::milliseconds atOnce) {
  const auto since = std::chrono::steady_clock::now();
  // A writer that must wait gets no first slice here; it is queued as start() would queue it.
  if (!(task.writes && writersWait()) && task.step(Deadline::after(atOnce))) {
    if (task.finished) task.finished();
    return;
  }
  start(kind, std::move(task));
  // tasks_.back() is the task start() just pushed; its clock goes back to before the first slice,
  // so that slice counts toward kShowAfter.
  tasks_.back().since = since;
}

bool SliceRunner::cancel(Kind kind) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->kind != kind) continue;
    // start() keeps at most one task per kind, so the first match decides the result.
    if (!cancellable(*it)) return false;
    std::function<void()> cancelled = std::move(it->task.cancelled);
    tasks_.erase(it);
    schedule();
    emit progressed();
    if (cancelled) cancelled();
    return true;
  }
  // A kind with no task counts as dropped.
  return true;
}

void SliceRunner::cancelAll() {
  // No cancelled callback runs here.
  tasks_.clear();
  schedule();
  emit progressed();
}

bool SliceRunner::running(Kind kind) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [kind](const Running& r) { return r.kind == kind; });
}

std::optional<QString> SliceRunner::writing() const {
  for (const Running& r : tasks_)
    if (r.task.writes) return r.task.label;
  return std::nullopt;
}

bool SliceRunner::writersWait() const {
  return writersHeld_ || std::any_of(tasks_.begin(), tasks_.end(), [](const Running& r) { return r.task.holdsWriters; });
}

std::optional<SliceRunner::Shown> SliceRunner::shown() const {
  const auto now = std::chrono::steady_clock::now();
  for (const Running& r : tasks_) {
    if (r.task.label.isEmpty() || now - r.since < kShowAfter) continue;
    return Shown{r.kind, r.task.label, r.task.fraction ? r.task.fraction() : 0.0, cancellable(r)};
  }
  return std::nullopt;
}

void SliceRunner::schedule() {
  if (tasks_.empty()) {
    timer_->stop();
    return;
  }
  const bool onlyWriters = std::all_of(tasks_.begin(), tasks_.end(), [](const Running& r) { return r.task.writes; });
  timer_->start(onlyWriters && writersWait() ? kWaitPollMs : 0);
}

void SliceRunner::holdWriters(bool hold) {
  writersHeld_ = hold;
  schedule();
}

void SliceRunner::tick() {
  const bool wait = writersWait();
  for (size_t tries = 0; tries < tasks_.size(); ++tries) {
    // With three tasks and next_ at 2, the tries visit 2, 0, 1; the modulo also covers a next_
    // left past the end after an erase.
    const size_t i = (next_ + tries) % tasks_.size();
    if (wait && tasks_[i].task.writes) continue;
    next_ = i + 1;
    const uint64_t serial = tasks_[i].serial;
    // One step per tick: an unfinished step ends the turn and the timer is re-armed below.
    if (!tasks_[i].task.step(Deadline::after(slice))) break;
    // The step may have started or dropped tasks: find this one again.
    const auto it = std::find_if(tasks_.begin(), tasks_.end(), [serial](const Running& r) { return r.serial == serial; });
    if (it == tasks_.end()) break;
    // Gone before it is told, so that what it does next (start another task,
    // ask a question) finds the runner as it stands.
    std::function<void()> finished = std::move(it->task.finished);
    tasks_.erase(it);
    schedule();
    emit progressed();
    if (finished) finished();
    return;
  }
  schedule();
  emit progressed();
}

}  // namespace dnt::qt
