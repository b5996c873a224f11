#include "app/saving.h"

#include <optional>

#include "platform/gbk.h"
#include "platform/paths.h"
#include "tablefile/saver.h"

namespace dnt {

namespace {

// The messages are written here in UTF-8 and handed to the window as GBK.
void tell(Window& window, std::string_view utf8Text, std::string_view utf8Title) {
  window.messageBox(utf8ToGbkLossy(utf8Text), utf8ToGbkLossy(utf8Title));
}

// A chosen folder without its trailing separators ("/" itself becomes "", so
// that folder + "/" + name is still right; "D:\" becomes "D:").
std::string folderWithoutTrailingSlash(std::string folder) {
  while (!folder.empty() && isPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

}  // namespace

bool saveClicked(Workspace& ws, Window& window, std::string_view programDir, const Clock& clock) {
  std::string folder(programDir);
  for (;;) {
    const std::string path = savedFilePath(folder, ws.state.tableName, clock.now());
    const SaveResult r = saveTable(ws.state, ws.sheet, path);
    if (r.ok()) {
      ws.markSaved();
      window.showStatusMessage(utf8ToGbkLossy("已保存到：" + path));
      return true;
    }
    if (r.status == SaveResult::Status::Refused) {
      tell(window, "表格无法保存：\r\n" + r.reason, "保存失败");
      return false;
    }
    if (!r.folderNotWritable) {
      tell(window,
           "保存到“" + path + "”失败：\r\n" + r.reason +
               "\r\n\r\n没有留下不完整的文件，表格中的修改仍在，可以再试一次。",
           "保存失败");
      return false;
    }
    const std::string question = "无法在文件夹“" + (folder.empty() ? std::string(1, kPathSeparator) : folder) +
                                 "”中保存表格（只读、没有写入权限或空间已满）：\r\n" + r.reason +
                                 "\r\n\r\n修改尚未保存。要选择另一个文件夹来保存吗？";
    if (!window.askYesNo(utf8ToGbkLossy(question), utf8ToGbkLossy("保存失败"))) return false;
    std::optional<std::string> chosen = window.chooseFolder(utf8ToGbkLossy("选择保存表格的文件夹"));
    if (!chosen) return false;
    folder = folderWithoutTrailingSlash(std::move(*chosen));
  }
}

bool confirmDiscardChanges(const Workspace& ws, Window& window, std::string_view question) {
  if (!ws.unsavedChanges()) return true;
  return window.askYesNo(utf8ToGbkLossy(question), utf8ToGbkLossy("修改尚未保存"));
}

bool mayExit(const Workspace& ws, Window& window) {
  return confirmDiscardChanges(
      ws, window,
      "当前表格有尚未保存的修改，退出后这些修改将丢失。\r\n\r\n"
      "放弃这些修改并退出吗？（选“否”留在程序中，可以先点击“保  存”。）");
}

}  // namespace dnt
