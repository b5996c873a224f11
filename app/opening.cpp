/*
 * Opens a table file from a list double-click, from a drop, or from a path. replaceTable first
 * confirms that unsaved changes may be discarded. It then loads the file while the file list is
 * disabled. On failure it shows why and leaves the current table in place. On success it resets
 * the name, path, undo history and saved state, refreshes the window, warns about a truncated file
 * and then consults the journal. openTableFile re-highlights the list entry after every outcome.
 */
#include "app/opening.h"

#include <algorithm>

#include "app/load_texts.h"
#include "app/recovery.h"
#include "app/saving.h"
#include "platform/paths.h"

namespace dnt {

namespace {

// Enables 列表框1 again however the load ends.
class ListDisabled {
 public:
  // The constructor disables the list and the destructor enables it again, so every way out of the
  // scope restores it. Copying is deleted so that exactly one enable follows each disable.
  explicit ListDisabled(Window& w) : window_(w) { window_.setListEnabled(ListBox::Files, false); }
  ~ListDisabled() { window_.setListEnabled(ListBox::Files, true); }
  ListDisabled(const ListDisabled&) = delete;
  ListDisabled& operator=(const ListDisabled&) = delete;

 private:
  Window& window_;
};

OpenOutcome replaceTable(Workspace& ws, Window& window, const std::string& fsPath, const LoadLimits& limits) {
  if (!confirmDiscardChanges(ws, window,
                             "当前表格有尚未保存的修改，打开另一个文件后这些修改将丢失。\r\n\r\n"
                             "放弃这些修改并打开“" + fsPath + "”吗？"))
    return OpenOutcome::Cancelled;

  LoadResult result;
  {
    ListDisabled during(window);
    // Taken before loadTable replaces the document, because the reading strip's first frame is
    // drawn over the old record count.
    const int32_t previousRecords = ws.doc.recordCount();
    result = loadTable(fsPath, ws.doc, limits);
    if (result.ok()) showLoadedTable(ws.doc, window, fsPath, previousRecords);
  }
  if (!result.ok()) {
    // The loader refuses before it changes anything: the open table stays.
    window.messageBox("无法打开“" + fsPath + "”：\r\n" + loadRefusalText(result) + "\r\n\r\n当前的表格保持不变。",
                      "打开失败");
    return OpenOutcome::Failed;
  }
  ws.tableName = std::string(fileNameWithoutExtension(fsPath));
  ws.openedPath = fsPath;
  // The new table starts with no undo steps that reach into the old one, and counts as saved.
  ws.history.clear();
  ws.markSaved();
  window.sheetReplaced();
  window.clearStatusMessage();  // "已保存到" spoke of the previous table
  if (result.status == LoadResult::Status::Truncated) {
    window.messageBox("文件“" + fsPath + "”不完整：文件只有 " + std::to_string(result.fileSize) +
                          " 字节，而文件头声明的内容共有 " + std::to_string(result.extent) + " 字节，" +
                          whereTruncatedTableEnds(ws.doc) +
                          "。\r\n\r\n缺失的数值显示为 0，缺失的文本显示为空；保存时这些位置写为 0。",
                      "文件不完整");
  }
  // The journal may change the sheet, so the grid reads it again.
  if (journalAfterLoad(ws, window, fsPath)) window.sheetReplaced();
  return OpenOutcome::Opened;
}

}  // namespace

OpenOutcome openTableFile(Workspace& ws, Window& window, const std::string& fsPath,
                          const LoadLimits& limits) {
  const OpenOutcome outcome = replaceTable(ws, window, fsPath, limits);
  highlightOpenTable(ws, window);
  return outcome;
}

namespace {

bool listed(const Workspace& ws, std::string_view fsName) {
  return std::find(ws.tableFiles.begin(), ws.tableFiles.end(), fsName) != ws.tableFiles.end();
}

}  // namespace

void highlightOpenTable(const Workspace& ws, Window& window) {
  std::string_view entry;
  const std::string_view name = fileNamePart(ws.openedPath);
  // The folder as openFromList joins it to a name.
  std::string folder = ws.tableFolder;
  // Joined the same way openFromList joins them, so the prefix compared below matches the paths it
  // builds.
  if (!folder.empty() && !isPathSeparator(folder.back())) folder += kPathSeparator;
  // The entry is selected only if the opened path is exactly the folder, plus a separator, plus a
  // name in the last listing. A table from another folder leaves entry empty.
  if (!name.empty() && std::string_view(ws.openedPath).substr(0, ws.openedPath.size() - name.size()) == folder &&
      listed(ws, name))
    entry = name;
  window.selectListItem(ListBox::Files, entry);
}

OpenOutcome openFromList(Workspace& ws, Window& window, const std::string& name, const LoadLimits& limits) {
  // Names absent from the last listing open nothing.
  if (name.empty() || !listed(ws, name)) return OpenOutcome::NothingToOpen;
  std::string path = ws.tableFolder;
  if (!path.empty() && !isPathSeparator(path.back())) path += kPathSeparator;
  return openTableFile(ws, window, path + name, limits);
}

OpenOutcome openDropped(Workspace& ws, Window& window, const std::vector<std::string>& fsPaths,
                        const LoadLimits& limits) {
  if (fsPaths.empty()) return OpenOutcome::NothingToOpen;
  const OpenOutcome outcome = openTableFile(ws, window, fsPaths[0], limits);
  // After a cancel nothing was opened, so no note about ignored files is shown.
  if (fsPaths.size() > 1 && outcome != OpenOutcome::Cancelled) {
    constexpr size_t kListed = 5;
    std::string text = "一次只能打开一个文件：只处理了第一个文件“" + std::string(fileNamePart(fsPaths[0])) +
                       "”，其余 " + std::to_string(fsPaths.size() - 1) + " 个已忽略：";
    // Names at most five ignored files, indices 1 to 5; with 8 dropped, 7 are ignored, five are
    // named and "……" follows.
    for (size_t i = 1; i < fsPaths.size() && i <= kListed; ++i)
      text += "\r\n" + std::string(fileNamePart(fsPaths[i]));
    if (fsPaths.size() - 1 > kListed) text += "\r\n……";
    window.messageBox(text, "只打开了一个文件");
  }
  return outcome;
}

}  // namespace dnt
