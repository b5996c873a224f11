#include "app/window_logic.h"

#include <algorithm>
#include <utility>

#include "app/file_search.h"
#include "app/opening.h"
#include "app/window_texts.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "sheet/value_rules.h"

namespace dnt {
namespace {

// Config.ini faces the file system, so it is UTF-8 here; a file brought from
// a GBK system still reads because the GBK spellings are tried as well.
std::string readConfig(const std::string& path, std::string_view gbkSection,
                       std::string_view gbkKey, std::string_view utf8Default) {
  return readProfileString(path, gbkToUtf8(gbkSection), gbkToUtf8(gbkKey), utf8Default,
                           gbkSection, gbkKey);
}

void writeConfig(const std::string& path, std::string_view gbkSection, std::string_view gbkKey,
                 std::string_view utf8Value) {
  // A failed write is not reported: at worst the notice shows again or the
  // folder is asked for again at the next start.
  writeProfileString(path, gbkToUtf8(gbkSection), gbkToUtf8(gbkKey), utf8Value);
}

// Each entry the search finds: shown in the list box at once, and kept
// (for 列表框1) as the listing's result, which is what the logic reads.
class WindowListSink final : public ListSink {
 public:
  WindowListSink(Window& w, ListBox list, std::vector<std::string>* kept) : window_(w), list_(list), kept_(kept) {}
  void addItem(std::string_view text) override {
    if (kept_) kept_->emplace_back(text);
    window_.addListItem(list_, text);
  }

 private:
  Window& window_;
  ListBox list_;
  std::vector<std::string>* kept_;
};

}  // namespace

std::array<LayoutValue, 8> layoutValues(const LayoutInput& in) {
  const int64_t h = in.windowHeight, w = in.windowWidth;
  const int64_t bars = int64_t(in.toolbarHeight) + in.statusBarHeight;
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
  return {{
      {LayoutTarget::FileListHeight, clamp(h - bars - 45)},
      {LayoutTarget::GridHeight, clamp(h - bars - in.groupBox2Height - 53)},
      {LayoutTarget::GroupBox2Top, clamp(h - in.gridTop - 39)},
      {LayoutTarget::GridWidth, clamp(w - 193)},
      {LayoutTarget::GroupBox1Width, clamp(w - 403)},
      {LayoutTarget::GroupBox2Width, clamp(w - 193)},
      {LayoutTarget::Label4Width, clamp(w - 973)},
      {LayoutTarget::PictureWidth, clamp(w - 407)},
  }};
}

OuterSize minimumOuterSize(const MinimumSizeInput& in) {
  auto valueAt = [&](int32_t width, int32_t height, LayoutTarget target) {
    LayoutInput l = in.layout;
    l.windowWidth = width;
    l.windowHeight = height;
    for (const LayoutValue& v : layoutValues(l))
      if (v.target == target) return v.value;
    return 0;
  };
  constexpr int32_t kLargest = 1 << 14;  // past any screen: the search ends there
  OuterSize size{kLargest, kLargest};
  for (int32_t w = 1; w < kLargest; ++w) {
    if (valueAt(w, 0, LayoutTarget::GroupBox2Width) >= in.saveButtonRight + in.groupBoxBorder &&
        valueAt(w, 0, LayoutTarget::Label4Width) >= in.label4MinWidth &&
        w - in.frameWidth >= in.statusPanesWidth) {
      size.width = w;
      break;
    }
  }
  for (int32_t h = 1; h < kLargest; ++h) {
    if (valueAt(0, h, LayoutTarget::GroupBox2Top) >= in.layout.gridTop &&
        valueAt(0, h, LayoutTarget::GridHeight) >= in.gridMinHeight) {
      size.height = h;
      break;
    }
  }
  return size;
}

std::string aboutText() {
  std::string out;
  for (size_t i = 0; i < text::kAboutLines.size(); ++i) {
    if (i) out += "\r\n";
    out += text::kAboutLines[i];
  }
  return out;
}

void exitCleanup(Workspace& ws) {
  ws.doc = TableDocument();
  ws.tableName.clear();
  ws.tableFolder.clear();
  ws.tableFiles.clear();
  ws.openedPath.clear();
  ws.history.clear();
  ws.markSaved();
}

WindowLogic::WindowLogic(Workspace& ws, Window& window, std::string programDir)
    : ws_(ws), window_(window), programDir_(std::move(programDir)) {}

void WindowLogic::onCreated() {
  // The platform's own theme stands in for themed drawing: nothing to switch.
  ws_.tableFolder = pathFromConfigText(readConfig(configPath(), text::kFolderSection, text::kFolderKey, ""));
  listTableFiles(false);
  if (exitRequested_) return;  // closed while listing: no notice on the way out
  window_.registerDropArea();

  const std::string seen =
      readConfig(configPath(), text::kNoticeSection, text::kNoticeKey, gbkToUtf8(text::kNo));
  if (seen == gbkToUtf8(text::kNo) || seen == text::kNo) {
    window_.messageBox(gbkToUtf8(text::kNotice), gbkToUtf8(text::kNoticeTitle));
    writeConfig(configPath(), text::kNoticeSection, text::kNoticeKey, gbkToUtf8(text::kYes));
  }
}

void WindowLogic::onToolbarItem(int32_t index) {
  if (searching_) return;  // the toolbar is disabled meanwhile; never re-enter
  switch (index) {
    case kToolFolder:
      chooseFolder();
      break;
    case kToolSave:
      window_.messageBox(gbkToUtf8(text::kSaveMessage), gbkToUtf8(text::kSaveTitle));
      break;
    case kToolSaveAs:
      window_.messageBox(gbkToUtf8(text::kSaveAsMessage), gbkToUtf8(text::kSaveAsTitle));
      break;
    case kToolAbout:
      window_.messageBox(gbkToUtf8(aboutText()), gbkToUtf8(text::kAboutTitle));
      break;
    case kToolExit:
      exitRequested_ = true;
      window_.requestExit(0);
      break;
    default:  // separators and anything else
      break;
  }
}

void WindowLogic::chooseFolder() {
  std::optional<std::string> chosen = window_.chooseFolder(gbkToUtf8(text::kFolderPrompt));
  // Cancelling keeps the folder, the lists, pane 0 and Config.ini as they were.
  if (chosen) openFolder(std::move(*chosen));
}

void WindowLogic::openFolder(std::string fsFolder) {
  if (searching_) return;
  // A line break would split the Config.ini line and corrupt the file.
  if (fsFolder.find_first_of("\r\n") != std::string::npos) {
    window_.messageBox(gbkToUtf8(text::kFolderRefused), gbkToUtf8(text::kFolderRefusedTitle));
    return;
  }
  ws_.tableFolder = std::move(fsFolder);
  listTableFiles(true);
  writeConfig(configPath(), text::kFolderSection, text::kFolderKey, ws_.tableFolder);
}

void WindowLogic::listFolder(std::string fsFolder) {
  if (searching_) return;
  ws_.tableFolder = std::move(fsFolder);
  listTableFiles(false);
}

void WindowLogic::listTableFiles(bool alsoCopies) {
  // The search lets window events run after every entry: keep the user from
  // starting another one or opening from a half-filled list meanwhile.
  searching_ = true;
  const bool toolbarWas = window_.toolbarEnabled();
  const bool listWas = window_.listEnabled(ListBox::Files);
  const bool commandsWere = window_.tableCommandsEnabled();
  window_.setToolbarEnabled(false);
  window_.setListEnabled(ListBox::Files, false);
  window_.setTableCommandsEnabled(false);

  const SearchOptions options = programSearchOptions();
  const PumpEvents pump = [this] { window_.pumpEvents(); };
  window_.clearList(ListBox::Files);
  ws_.tableFiles.clear();
  WindowListSink files(window_, ListBox::Files, &ws_.tableFiles);
  fileSearch(ws_.tableFolder, files, options, pump);
  if (alsoCopies) {
    WindowListSink copies(window_, ListBox::Copies, nullptr);  // never cleared: it only grows
    fileSearch(ws_.tableFolder, copies, options, pump);
  }
  window_.setStatusPane(0, std::string(text::kPanes[0]) + integerText(static_cast<int32_t>(ws_.tableFiles.size())));
  if (!ws_.tableFolder.empty()) window_.folderListed(ws_.tableFolder);

  highlightOpenTable(ws_, window_);

  window_.setTableCommandsEnabled(commandsWere);
  window_.setListEnabled(ListBox::Files, listWas);
  window_.setToolbarEnabled(toolbarWas);
  searching_ = false;
  if (closePending_) {
    closePending_ = false;
    exitRequested_ = true;
    window_.requestExit(0);
  }
}

void WindowLogic::onResize() {
  for (const LayoutValue& v : layoutValues(window_.layoutInput()))
    window_.setLayoutValue(v.target, v.value);
}

bool WindowLogic::onCloseRequested() {
  if (!searching_) return true;
  closePending_ = true;
  return false;
}

}  // namespace dnt
