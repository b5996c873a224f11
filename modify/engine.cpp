#include "modify/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sheet/value_rules.h"
#include "tablefile/loader.h"

namespace dnt {

namespace {

const char kCount[] = "\xCA\xFD";      // 数
const char kColon[] = "\xA3\xBA";      // ：
const char kModifying[] = "\xD0\xDE\xB8\xC4\xD6\xD0\xA3\xBA";  // 修改中：
const char kFinished[] =  // "恭喜！修改完成！  "
    "\xB9\xA7\xCF\xB2\xA3\xA1\xD0\xDE\xB8\xC4\xCD\xEA\xB3\xC9\xA3\xA1  ";

// "<r - 1>/<R>  <pct>%". r - 1 stays below 2^31, where the real text of a
// whole number is its integer text.
void appendProgress(std::string& out, int64_t done, int32_t total, int32_t percent) {
  appendIntegerText(out, done);
  out.push_back('/');
  appendIntegerText(out, total);
  out += "  ";
  appendIntegerText(out, percent);
  out.push_back('%');
}

bool qualifies(Condition cond, double d) {
  switch (cond) {
    case Condition::Unconditional: return true;
    case Condition::Equal: return std::fabs(d) <= kTolerance;
    case Condition::Greater: return d > kTolerance;
    case Condition::Less: return d < -kTolerance;
    case Condition::NotEqual: return std::fabs(d) > kTolerance;
  }
  return false;
}

}  // namespace

bool conditionHolds(Condition cond, double cellNumber, double conditionNumber) {
  return qualifies(cond, cellNumber - conditionNumber);
}

std::optional<Condition> conditionOf(std::string_view gbk) {
  if (gbk == kUnconditional) return Condition::Unconditional;
  if (gbk == kEqual) return Condition::Equal;
  if (gbk == kGreater) return Condition::Greater;
  if (gbk == kLess) return Condition::Less;
  if (gbk == kNotEqual) return Condition::NotEqual;
  return std::nullopt;
}

std::optional<Operation> operationOf(std::string_view gbk) {
  if (gbk == "+") return Operation::Add;
  if (gbk == "-") return Operation::Subtract;
  if (gbk == "*") return Operation::Multiply;
  if (gbk == "/") return Operation::Divide;
  if (gbk == kFixedValue) return Operation::FixedValue;
  return std::nullopt;
}

ModifyInputs readModifyInputs(const Display& display, const ModifyControls& controls) {
  ModifyInputs in;
  in.fieldItem = display.fieldListItem(display.fieldListSelection());
  in.rowsPane = display.statusPane(2);
  in.condition = controls.conditionText();
  in.conditionValue = controls.conditionValue();
  in.operation = controls.operationText();
  in.coefficient = controls.coefficient();
  return in;
}

std::string spanRemoval(std::string_view text, std::string_view start, std::string_view end) {
  size_t s = gbkFind(text, start);
  if (s == std::string_view::npos) return {};
  std::string out(text.substr(0, s));
  size_t e = gbkFind(text, end, s);
  if (e != std::string_view::npos) out.append(text.substr(e + end.size()));
  return out;
}

int32_t targetColumn(std::string_view fieldItem) {
  // The loader ends every item with the marker and the column's digits, so
  // the last byte-wise match is its marker whatever bytes the field name
  // holds; a character walk would lose it after a name ending in a lone
  // lead byte.
  size_t at = fieldItem.rfind(kFieldItemMarker);
  if (at == std::string_view::npos) return 0;
  return readInteger(fieldItem.substr(at + std::string_view(kFieldItemMarker).size()));
}

int32_t rowCountFromPane(std::string_view pane2) {
  double v = std::trunc(readNumber(spanRemoval(pane2, kCount, kColon)));
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(v);
}

RunReport runBatchModification(Sheet& sheet, Display& display, const ModifyControls& controls,
                               bool recordUndo) {
  return runBatchModification(sheet, display, readModifyInputs(display, controls), recordUndo);
}

RunReport runBatchModification(Sheet& sheet, Display& display, const ModifyInputs& in,
                               bool recordUndo) {
  return applyBatchModification(sheet, display,
                                planBatchModification(sheet, in, FieldKind::None, recordUndo));
}

RunPlan planBatchModification(const Sheet& sheet, const ModifyInputs& in, FieldKind kind,
                              bool recordUndo) {
  RunPlan plan;
  const int32_t col = targetColumn(in.fieldItem);
  const int32_t R = rowCountFromPane(in.rowsPane);
  plan.column = col;
  plan.rows = R;
  // Columns 0 and 1 hold no field, and a column past the sheet holds
  // nothing to write: such a run would only pretend to succeed.
  if (col < 2 || col > sheet.columnCount() - 1) return plan;
  const std::optional<Operation> op = operationOf(in.operation);
  if (!op) return plan;
  const std::optional<Condition> cond = conditionOf(in.condition);
  if (!cond) return plan;
  if (*cond == Condition::Unconditional && !in.conditionValue.empty()) return plan;

  plan.ran = true;
  plan.operation = *op;
  if (recordUndo) plan.undo = HistoryStep(col);
  const double v = *cond == Condition::Unconditional ? 0 : readNumber(in.conditionValue);
  const double k = readNumber(in.coefficient);
  const bool fixed = *op == Operation::FixedValue;
  const bool needNumber = *cond != Condition::Unconditional || !fixed;
  if (fixed) plan.fixedText = in.coefficient;
  // 定值 writes one text: it is checked once, and counts for every row.
  const ValueProblem fixedProblem = fixed ? checkStorable(kind, plan.fixedText) : ValueProblem::None;

  // Rows past the sheet (pane 2 naming more rows than it has) are passed
  // over like rows that fail the condition.
  const int32_t visit = std::min(R, sheet.rowCount() - 1);
  std::string cellText;
  for (int32_t r = 1; r <= visit; ++r) {
    if (!sheet.getCell(r, col, cellText)) continue;
    const double c = needNumber ? readNumber(cellText) : 0;
    if (!qualifies(*cond, c - v)) continue;
    plan.qualifying.push_back(r);
    ValueProblem problem = fixedProblem;
    if (!fixed) {
      if (!cellText.empty() && !isWholeNumber(cellText)) ++plan.notNumbers;
      const size_t from = plan.results.size();
      switch (*op) {
        case Operation::Add: appendRealText(plan.results, c + k); break;
        case Operation::Subtract: appendRealText(plan.results, c - k); break;
        case Operation::Multiply: appendRealText(plan.results, c * k); break;
        case Operation::Divide: appendIntegerText(plan.results, integerPart(c / k)); break;
        case Operation::FixedValue: break;
      }
      const std::string_view result = std::string_view(plan.results).substr(from);
      plan.resultLengths.push_back(static_cast<uint8_t>(result.size()));
      problem = checkStorable(kind, result);
    }
    if (problem != ValueProblem::None && plan.unstorable++ == 0) {
      plan.firstUnstorableRow = r;
      plan.firstProblem = problem;
      plan.firstUnstorableText = fixed ? plan.fixedText
                                       : plan.results.substr(plan.results.size() - plan.resultLengths.back());
    }
    if (recordUndo) plan.undo.record(sheet, r, cellText);
  }
  if (recordUndo) plan.undo.finish();
  return plan;
}

RunReport applyBatchModification(Sheet& sheet, Display& display, RunPlan plan) {
  RunReport report;
  report.column = plan.column;
  report.rows = plan.rows;
  if (!plan.ran) return report;
  report.ran = true;
  const int32_t col = plan.column, R = plan.rows;
  const bool fixed = plan.operation == Operation::FixedValue;
  std::string strip;
  int32_t percent = 0;
  size_t at = 0;  // where the next result starts in plan.results
  for (size_t i = 0; i < plan.qualifying.size(); ++i) {
    const int32_t r = plan.qualifying[i];
    std::string_view result = plan.fixedText;
    if (!fixed) {
      result = std::string_view(plan.results).substr(at, plan.resultLengths[i]);
      at += plan.resultLengths[i];
    }
    sheet.colourCells(r, col, r, col, kHighlight);
    sheet.setCell(r, col, result);
    ++report.changed;

    // Divide first, multiply by 100 second: row 29 of 100 shows 29%.
    percent = integerPart(static_cast<double>(r) / static_cast<double>(R) * 100.0);
    strip.assign(kModifying);
    appendProgress(strip, r - 1, R, percent);
    display.drawProgressStrip(Canvas::Modification, R, r, kModificationBar, 1, 1, strip);
  }
  // The pass stops with r at R + 1 (at 1 when there are no rows).
  const int64_t end = static_cast<int64_t>(std::max(R, 0)) + 1;
  strip.assign(kFinished);
  appendProgress(strip, end - 1, R, percent);
  display.drawProgressStrip(Canvas::Modification, R,
                            static_cast<int32_t>(std::min<int64_t>(end, std::numeric_limits<int32_t>::max())),
                            kModificationBar, 1, 1, strip);
  report.undo = std::move(plan.undo);
  return report;
}

}  // namespace dnt
