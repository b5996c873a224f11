/*
 * Runs a paste as a state machine that moves on a slice at a time. step feeds the clipboard reader
 * until it yields a block. plan then fixes the target range and each target column's kind. check
 * walks the target cells in reading order: it turns each value into GBK once, tests it, adds real
 * changes to the edit and keeps a running estimate of the undo step's size. A new document
 * revision restarts the check but keeps the conversions already made. Any refusal leaves state_
 * Refused with an empty edit.
 */
#include "view/paste_job.h"

#include <algorithm>

#include "modify/engine.h"
#include "platform/gbk.h"
#include "sheet/value_rules.h"
#include "view/size_text.h"
#include "table/table_cells.h"

namespace dnt {

namespace {

// The deadline is read once per this many cells rather than once per cell.
constexpr int64_t kCellsBetweenClockReads = 256;

// A UTF-8 text cut for a message after about 40 bytes, at a character start.
std::string quotedUtf8(std::string_view utf8) {
  constexpr size_t kShown = 40;
  if (utf8.size() <= kShown) return "“" + std::string(utf8) + "”";
  size_t end = kShown;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return "“" + std::string(utf8.substr(0, end)) + "…”";
}

}  // namespace

// Filled in once by plan for each target column, so check does not look the kind up again for
// every cell.
struct PasteJob::Column {
  FieldKind kind = FieldKind::None;
  bool editable = false;
  ValueProblem fillProblem = ValueProblem::None;  // fill: the one value's check here
};

PasteJob::PasteJob(const TableDocument& doc, size_t undoBudget, std::shared_ptr<const RowMap> map,
                   PasteRequest request, uint64_t maxTextBytes)
    : doc_(doc),
      undoBudget_(undoBudget),
      map_(std::move(map)),
      request_(std::move(request)),
      reader_(request_.text) {
  // The refusal is set before anything is read. step does work only in Reading and Checking, so a
  // job refused here reports finished on its first step.
  if (request_.text.size() > maxTextBytes) {
    refusal_.bytes = request_.text.size();
    refusal_.limit = maxTextBytes;
    refuse(PasteRefusal::Reason::TextTooLarge);
  }
}

PasteJob::~PasteJob() = default;

void PasteJob::refuse(PasteRefusal::Reason reason) {
  refusal_.reason = reason;
  state_ = State::Refused;
  // Clearing the edit means takeEdit after a refusal hands over an empty Edit.
  edit_ = Edit();
}

WorkDone PasteJob::progress() const {
  // Reading and checking, half each.
  constexpr uint64_t kPart = 1000;
  // Reading fills 0..1000 and checking fills 1000..2000, in proportion to next_/count_. For
  // example, 300 of 1200 cells checked gives 1000 + 250 = 1250 of 2000.
  double part = 0;
  uint64_t phase = 0;
  switch (state_) {
    case State::Reading: part = reader_.progress().fraction(); break;
    case State::Checking:
      phase = 1;
      part = count_ ? static_cast<double>(next_) / static_cast<double>(count_) : 1;
      break;
    case State::Ready:
    case State::Done:
    case State::Refused: return {2 * kPart, 2 * kPart};
  }
  return {phase * kPart + static_cast<uint64_t>(part * kPart), 2 * kPart};
}

void PasteJob::plan() {
  block_ = reader_.take();
  const int32_t rows = map_ ? map_->rowCount() : 0;
  const int32_t lastCol = doc_.columnCount() - 1;
  // An empty block ends the job as Done, with no target and nothing to check.
  if (block_.rows() == 0) {
    state_ = State::Done;
    return;
  }
  const CellRange& sel = request_.selection;
  if (sel.cells() > 1 && block_.isSingleValue()) {
    fill_ = true;
    // The fill target is the selection clipped to the body. A selection over rows 0..5 and columns
    // 2..3, with 4 rows shown, fills rows 1..4 and columns 2..3.
    target_ = {std::max(sel.firstRow, 1), std::max(sel.firstCol, 1), std::min(sel.lastRow, rows),
               std::min(sel.lastCol, lastCol)};
    if (target_.cells() == 0) return refuse(PasteRefusal::Reason::NotInBody);
  } else {
    // A block starts at the selection's top-left cell, or at the anchor when the selection is
    // empty.
    const GridPos a = sel.cells() >= 1 ? GridPos{sel.firstRow, sel.firstCol} : request_.anchor;
    if (a.row < 1 || a.col < 1 || a.row > rows || a.col > lastCol) return refuse(PasteRefusal::Reason::NotInBody);
    target_ = {a.row, a.col, a.row + block_.rows() - 1, a.col + block_.columns() - 1};
    // For example, a 3-row block at view row 9 of 10 ends at row 11 and is refused. The room
    // recorded is 10 - 9 + 1 = 2 rows.
    if (int64_t(target_.lastRow) > rows || int64_t(target_.lastCol) > lastCol) {
      refusal_.blockRows = block_.rows();
      refusal_.blockCols = block_.columns();
      refusal_.roomRows = rows - a.row + 1;
      refusal_.roomCols = lastCol - a.col + 1;
      return refuse(PasteRefusal::Reason::DoesNotFit);
    }
  }
  width_ = target_.cols();
  count_ = target_.cells();
  const TableCells cells(doc_);
  columns_.resize(static_cast<size_t>(width_));
  for (int64_t j = 0; j < width_; ++j) {
    Column& c = columns_[static_cast<size_t>(j)];
    c.kind = cells.kind(target_.firstCol + static_cast<int32_t>(j));
    // A column with no kind is not refused here: each cell pasted into it is counted as
    // NotEditable during the check.
    c.editable = c.kind != FieldKind::None;
  }
  if (fill_) {
    std::string gbk;
    const bool ok = utf8ToGbk(*block_.cell(0, 0), gbk);
    gbk_ = gbk;
    gbkEnds_ = {gbk_.size()};
    gbkOk_ = {ok};
    // The fill value's typed check depends only on the column kind, so it is done once per column
    // here and reused for every cell. When the value has no GBK form, fillProblem stays None and
    // the GBK test in check decides instead.
    for (Column& c : columns_) c.fillProblem = ok ? checkTyped(c.kind, gbk_) : ValueProblem::None;
  }
  if (!fill_) {
    // Room for every value's GBK at once (never longer than its UTF-8), so
    // no slice stops to move what is already there.
    gbk_.reserve(request_.text.size());
    gbkEnds_.reserve(static_cast<size_t>(count_));
    gbkOk_.reserve(static_cast<size_t>(count_));
  }
  state_ = State::Checking;
  restartCheck();
}

// Resets only what the check builds: counts, refusal and edit. gbk_, gbkEnds_, gbkOk_ and
// converted_ survive, so a restart does not convert again.
void PasteJob::restartCheck() {
  revision_ = doc_.revision();
  next_ = 0;
  stepBytes_ = textBytes_ = 0;
  changes_ = 0;
  refusal_ = PasteRefusal{};
  edit_ = Edit(EditLabel{EditKind::Paste, 0});
  edit_.highlight = kHighlight;
}

std::string_view PasteJob::valueUtf8(int64_t i) const {
  // Cell i in reading order is block row i / width_ and column i % width_. With width 3, i = 7 is
  // row 2, column 1. A cell past the end of a short row reads as empty.
  return fill_ ? *block_.cell(0, 0)
               : block_.cell(static_cast<int32_t>(i / width_), static_cast<int32_t>(i % width_)).value_or("");
}

std::string_view PasteJob::valueGbk(int64_t i) const {
  const size_t k = fill_ ? 0 : static_cast<size_t>(i);
  // gbkEnds_ holds running end offsets, so value k spans from the end of value k-1 to its own end.
  // A failed conversion appends nothing to gbk_ and so spans zero bytes.
  const size_t begin = k == 0 ? 0 : gbkEnds_[k - 1];
  return std::string_view(gbk_).substr(begin, gbkEnds_[k] - begin);
}

bool PasteJob::valueIsGbk(int64_t i) const { return gbkOk_[fill_ ? 0 : static_cast<size_t>(i)]; }

void PasteJob::noteBad(int64_t i, PasteRefusal::Problem problem, ValueProblem valueProblem) {
  // Every bad cell is counted, but only the first records its details. Because a restart clears
  // refusal_, that first cell is always the first in reading order.
  if (refusal_.badCells++ > 0) return;
  // Cells are checked in reading order: this one comes first.
  const TableCells cells(doc_);
  std::string scratch;
  refusal_.viewRow = viewRowOf(i);
  // The bad cell's record comes through the view map. Its field name comes from row 0 of its
  // column, and its id text from the _RowID column.
  refusal_.record = map_->record(refusal_.viewRow);
  refusal_.col = colOf(i);
  refusal_.fieldGbk = doc_.cell(0, refusal_.col).value_or("");
  refusal_.idGbk = std::string(cells.text(refusal_.record, kRowIdColumn, scratch));
  refusal_.valueUtf8 = std::string(valueUtf8(i));
  refusal_.problem = problem;
  refusal_.valueProblem = valueProblem;
}

bool PasteJob::check(Deadline deadline) {
  // A revision change since the last slice starts the check again from the first cell, against the
  // current table.
  if (doc_.revision() != revision_) restartCheck();
  const TableCells cells(doc_);
  std::string scratch, gbk;
  while (next_ < count_) {
    const int64_t end = std::min(count_, next_ + kCellsBetweenClockReads);
    for (; next_ < end; ++next_) {
      const int64_t i = next_;
      if (!fill_) {
        const std::optional<std::string_view> v =
            block_.cell(static_cast<int32_t>(i / width_), static_cast<int32_t>(i % width_));
        if (i >= converted_) {  // each value is turned into GBK once, even when the check restarts
          const bool ok = v && utf8ToGbk(*v, gbk);
          if (ok) gbk_ += gbk;
          gbkEnds_.push_back(gbk_.size());
          gbkOk_.push_back(ok);
          converted_ = i + 1;
        }
        if (!v) continue;  // a short row: nothing to paste here
      }
      const Column& c = columns_[static_cast<size_t>(i % width_)];
      if (!c.editable) {
        noteBad(i, PasteRefusal::Problem::NotEditable, ValueProblem::None);
        continue;
      }
      const int32_t record = map_->record(viewRowOf(i)), col = colOf(i);
      const std::string_view current = cells.text(record, col, scratch);
      if (!valueIsGbk(i)) {
        // A cell whose bytes show as replacement characters comes back as
        // them: no change. Anything else without a GBK form is refused.
        if (gbkToUtf8(current) != valueUtf8(i)) noteBad(i, PasteRefusal::Problem::NotGbk, ValueProblem::None);
        continue;
      }
      const std::string_view value = valueGbk(i);
      // The fill path reuses the per-column result from plan; every other value is checked here.
      const ValueProblem p = fill_ ? c.fillProblem : checkTyped(c.kind, value);
      if (p != ValueProblem::None) {
        noteBad(i, PasteRefusal::Problem::Value, p);
        continue;
      }
      // Identical bytes mean no write, so the cell keeps its loaded bytes and is not counted as a
      // change.
      if (value == current) continue;
      ++changes_;
      // The undo step keeps per cell its key, its colour and what it held:
      // nothing more for loaded bytes, the text otherwise.
      textBytes_ += cells.isOriginal(record, col) ? 0 : current.size() + 2;
      // The estimate is recomputed from the running totals after each change. Once it passes the
      // budget, cells stop being added to the edit but are still counted, so the final size can be
      // reported.
      stepBytes_ = sizeof(Edit) + CellChanges::estimateBytes(static_cast<size_t>(width_), static_cast<size_t>(changes_), textBytes_);
      // Once refused, nothing more needs keeping.
      if (refusal_.badCells == 0 && stepBytes_ <= undoBudget_) edit_.cells.add(col, doc_.keyOf(record), value);
    }
    if (next_ < count_ && deadline.passed()) return false;
  }
  // Bad values take precedence over the undo size, and both over the nothing-to-change case.
  if (refusal_.badCells > 0) {
    refuse(PasteRefusal::Reason::BadValues);
    return true;
  }
  if (stepBytes_ > undoBudget_) {
    refusal_.bytes = stepBytes_;
    refusal_.limit = undoBudget_;
    refuse(PasteRefusal::Reason::UndoTooLarge);
    return true;
  }
  if (changes_ == 0) {
    state_ = State::Done;  // every cell already showed its value
    edit_ = Edit();
    return true;
  }
  // The label counts the changed cells; finish seals the cell list before the edit is handed over.
  edit_.label.count = changes_;
  edit_.cells.finish();
  state_ = State::Ready;
  return true;
}

// Moving out leaves edit_ empty, so a second call yields an empty Edit.
Edit PasteJob::takeEdit() { return std::move(edit_); }

bool PasteJob::step(Deadline deadline) {
  if (state_ == State::Reading) {
    if (!reader_.step(deadline)) return false;
    // plan may set Checking, and then check starts in this same call under the same deadline.
    plan();
  }
  if (state_ == State::Checking && !check(deadline)) return false;
  return true;  // Ready, Done or Refused
}

std::string describePasteRefusal(const PasteRefusal& r) {
  switch (r.reason) {
    case PasteRefusal::Reason::None: return {};
    case PasteRefusal::Reason::TextTooLarge:
      return "剪贴板上的文本有 " + std::to_string(r.bytes) + " 字节（" + mebibytesText(r.bytes) +
             "），超过了粘贴的上限 " + mebibytesText(r.limit) + "，未粘贴任何内容。";
    case PasteRefusal::Reason::NotInBody: return "只能粘贴到数据单元格：字段名所在的行和行头不能粘贴。";
    case PasteRefusal::Reason::DoesNotFit:
      return "要粘贴的内容有 " + std::to_string(r.blockRows) + " 行 × " + std::to_string(r.blockCols) +
             " 列，从当前单元格起只有 " + std::to_string(r.roomRows) + " 行 × " + std::to_string(r.roomCols) +
             " 列（隐藏的行不算），放不下。粘贴不会增加行或列，未粘贴任何内容。";
    case PasteRefusal::Reason::BadValues: {
      std::string s = "第 " + std::to_string(r.viewRow) + " 行（_RowID " + gbkToUtf8(r.idGbk) + "）的“" +
                      gbkToUtf8(r.fieldGbk) + "”";
      switch (r.problem) {
        case PasteRefusal::Problem::NotGbk: s += "的值" + quotedUtf8(r.valueUtf8) + "含有 GBK 中没有的字符"; break;
        case PasteRefusal::Problem::NotEditable: s += "的类型码不受支持，不能粘贴"; break;
        case PasteRefusal::Problem::Value: {
          std::string gbk;
          // A Value problem is recorded only after the value's GBK conversion succeeded, so
          // converting the same UTF-8 again gives the bytes that were checked.
          utf8ToGbk(r.valueUtf8, gbk);
          s += describeValueProblem(r.valueProblem, gbk);
          break;
        }
      }
      return s + "；共有 " + std::to_string(r.badCells) + " 个单元格的值不合适，未粘贴任何内容。";
    }
    case PasteRefusal::Reason::UndoTooLarge:
      return "这次粘贴的撤销记录约需 " + mebibytesText(r.bytes) + "，超过了撤销历史的上限 " + mebibytesText(r.limit) +
             "，未粘贴任何内容。请分几次粘贴较小的区域。";
  }
  return {};
}

}  // namespace dnt
