/*
 * Builds a FolderSearch from a typed request or from a cell's integer, and at construction records
 * the open table's path, revision and unsaved state so later calls can tell whether results still
 * hold. The factories check and convert the input to GBK before construction; forReferences also
 * checks that the number fits an int32. summary and groupLine word the search's counts and table
 * states. open decides whether a hit may still be shown by comparing the open document's revision,
 * or the file's stamp, with what was searched, and reopens the file through openTableFile when it
 * is not the one open.
 */
#include "app/folder_find.h"

#include "app/load_texts.h"
#include "app/opening.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"

namespace dnt {

const char FolderFind::kValueMatchLine[] = "按数值匹配：同值的整数单元格";

// The document goes to the search only when the window has an opened path; otherwise open stays
// empty and openPath_ stays "", so usesOpenTable returns false.
FolderFind::FolderFind(const Workspace& ws, FolderQuery query, std::vector<std::string> paths, uint64_t keepLimit) {
  references_ = query.kind == FolderQuery::Kind::References;
  OpenTable open;
  if (!ws.openedPath.empty()) {
    open = {&ws.doc, ws.openedPath};
    openPath_ = ws.openedPath;
    openRevision_ = ws.doc.revision();
    openUnsaved_ = ws.unsavedChanges();
  }
  search_ = std::make_unique<FolderSearch>(std::move(query), std::move(paths), open, keepLimit);
}

std::unique_ptr<FolderFind> FolderFind::forText(const Workspace& ws, const FindRequest& request,
                                                std::vector<std::string> paths, std::string& utf8Error,
                                                uint64_t keepLimit) {
  FolderQuery query;
  query.kind = request.numbersOnly ? FolderQuery::Kind::Number : FolderQuery::Kind::Text;
  query.wholeCell = request.wholeCell;
  // Checked before conversion, so an empty text never reaches the query; an empty field is allowed
  // and means every field.
  if (request.text.empty()) {
    utf8Error = "请输入要查找的内容。";
    return nullptr;
  }
  if (!utf8ToGbk(request.text, query.text) || !utf8ToGbk(request.field, query.field)) {
    utf8Error = "查找的内容或字段名含有 GBK 无法表示的字符。";
    return nullptr;
  }
  std::unique_ptr<FolderFind> find(new FolderFind(ws, std::move(query), std::move(paths), keepLimit));
  // queryValid is asked of the search already built, so the number-only check comes after
  // construction and a failing query discards the FolderFind.
  if (!find->search_->queryValid()) {
    utf8Error = "“只找数字”需要一个数字。";
    return nullptr;
  }
  find->shown_ = "“" + request.text + "”";
  if (!request.field.empty()) find->shown_ += "（字段 " + request.field + "）";
  return find;
}

bool FolderFind::offersReferences(const Workspace& ws, int32_t column) {
  const FieldKind kind = ws.doc.columnKind(column);
  return kind == FieldKind::Integer || kind == FieldKind::RowId;
}

std::unique_ptr<FolderFind> FolderFind::forReferences(const Workspace& ws, int32_t record, int32_t column,
                                                      std::vector<std::string> paths, std::string& utf8Error) {
  const std::string text = ws.doc.cell(record, column).value_or("");
  // An absent cell reads as "", which isWholeNumber must reject; a record below 1 or a column
  // neither Integer nor RowId is refused before any number is read.
  if (record < 1 || !offersReferences(ws, column) || !isWholeNumber(text)) {
    utf8Error = "只有整数字段或 _RowID 中的整数才能查找引用。";
    return nullptr;
  }
  // As the search reads a written cell: the number it is, full-width digits
  // included; one outside the integers is no id.
  const double value = readNumber(fullWidthFold(text));
  // A cell reading as 3000000000 stops here, since the cast to int32_t below would otherwise be
  // out of range.
  if (value < INT32_MIN || value > INT32_MAX) {
    utf8Error = "只有整数字段或 _RowID 中的整数才能查找引用。";
    return nullptr;
  }
  FolderQuery query;
  query.kind = FolderQuery::Kind::References;
  query.value = static_cast<int32_t>(value);
  // The text searched is the plain decimal form of the value read, not the cell's own characters.
  query.text = std::to_string(query.value);
  // The source cell is left out so it does not count as referencing itself.
  query.excludeRecord = record;
  query.excludeColumn = column;
  std::unique_ptr<FolderFind> find(
      new FolderFind(ws, std::move(query), std::move(paths), FolderSearch::kDefaultKeepLimit));
  find->shown_ = "引用 " + std::to_string(static_cast<int32_t>(value)) + " 的单元格";
  return find;
}

bool FolderFind::usesOpenTable() const {
  if (openPath_.empty()) return false;
  const std::vector<FolderTable>& tables = search_->tables();
  // Tables before progress().done have been searched already; only one still ahead that names the
  // open file keeps the open document in use.
  const uint64_t done = search_->progress().done;
  for (size_t i = done; i < tables.size(); ++i)
    if (namesSameFile(tables[i].path, openPath_)) return true;
  return false;
}

std::string FolderFind::title() const { return shown_; }

std::string FolderFind::summary(bool stopped) const {
  const FolderSearch& s = *search_;
  size_t withHits = 0;
  // A bool adds as 0 or 1, so this counts the tables with at least one hit.
  for (const FolderTable& t : s.tables()) withHits += t.hits > 0;
  std::string out = "共 " + std::to_string(s.total()) + " 个结果（" + std::to_string(withHits) + " 个表）";
  // With 1500 results and 1000 kept, this adds the note that only the first 1000 are listed.
  if (s.kept() < s.total()) out += "，只列出前 " + std::to_string(s.kept()) + " 个";
  if (!s.done()) {
    const WorkDone p = s.progress();
    out += stopped ? "；已停止（查找了 " + std::to_string(p.done) + " / " + std::to_string(p.total) + " 个表）"
                   : "；正在查找 " + std::to_string(p.done) + " / " + std::to_string(p.total) + " 个表…";
  }
  if (const uint64_t n = s.unreadable()) {
    // Piece by piece: mingw's g++ 12 warns falsely (-Wrestrict) on "\n" + a string.
    out += '\n';
    out += std::to_string(n);
    out += " 个文件无法读取";
  }
  return out;
}

std::string FolderFind::groupLine(int32_t table, int32_t column) const {
  // The index is not checked, so callers must pass one in range of tables().
  const FolderTable& t = search_->tables()[static_cast<size_t>(table)];
  std::string out(fileNamePart(t.path));
  // Refused and Changing tables were not searched, so their line gives the reason and no counts.
  switch (t.state) {
    case FolderTable::State::Refused: return out + "：无法读取：" + loadRefusalText(t.refusal);
    case FolderTable::State::Changing: return out + "：读取时文件一直在变，未查找";
    default: break;
  }
  // Column 0, or one beyond the table's field names, gives only the table's count; otherwise the
  // GBK field name, converted to UTF-8, comes with the column's count and the table's total.
  if (column > 0 && static_cast<size_t>(column) < t.fieldNames.size())
    out += " · " + gbkToUtf8(t.fieldNames[static_cast<size_t>(column)]) + "（" +
           std::to_string(t.hitsByColumn[static_cast<size_t>(column)]) + " 个，本表共 " + std::to_string(t.hits) +
           " 个）";
  else
    out += "（" + std::to_string(t.hits) + " 个）";
  if (t.state == FolderTable::State::Truncated)
    out += "  文件不完整（" + std::to_string(t.fileSize) + " / " + std::to_string(t.extent) +
           " 字节），只查找了读到的部分";
  if (t.open) out += openUnsaved_ ? "  当前打开的表，含未保存的修改" : "  当前打开的表";
  if (t.editedDuringSearch) out += "  查找时此表被修改过，结果可能已不准确";
  return out;
}

std::optional<FolderFind::Place> FolderFind::open(Workspace& ws, Window& window, const FolderHit& hit) const {
  const FolderTable& t = search_->tables()[static_cast<size_t>(hit.table)];
  const std::string name(fileNamePart(t.path));
  // Requires both that the table was the open one when searched and that the window still shows
  // the same file.
  const bool stillOpen = t.open && !ws.openedPath.empty() && namesSameFile(ws.openedPath, t.path);
  if (stillOpen) {
    // A changed revision only warns in the status bar; the hit is still returned.
    if (ws.doc.revision() != openRevision_)
      window.showStatusMessage("“" + name + "”在查找之后修改过，结果所指的记录可能已移动");
  } else {
    // The table searched was the window's: the file holds it only when
    // nothing was left unsaved. Another file must not have been rewritten.
    const bool same = t.open ? !openUnsaved_ && t.stamp.exists && fileStamp(t.path) == t.stamp
                             : FolderSearch::stillAsSearched(t);
    if (!same) {
      window.messageBox("“" + name + "”在查找之后已改变（或已不在），这个结果可能不再指向同一条记录。\r\n\r\n"
                        "请重新查找。",
                        "结果已过时");
      return std::nullopt;
    }
    // Opening may ask about unsaved changes; any outcome but Opened returns nullopt with nothing
    // selected.
    if (openTableFile(ws, window, t.path) != OpenOutcome::Opened) return std::nullopt;
    // Rewritten between the check and the load.
    if (!t.open && fileStamp(t.path) != t.stamp) {
      window.messageBox("“" + name + "”在查找之后已改变，这个结果可能不再指向同一条记录。\r\n\r\n请重新查找。",
                        "结果已过时");
      return std::nullopt;
    }
  }
  // The hit is checked against the document now loaded, so a record or column past its end is
  // reported as gone.
  if (hit.record >= ws.doc.rowCount() || hit.column >= ws.doc.columnCount()) {
    window.messageBox("“" + name + "”中已没有第 " + std::to_string(hit.record) + " 条记录。", "结果已过时");
    return std::nullopt;
  }
  return Place{hit.record, hit.column};
}

bool hiddenByFilter(const Workspace& ws, int32_t record) {
  // Hidden only when filtering is on, a map exists and the map gives the record view row 0.
  return ws.view.filterOn() && ws.view.map() && ws.view.map()->viewRow(record) == 0;
}

}  // namespace dnt
