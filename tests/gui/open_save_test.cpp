// Opening and saving in the real window: a double-click on a listed table, a
// real drop of file URLs, the save button, and closing with unsaved changes.
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>

#include "app/modify_actions.h"
#include "app/qt/elided_label.h"
#include "app/qt/grid_commands.h"
#include "app/qt/main_window.h"
#include "app/qt/slice_runner.h"
#include "app/qt/sheet_model.h"
#include "platform/gbk.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/gui_window.h"

namespace dnt::qt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

// The real window with its modal boxes answered from a script.
class TestWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  // Records each message as "title|text" in place of a modal box, so a test can count the messages
  // and search their wording.
  void messageBox(std::string_view text, std::string_view title) override {
    messages.push_back(std::string(title) + "|" + std::string(text));
  }
  // Records each question and pops the next scripted answer; once the script is empty every
  // question is answered no.
  bool askYesNo(std::string_view text, std::string_view) override {
    questions.emplace_back(text);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> messages, questions;
  std::deque<bool> answers;
};

using testing::nameHpTable;

struct Fixture {
  TempDir programDir, tables;
  Workspace ws;
  // Declared after ws and programDir because members are built in declaration order, and the
  // window's constructor uses both of them.
  TestWindow window{ws, programDir.path()};

  Fixture() {
    writeFile(tables / "itemtable.dnt", nameHpTable("item"));
    writeFile(tables / "skilltable.dnt", nameHpTable("skill"));
    writeFile(programDir / "Config.ini",
              "[DNT\xE6\x96\x87\xE4\xBB\xB6\xE8\xB7\xAF\xE5\xBE\x84]\n\xE8\xB7\xAF\xE5\xBE\x84=" + tables.path() +
                  "\n[\xE5\x8F\x8B\xE6\x83\x85\xE6\x8F\x90\xE7\xA4\xBA]\n\xE6\x98\xAF\xE5\x90\xA6\xE6\x8F\x90"
                  "\xE7\xA4\xBA=\xE6\x98\xAF\n");  // [DNT文件路径] 路径=…, [友情提示] 是否提示=是
    window.show();
    // Processing events before and after the creation handler lets what showing the window posted,
    // and then what the handler queued, be delivered before a test begins.
    QCoreApplication::processEvents();
    window.runCreationHandler();
    QCoreApplication::processEvents();
  }
  QListView* fileList() { return window.findChild<QListView*>(QStringLiteral("列表框1")); }
  void doubleClickEntry(int row) {
    QListView* list = fileList();
    // Clicks the centre of the row's visual rectangle, so the point always lands on that entry.
    doubleClickAt(list->visualRect(list->model()->index(row, 0)).center());
  }
  // As the system delivers one: a click, then the second press as a double-click.
  void doubleClickAt(QPoint p) {
    QListView* list = fileList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
  }
  void drop(const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    // The drag-enter event is sent before the drop, as in a real drag; mime lives on the stack and
    // outlives both events, which are sent synchronously.
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent event(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
    QCoreApplication::processEvents();
  }
  // Unlike the document calls, this takes 0-based model coordinates: gridCell(0, 1) shows document
  // cell (1, 2).
  QString gridCell(int row, int col) {
    SheetModel* m = window.sheetModel();
    return m->data(m->index(row, col), Qt::DisplayRole).toString();
  }
};

TEST(OpenSaveWindow, DoubleClickOpensTheListedTable) {
  Fixture f;
  // Checking the entry at row 1 first makes sure the double-click below targets skilltable.dnt and
  // not another file.
  ASSERT_EQ(f.window.listItem(ListBox::Files, 1), "skilltable.dnt");
  f.doubleClickEntry(1);
  EXPECT_EQ(f.ws.tableName, "skilltable");
  EXPECT_TRUE(f.window.windowTitle().endsWith(QString::fromStdString(f.tables / "skilltable.dnt")));
  EXPECT_EQ(f.gridCell(0, 1), QStringLiteral("skill"));
  EXPECT_TRUE(f.fileList()->isEnabled());
  EXPECT_TRUE(f.window.messages.empty());

  // Below the last entry there is nothing to open: no question about the
  // edit, which a reload would ask, and the edit stays.
  ASSERT_TRUE(editCell(f.ws, 1, 2, "edited"));
  // A point 3 pixels above the viewport's bottom edge lies below both listed entries.
  f.doubleClickAt(QPoint(10, f.fileList()->viewport()->height() - 3));
  EXPECT_TRUE(f.window.questions.empty());
  EXPECT_EQ(f.gridCell(0, 1), QStringLiteral("edited"));
  EXPECT_TRUE(f.window.messages.empty());
}

TEST(OpenSaveWindow, DroppingSeveralFilesOpensTheFirst) {
  Fixture f;
  f.drop({QUrl::fromLocalFile(QString::fromStdString(f.tables / "itemtable.dnt")),
          QUrl::fromLocalFile(QString::fromStdString(f.tables / "skilltable.dnt"))});
  EXPECT_EQ(f.ws.tableName, "itemtable");
  EXPECT_EQ(f.gridCell(0, 1), QStringLiteral("item"));
  // Only the first dropped file opens; the single message names the second file, which was not
  // opened.
  ASSERT_EQ(f.window.messages.size(), 1u);
  EXPECT_NE(f.window.messages[0].find("skilltable.dnt"), std::string::npos) << f.window.messages[0];
  EXPECT_TRUE(f.fileList()->isEnabled());

  // A file that cannot be read: the open table stays.
  f.drop({QUrl::fromLocalFile(QString::fromStdString(f.tables / "gone.dnt"))});
  EXPECT_EQ(f.ws.tableName, "itemtable");
  EXPECT_EQ(f.gridCell(0, 1), QStringLiteral("item"));
  // The failed open adds a second message naming the missing file, while the table and grid from
  // the earlier drop stay.
  ASSERT_EQ(f.window.messages.size(), 2u);
  EXPECT_NE(f.window.messages[1].find("gone.dnt"), std::string::npos) << f.window.messages[1];
}

// A file name may hold a line break on Linux: the drop's URL names the one
// file, whole.
TEST(OpenSaveWindow, ADroppedFileWhoseNameHoldsALineBreakOpens) {
  Fixture f;
  writeFile(f.tables / "two\r\nlines.dnt", nameHpTable("broken"));
  f.drop({QUrl::fromLocalFile(QString::fromStdString(f.tables / "two\r\nlines.dnt"))});
  // The whole name, line break included, becomes the table name, so the URL is not split at the
  // break.
  EXPECT_TRUE(f.window.messages.empty()) << f.window.messages[0];
  EXPECT_EQ(f.ws.tableName, "two\r\nlines");
  EXPECT_EQ(f.gridCell(0, 1), QStringLiteral("broken"));
}

TEST(OpenSaveWindow, TheSaveButtonWritesANewFileAndSaysWhereInTheStatusBar) {
  Fixture f;
  f.drop({QUrl::fromLocalFile(QString::fromStdString(f.tables / "skilltable.dnt"))});
  ASSERT_TRUE(editCell(f.ws, 1, 3, "250"));
  auto* save = f.window.findChild<QPushButton*>(QStringLiteral("K_保存到文件"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  // The file is written on a worker; its result shows once that has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.window.gridCommands()->runner()->idle(); }, 10000));
  QCoreApplication::processEvents();

  std::string saved;
  // The saved copy goes into the program directory under a name beginning "skilltable_temp_" and
  // ending ".dnt"; the size check stops substr from reading past the start of a short name.
  for (const std::string& name : entriesOf(f.programDir.path()))
    if (name.rfind("skilltable_temp_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".dnt")
      saved = name;
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(readFile(f.programDir / saved),
            TableBuilder().header(2, 1).field("Name", 1).field("HP", 3).i32(7).text("skill").i32(250).endMarker().take());
  // The source table in the tables directory is left byte-for-byte as it was, so the save writes
  // only the new copy.
  EXPECT_EQ(readFile(f.tables / "skilltable.dnt"), nameHpTable("skill"));
  EXPECT_TRUE(f.window.messages.empty());  // no modal box on success
  auto* note = f.window.statusBar()->findChild<ElidedLabel*>(QStringLiteral("statusNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  const QString whole = QString::fromUtf8("已保存到：") + QString::fromStdString(f.programDir / saved);
  // Both the label's full text and its tooltip hold the whole path, since the visible text may be
  // shortened.
  EXPECT_EQ(note->fullText(), whole);
  EXPECT_EQ(note->toolTip(), whole);
  for (int pane = 0; pane < 5; ++pane)
    EXPECT_TRUE(f.window.statusBar()->findChild<QLabel*>(QStringLiteral("pane%1").arg(pane))->isVisible());
  EXPECT_FALSE(f.ws.unsavedChanges());
}

TEST(OpenSaveWindow, ClosingWithUnsavedChangesAsksFirst) {
  Fixture f;
  f.drop({QUrl::fromLocalFile(QString::fromStdString(f.tables / "skilltable.dnt"))});
  ASSERT_TRUE(editCell(f.ws, 1, 3, "250"));
  f.window.answers = {false};
  // Answering no to the question cancels the close, so close() returns false and the window stays
  // visible.
  EXPECT_FALSE(f.window.close());
  EXPECT_TRUE(f.window.isVisible());
  ASSERT_EQ(f.window.questions.size(), 1u);
  f.window.answers = {true};
  // The edit is still unsaved after the refused close, so the question is asked again; answering
  // yes lets the window close.
  EXPECT_TRUE(f.window.close());
  EXPECT_EQ(f.window.questions.size(), 2u);
}

}  // namespace
}  // namespace dnt::qt
