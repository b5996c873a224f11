// The recovery journal in the real window: changes made by typing, by
// K_修改 and by a paste, and the program then gone without a save (the
// window destroyed with its journal on disk but never discarded, as a crash
// leaves it); the next run offers the changes when the table is opened, and
// 恢复 gives the same cells, undo and redo steps and unsaved mark, 放弃
// deletes them. A table changed on disk is never replayed onto; a save and
// a 是 to dropping the changes remove the journal; one that cannot be
// written says so once.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "app/qt/grid_commands.h"
#include "journal/journal_files.h"
#include "tests/platform_test_support.h"
#include "tests/support/gui_window.h"
#include "tests/support/journal_session.h"

namespace dnt::qt {
namespace {

using dnt_test::TempDir;
using testing::ScriptedWindow;

const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
const std::vector<testing::RecordSpec> kRecords = {
    {1, {"sword", "10", "0.5"}}, {2, {"bow", "20", "1.5"}}, {3, {"axe", "30", "2.5"}}, {4, {"staff", "40", "3.5"}},
};

// What recovery must bring back: every cell's bytes, whether it is
// original, its colour, the records' keys, the steps and the unsaved mark.
struct Seen {
  testing::TableState table;
  size_t undo = 0, redo = 0;
  bool unsaved = false;
  bool operator==(const Seen&) const = default;
  friend void PrintTo(const Seen& s, std::ostream* out) {
    *out << "undo " << s.undo << ", redo " << s.redo << (s.unsaved ? ", unsaved" : ", saved") << ", cells:";
    for (const std::string& t : s.table.texts) *out << " " << t;
  }
};

// One run of the program over the test's folders.
struct Program {
  Workspace ws;
  ScriptedWindow window;

  explicit Program(const std::string& programDir) : window(ws, programDir) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    window.runCreationHandler();
    QCoreApplication::processEvents();
  }
  Seen seen() const { return {testing::stateOf(ws.doc), ws.history.undoDepth(), ws.history.redoDepth(), ws.unsavedChanges()}; }
  void open(const std::string& name) {
    window.selectListItem(ListBox::Files, name);
    window.onFileListDoubleClicked();
    QCoreApplication::processEvents();
  }
  void waitIdle() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.gridCommands()->runner()->idle(); }, 10000));
    QCoreApplication::processEvents();
  }
  // A key to the grid. Without a window manager nothing gives the window
  // back its activation when a box closes: done here.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (!window.isActiveWindow()) {
      window.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QTest::keyClick(window.sheetView(), static_cast<Qt::Key>(k), m);
    QCoreApplication::processEvents();
  }
  void select(int32_t row, int32_t col) {
    SheetView* grid = window.sheetView();
    grid->setFocus();
    grid->setCurrentIndex(window.sheetModel()->index(row - 1, col - 1));
  }
  // Types text into the cell in place, and Enter.
  void type(int32_t row, int32_t col, const char* utf8) {
    select(row, col);
    key(Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : window.sheetView()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(utf8));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // K_修改 with a field of K_字段列表, an operation and its coefficient.
  void run(int field, int operation, const char* coefficient) {
    window.findChild<QComboBox*>(QStringLiteral("K_字段列表"))->setCurrentIndex(field);
    window.findChild<QComboBox*>(QStringLiteral("K_运算组合框"))->setCurrentIndex(operation);
    window.findChild<QLineEdit*>(QStringLiteral("K_运算系数"))->setText(QString::fromUtf8(coefficient));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("K_修改")), Qt::LeftButton);
    waitIdle();
  }
  void paste(int32_t row, int32_t col, const char* utf8) {
    QApplication::clipboard()->setText(QString::fromUtf8(utf8));
    select(row, col);
    key(Qt::Key_V, Qt::ControlModifier);
    waitIdle();
  }
  void save() {
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("K_保存到文件")), Qt::LeftButton);
    waitIdle();  // the save runs on a worker
  }
};

// The next modal box the window opens within about `tries` hundredths of a
// second: its text kept, the button named press clicked (none: Esc).
struct BoxAnswer {
  QString text;
  QStringList buttons;
  int boxes = 0;
};
void answerBox(BoxAnswer& answer, const QString& press, int tries = 500) {
  QTimer::singleShot(10, [&answer, press, tries] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (tries > 0) answerBox(answer, press, tries - 1);  // not open yet
      return;
    }
    ++answer.boxes;
    answer.text = box->text();
    answer.buttons.clear();
    for (QAbstractButton* b : box->buttons()) answer.buttons << b->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == press) return b->click();
    QTest::keyClick(box, Qt::Key_Escape);
  });
}

class Recovery : public ::testing::Test {
 protected:
  TempDir programDir, tables, userData;
  testing::OwnDataHome dataHome{userData.path()};
  std::unique_ptr<Program> program;
  std::string table;

  void SetUp() override {
    table = tables.write("t.dnt", testing::tableBytes(kFields, kRecords));
    testing::writeSessionConfig(programDir.path(), tables.path());
  }
  Program& start() {
    program.reset();
    program = std::make_unique<Program>(programDir.path());
    return *program;
  }
  // Gone as a crash leaves it: what the journal was told is on disk, and
  // nothing discarded it.
  void crash() {
    program->ws.journal.flush();
    program.reset();
  }
  std::string journalOf(const std::string& path) const { return journalPathFor(path, journalFolder()); }
  static bool exists(const std::string& path) { return std::filesystem::exists(dnt_test::fsPath(path)); }
};

TEST_F(Recovery, RecoverGivesTheCellsStepsAndMarkOfTheCrashAndGoesOn) {
  std::vector<Seen> states;  // after each step
  {
    Program& p = start();
    p.open("t.dnt");
    states.push_back(p.seen());
    p.type(1, 2, "长剑");  // 长剑
    states.push_back(p.seen());
    p.run(1, 0, "100");  // HP + 100
    states.push_back(p.seen());
    p.paste(2, 3, "25\t9.25\n35\t8\n");
    states.push_back(p.seen());
    p.key(Qt::Key_Z, Qt::ControlModifier);  // the paste undone: a redo step
    ASSERT_EQ(p.seen().table, states[2].table);
    ASSERT_EQ(p.ws.doc.cell(1, 2), "\xB3\xA4\xBD\xA3");
    ASSERT_EQ(p.ws.doc.cell(3, 3), "130");
    ASSERT_EQ(p.ws.history.redoDepth(), 1u);
    states.push_back(p.seen());
    crash();
  }
  ASSERT_TRUE(exists(journalOf(table)));

  Program& p = start();
  BoxAnswer answer;
  answerBox(answer, QStringLiteral("恢复"));
  p.open("t.dnt");
  EXPECT_EQ(answer.boxes, 1);
  EXPECT_TRUE(answer.text.startsWith(QStringLiteral("恢复上次未保存的修改？（4 步，最后修改于 "))) << answer.text.toStdString();
  EXPECT_TRUE(answer.text.endsWith(QStringLiteral("）")));
  EXPECT_EQ(answer.buttons.size(), 2);
  EXPECT_TRUE(answer.buttons.contains(QStringLiteral("放弃")));
  EXPECT_EQ(p.seen(), states[4]);
  EXPECT_TRUE(p.window.messages.empty());
  EXPECT_EQ(p.window.sheetModel()->index(0, 1).data().toString(), QStringLiteral("长剑")) << "the grid shows it";

  // The steps are those of the crashed run: redo, then undo to the start.
  p.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(p.seen(), states[3]);
  for (int i = 2; i >= 0; --i) {
    p.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.seen().table, states[i].table) << i;
  }
  EXPECT_FALSE(p.ws.unsavedChanges());
  const Seen undone = p.seen();
  crash();

  // The journal went on after the replay: the undos are in it too.
  Program& q = start();
  answerBox(answer, QStringLiteral("恢复"));
  q.open("t.dnt");
  EXPECT_EQ(answer.boxes, 2);
  EXPECT_TRUE(answer.text.startsWith(QStringLiteral("恢复上次未保存的修改？（8 步，"))) << answer.text.toStdString();
  EXPECT_EQ(q.seen(), undone);
  EXPECT_EQ(q.ws.history.redoDepth(), 3u);
}

TEST_F(Recovery, DropDeletesTheJournalAndTheTableOpensAsOnDisk) {
  Program& p = start();
  p.open("t.dnt");
  const Seen loaded = p.seen();
  p.type(2, 3, "77");
  crash();

  Program& q = start();
  BoxAnswer answer;
  answerBox(answer, QStringLiteral("放弃"));
  q.open("t.dnt");
  EXPECT_EQ(answer.boxes, 1);
  EXPECT_EQ(q.seen(), loaded);
  EXPECT_FALSE(exists(journalOf(table)));

  // Esc keeps them: only the button deletes.
  q.type(2, 3, "78");
  crash();
  Program& r = start();
  answerBox(answer, QString());
  r.open("t.dnt");
  EXPECT_EQ(answer.boxes, 2);
  EXPECT_EQ(r.ws.doc.cell(2, 3), "78");
  EXPECT_TRUE(r.ws.unsavedChanges());
}

TEST_F(Recovery, AJournalOfATableChangedOnDiskIsKeptAsideAndNamed) {
  Program& p = start();
  p.open("t.dnt");
  p.type(1, 3, "11");
  crash();
  // Another program writes the table meanwhile.
  std::vector<testing::RecordSpec> other = kRecords;
  other[0].values[1] = "12";
  dnt_test::writeFile(table, testing::tableBytes(kFields, other));

  Program& q = start();
  BoxAnswer answer;
  answerBox(answer, QStringLiteral("恢复"), 20);  // must not be needed
  q.open("t.dnt");
  QTest::qWait(300);  // the answer given up
  EXPECT_EQ(answer.boxes, 0) << "no offer";
  EXPECT_EQ(q.ws.doc.cell(1, 3), "12") << "the file as it is now, nothing replayed onto it";
  EXPECT_FALSE(q.ws.unsavedChanges());
  const std::string aside = journalOf(table).substr(0, journalOf(table).size() - 8) + ".aside-1";
  EXPECT_TRUE(exists(aside));
  EXPECT_FALSE(exists(journalOf(table)));
  ASSERT_EQ(q.window.messages.size(), 1u);
  EXPECT_EQ(q.window.messages[0], "未保存的修改没有恢复|“" + table +
                                      "”在上次修改之后已在磁盘上改变（或已不存在），它的 1 步未保存的修改不能用在现在的"
                                      "文件上，没有恢复。这些修改的恢复日志已另存为“" + aside + "”。");
}

// A save writes another file and leaves the opened one as it was: the save
// removes the journal, and the changes after it are replayed onto the
// opened file with those before it, an undo back past the save included. A
// text the save writes as a number (" 12 " as 12) comes back as typed.
TEST_F(Recovery, ASaveRemovesTheJournalAndAnUndoPastItIsRecoveredExactly) {
  Program& p = start();
  p.open("t.dnt");
  p.type(1, 3, " 12 ");
  p.save();
  ASSERT_EQ(p.window.messages, std::vector<std::string>{});
  EXPECT_FALSE(p.ws.unsavedChanges());
  EXPECT_FALSE(exists(journalOf(table))) << "the save removed it";
  EXPECT_FALSE(findJournal(table, journalFolder()));
  p.type(2, 3, "21");
  p.key(Qt::Key_Z, Qt::ControlModifier);
  p.key(Qt::Key_Z, Qt::ControlModifier);  // back past the save
  EXPECT_EQ(p.ws.doc.cell(1, 3), "10");
  EXPECT_TRUE(p.ws.unsavedChanges()) << "the table differs from the one saved";
  p.key(Qt::Key_Y, Qt::ControlModifier);
  const Seen atCrash = p.seen();
  EXPECT_EQ(p.ws.doc.cell(1, 3), " 12 ");
  crash();

  Program& q = start();
  BoxAnswer answer;
  answerBox(answer, QStringLiteral("恢复"));
  q.open("t.dnt");
  EXPECT_EQ(answer.boxes, 1);
  EXPECT_EQ(q.seen(), atCrash);
  q.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(q.ws.doc.cell(2, 3), "21");

  // Saved, and gone before another change: nothing is offered.
  q.save();
  crash();
  Program& r = start();
  answerBox(answer, QStringLiteral("恢复"), 20);  // must not be needed
  r.open("t.dnt");
  QTest::qWait(300);
  EXPECT_EQ(answer.boxes, 1) << "no offer";
  EXPECT_FALSE(r.ws.unsavedChanges());
  EXPECT_EQ(r.ws.doc.cell(1, 3), "10");
  EXPECT_FALSE(exists(journalOf(table) + ".saved")) << "the steps set aside by the save went with the load";
}

TEST_F(Recovery, DroppingTheChangesRemovesTheJournal) {
  tables.write("u.dnt", testing::tableBytes(kFields, kRecords));
  const std::string other = tables.file("u.dnt");
  Program& p = start();
  p.open("t.dnt");
  p.type(1, 3, "11");
  p.ws.journal.flush();
  ASSERT_TRUE(exists(journalOf(table)));

  // 否 keeps the table and its journal; 是 drops both.
  p.window.answers = {false};
  p.open("u.dnt");
  EXPECT_EQ(p.ws.openedPath, table);
  EXPECT_TRUE(exists(journalOf(table)));
  p.window.answers = {true};
  p.open("u.dnt");
  EXPECT_EQ(p.ws.openedPath, other);
  EXPECT_FALSE(exists(journalOf(table)));

  p.type(1, 3, "13");
  p.ws.journal.flush();
  ASSERT_TRUE(exists(journalOf(other)));
  p.window.answers = {true};
  p.window.close();
  EXPECT_FALSE(p.window.isVisible());
  EXPECT_FALSE(exists(journalOf(other)));
}

TEST_F(Recovery, AJournalThatCannotBeWrittenSaysSoOnceAndTheEditorGoesOn) {
  Program& p = start();
  p.open("t.dnt");
  // A folder where the journal's file would go.
  std::filesystem::create_directories(dnt_test::fsPath(journalOf(table)));
  p.type(1, 3, "11");
  const char* kNote = "恢复日志无法写入：此后的修改在程序意外退出时不能恢复，请及时保存。";
  auto told = [&] {
    int n = 0;
    for (const std::string& note : p.window.notes) n += note.starts_with(kNote);
    return n;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return told() == 1; }, 5000));
  p.type(2, 3, "21");
  p.run(1, 0, "1");
  QTest::qWait(2500);
  EXPECT_EQ(told(), 1);
  EXPECT_EQ(p.ws.doc.cell(1, 3), "12");
  EXPECT_EQ(p.ws.doc.cell(2, 3), "22");
  EXPECT_EQ(p.ws.history.undoDepth(), 3u);
}

TEST_F(Recovery, AtStartTheTablesWithJournalsAreNamedAndTheLatestOffered) {
  tables.write("u.dnt", testing::tableBytes(kFields, kRecords));
  const std::string other = tables.file("u.dnt");
  {
    Program& p = start();
    p.open("u.dnt");
    p.type(1, 3, "11");
    crash();
  }
  dnt_test::writeFile(other, testing::tableBytes(kFields, {kRecords[0]}));  // changed since
  {
    Program& p = start();
    p.open("t.dnt");
    p.type(1, 3, "31");
    p.type(2, 3, "32");
    crash();
  }

  Program& p = start();
  p.window.answers = {true};
  BoxAnswer answer;
  answerBox(answer, QStringLiteral("恢复"));
  p.window.offerRecoveryAtStart({});
  ASSERT_EQ(p.window.questions.size(), 1u);
  const std::string& q = p.window.questions[0];
  EXPECT_TRUE(q.starts_with("未保存的修改|以下表格有上次未保存的修改，打开表格时可以恢复：\r\n" + table + "（2 步，最后修改于 ")) << q;
  EXPECT_NE(q.find("“" + other + "”在上次修改之后已在磁盘上改变"), std::string::npos) << q;
  EXPECT_TRUE(q.ends_with("现在打开最近修改的“" + table + "”吗？")) << q;
  EXPECT_EQ(answer.boxes, 1);
  EXPECT_EQ(p.ws.openedPath, table);
  EXPECT_EQ(p.ws.doc.cell(2, 3), "32");
  EXPECT_EQ(p.ws.history.undoDepth(), 2u);
}

TEST_F(Recovery, ADamagedJournalReplaysItsWholeEntriesAndSaysSo) {
  std::vector<Seen> states;
  {
    Program& p = start();
    p.open("t.dnt");
    p.type(1, 3, "11");
    states.push_back(p.seen());
    p.type(2, 3, "21");
    crash();
  }
  // The last entry cut short, as a crash while it was written leaves it.
  const std::string journal = journalOf(table);
  std::filesystem::resize_file(dnt_test::fsPath(journal), std::filesystem::file_size(dnt_test::fsPath(journal)) - 3);

  Program& p = start();
  BoxAnswer answer;
  answerBox(answer, QStringLiteral("恢复"));
  p.open("t.dnt");
  EXPECT_TRUE(answer.text.startsWith(QStringLiteral("恢复上次未保存的修改？（1 步，"))) << answer.text.toStdString();
  EXPECT_EQ(p.seen(), states[0]);
  EXPECT_EQ(p.window.messages, (std::vector<std::string>{
                                   "恢复日志不完整|恢复日志的最后一项不完整（记录它时程序中断了）：只恢复了它之前完整记录的 "
                                   "1 步修改，之后的修改无法恢复。"}));
  // It goes on from its whole entries.
  p.type(2, 3, "22");
  const Seen atCrash = p.seen();
  crash();
  Program& q = start();
  answerBox(answer, QStringLiteral("恢复"));
  q.open("t.dnt");
  EXPECT_EQ(q.seen(), atCrash);
  EXPECT_TRUE(q.window.messages.empty());
}

}  // namespace
}  // namespace dnt::qt
