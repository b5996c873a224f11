/*
 * Handles a modify button click. It reads the inputs once, screens them for typo-like mistakes,
 * plans the batch run, and refuses or asks before anything is written. The plan from
 * planBatchModification is applied only when no result is unstorable and the user has accepted any
 * text-to-number change. The file list is disabled only while a Modify run is applied, and it is
 * enabled again on every path that reaches the end.
 */
#include "modify/commands.h"

#include "sheet/value_rules.h"

namespace dnt {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

using Kind = ModifyWarning::Kind;

// The warning for inputs that would run but write nonsense: a typo in the
// coefficient must not wipe a column. nullopt when the inputs are sound.
std::optional<Kind> typoWarning(const ModifyInputs& in, const TableDocument& doc) {
  // An unknown field type is reported before any check on the operation or coefficient.
  const std::optional<FieldIndex> field = fieldAtColumn(targetColumn(in.fieldItem), doc.fieldCount());
  const FieldKind kind = field ? doc.columnKind(field->column()) : FieldKind::None;
  if (field && kind == FieldKind::None) return Kind::UnknownFieldType;
  const std::optional<Operation> op = operationOf(in.operation);
  if (!op) return std::nullopt;  // the engine ends such a run at once
  if (*op == Operation::FixedValue) {
    // A fixed value written to a non-numeric field may be any text; only integer and real fields
    // need a number.
    const bool numeric = kind == FieldKind::Integer || kind == FieldKind::Real;
    return numeric && !holdsNumber(in.coefficient) ? std::optional<Kind>(Kind::FixedNotNumber) : std::nullopt;
  }
  if (!holdsNumber(in.coefficient)) return Kind::NoCoefficient;
  if (*op == Operation::Divide && readNumber(in.coefficient) == 0) return Kind::ZeroDivisor;
  return std::nullopt;
}

}  // namespace

bool holdsNumber(std::string_view gbk) {
  const std::string t = fullWidthFold(gbk);
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && isDigit(t[i])) return true;
  return i + 1 < t.size() && t[i] == '.' && isDigit(t[i + 1]);
}

CommandResult runModifyCommand(ModifyButton button, TableDocument& doc, History* history, Display& display,
                               ModifyControls& controls, std::optional<std::vector<RecordIndex>> records,
                               EditListener* listener) {
  CommandResult result;
  const ModifyInputs in = readModifyInputs(display, controls);
  std::optional<Kind> warning;
  // An unconditional run must have an empty condition value, and without a field item there is no
  // column to target.
  if ((in.condition == kUnconditional && !in.conditionValue.empty()) || in.fieldItem.empty())
    warning = Kind::Inputs;
  else
    warning = typoWarning(in, doc);
  // Returns a copy of result, so each warning path is a single return.
  auto warn = [&](Kind kind, ModifyWarning w = {}) {
    w.kind = kind;
    w.button = button;
    controls.warn(w);
    result.outcome = CommandResult::Outcome::Warned;
    result.warning = std::move(w);
    return result;
  };
  if (warning) return warn(*warning);
  // An unrecognised condition skips the run entirely and leaves the outcome at NoRun.
  if (conditionOf(in.condition)) {
    std::optional<ModifyRequest> request = modifyRequest(in, doc.fieldCount());
    // Taken before records is moved into the request.
    const int32_t rows = records ? static_cast<int32_t>(records->size()) : rowCountFromPane(in.rowsPane);
    if (request) request->records = std::move(records);
    const FieldKind kind = request ? doc.columnKind(request->field.column()) : FieldKind::None;
    RunPlan plan = planBatchModification(doc, request, kind);
    if (plan.unstorable > 0) {
      ModifyWarning w;
      w.count = plan.unstorable;
      w.row = plan.firstUnstorableRow;
      doc.getCell(plan.firstUnstorableRow, kRowIdColumn, w.rowIdGbk);
      w.resultGbk = plan.firstUnstorableText;
      w.problem = plan.firstProblem;
      return warn(Kind::Unstorable, std::move(w));
    }
    // Declining returns before the file list was disabled, so there is nothing to re-enable.
    if (plan.notNumbers > 0 && !controls.confirmNotNumbers(plan.notNumbers)) {
      result.outcome = CommandResult::Outcome::Declined;
      return result;
    }
    if (button == ModifyButton::Modify) controls.setFileListEnabled(false);
    if (!plan.ran) {
      // The report still says what the inputs named.
      plan.column = targetColumn(in.fieldItem);
      plan.rows = rows;
    }
    result.run = applyBatchModification(doc, history, display, std::move(plan), listener);
    if (result.run.ran) result.outcome = CommandResult::Outcome::Ran;
  }
  controls.setFileListEnabled(true);
  return result;
}

}  // namespace dnt
