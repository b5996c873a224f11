/*
 * Runs a job that only reads the table on a std::thread while the calling thread keeps spinning
 * its own event loops, then joins it and returns how the job ended. SharedProgress is the only
 * channel between the two threads: the worker writes done and total through step and reads the
 * cancel flag, and the window reads the counts for the bar and sets the flag from the dialog.
 * WindowGuard eats drops and close requests for the whole of run. The first wait lets no user
 * input through; only if the job outlasts showAfter does ProgressDialog appear, while a second
 * wait runs all events until the worker sets finished.
 */
#include "app/qt/progress_runner.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "app/exchange_texts.h"
#include "app/qt/qt_text.h"
#include "platform/fault_injection.h"

namespace dnt::qt {

namespace {

// The work's progress as the worker reports it and the window reads it.
class SharedProgress final : public Progress {
 public:
  // onStep is kept by reference, so the function it names must outlive this object; run passes the
  // runner's own member, which does.
  explicit SharedProgress(const std::function<bool(uint64_t, uint64_t)>& onStep) : onStep_(onStep) {}
  bool step(uint64_t done, uint64_t total) override {
    done_.store(done, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    // A false from the test hook sets the same flag the cancel button sets, so the worker has one
    // way to learn it must stop.
    if (onStep_ && !onStep_(done, total)) cancel();
    // The counts are relaxed because the bar only needs a recent value, not ordering with other
    // memory.
    return !cancelled_.load();
  }
  void cancel() { cancelled_.store(true); }
  uint64_t done() const { return done_.load(std::memory_order_relaxed); }
  uint64_t total() const { return total_.load(std::memory_order_relaxed); }

 private:
  const std::function<bool(uint64_t, uint64_t)>& onStep_;
  std::atomic<uint64_t> done_{0}, total_{0};
  std::atomic<bool> cancelled_{false};
};

// Refuses drops and close requests on the window while it is installed: a
// dropped table would be loaded over the sheet the worker reads.
class WindowGuard final : public QObject {
 public:
  explicit WindowGuard(QWidget* window) : window_(window) { window_->installEventFilter(this); }
  ~WindowGuard() override { window_->removeEventFilter(this); }
  // An event for which this returns true goes no further; Close is also ignored so the window
  // stays open instead of being accepted by default.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      case QEvent::Close:
        event->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  QWidget* window_;
};

class ProgressDialog final : public QDialog {
 public:
  ProgressDialog(const QString& label, QWidget* parent, SharedProgress& progress)
      : QDialog(parent), progress_(progress) {
    setObjectName(QStringLiteral("exchangeProgress"));
    setWindowTitle(label);
    setWindowModality(Qt::ApplicationModal);
    label_ = new QLabel(label, this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar"));
    // A zero-to-zero range shows the busy animation; showProgress switches to a real scale on the
    // first nonzero total.
    bar_->setRange(0, 0);  // busy until the work says how far it got
    cancel_ = new QPushButton(fromGbk(text::kCancel), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(360);
  }

  // Esc, the button and the window's close box all come here: the dialog
  // stays until the work has stopped.
  void reject() override {
    // The dialog is not closed here; it goes only when run leaves its scope after the worker has
    // finished.
    progress_.cancel();
    cancel_->setEnabled(false);
    label_->setText(fromGbk(text::kCancelling));
  }

  void showProgress() {
    const uint64_t total = progress_.total();
    // With no total reported yet the bar stays busy rather than dividing by zero.
    if (total == 0) return;
    constexpr int kScale = 1000;
    bar_->setRange(0, kScale);
    // The count is clamped to total and scaled to thousandths: done 250 of total 1000 gives 250, a
    // bar at 25%.
    bar_->setValue(static_cast<int>(std::min(progress_.done(), total) * kScale / total));
  }

 private:
  SharedProgress& progress_;
  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

// Lets events run (with these flags) until done() is true.
void waitUntil(QEventLoop::ProcessEventsFlags flags, const std::function<bool()>& done) {
  // Already done means no loop is created and no events are processed at all.
  if (done()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  // The loop wakes only on events, so this 10 ms timer is what rechecks done.
  poll.start(10);
  loop.exec(flags);
}

}  // namespace

WorkFailure ProgressRunner::run(const QString& label, const std::function<void(Progress&)>& work) {
  SharedProgress progress(onStep);
  std::atomic<bool> finished{false};
  WorkFailure failure = WorkFailure::None;
  WindowGuard guard(window_);
  std::thread worker;
  try {
    // A process or container limit on threads, as tests arm it.
    if (fault::armed(fault::Point::Thread))
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    // The lambda captures progress, failure and finished by reference; all of them outlive the
    // join below.
    worker = std::thread([&] {
      try {
        work(progress);
      } catch (const std::bad_alloc&) {
        failure = WorkFailure::OutOfMemory;
      } catch (const std::system_error&) {
        failure = WorkFailure::SystemRefused;
      } catch (...) {
        failure = WorkFailure::Other;
      }
      // Set after failure, so the window stops waiting only once the outcome is recorded.
      finished.store(true);
    });
  } catch (const std::system_error&) {
    // No thread was started, so there is nothing to join; the guard's destructor still removes the
    // filter.
    return WorkFailure::SystemRefused;
  }

  QElapsedTimer clock;
  clock.start();
  waitUntil(QEventLoop::ExcludeUserInputEvents,
            [&] { return finished.load() || clock.elapsed() >= showAfter.count(); });
  if (!finished.load()) {
    ProgressDialog dialog(label, window_, progress);
    dialog.show();
    waitUntil(QEventLoop::AllEvents, [&] {
      dialog.showProgress();
      return finished.load();
    });
  }
  // join also makes the worker's write to failure visible here before it is returned.
  worker.join();
  return failure;
}

}  // namespace dnt::qt
