#include "app/qt/slice_runner.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace dnt::qt {

namespace {

// While a writer waits for a dialog to close, look again this often.
constexpr int kModalPollMs = 50;

bool isUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

}  // namespace

SliceRunner::SliceRunner(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &SliceRunner::tick);
}

SliceRunner::~SliceRunner() { holdInput(false); }

void SliceRunner::start(Kind kind, Task task) {
  auto same = [kind](const Running& r) { return r.kind == kind; };
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), same), tasks_.end());
  tasks_.push_back({kind, std::move(task), std::chrono::steady_clock::now(), ++serials_});
  schedule();
  emit progressed();
}

bool SliceRunner::cancel(Kind kind) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->kind != kind) continue;
    if (!cancellable(*it)) return false;
    tasks_.erase(it);
    schedule();
    emit progressed();
    return true;
  }
  return true;
}

void SliceRunner::cancelAll() {
  tasks_.clear();
  schedule();
  emit progressed();
}

bool SliceRunner::running(Kind kind) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [kind](const Running& r) { return r.kind == kind; });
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
  bool holdNeeded = false;
  for (const Running& r : tasks_) holdNeeded = holdNeeded || !cancellable(r);
  holdInput(holdNeeded);
  if (tasks_.empty()) {
    timer_->stop();
    return;
  }
  const bool modal = writersHeld_ || QApplication::activeModalWidget() != nullptr;
  const bool onlyWriters = std::all_of(tasks_.begin(), tasks_.end(), [](const Running& r) { return r.task.writes; });
  timer_->start(modal && onlyWriters ? kModalPollMs : 0);
}

void SliceRunner::holdWriters(bool hold) {
  writersHeld_ = hold;
  schedule();
}

void SliceRunner::tick() {
  const bool modal = writersHeld_ || QApplication::activeModalWidget() != nullptr;
  for (size_t tries = 0; tries < tasks_.size(); ++tries) {
    const size_t i = (next_ + tries) % tasks_.size();
    if (modal && tasks_[i].task.writes) continue;
    next_ = i + 1;
    const uint64_t serial = tasks_[i].serial;
    if (!tasks_[i].task.step(Deadline::after(kSlice))) break;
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

void SliceRunner::holdInput(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  if (hold) {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }
}

bool SliceRunner::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // no shortcut fires; the key press that follows is held back too
    return true;
  }
  if (isUserInput(event->type())) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace dnt::qt
