#include "app/cell_edit.h"

#include <string>

#include "app/modify_actions.h"
#include "platform/gbk.h"
#include "sheet/value_check.h"

namespace dnt {

bool cellEditable(const Workspace& ws, int32_t row, int32_t col) {
  if (row < 1 || col < 1 || row >= ws.doc.rowCount() || col >= ws.doc.columnCount()) return false;
  return ws.doc.columnKind(col) != FieldKind::None;
}

namespace {

struct Checked {
  EditOutcome outcome;
  std::string gbk;  // the typed text as GBK, when it has that form
  ValueProblem problem = ValueProblem::None;
};

// What a commit of utf8Text would do; changes nothing.
Checked check(const Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text) {
  Checked c{EditOutcome::NotEditable, {}};
  if (!cellEditable(ws, row, col)) return c;
  std::string current;
  ws.doc.getCell(row, col, current);
  // Compared as shown, so a cell whose bytes are not valid GBK (shown with
  // replacement characters) survives an edit that changes nothing.
  c.outcome = EditOutcome::Unchanged;
  if (utf8Text == gbkToUtf8(current)) return c;
  if (!utf8ToGbk(utf8Text, c.gbk)) {
    c.outcome = EditOutcome::NotGbk;
    return c;
  }
  if (c.gbk == current) return c;
  c.problem = checkTyped(ws.doc.columnKind(col), c.gbk);
  c.outcome = c.problem == ValueProblem::None ? EditOutcome::Written : EditOutcome::NotFitting;
  return c;
}

}  // namespace

EditOutcome commitCellEdit(Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text) {
  const Checked c = check(ws, row, col, utf8Text);
  if (c.outcome == EditOutcome::Written) editCell(ws, row, col, c.gbk);  // recorded for undo
  return c.outcome;
}

std::string cellEditRefusal(const Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text) {
  const Checked c = check(ws, row, col, utf8Text);
  switch (c.outcome) {
    case EditOutcome::NotGbk:
      return "输入的内容中有 GBK 编码无法表示的字符，表格文件保存不了它。按 Esc 恢复原来的内容。";
    case EditOutcome::NotFitting:
      return "这个单元格" + describeValueProblem(c.problem, c.gbk) + "。按 Esc 恢复原来的内容。";
    case EditOutcome::Written:
    case EditOutcome::Unchanged:
    case EditOutcome::NotEditable:
      break;
  }
  return {};
}

}  // namespace dnt
