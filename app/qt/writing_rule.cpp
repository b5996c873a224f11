/*
 * Answers whether the table may change from the slice runner's writing job and an optional hold
 * note. Each refusal also posts its reason to the status bar.
 */
#include "app/qt/writing_rule.h"

#include "app/qt/slice_runner.h"
#include "app/window.h"

namespace dnt::qt {

std::optional<QString> WritingRule::job() const {
  std::optional<QString> label = runner_.writing();
  // A writer without words of its own still changes the table.
  if (label && label->isEmpty()) label = QString::fromUtf8("正在修改表格");
  return label;
}

bool WritingRule::allows() const {
  // A running job is reported ahead of any hold.
  if (!allowsWhileHeld()) return false;
  if (!held_) return true;
  window_.showStatusMessage(held_->toStdString());
  return false;
}

bool WritingRule::allowsWhileHeld() const {
  const std::optional<QString> running = job();
  if (!running) return true;
  window_.showStatusMessage((*running + QString::fromUtf8("，请稍候")).toStdString());
  return false;
}

}  // namespace dnt::qt
