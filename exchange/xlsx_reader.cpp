/*
 * Reads the rows of the first worksheet of an xlsx file as a RowSource. State::open follows the
 * package relationships to the workbook and takes the id of its first sheet. Through the
 * workbook's relationships it resolves that sheet and the shared strings part, loads all shared
 * strings into one buffer, and opens the worksheet as a stream for XmlReader. Each next() scans
 * for the following row inside sheetData; readRow collects the row's cells through readCell into
 * cellBytes, and layOut arranges them by column into rec, ends and kinds, which the accessors read
 * until the next call. Only the first error is kept, and once one is set next() returns Failed.
 */
#include "exchange/xlsx_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "exchange/spreadsheet_values.h"
#include "exchange/xml_reader.h"
#include "exchange/zip_reader.h"
#include "platform/gbk.h"

namespace dnt {

namespace {

// The cap on parts read whole into memory: 16 MiB.
constexpr uint64_t kMaxSmallPart = uint64_t(16) << 20;  // workbook, relationships
// The longest text a cell may bring: a text field takes 32,767 GBK bytes, at
// most that many characters, each at most 7 bytes as an _xHHHH_ escape.
constexpr size_t kMaxCellText = 32767 * 7 + 16;
// A row number above kMaxRows, or a column at or past kMaxColumns, fails the read.
constexpr int64_t kMaxRows = 1048576;
constexpr int64_t kMaxColumns = 16384;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an escape "_xHHHH_" at s[i], or -1.
int32_t escapeAt(const std::string& s, size_t i) {
  // "_x000D_" gives 13; seven bytes are needed, with exactly four hex digits of either case
  // between "_x" and "_".
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  int32_t v = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int h = hexValue(s[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// A part name from a relationship's target, seen from the folder of the
// part that holds the relationship ("xl/"): "worksheets/sheet1.xml",
// "/xl/worksheets/sheet1.xml" and "../xl/x.xml" are all understood.
std::string resolve(const std::string& folder, std::string_view target) {
  // A leading slash starts the target at the package root; otherwise the target is joined to the
  // folder. With folder "xl/" and target "../xl/x.xml" the segments are xl, .., xl and x.xml; the
  // ".." drops the xl before it, giving "xl/x.xml". Empty and "." segments vanish, and a ".." at
  // the root is ignored.
  std::string path = target.starts_with("/") ? std::string(target.substr(1)) : folder + std::string(target);
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= makes the segment after the last slash get handled too.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// "xl/workbook.xml" gives "xl/", slash kept; a name with no slash gives "".
std::string folderOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// "AB12" -> column 27 (from 0); -1 when it is no reference.
int64_t columnOf(std::string_view ref) {
  int64_t col = 0;
  size_t i = 0;
  for (; i < ref.size(); ++i) {
    char c = ref[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    // Base 26 with A as 1: "AB" is 1*26+2 = 28, returned as 27. Past kMaxColumns the function
    // returns kMaxColumns itself, which readRow then reports as too wide; whatever follows the
    // letters is not checked.
    col = col * 26 + (c - 'A' + 1);
    if (col > kMaxColumns) return kMaxColumns;
  }
  return i == 0 ? -1 : col - 1;
}

// The whole text must be a decimal integer that fits int64; from_chars accepts no '+' and no
// blanks.
std::optional<int64_t> wholeNumber(std::string_view s) {
  int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Decodes each valid _xHHHH_ escape to UTF-8 and copies all other bytes. A high surrogate followed
// at once by a low-surrogate escape forms one code point, so "_xD83D__xDE00_" gives U+1F600; an
// unpaired surrogate becomes U+FFFD. A text with no "_x" returns untouched, with no copy.
void unescapeXlsxText(std::string& s) {
  const size_t first = s.find("_x");
  if (first == std::string::npos) return;
  std::string out = s.substr(0, first);
  size_t i = first;
  while (i < s.size()) {
    const int32_t u = s[i] == '_' ? escapeAt(s, i) : -1;
    if (u < 0) {
      out.push_back(s[i++]);
      continue;
    }
    i += 7;
    uint32_t c = static_cast<uint32_t>(u);
    if (c >= 0xD800 && c <= 0xDBFF) {
      const int32_t low = escapeAt(s, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
        i += 7;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  s = std::move(out);
}

struct XlsxRows::State {
  State(const std::string& fsPath, size_t maxFields, uint64_t budget, size_t piece)
      : zip(fsPath), maxFields(maxFields), budget(budget), piece(piece) {}

  ZipReader zip;
  size_t maxFields;
  uint64_t budget;
  size_t piece;  // the XML reader's
  std::string error;

  // Shared strings, one after the other.
  std::string strings;
  // stringEnds[i] is the end of string i in strings; the string starts at the previous end, or at
  // 0 for the first.
  std::vector<uint32_t> stringEnds;  // the strings stay below 4 GiB (the budget)

  // xml reads from *sheetBytes; declared before xml, sheetBytes is destroyed after it.
  std::unique_ptr<ByteSource> sheetBytes;
  std::unique_ptr<XmlReader> xml;
  uint64_t sheetSize = 0;
  bool inSheetData = false, ended = false;

  // The current row: its cells, their texts one after the other in
  // cellBytes; then laid out by column in rec.
  struct Cell {
    int64_t column;
    Kind kind;
    size_t at, len;
  };
  std::vector<Cell> cells;
  std::string cellBytes, value, inlineText;
  std::string rec;
  std::vector<size_t> ends;
  std::vector<Kind> kinds;
  // total is the row's field count, never below width; filled is one past the last column with
  // text; width is the total of the first record.
  size_t total = 0, filled = 0, width = 0;
  int64_t row = 0;
  bool first = true;

  // Keeps only the first error, and returns false so that callers can return its result.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
  // There are three outcomes: a missing part gives nullopt with no error; a part that cannot be
  // read (over kMaxSmallPart, say) gives nullopt with the error set; otherwise the bytes come
  // back. Callers tell the first two apart by error.empty().
  std::optional<std::string> small(const std::string& name) {
    const ZipReader::Member* m = zip.find(name);
    if (!m) return std::nullopt;
    std::string why;
    std::optional<std::string> bytes = zip.readWhole(*m, kMaxSmallPart, why);
    if (!bytes) fail(why);
    return bytes;
  }
  // Relationship targets of a part: by id, and the first of a type.
  struct Rels {
    std::vector<std::pair<std::string, std::string>> byId;  // id, target
    std::vector<std::pair<std::string, std::string>> byType;
  };
  Rels rels(const std::string& part) {
    Rels r;
    // The rels part sits in a _rels folder beside its part: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels", and "" gives the package's "_rels/.rels".
    const std::string name = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
    std::optional<std::string> bytes = small(name);
    if (!bytes) return r;
    MemorySource src(*bytes);
    XmlReader x(src, piece);
    for (XmlReader::Event e; (e = x.next()) != XmlReader::Event::Finished;) {
      if (e == XmlReader::Event::Failed) {
        fail("xlsx 文件中的“" + name + "”无法读取：" + x.error());
        return r;
      }
      if (e != XmlReader::Event::Start || x.name() != "Relationship") continue;
      const std::string id(x.attribute("Id").value_or("")), type(x.attribute("Type").value_or("")),
          target(x.attribute("Target").value_or(""));
      // External targets are not parts of the package and are left out.
      if (x.attribute("TargetMode").value_or("") == "External") continue;
      r.byId.emplace_back(id, target);
      r.byType.emplace_back(type, target);
    }
    return r;
  }
  // Returns the target of the first relationship whose type ends with suffix, or an empty text
  // when none does.
  static std::string ofType(const Rels& r, std::string_view suffix) {
    for (const auto& [type, target] : r.byType)
      if (std::string_view(type).ends_with(suffix)) return target;
    return {};
  }

  bool open() {
    if (!zip.ok()) return fail(zip.error());
    std::string workbook = "xl/workbook.xml";
    // The package root's relationships point to the workbook; without one, "xl/workbook.xml" is
    // assumed.
    if (const std::string t = ofType(rels(""), "/officeDocument"); !t.empty()) workbook = resolve("", t);
    if (!error.empty()) return false;
    const std::optional<std::string> wb = small(workbook);
    // When the workbook is missing, a read failure keeps its own message, and an absent part is
    // reported as no xlsx file.
    if (!wb) return error.empty() ? fail("这不是 xlsx 文件：压缩包中没有工作簿（" + workbook + "）。") : false;
    std::string sheetId;
    {
      MemorySource src(*wb);
      XmlReader x(src, piece);
      for (XmlReader::Event e; (e = x.next()) != XmlReader::Event::Finished;) {
        if (e == XmlReader::Event::Failed) return fail("xlsx 文件中的工作簿无法读取：" + x.error());
        if (e == XmlReader::Event::Start && x.name() == "sheet") {
          // Only the first <sheet> is wanted; its id is matched against the workbook relationships
          // below.
          sheetId = std::string(x.attribute("id").value_or(""));
          break;
        }
      }
    }
    const Rels wbRels = rels(workbook);
    if (!error.empty()) return false;
    std::string sheetPart;
    for (const auto& [id, target] : wbRels.byId)
      if (id == sheetId) sheetPart = resolve(folderOf(workbook), target);
    // When no relationship matches, the usual name of the first sheet is tried.
    if (sheetPart.empty()) sheetPart = folderOf(workbook) + "worksheets/sheet1.xml";
    std::string sharedPart = ofType(wbRels, "/sharedStrings");
    sharedPart = sharedPart.empty() ? folderOf(workbook) + "sharedStrings.xml" : resolve(folderOf(workbook), sharedPart);
    // The shared strings part is optional; a file without it still reads.
    if (const ZipReader::Member* m = zip.find(sharedPart); m && !readSharedStrings(*m)) return false;
    const ZipReader::Member* sheet = zip.find(sheetPart);
    if (!sheet) return fail("这个 xlsx 文件中没有工作表（" + sheetPart + "）。");
    // sheetSize is the member's size as ZipReader gives it; totalBytes reports it for progress.
    sheetSize = sheet->size;
    sheetBytes = zip.open(*sheet);
    xml = std::make_unique<XmlReader>(*sheetBytes, piece);
    return true;
  }

  bool readSharedStrings(const ZipReader::Member& m) {
    // The texts are never longer than the part that holds them: room for
    // them once, so that growing never takes twice the budget.
    strings.reserve(static_cast<size_t>(std::min<uint64_t>(m.size, budget)));
    std::unique_ptr<ByteSource> bytes = zip.open(m);
    XmlReader x(*bytes, piece);
    std::string one;
    // Counts the open <rPh> elements, so text inside phonetic runs is left out, nested ones
    // included.
    int phonetic = 0;
    bool inText = false, inItem = false;
    for (XmlReader::Event e; (e = x.next()) != XmlReader::Event::Finished;) {
      switch (e) {
        case XmlReader::Event::Failed: return fail("xlsx 文件中的共享字符串无法读取：" + x.error());
        case XmlReader::Event::Start:
          if (x.name() == "si") {
            inItem = true;
            one.clear();
          } else if (x.name() == "rPh") {
            ++phonetic;
          } else if (x.name() == "t" && inItem && phonetic == 0) {
            inText = true;
          }
          break;
        case XmlReader::Event::Text:
          if (inText) {
            one += x.text();
            if (one.size() > kMaxCellText) return fail("xlsx 文件中有一个超过任何字段能保存的长度的文本。");
          }
          break;
        case XmlReader::Event::End:
          if (x.name() == "t") {
            inText = false;
          } else if (x.name() == "rPh") {
            --phonetic;
          } else if (x.name() == "si") {
            inItem = false;
            unescapeXlsxText(one);
            // Checked after unescaping: the kept bytes plus eight per string for its end offset
            // must stay within the budget.
            if (strings.size() + one.size() + (stringEnds.size() + 1) * sizeof(uint32_t) * 2 > budget)
              return fail("xlsx 文件的共享字符串超过 " + std::to_string(budget >> 20) +
                          " MiB，超出了导入能用的内存，无法读取。");
            strings += one;
            // The offset fits 32 bits, since the constructor caps the budget at 3 GiB.
            stringEnds.push_back(static_cast<uint32_t>(strings.size()));
          }
          break;
        case XmlReader::Event::Finished: break;
      }
    }
    return true;
  }

  std::string_view sharedString(size_t i) const {
    const size_t from = i == 0 ? 0 : static_cast<size_t>(stringEnds[i - 1]);
    return std::string_view(strings).substr(from, static_cast<size_t>(stringEnds[i]) - from);
  }

  // After the Start of <c>: its value into cells (when it has one).
  bool readCell(int64_t column) {
    // A cell with no t attribute, or an unknown one, is read as a number.
    enum class Type { Number, Shared, Inline, Text, Boolean, Error } type = Type::Number;
    if (const std::optional<std::string_view> t = xml->attribute("t")) {
      if (*t == "s") type = Type::Shared;
      else if (*t == "inlineStr") type = Type::Inline;
      else if (*t == "str" || *t == "d") type = Type::Text;
      else if (*t == "b") type = Type::Boolean;
      else if (*t == "e") type = Type::Error;
    }
    std::string& v = value;
    v.clear();
    inlineText.clear();
    // into says where text goes: for V into value, for T into inlineText, and for None nowhere.
    enum { None, V, T } into = None;
    int phonetic = 0;
    bool inIs = false, haveV = false, haveIs = false;
    for (;;) {
      const XmlReader::Event e = xml->next();
      if (e == XmlReader::Event::Failed) return fail("xlsx 文件的工作表无法读取：" + xml->error());
      if (e == XmlReader::Event::Finished) return fail("xlsx 文件的工作表在一个单元格中间结束了。");
      const std::string_view n = xml->name();
      if (e == XmlReader::Event::Start) {
        if (n == "v") {
          into = V;
          haveV = true;
        } else if (n == "is") {
          inIs = true;
          haveIs = true;
        } else if (n == "rPh") {
          ++phonetic;
        } else if (n == "t" && inIs && phonetic == 0) {
          into = T;
        } else {
          // Any other element stops the collecting until the next <v> or <t>.
          into = None;
        }
      } else if (e == XmlReader::Event::Text) {
        std::string& to = into == V ? v : inlineText;
        if (into != None) {
          to += xml->text();
          if (to.size() > kMaxCellText)
            return fail("xlsx 文件第 " + std::to_string(row) + " 行有一个超过任何字段能保存的长度的单元格。");
        }
      } else if (e == XmlReader::Event::End) {
        if (n == "c") break;
        if (n == "rPh") --phonetic;
        if (n == "is") inIs = false;
        into = None;
      }
    }
    // at is where this cell's text will start in cellBytes.
    Cell cell{column, Kind::Text, cellBytes.size(), 0};
    switch (type) {
      case Type::Shared: {
        // A cell without the element that carries its value is left out of cells, so its column
        // stays empty.
        if (!haveV) return true;
        const std::optional<int64_t> i = wholeNumber(v);
        // A shared string index that is not a whole number, or that lies past the last string,
        // fails the read; the message quotes at most 20 bytes of it.
        if (!i || *i < 0 || static_cast<uint64_t>(*i) >= stringEnds.size())
          return fail("xlsx 文件第 " + std::to_string(row) + " 行的一个单元格指向不存在的共享字符串（" + v.substr(0, 20) + "）。");
        cellBytes += sharedString(static_cast<size_t>(*i));
        break;
      }
      case Type::Inline:
        if (!haveIs) return true;
        unescapeXlsxText(inlineText);
        cellBytes += inlineText;
        break;
      case Type::Text:
        if (!haveV) return true;
        unescapeXlsxText(v);
        cellBytes += v;
        break;
      case Type::Boolean:
        if (!haveV) return true;
        cell.kind = Kind::Boolean;
        // A boolean reads as "TRUE" for "1" or "true", and as "FALSE" for anything else.
        cellBytes += v == "1" || v == "true" ? "TRUE" : "FALSE";
        break;
      case Type::Error:
        if (!haveV) return true;
        cell.kind = Kind::Error;
        cellBytes += v;
        break;
      case Type::Number: {
        if (!haveV) return true;  // no value: a cell that only has a format
        std::string_view t = v;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\r' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t')) t.remove_suffix(1);
        // A text already in the shown form is copied as it is, without parsing.
        if (isNumberCellText(t)) {
          cell.kind = Kind::Number;
          cellBytes += t;  // already as a spreadsheet shows it
          break;
        }
        double x = 0;
        // Other numbers are parsed and reformatted: "1.0000000000000002" has 17 significant digits
        // and becomes "1", while "1E+20" comes out as "1E+20".
        const auto r = std::from_chars(t.data(), t.data() + t.size(), x);
        if (r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(x)) {
          cell.kind = Kind::Number;
          cellBytes += numberCellText(x);
        } else {
          // A value that is no finite number is kept as its trimmed text, marked Error when it is
          // a spreadsheet error text.
          cellBytes += t;
          if (isSpreadsheetError(t)) cell.kind = Kind::Error;
        }
        break;
      }
    }
    cell.len = cellBytes.size() - cell.at;
    cells.push_back(cell);
    return true;
  }

  // After the Start of <row>: its cells.
  bool readRow() {
    cells.clear();
    cellBytes.clear();
    int64_t column = -1;
    // An End that takes the depth below the row's own depth closes the row; the ends of inner
    // elements do not.
    const int startDepth = xml->depth();
    for (;;) {
      const XmlReader::Event e = xml->next();
      if (e == XmlReader::Event::Failed) return fail("xlsx 文件的工作表无法读取：" + xml->error());
      if (e == XmlReader::Event::Finished) return fail("xlsx 文件的工作表在一行的中间结束了。");
      if (e == XmlReader::Event::End && xml->depth() < startDepth) return true;
      if (e != XmlReader::Event::Start || xml->name() != "c") continue;
      const std::optional<std::string_view> ref = xml->attribute("r");
      const int64_t at = ref ? columnOf(*ref) : -1;
      // A cell without a readable r takes the column after the previous cell; a first such cell
      // takes column 0.
      column = at >= 0 ? at : column + 1;
      if (column >= kMaxColumns)
        return fail("xlsx 文件第 " + std::to_string(row) + " 行超过了工作表的 16,384 列。");
      if (!readCell(column)) return false;
    }
  }

  void layOut() {
    // Cells in column order; a column given twice keeps its last cell. In
    // order with no column twice (as writers write them), the texts already
    // lie in cellBytes as the fields' bytes: no copy.
    bool ordered = true;
    // The comparison is strict, so ordered also means that no column appears twice.
    for (size_t i = 1; i < cells.size() && ordered; ++i) ordered = cells[i - 1].column < cells[i].column;
    if (!ordered)
      std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    int64_t widest = 0;  // one past the last column that holds a text
    // Only the last cell of a column counts, and only if its text is not empty: cells at column 0
    // holding "a" and at column 3 holding "" give filled 1.
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i].len > 0 && (i + 1 == cells.size() || cells[i + 1].column != cells[i].column))
        widest = cells[i].column + 1;
    filled = static_cast<size_t>(widest);
    // total never falls below width, so later rows report at least as many fields as the first
    // record.
    total = std::max(filled, width);
    // When the cells are in order, rec takes cellBytes' buffer by swap and ends point into it;
    // cellBytes is cleared at the next readRow.
    if (ordered) rec.swap(cellBytes);
    else rec.clear();
    ends.clear();
    kinds.clear();
    size_t k = 0, end = 0;
    // Fields past maxFields are not kept, though total still counts them.
    for (size_t col = 0; col < total && col < maxFields; ++col) {
      Kind kind = Kind::Text;
      while (k < cells.size() && cells[k].column < static_cast<int64_t>(col)) ++k;
      size_t last = k;
      while (last < cells.size() && cells[last].column == static_cast<int64_t>(col)) ++last;
      if (last > k) {
        // The stable sort keeps document order, so the last of a column's repeated cells wins.
        const Cell& c = cells[last - 1];
        if (ordered) {
          end = c.at + c.len;
        } else {
          rec.append(cellBytes, c.at, c.len);
          end = rec.size();
        }
        kind = c.kind;
      }
      // A column with no cell repeats the previous end, and so gives an empty field.
      ends.push_back(end);
      kinds.push_back(kind);
    }
  }

  Step next() {
    if (!error.empty()) return Step::Failed;
    if (ended) return Step::End;
    for (;;) {
      const XmlReader::Event e = xml->next();
      if (e == XmlReader::Event::Failed) {
        fail("xlsx 文件的工作表无法读取：" + xml->error());
        return Step::Failed;
      }
      if (e == XmlReader::Event::Finished) {
        ended = true;
        return Step::End;
      }
      // Rows count only inside sheetData.
      if (e == XmlReader::Event::Start && xml->name() == "sheetData") inSheetData = true;
      if (e == XmlReader::Event::End && xml->name() == "sheetData") inSheetData = false;
      if (e != XmlReader::Event::Start || !inSheetData || xml->name() != "row") continue;
      const std::optional<std::string_view> r = xml->attribute("r");
      const std::optional<int64_t> n = r ? wholeNumber(*r) : std::nullopt;
      // r is taken only when it moves forward: after row 5, a row with no r becomes 6, r="3" also
      // gives 6, and r="9" gives 9.
      row = n && *n > row ? *n : row + 1;
      if (row > kMaxRows) {
        fail("xlsx 文件的工作表超过了 1,048,576 行。");
        return Step::Failed;
      }
      if (!readRow()) return Step::Failed;
      layOut();
      // Rows with no text are skipped and do not set width.
      if (filled == 0) continue;  // a row without values, as a blank line
      if (first) {
        first = false;
        // The first record fixes width.
        width = total;
      }
      return Step::Record;
    }
  }
};

// maxFields is at least 1, and the budget is at most 3 GiB, which keeps shared string offsets
// within 32 bits.
XlsxRows::XlsxRows(const std::string& fsPath, size_t maxFields, uint64_t memoryBudget, size_t xmlPiece)
    : s_(std::make_unique<State>(fsPath, std::max<size_t>(maxFields, 1), std::min(memoryBudget, uint64_t(3) << 30),
                                 xmlPiece)) {
  // A failure here is kept in error: ok() reports it, and next() then returns Failed.
  s_->open();
}

XlsxRows::~XlsxRows() = default;

bool XlsxRows::ok() const { return s_->error.empty(); }
RowSource::Step XlsxRows::next() { return s_->next(); }
size_t XlsxRows::size() const { return s_->ends.size(); }
size_t XlsxRows::fieldsInRecord() const { return s_->total; }
size_t XlsxRows::filledFields() const { return s_->filled; }
// Field i spans in rec from the end of field i-1 (0 for the first field) to ends[i].
std::string_view XlsxRows::field(size_t i) const {
  const size_t from = i == 0 ? 0 : s_->ends[i - 1];
  return std::string_view(s_->rec).substr(from, s_->ends[i] - from);
}
RowSource::Kind XlsxRows::kind(size_t i) const { return s_->kinds[i]; }
uint64_t XlsxRows::line() const { return static_cast<uint64_t>(s_->row); }
// Reports 0 until the worksheet is open.
uint64_t XlsxRows::bytesRead() const { return s_->xml ? s_->xml->bytesRead() : 0; }
uint64_t XlsxRows::totalBytes() const { return s_->sheetSize; }
const std::string& XlsxRows::error() const { return s_->error; }

}  // namespace dnt
