#include "app/opening.h"

#include "app/saving.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {

// The messages are written here in UTF-8 and handed to the window as GBK.
void tell(Window& window, std::string_view utf8Text, std::string_view utf8Title) {
  window.messageBox(utf8ToGbkLossy(utf8Text), utf8ToGbkLossy(utf8Title));
}

// Enables 列表框1 again however the load ends.
class ListDisabled {
 public:
  explicit ListDisabled(Window& w) : window_(w) { window_.setListEnabled(ListBox::Files, false); }
  ~ListDisabled() { window_.setListEnabled(ListBox::Files, true); }
  ListDisabled(const ListDisabled&) = delete;
  ListDisabled& operator=(const ListDisabled&) = delete;

 private:
  Window& window_;
};

// Where a truncated file stops, in the terms of the table.
std::string whereItEnds(const LoadedTable& t) {
  const uint64_t size = t.fileSize();
  if (size < 10) return "连 10 字节的文件头都不完整";
  const int32_t F = t.fieldCount(), R = t.rowCount();
  if (t.recordsOffset() > size) {
    int32_t i = 0;
    while (i + 1 < F && t.descriptorOffset(i + 1) <= size) ++i;
    return "文件在第 " + std::to_string(i + 1) + " 个字段的说明处就结束了，全部 " + std::to_string(R) +
           " 条记录都缺失";
  }
  // The first record that does not end inside the file.
  int32_t lo = 1, hi = R;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (t.fieldOffset(mid, F) > size)
      hi = mid;
    else
      lo = mid + 1;
  }
  return "从第 " + std::to_string(lo) + " 条记录起（共 " + std::to_string(R) + " 条）数据不完整";
}

OpenOutcome replaceTable(Workspace& ws, Window& window, const std::string& fsPath, const LoadLimits& limits) {
  if (!confirmDiscardChanges(ws, window,
                             "当前表格有尚未保存的修改，打开另一个文件后这些修改将丢失。\r\n\r\n"
                             "放弃这些修改并打开“" + fsPath + "”吗？"))
    return OpenOutcome::Cancelled;

  LoadResult result;
  {
    ListDisabled during(window);
    result = loadTable(fsPath, ws.state, ws.sheet, window, limits);
  }
  if (!result.ok()) {
    // The loader refuses before it changes anything: the open table stays.
    tell(window, "无法打开“" + fsPath + "”：\r\n" + result.reason + "\r\n\r\n当前的表格保持不变。",
         "打开失败");
    return OpenOutcome::Failed;
  }
  ws.state.tableName = std::string(fileNameWithoutExtension(fsPath));
  ws.openedPath = fsPath;
  ws.history.clear();
  ws.markSaved();
  window.sheetReplaced();
  window.clearStatusMessage();  // "已保存到" spoke of the previous table
  if (result.status == LoadResult::Status::Truncated) {
    tell(window,
         "文件“" + fsPath + "”不完整：文件只有 " + std::to_string(result.fileSize) +
             " 字节，而文件头声明的内容共有 " + std::to_string(result.extent) + " 字节，" +
             whereItEnds(*ws.state.loaded) +
             "。\r\n\r\n缺失的数值显示为 0，缺失的文本显示为空；保存时这些位置写为 0。",
         "文件不完整");
  }
  return OpenOutcome::Opened;
}

}  // namespace

OpenOutcome openTableFile(Workspace& ws, Window& window, const std::string& fsPath,
                          const LoadLimits& limits) {
  const OpenOutcome outcome = replaceTable(ws, window, fsPath, limits);
  highlightOpenTable(ws, window);
  return outcome;
}

void highlightOpenTable(const Workspace& ws, Window& window) {
  int32_t entry = -1;
  const std::string_view name = fileNamePart(ws.openedPath);
  // The folder as openFromList joins it to a name.
  std::string folder = ws.state.tableFolder;
  if (!folder.empty() && !isPathSeparator(folder.back())) folder += kPathSeparator;
  if (!name.empty() && std::string_view(ws.openedPath).substr(0, ws.openedPath.size() - name.size()) == folder) {
    const int32_t n = window.listCount(ListBox::Files);
    for (int32_t i = 0; i < n && entry < 0; ++i)
      if (window.listItem(ListBox::Files, i) == name) entry = i;
  }
  window.selectListItem(ListBox::Files, entry);
}

OpenOutcome openFromList(Workspace& ws, Window& window, int32_t entry, const LoadLimits& limits) {
  if (entry < 0 || entry >= window.listCount(ListBox::Files)) return OpenOutcome::NothingToOpen;
  const std::string name = window.listItem(ListBox::Files, entry);
  if (name.empty()) return OpenOutcome::NothingToOpen;
  std::string path = ws.state.tableFolder;
  if (!path.empty() && !isPathSeparator(path.back())) path += kPathSeparator;
  return openTableFile(ws, window, path + name, limits);
}

OpenOutcome openDropped(Workspace& ws, Window& window, const std::vector<std::string>& fsPaths,
                        const LoadLimits& limits) {
  if (fsPaths.empty()) return OpenOutcome::NothingToOpen;
  const OpenOutcome outcome = openTableFile(ws, window, fsPaths[0], limits);
  if (fsPaths.size() > 1 && outcome != OpenOutcome::Cancelled) {
    constexpr size_t kListed = 5;
    std::string text = "一次只能打开一个文件：只处理了第一个文件“" + std::string(fileNamePart(fsPaths[0])) +
                       "”，其余 " + std::to_string(fsPaths.size() - 1) + " 个已忽略：";
    for (size_t i = 1; i < fsPaths.size() && i <= kListed; ++i)
      text += "\r\n" + std::string(fileNamePart(fsPaths[i]));
    if (fsPaths.size() - 1 > kListed) text += "\r\n……";
    tell(window, text, "只打开了一个文件");
  }
  return outcome;
}

}  // namespace dnt
