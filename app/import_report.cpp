/*
 * Builds an import plan's summary as UTF-8 lines, in a fixed order: the detected CSV encoding, one
 * line per field that has counts, the held-back cells (a header, up to options.listed entries,
 * then the rest as a count), and then totals for truncated integers, missing, added and deleted
 * records, and ignored trailing empty columns and rows. Field names are read from row 0 of the
 * document. The old cell texts are the document's current contents, which the plan has not yet
 * overwritten.
 */
#include "app/import_report.h"

#include "platform/gbk.h"
#include "sheet/value_check.h"

namespace dnt {

namespace {

// A cell's text quoted for a line of the summary: line breaks and tabs shown
// as \n \r \t, so that one cell stays on one line.
std::string quotedText(std::string_view gbk) { return quotedUtf8ForMessage(escapeGbkForTerminal(gbk)); }

std::string fieldName(const TableDocument& doc, int32_t col) {
  // The _RowID column has a fixed name instead of one read from the header row.
  if (col == kRowIdColumn) return "“_RowID”";
  std::string name;
  // Row 0 of the document holds each field's name.
  doc.getCell(0, col, name);
  return quotedForMessage(name);
}

// "（_RowID 1、2、3……）": the first ten of n ids.
std::string idList(const std::vector<int32_t>& ids, int64_t n) {
  std::string line = "（_RowID ";
  // Takes at most ten ids, or fewer if the vector is shorter, with "、" before every id except the
  // first; ids {4, 7} give "（_RowID 4、7）".
  for (size_t i = 0; i < ids.size() && i < 10; ++i) line += (i ? "、" : "") + std::to_string(ids[i]);
  // The ellipsis depends on the total n, not on the vector's size: n = 12 with ten ids gives
  // "…10……）".
  return line + (n > 10 ? "……）" : "）");
}

}  // namespace

// Rewrite::None, and any value the switch does not name, gives the empty phrase.
std::string_view rewriteWords(Rewrite why) {
  switch (why) {
    case Rewrite::NumberWrittenDifferently: return "同一个数换了写法";
    case Rewrite::NumberRoundedTo15Digits: return "同一个数，电子表格只保留了 15 位有效数字";
    case Rewrite::LineBreaks: return "只有换行符不同";
    case Rewrite::SingleRoundedAsShown: return "按显示的位数舍入了";
    case Rewrite::None: break;
  }
  return "";
}

// row is both the record number shown and the document row read. The id is converted from GBK
// only. The old and new texts are escaped so that each stays on one line.
std::string heldBackLine(const TableDocument& doc, int32_t row, int32_t col, Rewrite why, std::string_view gbkText) {
  std::string old, id;
  doc.getCell(row, col, old);
  doc.getCell(row, kRowIdColumn, id);
  return "第 " + std::to_string(row) + " 条记录（_RowID " + gbkToUtf8(id) + "）的字段" + fieldName(doc, col) + "：" +
         quotedText(old) + " → " + quotedText(gbkText) + "（" + std::string(rewriteWords(why)) + "）";
}

std::vector<std::string> importReport(const ImportPlan& plan, const TableDocument& doc, const ImportReportOptions& options) {
  const ImportSummary& s = plan.summary;
  std::vector<std::string> lines;
  switch (s.source) {
    // A workbook has no encoding to report.
    case ImportSummary::Source::Workbook: break;
    case ImportSummary::Source::CsvUtf8:
      if (s.encodingDetected) lines.push_back("CSV 的编码：UTF-8（自动识别）");
      break;
    case ImportSummary::Source::CsvGbk:
      if (s.encodingDetected) lines.push_back("CSV 的编码：GBK（自动识别）");
      break;
  }
  // Columns start at 1. A column whose changed, held-back and truncated counts are all zero gets
  // no line.
  for (size_t c = 1; c < s.columns.size(); ++c) {
    const FieldTally& t = s.columns[c];
    if (t.changed == 0 && t.heldBack == 0 && t.truncated == 0) continue;
    std::string line = "字段" + fieldName(doc, static_cast<int32_t>(c)) + "：改动 " + std::to_string(t.changed) + " 个单元格";
    // The wording depends on heldBackApplied: either the rewritten cells were imported as well, or
    // they were kept out.
    if (t.heldBack > 0)
      line += options.heldBackApplied ? "，另有 " + std::to_string(t.heldBack) + " 个电子表格改写的单元格一并导入"
                                      : "，保留 " + std::to_string(t.heldBack) + " 个电子表格改写的单元格";
    if (t.truncated > 0) line += "，" + std::to_string(t.truncated) + " 个整数舍去了小数部分";
    lines.push_back(line);
  }
  // Without heldBackLines the cells are not listed here, but the per-field lines above still count
  // them.
  if (s.heldBack > 0 && options.heldBackLines) {
    lines.push_back(options.heldBackApplied
                        ? std::to_string(s.heldBack) + " 个看来是电子表格自行改写的单元格也导入了："
                        : "保留了 " + std::to_string(s.heldBack) + " 个看来是电子表格自行改写的单元格，没有导入" +
                              (options.acceptHint.empty() ? std::string() : "（" + std::string(options.acceptHint) + "可导入它们）") +
                              "：");
    size_t n = 0;
    // n counts every held-back cell visited, but only the first options.listed become lines; with
    // listed 20 and 23 cells, 20 lines are followed by "……另有 3 个".
    plan.forEachHeldBack([&](int32_t row, int32_t col, Rewrite why, std::string_view text) {
      if (n++ >= options.listed) return;
      lines.push_back("  " + heldBackLine(doc, row, col, why, text));
    });
    if (n > options.listed) lines.push_back("  ……另有 " + std::to_string(n - options.listed) + " 个");
  }
  if (s.truncated > 0) lines.push_back(std::to_string(s.truncated) + " 个整数单元格舍去了小数部分");
  if (s.recordsMissing > 0)
    lines.push_back("文件中缺少 " + std::to_string(s.recordsMissing) + " 条记录：未删除" + idList(s.missingIds, s.recordsMissing));
  if (s.recordsAdded > 0)
    lines.push_back("新增文件中的 " + std::to_string(s.recordsAdded) + " 条新记录" + idList(s.addedIds, s.recordsAdded));
  // Deleted records are listed from missingIds, the same list that the missing-records line uses.
  if (s.recordsDeleted > 0)
    lines.push_back("删除文件中缺少的 " + std::to_string(s.recordsDeleted) + " 条记录" +
                    idList(s.missingIds, s.recordsDeleted));
  if (s.trailingEmptyColumns > 0)
    lines.push_back("忽略了最后一个字段后面的 " + std::to_string(s.trailingEmptyColumns) + " 个空列（电子表格留下的）");
  if (s.trailingEmptyRows > 0)
    lines.push_back("忽略了文件末尾的 " + std::to_string(s.trailingEmptyRows) + " 个空行（电子表格留下的）");
  return lines;
}

}  // namespace dnt
