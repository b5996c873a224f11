// FolderFind: one search of the find window over the tables of the folder,
// and the window's words about it. It makes the query from what the user
// typed (or from a cell, for the cells that reference its value), runs the
// folder search over the listed tables with the open table as it stands,
// and opens a result: the table through the same path as a double-click on
// the list (unsaved changes asked about), the record found by its number
// only while the file is still the one searched; otherwise it says so and
// selects nothing.
//
// The find window steps it on the thread that owns the open table's
// document and shows what it holds. Texts returned are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window.h"
#include "app/workspace.h"
#include "search/folder_search.h"

namespace dnt {

// What the user asked for in the find window (UTF-8 as typed).
struct FindRequest {
  std::string text;
  bool wholeCell = false;
  std::string field;  // "" every field
  bool numbersOnly = false;
};

class FolderFind {
 public:
  // A search of the typed text; null, with why in utf8Error, when it cannot
  // find anything (no text, characters GBK cannot store, no number).
  static std::unique_ptr<FolderFind> forText(const Workspace& ws, const FindRequest& request,
                                             std::vector<std::string> paths, std::string& utf8Error,
                                             uint64_t keepLimit = FolderSearch::kDefaultKeepLimit);
  // The cells that hold the integer of the open table's cell (record, sheet
  // column), the cell itself left out; null, with why, when the cell is not
  // an integer field's or _RowID's, or holds no integer.
  static std::unique_ptr<FolderFind> forReferences(const Workspace& ws, int32_t record, int32_t column,
                                                   std::vector<std::string> paths, std::string& utf8Error);

  // Whether a cell of this sheet column offers 查找引用.
  static bool offersReferences(const Workspace& ws, int32_t column);

  bool references() const { return references_; }
  const FolderSearch& search() const { return *search_; }
  bool step(Deadline deadline) { return search_->step(deadline); }
  bool done() const { return search_->done(); }
  std::vector<FolderHit> takeHits() { return search_->takeHits(); }
  // The open table is searched through the window's document: a load must
  // not replace it before the search has passed it.
  bool usesOpenTable() const;

  // "按数值匹配：同值的整数单元格" (references only).
  static const char kValueMatchLine[];
  // What was searched for, e.g. "引用 231057 的单元格".
  std::string title() const;
  // The counts: "共 n 个结果（m 个表）", with "只列出前 k 个" past the
  // limit and "正在查找 a / b 个表" or "已停止" while not done; then a line
  // "n 个文件无法读取" when some could not be read.
  std::string summary(bool stopped) const;
  // A table's group line: its name, its count (and the field's, for
  // references), and why it was not searched or what to know of it.
  std::string groupLine(int32_t table, int32_t column) const;

  // Opens a result's table, when it is not the one open, and says where its
  // cell is now; nullopt when it is not opened (the user kept unsaved
  // changes, the file is refused) or the result no longer names the record
  // it was found in (said in a message box).
  struct Place {
    int32_t record = 0, column = 0;
  };
  std::optional<Place> open(Workspace& ws, Window& window, const FolderHit& hit) const;

 private:
  FolderFind(const Workspace& ws, FolderQuery query, std::vector<std::string> paths, uint64_t keepLimit);

  std::unique_ptr<FolderSearch> search_;
  bool references_ = false;
  std::string shown_;          // what was searched for, UTF-8
  std::string openPath_;       // the open table searched, "" none
  uint64_t openRevision_ = 0;  // its document's revision when the search began
  bool openUnsaved_ = false;   // it had unsaved changes then
};

// Whether the filters hide the open table's record (showing it clears them).
bool hiddenByFilter(const Workspace& ws, int32_t record);

}  // namespace dnt
