// JobProgress: the progress of the long work the window runs (SliceRunner),
// in the status bar right of its note: what is being done, how far it has
// come, and a button that cancels it (as Esc in the grid does). Hidden while
// nothing long runs, so the status bar looks as it always does.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace dnt::qt {

class SliceRunner;

class JobProgress : public QWidget {
  Q_OBJECT
 public:
  JobProgress(SliceRunner* runner, QWidget* parent);

 private:
  void follow();

  SliceRunner* runner_;
  QLabel* label_;
  QProgressBar* bar_;
  QToolButton* cancel_;
  int kind_ = -1;  // the task shown
};

}  // namespace dnt::qt
