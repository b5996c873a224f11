#include "tablefile/saver.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "sheet/value_rules.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {

constexpr size_t kMaxTextBytes = 32767;  // signed 16-bit length
constexpr size_t kMaxNameBytes = 65535;  // unsigned 16-bit length
constexpr char kEndMarker[6] = {0x05, 'T', 'H', 'E', 'N', 'D'};
constexpr uint32_t kQuietNaNBits = 0x7FC00000u;

// GBK pieces of the time text.
constexpr char kYear[] = "\xC4\xEA";    // 年
constexpr char kMonth[] = "\xD4\xC2";   // 月
constexpr char kDay[] = "\xC8\xD5";     // 日
constexpr char kHour[] = "\xCA\xB1";    // 时
constexpr char kMinute[] = "\xB7\xD6";  // 分
constexpr char kSecond[] = "\xC3\xEB";  // 秒

enum class Kind { RowId, Text, Integer, Real, None };

Kind kindOfType(uint8_t type) {
  switch (type) {
    case 1: return Kind::Text;
    case 2:
    case 3: return Kind::Integer;
    case 4:
    case 5: return Kind::Real;
    default: return Kind::None;
  }
}

enum class Problem { None, OutOfInt32, BeyondSingle, NotFiniteInInteger, TextTooLong };

enum class Word { Other, Inf, MinusInf, NaN };

// The texts the sheet shows for non-finite singles, so that they save back
// as what they show. Surrounding blanks and letter case do not matter.
Word nonFiniteWord(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.size() < 3 || text.size() > 4) return Word::Other;
  char low[4];
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    low[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view w(low, text.size());
  if (w == "inf" || w == "+inf") return Word::Inf;
  if (w == "-inf") return Word::MinusInf;
  if (w == "nan") return Word::NaN;
  return Word::Other;
}

// Number reading, truncated toward zero ("7.9" -> 7, "-7.9" -> -7, "1e3" ->
// 1000); no number reads as 0. Refused rather than wrapped when it does not
// fit.
Problem encodeInteger(std::string_view text, int32_t& out) {
  if (nonFiniteWord(text) != Word::Other) return Problem::NotFiniteInInteger;
  double d = readNumber(text);
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return Problem::BeyondSingle;
  double whole = std::trunc(d);
  if (whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX))
    return Problem::OutOfInt32;
  out = static_cast<int32_t>(whole);
  return Problem::None;
}

Problem encodeReal(std::string_view text, uint32_t& bits) {
  float f = 0;
  switch (nonFiniteWord(text)) {
    case Word::Inf: f = std::numeric_limits<float>::infinity(); break;
    case Word::MinusInf: f = -std::numeric_limits<float>::infinity(); break;
    case Word::NaN: bits = kQuietNaNBits; return Problem::None;
    case Word::Other:
      f = readSingle(text);
      if (std::isinf(f)) return Problem::BeyondSingle;
      break;
  }
  std::memcpy(&bits, &f, 4);
  return Problem::None;
}

// Checks a cell; numbers also get their 4 bytes (as a little-endian word).
struct Encoded {
  Problem problem = Problem::None;
  uint32_t word = 0;  // the 4 bytes of a number
};

Encoded encodeCell(Kind kind, std::string_view text) {
  Encoded e;
  int32_t i = 0;
  switch (kind) {
    case Kind::RowId:
    case Kind::Integer:
      e.problem = encodeInteger(text, i);
      e.word = static_cast<uint32_t>(i);
      break;
    case Kind::Real:
      e.problem = encodeReal(text, e.word);
      break;
    case Kind::Text:
      if (text.size() > kMaxTextBytes) e.problem = Problem::TextTooLong;
      break;
    case Kind::None:
      break;
  }
  return e;
}

// A cell text quoted in a reason: UTF-8, cut short on a character boundary.
std::string quoted(std::string_view gbk) {
  constexpr size_t kShown = 40;
  size_t end = 0;
  while (end < gbk.size()) {
    size_t next = end + gbkCharLength(gbk, end);
    if (next > kShown) break;
    end = next;
  }
  std::string s = "“" + gbkToUtf8(gbk.substr(0, end));
  if (end < gbk.size()) s += "…";
  return s + "”";
}

std::string cellReason(const Sheet& sheet, int32_t row, int32_t col, Kind kind, std::string_view text,
                       Problem p) {
  std::string s = "第 " + std::to_string(row) + " 行";
  if (kind == Kind::RowId) {
    s += "的 _RowID（第 1 列）";
  } else {
    std::string rowId, name;
    sheet.getCell(row, 1, rowId);
    sheet.getCell(0, col, name);
    s += "（_RowID " + quoted(rowId) + "）的字段" + quoted(name) + "（第 " + std::to_string(col) + " 列）";
  }
  switch (p) {
    case Problem::TextTooLong:
      s += "的文本长 " + std::to_string(text.size()) + " 字节，超过了表格文件允许的 32767 字节";
      break;
    case Problem::OutOfInt32:
      s += "的值" + quoted(text) + "超出了 32 位整数的范围（-2147483648 至 2147483647）";
      break;
    case Problem::BeyondSingle:
      s += "的值" + quoted(text) + "超出了单精度浮点数的范围";
      break;
    case Problem::NotFiniteInInteger:
      s += "的值" + quoted(text) + "不是有限的数，整数字段存不下它";
      break;
    case Problem::None:
      break;
  }
  return s + "，无法保存。没有写入任何文件。";
}

std::string nameReason(int32_t col, size_t bytes) {
  return "第 " + std::to_string(col) + " 列的字段名长 " + std::to_string(bytes) +
         " 字节，超过了表格文件允许的 65535 字节，无法保存。没有写入任何文件。";
}

// A column with written cells that the save encodes from their texts.
struct WrittenColumn {
  int32_t col;
  Kind kind;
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

// Fills the plan and checks every cell that will be encoded from its text.
std::string makePlan(const TableState& state, const Sheet& sheet, Plan& plan) {
  const int32_t F = state.fieldCount, R = state.rowCount;
  if (F < 0 || R < 0 || state.columnTypes.size() < static_cast<size_t>(F))
    return "表格状态无效（字段数 " + std::to_string(F) + "，记录数 " + std::to_string(R) + "），无法保存。";
  if (sheet.rowCount() <= R || sheet.columnCount() < F + 2)
    return "表格只有 " + std::to_string(sheet.rowCount()) + " 行 " + std::to_string(sheet.columnCount()) +
           " 列，少于要保存的 " + std::to_string(int64_t{R} + 1) + " 行 " + std::to_string(F + 2) +
           " 列，无法保存。";
  plan.table = originalsFor(state, sheet);

  auto kindOfColumn = [&](int32_t col) {
    return col == 1 ? Kind::RowId : kindOfType(state.columnTypes[static_cast<size_t>(col - 2)]);
  };

  if (!plan.table) {
    std::string text;
    for (int32_t c = 2; c <= F + 1; ++c) {
      sheet.getCell(0, c, text);
      if (text.size() > kMaxNameBytes) return nameReason(c, text.size());
    }
    for (int32_t c = 1; c <= F + 1; ++c) {
      const Kind kind = kindOfColumn(c);
      if (kind == Kind::None) continue;
      for (int32_t r = 1; r <= R; ++r) {
        sheet.getCell(r, c, text);
        Problem p = encodeCell(kind, text).problem;
        if (p != Problem::None) return cellReason(sheet, r, c, kind, text, p);
      }
    }
    return {};
  }

  // Only written cells are encoded from text; the rest are copied.
  plan.writtenRows.assign((static_cast<size_t>(R) >> 6) + 1, 0);
  std::string reason;
  for (int32_t c = 1; c <= F + 1 && reason.empty(); ++c) {
    const TextOverlay* texts = sheet.writtenTexts(c);
    if (!texts || texts->empty()) continue;
    WrittenColumn wc{c, kindOfColumn(c), texts, {}};
    bool any = false;
    texts->forEachRow([&](int32_t r) {
      if (!reason.empty() || r > R) return;
      std::string_view text = texts->get(r);
      if (r == 0) {
        if (c == 1) return;  // the "_RowID" heading is not part of the file
        plan.namesWritten = true;
        if (text.size() > kMaxNameBytes) reason = nameReason(c, text.size());
        return;
      }
      if (wc.kind == Kind::None) return;
      const Encoded e = encodeCell(wc.kind, text);
      if (e.problem != Problem::None) {
        reason = cellReason(sheet, r, c, wc.kind, text, e.problem);
        return;
      }
      if (wc.kind != Kind::Text) {
        const uint32_t word = e.word;
        wc.values.resize(wc.values.size() + 1, word);
      }
      plan.markRow(r);
      any = true;
    });
    if (any) plan.columns.push_back(std::move(wc));
  }
  return reason;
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
  void value(Kind kind, std::string_view text) {
    if (kind == Kind::Text) {
      u16(static_cast<uint16_t>(text.size()));
      f_.write(text);
    } else if (kind != Kind::None) {
      u32(encodeCell(kind, text).word);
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
      value(Kind::RowId, text);
      for (int32_t i = 0; i < F; ++i) {
        Kind kind = kindOfType(state_.columnTypes[static_cast<size_t>(i)]);
        if (kind == Kind::None) continue;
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
        if (wc.kind == Kind::Text) {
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
  return makePlan(state, sheet, plan);
}

SaveResult saveTable(const TableState& state, const Sheet& sheet, const std::string& fsPath) {
  SaveResult result;
  result.path = fsPath;
  Plan plan;
  result.reason = makePlan(state, sheet, plan);
  if (!result.reason.empty()) {
    result.status = SaveResult::Status::Refused;
    return result;
  }
  AtomicFile file(fsPath);
  if (file.ok()) Encoder(file, state, sheet, plan).run();
  if (!file.commit()) {
    result.status = SaveResult::Status::WriteFailed;
    result.reason = file.error();
    result.folderNotWritable = file.folderNotWritable();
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
  std::string path(fsDir);
  path += '/';
  path += fsTableName;
  path += "_temp_";
  path += gbkToUtf8(saveTimeText(t));
  path += ".dnt";
  return path;
}

}  // namespace dnt
