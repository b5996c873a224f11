/*
 * Two window-wide actions step through the cells a comparison tinted. One helper makes both: each
 * is parented to this object, added to the host so its key works there, and triggers step. step
 * asks for the comparison afresh on each press and commits any open edit. It lets stepToDifference
 * pick the cell from the grid's current position, then moves there and sets or clears the status
 * note.
 */
#include "app/qt/difference_steps.h"

#include <QAction>
#include <QWidget>

#include "app/difference_steps.h"
#include "app/qt/sheet_view.h"

namespace dnt::qt {

DifferenceSteps::DifferenceSteps(std::function<const Comparison*()> comparison, SheetView* grid, Window& window,
                                 QWidget* host)
    : QObject(host), comparison_(std::move(comparison)), grid_(grid), window_(window) {
  auto make = [this, host](const char* name, const char* text, QKeySequence keys, FindDirection direction) {
    auto* a = new QAction(QString::fromUtf8(text), this);
    a->setObjectName(QString::fromUtf8(name));
    a->setShortcut(keys);
    connect(a, &QAction::triggered, this, [this, direction] { step(direction); });
    host->addAction(a);
    return a;
  };
  next_ = make("nextDifference", "下一处不同", QKeySequence(Qt::Key_F8), FindDirection::Forward);
  previous_ = make("previousDifference", "上一处不同", QKeySequence(Qt::SHIFT | Qt::Key_F8), FindDirection::Backward);
}

void DifferenceSteps::step(FindDirection direction) {
  const Comparison* comparison = comparison_();
  if (!comparison) return window_.showStatusMessage("没有比较着色：先用“与另一个表比较…”比较两个表格。");
  // Moving on commits the open edit anyway; one the cell refuses stays.
  if (!grid_->commitOpenEdit()) return;
  const SheetModel* model = grid_->sheetModel();
  const DifferenceStep s =
      stepToDifference(*comparison, *model->map(), model->columnCount(), grid_->currentPos(), direction);
  if (!s.found) return window_.showStatusMessage("显示的行中没有着色的不同之处。");
  grid_->goToPos(s.at);
  // A step that did not wrap clears any note left by an earlier wrap or miss.
  if (!s.wrapped) return window_.clearStatusMessage();
  window_.showStatusMessage(direction == FindDirection::Forward ? "已到末尾，从开头继续。" : "已到开头，从末尾继续。");
}

}  // namespace dnt::qt
