// GridCommands: go to (Ctrl+G), by _RowID or by record number. The _RowID
// index is built in slices (after each load, while the user looks, so it is
// usually ready); the answer comes in the dialog when the text leads nowhere.
#include "app/qt/go_to_dialog.h"
#include "app/qt/grid_commands.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "platform/gbk.h"

namespace dnt::qt {

void GridCommands::openGoTo() { goTo_->ask(); }

void GridCommands::goTo(const QString& typed, bool byId) {
  // A text with no GBK form holds no number: its lossy form says so as well.
  const std::string gbk = utf8ToGbkLossy(typed.toStdString());
  if (!byId) return wentTo(goToRecord(*model_->map(), gbk), typed, false);
  goTo_->setBusy(true);
  SliceRunner::Task task;
  task.step = [this](Deadline d) { return ws_.view.ids().prepare(ws_.doc, d); };
  task.finished = [this, gbk, typed] {
    goTo_->setBusy(false);
    wentTo(goToId(ws_.view.ids(), ws_.doc, *model_->map(), gbk), typed, true);
  };
  runner_->start(SliceRunner::Kind::GoTo, std::move(task));
}

void GridCommands::wentTo(const GoToResult& r, const QString& typed, bool byId) {
  switch (r.kind) {
    case GoToResult::Kind::NotANumber:
      return goTo_->showProblem(QString::fromUtf8("“%1”不是一个整数。").arg(typed.trimmed()));
    case GoToResult::Kind::NoSuchId:
      return goTo_->showProblem(QString::fromUtf8("没有 _RowID 为 %1 的记录。").arg(typed.trimmed()));
    case GoToResult::Kind::NoSuchRecord:
      return goTo_->showProblem(
          QString::fromUtf8("没有第 %1 条记录：表格共有 %2 条记录。").arg(typed.trimmed()).arg(model_->map()->recordCount()));
    case GoToResult::Kind::Found:
      break;
  }
  const int32_t col = grid_->currentPos().col ? grid_->currentPos().col : 1;
  const std::string which = byId ? "_RowID 为 " + typed.trimmed().toStdString() + " 的记录"
                                 : "第 " + std::to_string(r.record) + " 条记录";
  if (r.viewRow == 0) {
    if (!window_.askYesNo(which + "被筛选隐藏了。\r\n\r\n清除全部筛选并跳到这条记录吗？（排序保持不变）", "转到")) {
      return goTo_->showProblem(QString::fromStdString(which + "被筛选隐藏了。"));
    }
    goTo_->accept();
    return showCell(r.record, col);
  }
  goTo_->accept();
  grid_->goToPos({r.viewRow, col}, SheetView::PositionAtCenter);
  grid_->setFocus();
  if (r.count > 1) note(which + "共 " + std::to_string(r.count) + " 条，已跳到第一条（文件中的第 " + std::to_string(r.record) + " 条）。");
}

}  // namespace dnt::qt
