#include "tablefile/saver.h"

#include <bit>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {

constexpr char kEndMarker[6] = {0x05, 'T', 'H', 'E', 'N', 'D'};

// GBK pieces of the time text.
constexpr char kYear[] = "\xC4\xEA";    // 年
constexpr char kMonth[] = "\xD4\xC2";   // 月
constexpr char kDay[] = "\xC8\xD5";     // 日
constexpr char kHour[] = "\xCA\xB1";    // 时
constexpr char kMinute[] = "\xB7\xD6";  // 分
constexpr char kSecond[] = "\xC3\xEB";  // 秒

// The 4 bytes of a number that checkStorable accepted.
uint32_t numberWord(FieldKind kind, std::string_view text) {
  uint32_t word = 0;
  checkStorable(kind, text, &word);
  return word;
}

std::string cellReason(const Sheet& sheet, int32_t row, int32_t col, FieldKind, std::string_view text,
                       ValueProblem p) {
  return describeCell(sheet, row, col) + describeValueProblem(p, text) + "，无法保存。没有写入任何文件。";
}

std::string nameReason(int32_t col, size_t bytes) {
  return "第 " + std::to_string(col) + " 列的字段名长 " + std::to_string(bytes) +
         " 字节，超过了表格文件允许的 65535 字节，无法保存。没有写入任何文件。";
}

// A column with written cells that the save encodes from their texts.
struct WrittenColumn {
  int32_t col;
  FieldKind kind;
  const TextOverlay* texts;
  // Numbers: each written cell's 4 bytes, in row order, as the check made
  // them, so no text is read twice.
  std::vector<uint32_t> values;
};

// What a save does, decided before anything is written.
struct Plan {
  // The loaded table whose bytes the sheet's original cells show, when the
  // state and the sheet still describe it; null: every cell from its text.
  const LoadedTable* table = nullptr;
  bool namesWritten = false;
  std::vector<WrittenColumn> columns;  // in column order
  std::vector<uint64_t> writtenRows;   // bit r: record r has a cell in columns

  void markRow(int32_t r) { writtenRows[static_cast<size_t>(r) >> 6] |= uint64_t{1} << (r & 63); }
  // The first record at or after r with a written cell; past R when none.
  int32_t nextWrittenRow(int32_t from, int32_t R) const {
    int64_t r = from;  // the next word's first row may lie past INT32_MAX
    while (r <= R) {
      const size_t w = static_cast<size_t>(r) >> 6;
      const uint64_t bits = writtenRows[w] >> (r & 63);
      if (bits) return static_cast<int32_t>(r + std::countr_zero(bits));
      r = static_cast<int64_t>(w + 1) << 6;
    }
    return R + 1;  // the check made sure R < INT32_MAX
  }
};

const LoadedTable* originalsFor(const TableState& state, const Sheet& sheet) {
  const LoadedTable* t = state.loaded.get();
  if (!t || sheet.base() != static_cast<const CellBase*>(t)) return nullptr;
  if (t->fieldCount() != state.fieldCount || t->rowCount() != state.rowCount ||
      t->types() != state.columnTypes)
    return nullptr;
  // The sheet's view of the base may have been cut by a shrink; then the
  // cells it shows are no longer the loaded ones.
  const int32_t lastCol = state.fieldCount + 1, lastRow = state.rowCount;
  const TextOverlay* written = sheet.writtenTexts(lastCol);
  if (!sheet.isOriginal(lastRow, lastCol) && !(written && written->has(lastRow))) return nullptr;
  return t;
}

// Why a save is refused: the first reason found, or, for cells, the first
// bad cell in reading order and how many there are.
struct Refusal {
  std::string reason;
  int64_t cells = 0;
  int32_t row = -1, col = -1;

  bool any() const { return !reason.empty(); }
  // A cell that cannot be encoded; why() builds its reason, called only when
  // the cell comes first so far.
  template <typename Why> void cell(int32_t r, int32_t c, Why&& why) {
    ++cells;
    if (row < 0 || r < row || (r == row && c < col)) {
      row = r;
      col = c;
      reason = why();
    }
  }
};

// Fills the plan and checks every cell that will be encoded from its text.
void makePlan(const TableState& state, const Sheet& sheet, Plan& plan, Refusal& refusal) {
  const int32_t F = state.fieldCount, R = state.rowCount;
  if (F < 0 || R < 0 || state.columnTypes.size() < static_cast<size_t>(F)) {
    refusal.reason = "表格状态无效（字段数 " + std::to_string(F) + "，记录数 " + std::to_string(R) + "），无法保存。";
    return;
  }
  if (sheet.rowCount() <= R || sheet.columnCount() < F + 2) {
    refusal.reason = "表格只有 " + std::to_string(sheet.rowCount()) + " 行 " +
                     std::to_string(sheet.columnCount()) + " 列，少于要保存的 " +
                     std::to_string(int64_t{R} + 1) + " 行 " + std::to_string(F + 2) + " 列，无法保存。";
    return;
  }
  plan.table = originalsFor(state, sheet);

  auto kindOfColumn = [&](int32_t col) { return fieldKindOfColumn(state.columnTypes, col); };

  if (!plan.table) {
    std::string text;
    for (int32_t c = 2; c <= F + 1; ++c) {
      sheet.getCell(0, c, text);
      if (text.size() > kMaxNameBytes) refusal.cell(0, c, [&] { return nameReason(c, text.size()); });
    }
    for (int32_t c = 1; c <= F + 1; ++c) {
      const FieldKind kind = kindOfColumn(c);
      if (kind == FieldKind::None) continue;
      for (int32_t r = 1; r <= R; ++r) {
        sheet.getCell(r, c, text);
        const ValueProblem p = checkStorable(kind, text);
        if (p != ValueProblem::None)
          refusal.cell(r, c, [&] { return cellReason(sheet, r, c, kind, text, p); });
      }
    }
    return;
  }

  // Only written cells are encoded from text; the rest are copied.
  plan.writtenRows.assign((static_cast<size_t>(R) >> 6) + 1, 0);
  for (int32_t c = 1; c <= F + 1; ++c) {
    const TextOverlay* texts = sheet.writtenTexts(c);
    if (!texts || texts->empty()) continue;
    WrittenColumn wc{c, kindOfColumn(c), texts, {}};
    bool any = false;
    texts->forEachRow([&](int32_t r) {
      if (r > R) return;
      std::string_view text = texts->get(r);
      if (r == 0) {
        if (c == 1) return;  // the "_RowID" heading is not part of the file
        plan.namesWritten = true;
        if (text.size() > kMaxNameBytes) refusal.cell(0, c, [&] { return nameReason(c, text.size()); });
        return;
      }
      if (wc.kind == FieldKind::None) return;
      uint32_t word = 0;
      const ValueProblem p = checkStorable(wc.kind, text, &word);
      if (p != ValueProblem::None) {
        refusal.cell(r, c, [&] { return cellReason(sheet, r, c, wc.kind, text, p); });
        return;
      }
      if (wc.kind != FieldKind::Text) wc.values.resize(wc.values.size() + 1, word);
      plan.markRow(r);
      any = true;
    });
    if (any) plan.columns.push_back(std::move(wc));
  }
}

class Encoder {
 public:
  Encoder(AtomicFile& file, const TableState& state, const Sheet& sheet, const Plan& plan)
      : f_(file), state_(state), sheet_(sheet), plan_(plan), t_(plan.table) {}

  void run() {
    f_.writeZeros(4);
    if (t_)
      fromOriginals();
    else
      fromTexts();
    f_.write(kEndMarker, sizeof kEndMarker);
  }

 private:
  void u8(uint8_t v) { f_.write(&v, 1); }
  void u16(uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f_.write(b, 2);
  }
  void u32(uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    f_.write(b, 4);
  }
  // Bytes [from, to) of the loaded file; zeros for what a truncated file lacks.
  void copy(uint64_t from, uint64_t to) {
    if (to <= from) return;
    std::string_view present = t_->presentBytes(from, to - from);
    f_.write(present);
    if (present.size() < to - from) f_.writeZeros(to - from - present.size());
  }
  // A value checked by makePlan.
  void value(FieldKind kind, std::string_view text) {
    if (kind == FieldKind::Text) {
      u16(static_cast<uint16_t>(text.size()));
      f_.write(text);
    } else if (kind != FieldKind::None) {
      u32(numberWord(kind, text));
    }
  }
  void descriptor(std::string_view name, uint8_t type) {
    u16(static_cast<uint16_t>(name.size()));
    f_.write(name);
    u8(type);
  }

  void fromTexts() {
    const int32_t F = state_.fieldCount, R = state_.rowCount;
    u16(static_cast<uint16_t>(F));
    u32(static_cast<uint32_t>(R));
    std::string text;
    for (int32_t i = 0; i < F; ++i) {
      sheet_.getCell(0, i + 2, text);
      descriptor(text, state_.columnTypes[static_cast<size_t>(i)]);
    }
    for (int32_t r = 1; r <= R; ++r) {
      sheet_.getCell(r, 1, text);
      value(FieldKind::RowId, text);
      for (int32_t i = 0; i < F; ++i) {
        const FieldKind kind = fieldKindOfType(state_.columnTypes[static_cast<size_t>(i)]);
        if (kind == FieldKind::None) continue;
        sheet_.getCell(r, i + 2, text);
        value(kind, text);
      }
    }
  }

  // Original bytes go out in as few copies as the written cells allow: an
  // untouched table is one copy of [4, extent).
  void fromOriginals() {
    const int32_t F = state_.fieldCount, R = state_.rowCount;
    const uint8_t* types = state_.columnTypes.data();
    uint64_t copyFrom = 4;  // start of the original bytes not yet written

    if (plan_.namesWritten) {
      for (int32_t i = 0; i < F; ++i) {
        if (sheet_.isOriginal(0, i + 2)) continue;
        const uint64_t at = t_->descriptorOffset(i);
        copy(copyFrom, at);
        descriptor(sheet_.writtenTexts(i + 2)->get(0), types[i]);
        copyFrom = at + 3 + t_->u16At(at);
      }
    }

    std::vector<size_t> next(plan_.columns.size(), 0);  // per column: its next number
    for (int32_t r = plan_.nextWrittenRow(1, R); r <= R; r = plan_.nextWrittenRow(r + 1, R)) {
      for (size_t k = 0; k < plan_.columns.size(); ++k) {
        const WrittenColumn& wc = plan_.columns[k];
        if (!wc.texts->has(r)) continue;
        const uint64_t at = wc.col == 1 ? t_->recordOffset(r) : t_->fieldOffset(r, wc.col - 2);
        copy(copyFrom, at);
        if (wc.kind == FieldKind::Text) {
          const std::string_view text = wc.texts->get(r);
          u16(static_cast<uint16_t>(text.size()));
          f_.write(text);
          copyFrom = at + 2 + t_->u16At(at);
        } else {
          u32(wc.values[next[k]++]);
          copyFrom = at + 4;
        }
      }
    }
    copy(copyFrom, t_->extent());
  }

  AtomicFile& f_;
  const TableState& state_;
  const Sheet& sheet_;
  const Plan& plan_;
  const LoadedTable* t_;
};

}  // namespace

std::string checkTableForSave(const TableState& state, const Sheet& sheet) {
  Plan plan;
  Refusal refusal;
  makePlan(state, sheet, plan, refusal);
  return refusal.reason;
}

SaveResult saveTable(const TableState& state, const Sheet& sheet, const std::string& fsPath) {
  SaveResult result;
  result.path = fsPath;
  Plan plan;
  Refusal refusal;
  makePlan(state, sheet, plan, refusal);
  if (refusal.any()) {
    result.status = SaveResult::Status::Refused;
    result.reason = std::move(refusal.reason);
    result.badCells = refusal.cells;
    result.badRow = refusal.row;
    result.badColumn = refusal.col;
    return result;
  }
  AtomicFile file(fsPath);
  if (file.ok()) Encoder(file, state, sheet, plan).run();
  if (!file.commit()) {
    result.status = SaveResult::Status::WriteFailed;
    result.reason = file.error();
    result.error = file.errorKind();
    return result;
  }
  result.status = SaveResult::Status::Saved;
  return result;
}

std::string saveTimeText(const LocalTime& t) {
  std::string s;
  appendIntegerText(s, t.year);
  s += kYear;
  appendIntegerText(s, t.month);
  s += kMonth;
  appendIntegerText(s, t.day);
  s += kDay;
  if (t.second != 0 || t.minute != 0 || t.hour != 0) {
    appendIntegerText(s, t.hour);
    s += kHour;
  }
  if (t.second != 0 || t.minute != 0) {
    appendIntegerText(s, t.minute);
    s += kMinute;
  }
  if (t.second != 0) {
    appendIntegerText(s, t.second);
    s += kSecond;
  }
  return s;
}

std::string savedFilePath(std::string_view fsDir, std::string_view fsTableName, const LocalTime& t) {
  const std::string suffix = "_temp_" + gbkToUtf8(saveTimeText(t)) + ".dnt";
  std::string path(fsDir);
  path += kPathSeparator;
  path += stemThatFits(fsTableName, suffix);
  path += suffix;
  return path;
}

}  // namespace dnt
