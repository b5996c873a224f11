/*
 * Writes a one-worksheet .xlsx through ZipWriter. The constructor writes the fixed parts whole:
 * content types, package and workbook relationships, the workbook, and styles. It then opens the
 * worksheet part and writes its head, the column widths and row 1 of column names. Data rows
 * follow as beginRow, then one text, number or skip per column, then endRow. Each row's XML
 * gathers in out_, which is handed to the archive once it reaches 1 MiB; finish closes the
 * worksheet and writes what is left. reference() builds each cell address from letters_ (made once
 * per column) and rowDigits_ (set by beginRow), so every row must start with beginRow.
 */
#include "exchange/xlsx_writer.h"

#include <algorithm>
#include <cmath>

#include "platform/atomic_file.h"

namespace dnt {

namespace {

constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRel = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kOoxml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Cell formats of styles.xml: 0 general, 1 text, 2 text in bold (names).
constexpr char kTextStyle[] = "1";
constexpr char kNameStyle[] = "2";

// Bijective base 26 over n = index + 1, most significant letter first. Index 0 gives n=1, "A"; 25
// gives "Z"; 26 gives n=27, so (26 % 26) makes 'A', then n=1 adds 'A' in front: "AA"; 701 gives
// "ZZ".
std::string columnLetters(size_t index) {
  std::string s;
  for (size_t n = index + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

// How many character widths a name takes: CJK and other wide characters
// count two.
double displayWidth(std::string_view utf8) {
  // Only lead bytes count; continuation bytes (0x80 to 0xBF) add nothing, so each character is
  // counted once: a three-byte CJK character adds 2, a two-byte accented Latin letter adds 1.
  double w = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) w += 1;
    else if (c >= 0xE0) w += 2;  // three- and four-byte sequences: CJK, full-width forms
    else if (c >= 0xC0) w += 1;
  }
  return w;
}

// The sheet name goes inside a double-quoted attribute; sheetNameOf has already replaced control
// bytes, so only the markup characters need entities.
std::string escapedAttribute(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// A worksheet name: at most 31 characters, none of : \ / ? * [ ], not empty.
std::string sheetNameOf(std::string_view name) {
  // Counts characters, not bytes, taking each sequence's length from its lead byte; a sequence cut
  // off at the end of the input stops the copy rather than writing part of it.
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < name.size() && chars < 31;) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (i + n > name.size()) break;
    if (c < 0x20 || std::string_view(":\\/?*[]").find(static_cast<char>(c)) != std::string_view::npos)
      out.push_back('_');
    else
      out.append(name.substr(i, n));
    i += n;
    ++chars;
  }
  // A name that starts or ends with an apostrophe, such as "'data", is replaced whole rather than
  // repaired.
  if (out.empty() || out.front() == '\'' || out.back() == '\'') out = "Sheet1";
  return out;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Plain bytes are appended in runs: plain marks where the current run starts, and flush(i) appends
// the run before i and moves plain past i, so the byte at i is dropped in favour of what the
// caller writes next. Tab, LF, bytes of 0x80 and above, and an underscore that starts no escape
// stay in the run unchanged.
void appendXlsxText(std::string& out, std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t plain = 0;
  auto flush = [&](size_t i) {
    out.append(s.substr(plain, i - plain));
    plain = i + 1;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_') continue;
    switch (c) {
      case '&': flush(i); out += "&amp;"; break;
      case '<': flush(i); out += "&lt;"; break;
      case '>': flush(i); out += "&gt;"; break;
      case '\t':
      case '\n': break;
      case '_':
        // "_x0041_" would read as "A": its underscore is written as _x005F_.
        if (i + 6 < s.size() && s[i + 1] == 'x' && isHex(s[i + 2]) && isHex(s[i + 3]) && isHex(s[i + 4]) &&
            isHex(s[i + 5]) && s[i + 6] == '_') {
          flush(i);
          out += "_x005F_";
        }
        break;
      // Only bytes below 0x20 reach here, so the high nibble is 0 or 1: CR (0x0D) becomes
      // "_x000D_".
      default:  // control characters and CR
        flush(i);
        out += "_x00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
        out.push_back('_');
        break;
    }
  }
  // The run after the last replaced byte; when nothing was replaced this is the whole input.
  out.append(s.substr(plain));
}

XlsxWriter::XlsxWriter(AtomicFile& file, std::string_view sheetName, const std::vector<Column>& columns, int level)
    : zip_(file, level) {
  std::string s;
  // The rId1 and rId2 ids and the part paths written below must agree between the workbook, its
  // relationships and these overrides, or the archive does not open as a workbook.
  zip_.begin("[Content_Types].xml");
  s = std::string(kXmlHead) + "<Types xmlns=\"" + std::string(kTypes) + "\">" +
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + std::string(kOoxml) + "sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + std::string(kOoxml) + "worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + std::string(kOoxml) + "styles+xml\"/>"
      "</Types>";
  zip_.write(s);
  zip_.begin("_rels/.rels");
  s = std::string(kXmlHead) + "<Relationships xmlns=\"" + std::string(kPackageRel) + "\">" +
      "<Relationship Id=\"rId1\" Type=\"" + std::string(kRel) + "/officeDocument\" Target=\"xl/workbook.xml\"/>" +
      "</Relationships>";
  zip_.write(s);
  zip_.begin("xl/workbook.xml");
  s = std::string(kXmlHead) + "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRel) + "\">" +
      "<sheets><sheet name=\"" + escapedAttribute(sheetNameOf(sheetName)) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
      "</workbook>";
  zip_.write(s);
  zip_.begin("xl/_rels/workbook.xml.rels");
  s = std::string(kXmlHead) + "<Relationships xmlns=\"" + std::string(kPackageRel) + "\">" +
      "<Relationship Id=\"rId1\" Type=\"" + std::string(kRel) + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
      "<Relationship Id=\"rId2\" Type=\"" + std::string(kRel) + "/styles\" Target=\"styles.xml\"/>" +
      "</Relationships>";
  zip_.write(s);
  zip_.begin("xl/styles.xml");
  // cellXfs order is what kTextStyle and kNameStyle index: 0 general, 1 number format 49 (text) in
  // font 0, 2 format 49 in the bold font 1.
  s = std::string(kXmlHead) + "<styleSheet xmlns=\"" + std::string(kMain) + "\">" +
      "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
      "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
      "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\"/>"
      "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "</styleSheet>";
  zip_.write(s);

  zip_.begin("xl/worksheets/sheet1.xml");
  letters_.reserve(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) letters_.push_back(columnLetters(i));
  // ySplit="1" with topLeftCell A2 freezes row 1, the names, above the scrolling rows.
  out_ = std::string(kXmlHead) + "<worksheet xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRel) + "\">" +
         "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
         "state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!columns.empty()) {
    out_ += "<cols>";
    for (size_t i = 0; i < columns.size(); ++i) {
      // A character width per character of the name, and room for the
      // filter button a user may add; never narrower than the default.
      const double width = std::min(255.0, std::max(8.43, std::ceil(displayWidth(columns[i].name) * 1.1 + 3)));
      out_ += "<col min=\"" + std::to_string(i + 1) + "\" max=\"" + std::to_string(i + 1) + "\" width=\"" +
              std::to_string(static_cast<int>(width)) + "\" customWidth=\"1\"";
      // Style 1 applies to the whole column, so cells a user fills in later also take the text
      // format.
      if (columns[i].text) out_ += std::string(" style=\"") + kTextStyle + "\"";
      out_ += "/>";
    }
    out_ += "</cols>";
  }
  out_ += "<sheetData>";
  // beginRow makes this row 1; each reference() call leaves the r attribute open, so the cell text
  // below starts with a closing quote.
  beginRow();
  for (const Column& c : columns) {
    reference();
    out_ += "\" s=\"";
    out_ += kNameStyle;
    out_ += "\" t=\"inlineStr\"><is><t";
    if (!c.name.empty() && (c.name.front() == ' ' || c.name.back() == ' ' || c.name.front() == '\n' ||
                            c.name.back() == '\n' || c.name.front() == '\t' || c.name.back() == '\t'))
      out_ += " xml:space=\"preserve\"";
    out_ += '>';
    appendXlsxText(out_, c.name);
    out_ += "</t></is></c>";
  }
  endRow();
}

XlsxWriter::~XlsxWriter() = default;

void XlsxWriter::beginRow() {
  // row_ starts at 0, so the header is row 1 and the first data row is row 2; the digits are
  // cached once per row for every cell reference.
  ++row_;
  column_ = 0;
  rowDigits_ = std::to_string(row_);
  out_ += "<row r=\"";
  out_ += rowDigits_;
  out_ += "\">";
}

void XlsxWriter::reference() {
  out_ += "<c r=\"";
  // Columns beyond those given to the constructor still get a correct address, computed on each
  // call.
  out_ += column_ < letters_.size() ? letters_[column_] : columnLetters(column_);
  out_ += rowDigits_;
  // Advancing column_ here is what lets skip() leave a gap: the next cell gets the following
  // letter and the skipped one has no element.
  ++column_;
}

void XlsxWriter::text(std::string_view s) {
  reference();
  out_ += "\" t=\"inlineStr\"><is><t";
  if (!s.empty()) {
    const char a = s.front(), b = s.back();
    // Leading or trailing white space would be dropped by a reader without xml:space="preserve".
    if (a == ' ' || a == '\t' || a == '\n' || a == '\r' || b == ' ' || b == '\t' || b == '\n' || b == '\r')
      out_ += " xml:space=\"preserve\"";
  }
  out_ += '>';
  appendXlsxText(out_, s);
  out_ += "</t></is></c>";
}

void XlsxWriter::number(std::string_view decimal) {
  reference();
  // No t attribute marks a number cell; the decimal is written verbatim without escaping, so the
  // caller must pass valid numeric text.
  out_ += "\"><v>";
  out_ += decimal;
  out_ += "</v></c>";
}

void XlsxWriter::endRow() {
  out_ += "</row>";
  flushIfLarge();
}

bool XlsxWriter::finish() {
  // Writes whatever endRow's 1 MiB threshold left buffered; the result reflects only
  // ZipWriter::finish.
  out_ += "</sheetData></worksheet>";
  zip_.write(out_);
  out_.clear();
  return zip_.finish();
}

}  // namespace dnt
