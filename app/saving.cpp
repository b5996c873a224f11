/*
 * Turns SaveResult outcomes into the window's messages and the next step. saveClicked saves into
 * the program's folder under a name from savedFilePath and passes the result to saveFinished. It
 * retries only when saveFinished returns a folder the user chose after a failure another folder
 * may cure. Success marks the workspace and journal saved, a refusal selects the offending cell,
 * and other failures only report. confirmDiscardChanges and mayExit guard against losing unsaved
 * changes.
 */
#include "app/saving.h"

#include <optional>

#include "app/cell_names.h"
#include "platform/paths.h"
#include "table/save.h"
#include "tablefile/saved_name.h"

namespace dnt {

namespace {

// A chosen folder without its trailing separators ("/" itself becomes "", so
// that folder + "/" + name is still right; "D:\" becomes "D:").
std::string folderWithoutTrailingSlash(std::string folder) {
  while (!folder.empty() && isPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

// The common causes in the user's words, then the system's own text.
std::string whyWriteFailed(const SaveResult& r) {
  std::string cause;
  switch (r.error) {
    case FileError::NoSpace: cause = "磁盘空间不足（或超出了配额、文件大小的限制）。"; break;
    case FileError::NoPermission: cause = "没有在这个文件夹中写入的权限（或磁盘是只读的）。"; break;
    case FileError::NameTooLong: cause = "文件名或路径太长。"; break;
    case FileError::BadName: cause = "这个文件夹所在的磁盘不接受这个文件名（其中有它存不下的字符）。"; break;
    case FileError::FolderGone: cause = "文件夹不存在（可能已被删除、移动或改名）。"; break;
    case FileError::InUse: cause = "文件正被其他程序使用（杀毒软件、索引服务或电子表格可能正打开着它）。"; break;
    case FileError::None:
    case FileError::Other: break;
  }
  // Out of memory replaces the system text; None and Other give the system text alone.
  return cause + "\r\n（系统信息：" + (r.outOfMemory ? std::string("内存不足") : r.systemText) + "）";
}

// Failures that the same folder will give again: only another folder helps.
bool anotherFolderMayHelp(FileError e) {
  // InUse and Other are left out because the same folder may work on a retry, so their message
  // invites another try there.
  return e == FileError::NoSpace || e == FileError::NoPermission || e == FileError::NameTooLong ||
         e == FileError::BadName || e == FileError::FolderGone;
}

}  // namespace

std::string saveRefusalReason(const TableDocument& doc, const SaveResult& r) {
  // A field name that is too long is reported by column and byte length; any other refusal
  // describes the cell and its value.
  if (r.nameTooLong)
    return "第 " + std::to_string(r.badColumn) + " 列的字段名长 " + std::to_string(r.badText.size()) +
           " 字节，超过了表格文件允许的 65535 字节，无法保存。没有写入任何文件。";
  return describeCell(doc, r.badRow, r.badColumn) + describeValueProblem(r.problem, r.badText) +
         "，无法保存。没有写入任何文件。";
}

namespace {

std::string refusalText(const TableDocument& doc, const SaveResult& r) {
  std::string text = "表格无法保存：";
  // The count appears only when more than one cell fails; the cell described is the first.
  if (r.badCells > 1)
    text += "共有 " + std::to_string(r.badCells) + " 个单元格的值写不进表格文件，第一个是：";
  return text + "\r\n" + saveRefusalReason(doc, r) + "\r\n\r\n这个单元格已在表格中选中，改正后再保存。";
}

}  // namespace

std::string savePathIn(const Workspace& ws, std::string_view folder, const Clock& clock) {
  return savedFilePath(std::string(folder), ws.tableName, clock.now());
}

SaveFollowUp saveFinished(Workspace& ws, Window& window, std::string_view folder, const SaveResult& r) {
  if (r.ok()) {
    ws.markSaved();
    ws.journal.saved();
    // The path as the file system names it, whatever characters it holds.
    window.showStatusMessage("已保存到：" + r.path);
    return {true, std::nullopt};
  }
  if (r.status == SaveResult::Status::Refused) {
    // The cell is selected before the modal message, so it is visible while the user reads.
    window.showCell(r.badRow, r.badColumn);
    window.messageBox(refusalText(ws.doc, r), "保存失败");
    return {};
  }
  if (!anotherFolderMayHelp(r.error)) {
    window.messageBox("保存到“" + r.path + "”失败：" + whyWriteFailed(r) +
                          "\r\n\r\n没有留下不完整的文件，表格中的修改仍在，可以再试一次。",
                      "保存失败");
    return {};
  }
  // An empty folder, the root once its separators were cut, is shown as a single separator.
  const std::string question = "无法在文件夹“" + (folder.empty() ? std::string(1, kPathSeparator) : std::string(folder)) +
                               "”中保存表格：" + whyWriteFailed(r) +
                               "\r\n\r\n修改尚未保存。要选择另一个文件夹来保存吗？";
  if (!window.askYesNo(question, "保存失败")) return {};
  std::optional<std::string> chosen = window.chooseFolder("选择保存表格的文件夹");
  if (!chosen) return {};
  // saved false with a folder tells saveClicked to try again there.
  return {false, folderWithoutTrailingSlash(std::move(*chosen))};
}

bool saveClicked(Workspace& ws, Window& window, std::string_view programDir, const Clock& clock) {
  std::string folder(programDir);
  // The loop ends when saveFinished returns no folder: on success, or when the user cancels or
  // declines.
  for (;;) {
    SaveFollowUp next = saveFinished(ws, window, folder, saveTable(ws.doc, savePathIn(ws, folder, clock)));
    if (!next.retryIn) return next.saved;
    folder = std::move(*next.retryIn);
  }
}

bool confirmDiscardChanges(const Workspace& ws, Window& window, std::string_view question) {
  if (!ws.unsavedChanges()) return true;
  return window.askYesNo(question, "修改尚未保存");
}

bool mayExit(Workspace& ws, Window& window) {
  if (!confirmDiscardChanges(ws, window,
                             "当前表格有尚未保存的修改，退出后这些修改将丢失。\r\n\r\n"
                             "放弃这些修改并退出吗？（选“否”留在程序中，可以先点击“保  存”。）"))
    return false;
  // The user chose to lose the changes, so the journal is dropped and will not offer them for
  // recovery.
  ws.journal.drop();  // the changes go with the program
  return true;
}

}  // namespace dnt
