// What the window remembers from one start to the next, in the per-user data
// folder: its outer size and place (maximised too), a damaged file passed
// over, a place off every screen brought back onto one; 最近的文件夹 in
// 列表框1's menu, newest first, without repeats, at most eight, each doing
// what the toolbar's folder command does with the folder it chose; and where
// the export and import dialogs start. Offscreen and under Xvfb with openbox
// (tests/xvfb_window_tests.sh), where a frame and a window manager take part.
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/qt/exchange_controller.h"
#include "app/qt/file_list_model.h"
#include "app/session_file.h"
#include "app/window_logic.h"
#include "app/window_texts.h"
#include "platform/gbk.h"
#include "platform/user_data.h"
#include "tests/support/exchange_fakes.h"
#include "tests/support/gui_window.h"

namespace dnt::qt {
namespace {

using dnt::testing::ScriptedWindow;
using dnt_test::readFile;
using dnt_test::writeFile;

const QRect kDesigned(MainWindow::kDesignedLeft, MainWindow::kDesignedTop, MainWindow::kDesignedWidth,
                      MainWindow::kDesignedHeight);

bool windowManaged() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }

// The outer rectangle once a window manager has framed the window and it
// has taken its place (at once offscreen, where there is no frame).
QRect settledOuter(QWidget& w) {
  if (!windowManaged()) return w.frameGeometry();
  (void)QTest::qWaitFor([&] { return w.frameGeometry().size() != w.size(); }, 5000);
  QRect last;
  for (int quiet = 0, tries = 0; quiet < 3 && tries < 50; ++tries) {
    QTest::qWait(100);
    quiet = w.frameGeometry() == last ? quiet + 1 : 0;
    last = w.frameGeometry();
  }
  return last;
}

// Moves and sizes the window as a user would, to an outer rectangle.
void placeOuter(QWidget& w, const QRect& outer) {
  const QSize frame = settledOuter(w).size() - w.size();
  w.move(outer.topLeft());
  w.resize(outer.size() - frame);
  (void)QTest::qWaitFor([&] { return w.frameGeometry() == outer; }, 3000);
}

// One user: a program folder whose Config.ini names a folder of tables, the
// program started in it again and again (the data folder is the tests' own).
struct User {
  dnt_test::TempDir programDir, tables;
  User() {
    tables.write("a.dnt", testing::nameHpTable("a"));
    writeConfig(tables.path());
  }
  void writeConfig(const std::string& folder) {
    // [DNT文件路径] 路径=<folder>, [友情提示] 是否提示=是
    writeFile(programDir.file("Config.ini"),
              "[DNT\xE6\x96\x87\xE4\xBB\xB6\xE8\xB7\xAF\xE5\xBE\x84]\n\xE8\xB7\xAF\xE5\xBE\x84=" + folder +
                  "\n[\xE5\x8F\x8B\xE6\x83\x85\xE6\x8F\x90\xE7\xA4\xBA]\n\xE6\x98\xAF\xE5\x90\xA6"
                  "\xE6\x8F\x90\xE7\xA4\xBA=\xE6\x98\xAF\n");
  }
  std::string config() { return readFile(programDir.file("Config.ini")); }
};

struct Start {
  Workspace ws;
  ScriptedWindow window;
  explicit Start(User& user) : window(ws, user.programDir.path()) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    window.runCreationHandler();
    QCoreApplication::processEvents();
  }
  // 最近的文件夹 as the menu shows it: "folder" or "folder (disabled)".
  std::vector<std::string> recent() {
    QMenu menu;
    window.fillFileListMenu(menu);
    QMenu* sub = menu.findChild<QMenu*>(QStringLiteral("recentFolders"));
    EXPECT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), QString::fromUtf8("最近的文件夹"));
    std::vector<std::string> shown;
    for (QAction* a : sub->actions())
      shown.push_back(a->data().toByteArray().toStdString() + (a->isEnabled() ? "" : " (disabled)"));
    return shown;
  }
  // Chooses a folder from 最近的文件夹, as a click does.
  void chooseRecent(const std::string& folder) {
    QMenu menu;
    window.fillFileListMenu(menu);
    for (QAction* a : menu.findChild<QMenu*>(QStringLiteral("recentFolders"))->actions())
      if (a->data().toByteArray().toStdString() == folder) return a->trigger();
    ADD_FAILURE() << "no " << folder << " in 最近的文件夹";
  }
  std::vector<std::string> listed(ListBox list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < window.listCount(list); ++i) names.push_back(window.listItem(list, i));
    return names;
  }
};

TEST(WindowSession, SizeAndPlaceComeBackAtTheNextStart) {
  ASSERT_FALSE(fileStamp(sessionFilePath()).exists) << "a test starts without the file";
  User user;
  {
    Start first(user);
    EXPECT_EQ(settledOuter(first.window), kDesigned) << "without the file: the designed place and size";
  }
  struct Case {
    const char* what;
    QRect outer;
    bool maximized;
  } cases[] = {
      {"moved and made larger", {60, 40, 1200, 700}, false},
      {"moved and made shorter", {100, 150, 1150, 520}, false},
      {"maximised after a move", {70, 60, 1160, 620}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Start run(user);
      placeOuter(run.window, c.outer);
      ASSERT_EQ(run.window.frameGeometry(), c.outer);
      if (c.maximized) {
        run.window.showMaximized();
        (void)QTest::qWaitFor([&] { return run.window.isMaximized(); }, 3000);
      }
      run.window.close();
    }
    {
      Start next(user);
      EXPECT_EQ(next.window.isMaximized(), c.maximized);
      if (!c.maximized) {
        EXPECT_EQ(settledOuter(next.window), c.outer);
      }
      next.window.close();  // still maximised: the place it goes back to stays as it was
    }
    const Session kept = readSession(sessionFilePath());
    ASSERT_TRUE(kept.window);
    EXPECT_EQ(kept.window->outer, (ScreenRect{c.outer.x(), c.outer.y(), c.outer.width(), c.outer.height()}));
    EXPECT_EQ(kept.window->maximized, c.maximized);
  }
}

TEST(WindowSession, ADamagedFileIsPassedOver) {
  User user;
  const std::string damaged[] = {
      std::string("\0\xFF\xFE garbage\n", 12),
      "dnt-editor session 1\nwindow 120 40 1180\nfolder /x\n",
      "dnt-editor session 1\nwindow 120 40 1180 700 0\nfolder /x\\q\n",
      "dnt-editor session 1\nwindow 120 40 1180 700 0",
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    writeFile(sessionFilePath(), bytes);
    Start run(user);
    EXPECT_EQ(settledOuter(run.window), kDesigned);
    EXPECT_EQ(run.recent(), (std::vector<std::string>{user.tables.path()})) << "only the folder listed now";
  }
}

TEST(WindowSession, AWindowLeftOffEveryScreenComesBackOntoOne) {
  User user;
  QRect screens;
  for (QScreen* s : QGuiApplication::screens()) screens |= s->geometry();
  const QRect off[] = {
      {screens.right() + 500, 100, 1150, 600},
      {100, screens.bottom() + 300, 1150, 600},
      {-3000, -2000, 1150, 600},
  };
  for (const QRect& saved : off) {
    SCOPED_TRACE(saved.x());
    Session s;
    s.window = WindowPlace{{saved.x(), saved.y(), saved.width(), saved.height()}, false};
    ASSERT_TRUE(writeSession(sessionFilePath(), s));
    Start run(user);
    const QRect outer = settledOuter(run.window);
    // Its title bar can be grabbed on a screen; at the designed place where
    // the screen has room for it there.
    EXPECT_NE(QGuiApplication::screenAt(outer.topLeft() + QPoint(60, 10)), nullptr) << outer.x() << "," << outer.y();
    if (QGuiApplication::primaryScreen()->availableGeometry().contains(QRect(kDesigned.topLeft(), outer.size()))) {
      EXPECT_EQ(outer.topLeft(), kDesigned.topLeft());
    }
  }
}

TEST(RecentFolders, NewestFirstWithoutRepeatsAtMostEightAndKept) {
  User user;
  std::vector<dnt_test::TempDir> folders(10);
  {
    Start run(user);
    // Listed at the start from Config.ini, then chosen by the folder command.
    EXPECT_EQ(run.recent(), (std::vector<std::string>{user.tables.path()}));
    for (const dnt_test::TempDir& f : folders) run.window.folders.push_back(f.path());
    run.window.folders.push_back(folders[4].path());  // again: it moves to the top
    for (size_t i = 0; i < folders.size() + 1; ++i) run.window.logic().onToolbarItem(kToolFolder);
    std::vector<std::string> expected{folders[4].path()};
    for (size_t i = 9; expected.size() < kRecentFolderCount; --i)
      if (i != 4) expected.push_back(folders[i].path());
    EXPECT_EQ(run.recent(), expected);
  }
  // Kept for the next start (where the folder command's last choice is
  // Config.ini's, listed first again), a folder since removed disabled.
  const std::string gone = folders[9].path();
  folders.pop_back();
  Start next(user);
  std::vector<std::string> shown = next.recent();
  ASSERT_EQ(shown.size(), kRecentFolderCount);
  EXPECT_EQ(shown[0], folders[4].path());
  EXPECT_EQ(shown[1], gone + " (disabled)");
  EXPECT_EQ(shown[2], folders[8].path());
  EXPECT_EQ(shown[7], folders[2].path());
}

TEST(RecentFolders, ChoosingOneDoesWhatTheFolderCommandDoes) {
  // Two users alike: one chooses the folder in the folder command's dialog,
  // the other from 最近的文件夹. The lists, pane 0 and Config.ini end the same.
  dnt_test::TempDir other;
  other.write("b.dnt", testing::nameHpTable("b"));
  other.write("c.dnt", testing::nameHpTable("c"));
  struct Seen {
    std::vector<std::string> files, copies;
    std::string pane0, config, messages;
  };
  const auto seen = [](Start& run, User& user) {
    std::string messages;
    for (const std::string& m : run.window.messages) messages += m + "\n";
    return Seen{run.listed(ListBox::Files), run.listed(ListBox::Copies), run.window.statusPane(0), user.config(),
                messages};
  };
  User byDialog, byMenu;
  byDialog.writeConfig(other.path());
  byMenu.writeConfig(other.path());
  {
    Start r(byMenu);  // lists the other folder: it becomes a recent one
  }
  byMenu.writeConfig(byMenu.tables.path());
  byDialog.writeConfig(byDialog.tables.path());
  Start dialog(byDialog), menu(byMenu);
  dialog.window.folders.push_back(other.path());
  dialog.window.logic().onToolbarItem(kToolFolder);
  menu.chooseRecent(other.path());
  const Seen a = seen(dialog, byDialog), b = seen(menu, byMenu);
  EXPECT_EQ(b.files, (std::vector<std::string>{"b.dnt", "c.dnt"}));
  EXPECT_EQ(b.files, a.files);
  EXPECT_EQ(b.copies, a.copies);
  EXPECT_EQ(b.pane0, a.pane0);
  EXPECT_NE(b.config.find(other.path()), std::string::npos);
  EXPECT_EQ(b.config, a.config);
  EXPECT_EQ(b.messages, a.messages);
  EXPECT_EQ(menu.recent()[0], other.path());
}

TEST(RecentFolders, AFolderTheFolderCommandRefusesIsRefusedFromTheMenuToo) {
  // Given at the start (no Config.ini key then), a folder whose name holds a
  // line break is listed; chosen again it is refused as the folder command
  // refuses it, and Config.ini keeps its content.
  User user;
  dnt_test::TempDir parent;
  const std::string odd = parent.path() + kPathSeparator + "two\nlines";
  if (!makeFolders(odd)) GTEST_SKIP() << "this file system takes no line break in a name";
  Start run(user);
  run.window.openStartArguments({odd});
  QCoreApplication::processEvents();
  ASSERT_EQ(run.recent()[0], odd);
  const std::string before = user.config();
  run.window.messages.clear();
  run.chooseRecent(odd);
  ASSERT_EQ(run.window.messages.size(), 1u);
  EXPECT_EQ(run.window.messages[0],
            gbkToUtf8(text::kFolderRefusedTitle) + "|" + gbkToUtf8(text::kFolderRefused));
  EXPECT_EQ(user.config(), before);
}

TEST(WindowSession, TheExchangeDialogsStartWhereTheLastFileWasAtTheNextStart) {
  User user;
  dnt_test::TempDir elsewhere;
  const auto exportOnce = [&](Start& run, std::optional<ExchangeFile> answer) {
    testing::ScriptedFiles files;
    auto* controller = run.window.findChild<ExchangeController*>(QStringLiteral("exchange"));
    controller->setFiles(&files);
    files.fileAnswers.push_back(std::move(answer));
    QAction* exportAction = run.window.findChild<QAction*>(QStringLiteral("exportTable"));
    exportAction->trigger();
    QCoreApplication::processEvents();
    controller->setFiles(nullptr);
    return files.asked.empty() ? std::string("(not asked)") : files.asked.front().folder;
  };
  const std::string tableFolder = user.tables.path() + kPathSeparator;
  {
    Start run(user);
    run.window.selectListItem(ListBox::Files, "a.dnt");
    run.window.onFileListDoubleClicked();
    EXPECT_EQ(exportOnce(run, testing::csvFile(elsewhere.file("a.csv"), CsvEncoding::Utf8)), tableFolder) << "the first time";
    run.window.close();
  }
  Start next(user);
  next.window.selectListItem(ListBox::Files, "a.dnt");
  next.window.onFileListDoubleClicked();
  EXPECT_EQ(exportOnce(next, std::nullopt), elsewhere.path() + kPathSeparator);
}

}  // namespace
}  // namespace dnt::qt
