/*
 * Mirrors SliceRunner's shown task in the status bar each time the runner signals progress: its
 * label, a bar and an enabled or disabled cancel button. The widget hides when nothing is shown.
 * The cancel button sends back the kind last shown, which is kept as an int, with −1 for none.
 */
#include "app/qt/job_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "app/qt/slice_runner.h"

namespace dnt::qt {

JobProgress::JobProgress(SliceRunner* runner, QWidget* parent)
    : QWidget(parent),
      runner_(runner),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QToolButton(this)) {
  setObjectName(QStringLiteral("jobProgress"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(label_);
  bar_->setRange(0, 1000);
  bar_->setTextVisible(false);
  bar_->setFixedWidth(120);
  layout->addWidget(bar_);
  cancel_->setText(QString::fromUtf8("取消"));
  cancel_->setObjectName(QStringLiteral("cancelJob"));
  layout->addWidget(cancel_);
  connect(cancel_, &QToolButton::clicked, this, [this] {
    if (kind_ >= 0) runner_->cancel(static_cast<SliceRunner::Kind>(kind_));
  });
  connect(runner_, &SliceRunner::progressed, this, &JobProgress::follow);
  hide();
}

void JobProgress::follow() {
  const std::optional<SliceRunner::Shown> shown = runner_->shown();
  if (!shown) {
    kind_ = -1;
    hide();
    return;
  }
  kind_ = static_cast<int>(shown->kind);
  label_->setText(shown->label);
  // The bar's range is 0..1000, so a fraction of 0.375 becomes 375. Truncation drops anything
  // below a thousandth.
  bar_->setValue(static_cast<int>(shown->fraction * 1000));
  cancel_->setEnabled(shown->cancellable);
  show();
}

}  // namespace dnt::qt
