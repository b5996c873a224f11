/*
 * Turns the batch modification inputs into a run. Parsers map the controls' texts to a condition,
 * an operation, a target column and a row count. planBatchModification visits the rows and
 * collects the qualifying ones, with their new text, into one Edit. applyBatchModification hands
 * that Edit to EditApplication and redraws the progress strip for each changed row. Planning
 * writes no cells, so callers can inspect unstorable and notNumbers first. When no ModifyRequest
 * can be built, the plan has ran false and applies as a report only.
 */
#include "modify/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sheet/value_rules.h"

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

// d is the cell minus the condition value, and kTolerance is the slack. Equal holds within it,
// while Greater and Less must exceed it, so 5 against 5 is Equal, not Greater.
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
  // Without the start marker the result is empty, not the text. Without an end after the start,
  // only the part before the start is kept. For example, "ab<start>cd<end>9" becomes "ab9".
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
  // 0 names a column with no field, so fieldAtColumn turns it into no request.
  if (at == std::string_view::npos) return 0;
  return readInteger(fieldItem.substr(at + kFieldItemMarker.size()));
}

int32_t rowCountFromPane(std::string_view pane2) {
  // The span from the count label through the colon is cut out, and the rest is read as a number.
  double v = std::trunc(readNumber(spanRemoval(pane2, kCount, kColon)));
  // NaN fails both comparisons, so it and anything outside int32 read as 0 rows.
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(v);
}

std::optional<ModifyRequest> modifyRequest(const ModifyInputs& in, int32_t fieldCount) {
  // Columns 0 and 1 hold no field, and a column past the last field holds
  // nothing to write: such a run would only pretend to succeed.
  const std::optional<FieldIndex> field = fieldAtColumn(targetColumn(in.fieldItem), fieldCount);
  const std::optional<Operation> op = operationOf(in.operation);
  const std::optional<Condition> cond = conditionOf(in.condition);
  if (!field || !op || !cond) return std::nullopt;
  // Repeated here because runBatchModification reaches this without runModifyCommand's checks.
  if (*cond == Condition::Unconditional && !in.conditionValue.empty()) return std::nullopt;
  return ModifyRequest{*field, rowCountFromPane(in.rowsPane), *cond, in.conditionValue, *op, in.coefficient, std::nullopt};
}

RunReport runBatchModification(TableDocument& doc, Display& display, const ModifyControls& controls,
                               History* history) {
  return runBatchModification(doc, display, readModifyInputs(display, controls), history);
}

RunReport runBatchModification(TableDocument& doc, Display& display, const ModifyInputs& in, History* history) {
  RunPlan plan = planBatchModification(doc, modifyRequest(in, doc.fieldCount()), FieldKind::None);
  if (!plan.ran) {
    // Nothing runs, but the report says what the inputs named.
    plan.column = targetColumn(in.fieldItem);
    plan.rows = rowCountFromPane(in.rowsPane);
  }
  return applyBatchModification(doc, history, display, std::move(plan));
}

RunPlan planBatchModification(const TableDocument& doc, const std::optional<ModifyRequest>& request,
                              FieldKind kind) {
  RunPlan plan;
  if (!request) return plan;
  const ModifyRequest& q = *request;
  const int32_t col = q.field.column();
  // With records the run covers their count; otherwise it covers the row count from pane 2.
  const int32_t R = q.records ? static_cast<int32_t>(q.records->size()) : q.rows;
  plan.column = col;
  plan.rows = R;
  plan.ran = true;
  plan.edit = Edit(EditLabel{EditKind::Run, 0});
  plan.edit.highlight = kHighlight;
  CellChanges& cells = plan.edit.cells;
  const double v = q.condition == Condition::Unconditional ? 0 : readNumber(q.conditionValue);
  const double k = readNumber(q.coefficient);
  const bool fixed = q.operation == Operation::FixedValue;
  // Only an unconditional fixed value skips reading the cell as a number; c is then 0 and goes
  // unused.
  const bool needNumber = q.condition != Condition::Unconditional || !fixed;
  // 定值 writes one text: it is kept once and checked once, and counts for
  // every row.
  if (fixed) cells.fill(col, q.coefficient);
  const ValueProblem fixedProblem = fixed ? checkStorable(kind, q.coefficient) : ValueProblem::None;

  // Rows past the table (pane 2 naming more rows than it has) are passed
  // over like rows that fail the condition.
  const int32_t last = doc.rowCount() - 1;
  // Data rows run from 1 to rowCount - 1, so with pane 2 naming 50 and a table of 31 rows, rows
  // 1..30 are visited. Given records, every place is visited, and out-of-range rows are skipped
  // below.
  const int32_t visit = q.records ? R : std::min(R, last);
  std::string cellText, result;
  for (int32_t place = 1; place <= visit; ++place) {
    const int32_t r = q.records ? (*q.records)[static_cast<size_t>(place) - 1] : place;
    if (r < 1 || r > last || !doc.getCell(r, col, cellText)) continue;
    const double c = needNumber ? readNumber(cellText) : 0;
    if (!qualifies(q.condition, c - v)) continue;
    plan.qualifying.push_back(r);
    // places keeps each row's 1-based position in records, so progress counts through the
    // selection rather than by row number.
    if (q.records) plan.places.push_back(place);
    ValueProblem problem = fixedProblem;
    if (!fixed) {
      // Counted for the confirmation: a non-empty cell that is not a whole number is about to be
      // replaced by a number.
      if (!cellText.empty() && !isWholeNumber(cellText)) ++plan.notNumbers;
      result.clear();
      switch (q.operation) {
        case Operation::Add: appendRealText(result, c + k); break;
        case Operation::Subtract: appendRealText(result, c - k); break;
        case Operation::Multiply: appendRealText(result, c * k); break;
        case Operation::Divide: appendIntegerText(result, integerPart(c / k)); break;
        case Operation::FixedValue: break;
      }
      problem = checkStorable(kind, result);
    }
    // The post-increment tests the count before it grows, so only the first unstorable row is
    // recorded while every one is counted.
    if (problem != ValueProblem::None && plan.unstorable++ == 0) {
      plan.firstUnstorableRow = r;
      plan.firstProblem = problem;
      plan.firstUnstorableText = fixed ? q.coefficient : result;
    }
    // result is only set for arithmetic operations; a fixed value's text was given to cells.fill
    // before the loop.
    cells.add(col, doc.keyOf(r), result);
  }
  cells.finish();
  plan.edit.label.count = static_cast<int64_t>(plan.qualifying.size());
  return plan;
}

RunReport applyBatchModification(TableDocument& doc, History* history, Display& display, RunPlan plan,
                                 EditListener* listener) {
  RunReport report;
  report.column = plan.column;
  report.rows = plan.rows;
  if (!plan.ran) return report;
  report.ran = true;
  const int32_t R = plan.rows;
  std::string strip;
  int32_t percent = 0;
  // Record runs report progress by place in the selection, full-table runs by row number.
  const std::vector<int32_t>& places = plan.places.empty() ? plan.qualifying : plan.places;
  EditApplication run(doc, history, std::move(plan.edit), listener);
  // Deadline::never() lets the whole pass run in this one call. Each callback counts one changed
  // row, and i indexes places.
  run.step(Deadline::never(), [&](int64_t i) {
    const int32_t r = places[static_cast<size_t>(i)];
    ++report.changed;
    // Divide first, multiply by 100 second: row 29 of 100 shows 29%.
    percent = integerPart(static_cast<double>(r) / static_cast<double>(R) * 100.0);
    strip.assign(kModifying);
    // The strip shows the rows done before this one: row 29 of 100 reads 28/100.
    appendProgress(strip, r - 1, R, percent);
    display.drawProgressStrip(Canvas::Modification, R, r, kModificationBar, 1, 1, strip);
  });
  // The pass stops with r at R + 1 (at 1 when there are no rows).
  const int64_t end = static_cast<int64_t>(std::max(R, 0)) + 1;
  strip.assign(kFinished);
  appendProgress(strip, end - 1, R, percent);
  display.drawProgressStrip(Canvas::Modification, R,
                            static_cast<int32_t>(std::min<int64_t>(end, std::numeric_limits<int32_t>::max())),
                            kModificationBar, 1, 1, strip);
  return report;
}

}  // namespace dnt
