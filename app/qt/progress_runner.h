// ProgressRunner: runs work that only reads the table on a worker thread,
// keeps the window responsive meanwhile, and lets the user cancel it.
//
// Until the work has returned the window repaints but takes nothing that
// could change the table the worker reads: for the first moments user input
// waits (so a short job shows no dialog at all); after showAfter a modal
// progress dialog (what runs, a bar, a cancel button) takes the input instead.
// Drops and close requests on the window are refused throughout. Cancelling
// (the button, Esc, or closing the dialog) makes the work's Progress say
// stop; the dialog stays, saying so, until the work has returned.
// Exceptions end at the worker's edge: the caller gets the failure's kind.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

#include "app/table_exchange.h"
#include "exchange/progress.h"

class QWidget;

namespace dnt::qt {

class ProgressRunner {
 public:
  explicit ProgressRunner(QWidget* window) : window_(window) {}

  // Returns once work has returned. What it throws (or a worker that cannot
  // start) stops here, as the failure returned: nothing a worker throws
  // reaches the window's event loop.
  WorkFailure run(const QString& label, const std::function<void(Progress&)>& work);

  std::chrono::milliseconds showAfter{400};
  // Called on the worker at each step of the work; false cancels as the
  // button does. For tests.
  std::function<bool(uint64_t done, uint64_t total)> onStep;

 private:
  QWidget* window_;
};

}  // namespace dnt::qt
