// The rule while a job writes the table, on the real window: typing, F2, a
// double-click, Ctrl+Z and the table commands are refused with a note naming
// the job, and nothing typed meanwhile is written over or reordered; an
// editor open when a paste starts goes in first, as its own undo step; and a
// message box shown while a writer runs closes by Enter and by a click, the
// writer going on under it (WritingJobBox.*, also run under Xvfb and a window
// manager).
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}};
constexpr int32_t kRecords = 3000;
constexpr int32_t kHp = 3;  // the sheet column of HP

std::vector<testing::RecordSpec> records() {
  std::vector<testing::RecordSpec> out;
  for (int32_t i = 1; i <= kRecords; ++i) out.push_back({i, {"n" + std::to_string(i), std::to_string(i)}});
  return out;
}

// A paste that writes one cell per turn of the event loop: a whole column.
struct LongPaste : GridSession {
  LongPaste() : GridSession(kFields, records()) { commands->runner()->slice = std::chrono::milliseconds(0); }
  QString note() { return control<ElidedLabel>("statusNote")->fullText(); }
  QLineEdit* editor() const { return grid->viewport()->findChild<QLineEdit*>(); }
  bool writing() const { return commands->runner()->writing().has_value(); }
  int32_t written(int32_t col) const {
    int32_t n = 0;
    for (int32_t r = 1; r <= kRecords; ++r) n += ws.doc.cell(r, col) == "7";
    return n;
  }
  // Starts a paste of 7s over the whole column, lets it write its first
  // cells and then keeps it from ending (as a worker reading the table
  // does) until release().
  void startPaste(int32_t col) {
    std::string column;
    for (int32_t i = 0; i < kRecords; ++i) column += "7\n";
    QApplication::clipboard()->setText(QString::fromStdString(column));
    click(1, col);
    key(Qt::Key_V, Qt::ControlModifier);
    while (written(col) == 0 && !commands->runner()->idle()) QCoreApplication::processEvents();
    commands->runner()->holdWriters(true);
  }
  // Lets the paste run to its end at its usual pace.
  void release() {
    commands->runner()->slice = SliceRunner::kSlice;
    commands->runner()->holdWriters(false);
  }
  void typeInto(int32_t row, int32_t col, const char* text) {
    click(row, col);
    // Key by key to whatever has the focus: the first key opens the editor.
    for (const QChar c : QString::fromUtf8(text)) {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : grid->viewport(), c.toLatin1());
      QCoreApplication::processEvents();
    }
  }
};

TEST(WritingJob, TypingUndoAndCommandsDuringAPasteAreRefusedWithANoteAndNothingIsWrittenOver) {
  LongPaste s;
  s.typeInto(5, 2, "first");
  s.key(Qt::Key_Return);
  ASSERT_EQ(s.ws.doc.cell(5, 2), "first");
  ASSERT_EQ(s.ws.history.undoDepth(), 1u);

  s.startPaste(kHp);
  const QString wait = QString::fromUtf8("正在粘贴，请稍候");
  // Each way of changing the table, tried while the paste runs.
  const std::vector<std::pair<const char*, std::function<void()>>> tries = {
      {"typing", [&] { s.typeInto(100, kHp, "5"); }},
      {"F2", [&] { s.click(100, kHp); s.key(Qt::Key_F2); }},
      {"double-click", [&] { QTest::mouseDClick(s.grid->viewport(), Qt::LeftButton, Qt::NoModifier, s.centre(100, kHp)); }},
      {"Ctrl+Z", [&] { s.key(Qt::Key_Z, Qt::ControlModifier); }},
      {"Ctrl+Y", [&] { s.key(Qt::Key_Y, Qt::ControlModifier); }},
      {"修改", [&] { s.control<QPushButton>("K_修改")->click(); }},
      {"paste", [&] { s.commands->paste(); }},
      {"copy", [&] { s.commands->copy(); }},
      {"Ctrl++ (insert)", [&] { s.click(100, kHp); s.key(Qt::Key_Plus, Qt::ControlModifier); }},
      {"Ctrl+D (duplicate)", [&] { s.click(100, kHp); s.key(Qt::Key_D, Qt::ControlModifier); }},
      {"Ctrl+- (delete)", [&] { s.click(100, kHp); s.key(Qt::Key_Minus, Qt::ControlModifier); }},
      {"Delete (clear)", [&] { s.click(100, kHp); s.key(Qt::Key_Delete); }},
      {"Ctrl+X (cut)",
       [&] {
         const QString before = QApplication::clipboard()->text();
         s.click(100, kHp);
         s.key(Qt::Key_X, Qt::ControlModifier);
         EXPECT_FALSE(s.commands->runner()->running(SliceRunner::Kind::Copy));
         EXPECT_EQ(QApplication::clipboard()->text(), before) << "refused before it copies";
       }},
  };
  for (const auto& [what, attempt] : tries) {
    ASSERT_TRUE(s.writing()) << what << ": the paste ended too soon to show the rule";
    s.window.clearStatusMessage();
    attempt();
    EXPECT_EQ(s.editor(), nullptr) << what;
    EXPECT_EQ(s.note(), wait) << what;
    EXPECT_EQ(s.ws.doc.cell(5, 2), "first") << what << ": nothing undone meanwhile";
    EXPECT_EQ(s.ws.doc.recordCount(), kRecords) << what << ": no record in or out meanwhile";
  }
  EXPECT_FALSE(s.window.close()) << "the window stays while the paste writes";
  EXPECT_LT(s.written(kHp), kRecords);

  s.release();
  ASSERT_TRUE(s.waitIdle());
  for (int32_t r = 1; r <= kRecords; ++r) ASSERT_EQ(s.ws.doc.cell(r, kHp), "7") << r;
  EXPECT_EQ(s.ws.history.undoDepth(), 2u) << "the edit and the paste, nothing else";
  EXPECT_TRUE(s.window.messages.empty());

  // The rule ends with the job: the editor opens, and the steps undo in order.
  s.typeInto(100, kHp, "5");
  ASSERT_NE(s.editor(), nullptr);
  s.key(Qt::Key_Return);
  EXPECT_EQ(s.ws.doc.cell(100, kHp), "5");
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(100, kHp), "7");
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(100, kHp), "100");
  EXPECT_EQ(s.ws.doc.cell(5, 2), "first");
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(5, 2), "n5");
}

// Every cell as it stands: its bytes, whether it shows what it was loaded
// with, and its colour.
std::vector<std::string> cellStates(const GridSession& s) {
  std::vector<std::string> out;
  for (int32_t r = 1; r <= s.ws.doc.recordCount(); ++r)
    for (int32_t c = kRowIdColumn; c < s.ws.doc.columnCount(); ++c)
      out.push_back(s.ws.doc.cell(r, c).value_or("?") + (s.ws.doc.isOriginal(r, c) ? "|loaded|" : "|written|") +
                    std::to_string(s.ws.doc.cellColour(r, c)));
  return out;
}

// An undo or redo too large for one event runs as a writing job: progress
// with no cancel, edits and commands refused with its note meanwhile, and
// the step whole in the end, cell for cell.
TEST(WritingJob, ALargeUndoOrRedoRunsAsAJobAndPutsBackEveryCell) {
  LongPaste s;
  const std::vector<std::string> before = cellStates(s);
  std::string block;
  // (Record 7's HP is 7 already: 5,999 cells change.)
  for (int32_t i = 1; i <= kRecords; ++i) block += "p" + std::to_string(i) + "\t7\n";
  QApplication::clipboard()->setText(QString::fromStdString(block));
  s.commands->runner()->slice = SliceRunner::kSlice;
  s.click(1, 2);
  s.key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  const std::vector<std::string> pasted = cellStates(s);
  ASSERT_NE(pasted, before);

  // Nothing at once, one cell or so per turn of the event loop.
  s.commands->stepAtOnce = std::chrono::milliseconds(0);
  s.commands->runner()->slice = std::chrono::milliseconds(0);
  auto* cancel = s.window.findChild<QToolButton*>(QStringLiteral("cancelJob"));
  ASSERT_NE(cancel, nullptr);
  struct Case {
    const char* what;
    int key;
    const char* label;
    const std::vector<std::string>& result;
  };
  const std::vector<Case> cases = {
      {"undo", Qt::Key_Z, "正在撤销", before},
      {"redo", Qt::Key_Y, "正在重做", pasted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> start = cellStates(s);
    s.key(c.key, Qt::ControlModifier);
    ASSERT_TRUE(s.commands->runner()->running(SliceRunner::Kind::Undo));
    // Held part way, as a worker reading the table would hold it.
    while (cellStates(s) == start && !s.commands->runner()->idle()) QCoreApplication::processEvents();
    s.commands->runner()->holdWriters(true);
    ASSERT_TRUE(s.writing()) << "the step ended too soon to show the job";
    const std::vector<std::string> half = cellStates(s);
    EXPECT_NE(half, before);
    EXPECT_NE(half, pasted);
    EXPECT_EQ(s.ws.history.undoDepth() + s.ws.history.redoDepth(), 0u) << "the step is out while it is taken";

    const QString wait = QString::fromUtf8(c.label) + QString::fromUtf8("，请稍候");
    for (const auto& [what, attempt] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"typing", [&] { s.typeInto(100, kHp, "5"); }},
             {"Ctrl+Z", [&] { s.key(Qt::Key_Z, Qt::ControlModifier); }},
             {"Ctrl+Y", [&] { s.key(Qt::Key_Y, Qt::ControlModifier); }},
             {"Delete (clear)", [&] { s.click(100, kHp); s.key(Qt::Key_Delete); }},
         }) {
      s.window.clearStatusMessage();
      attempt();
      EXPECT_EQ(s.editor(), nullptr) << what;
      EXPECT_EQ(s.note(), wait) << what;
      EXPECT_EQ(cellStates(s), half) << what << ": nothing written meanwhile";
    }
    EXPECT_FALSE(s.window.close()) << "the window stays while the step is taken";

    // Its progress shows after a moment, with no cancel to offer; Esc
    // leaves it going.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, 2000));
    ASSERT_TRUE(s.commands->runner()->shown().has_value());
    EXPECT_EQ(s.commands->runner()->shown()->label, QString::fromUtf8(c.label));
    EXPECT_FALSE(cancel->isEnabled());
    s.key(Qt::Key_Escape);
    EXPECT_TRUE(s.commands->runner()->running(SliceRunner::Kind::Undo));

    s.release();
    ASSERT_TRUE(s.waitIdle());
    EXPECT_EQ(cellStates(s), c.result);
    s.commands->runner()->slice = std::chrono::milliseconds(0);
    EXPECT_TRUE(s.note().startsWith(QString::fromUtf8(c.key == Qt::Key_Z ? "已撤销：粘贴 5,999 个单元格" : "已重做：粘贴 5,999 个单元格")))
        << s.note().toStdString();
  }
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  EXPECT_EQ(s.ws.history.redoDepth(), 0u);
  EXPECT_TRUE(s.window.messages.empty());
}

// A duplicate too large for one event runs as a writing job too: Esc takes
// the copies out again whole; run to its end it is one step, whose undo
// leaves every cell as before.
TEST(WritingJob, ALargeDuplicateRunsAsAJobThatEscTakesBackWhole) {
  LongPaste s;
  // Written names, which the copies copy as texts.
  std::string names;
  for (int32_t i = 1; i <= kRecords; ++i) names += "w" + std::to_string(i) + "\n";
  QApplication::clipboard()->setText(QString::fromStdString(names));
  s.commands->runner()->slice = SliceRunner::kSlice;
  s.click(1, 2);
  s.key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  const std::vector<std::string> before = cellStates(s);

  s.commands->stepAtOnce = std::chrono::milliseconds(0);
  s.commands->runner()->slice = std::chrono::milliseconds(0);
  s.grid->selectRange({1, 1, kRecords, 1});
  s.key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(s.commands->runner()->running(SliceRunner::Kind::Records));
  while (s.ws.doc.recordCount() == kRecords && !s.commands->runner()->idle()) QCoreApplication::processEvents();
  ASSERT_TRUE(s.writing()) << "the copies were in too soon to show the job";
  s.window.clearStatusMessage();
  s.typeInto(100, kHp, "5");
  EXPECT_EQ(s.editor(), nullptr);
  EXPECT_EQ(s.note(), QString::fromUtf8("正在创建副本，请稍候"));
  s.key(Qt::Key_Escape);
  ASSERT_TRUE(s.waitIdle());
  EXPECT_EQ(s.ws.doc.recordCount(), kRecords);
  EXPECT_EQ(cellStates(s), before);
  EXPECT_EQ(s.ws.history.undoDepth(), 1u) << "the paste alone";
  EXPECT_EQ(s.note(), QString::fromUtf8("创建副本已取消，表格没有改动。"));

  s.grid->selectRange({1, 1, kRecords, 1});
  s.key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(s.commands->runner()->running(SliceRunner::Kind::Records));
  s.release();
  ASSERT_TRUE(s.waitIdle());
  ASSERT_EQ(s.ws.doc.recordCount(), 2 * kRecords);
  // The copies after the last original, with new ids, their names copied.
  EXPECT_EQ(s.ws.doc.cell(kRecords + 1, kRowIdColumn), std::to_string(kRecords + 1));
  EXPECT_EQ(s.ws.doc.cell(2 * kRecords, kRowIdColumn), std::to_string(2 * kRecords));
  EXPECT_EQ(s.ws.doc.cell(kRecords + 1, 2), "w1");
  EXPECT_EQ(s.ws.doc.cell(2 * kRecords, kHp), std::to_string(kRecords));
  EXPECT_EQ(s.ws.history.undoDepth(), 2u);
  EXPECT_EQ(s.note(), QString::fromUtf8("已创建 3000 条记录的副本（Ctrl+Z 撤销）。"));

  s.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  EXPECT_EQ(s.ws.doc.recordCount(), kRecords);
  EXPECT_EQ(cellStates(s), before);
  EXPECT_TRUE(s.window.messages.empty());
}

// A paste started from the menu while an editor is open: the editor's text
// goes in first, as its own step, and the paste comes after it; a text the
// cell refuses keeps the paste from starting, the editor open with it.
TEST(WritingJob, AnEditorOpenWhenAPasteStartsGoesInFirstOrStopsThePaste) {
  LongPaste s;
  QApplication::clipboard()->setText(QStringLiteral("9\n9\n"));
  s.typeInto(2, kHp, "55");
  ASSERT_NE(s.editor(), nullptr);
  s.commands->paste();
  ASSERT_TRUE(s.waitIdle());
  EXPECT_EQ(s.editor(), nullptr);
  EXPECT_EQ(s.ws.doc.cell(2, kHp), "9");
  EXPECT_EQ(s.ws.doc.cell(3, kHp), "9");
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(2, kHp), "55") << "the typed value is a step of its own, before the paste";
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(2, kHp), "2");

  s.typeInto(4, kHp, "abc");
  s.commands->paste();
  EXPECT_TRUE(s.commands->runner()->idle()) << "a refused edit keeps the paste from starting";
  ASSERT_NE(s.editor(), nullptr);
  EXPECT_EQ(s.editor()->text(), QStringLiteral("abc"));
  EXPECT_EQ(s.ws.doc.cell(4, kHp), "4");
}

// A refusal's box shown while a paste writes (a copy over the limit ends
// then): Enter closes it, and so does a click, and the writer goes on under
// it. A box that takes no input would hang the test: after a few seconds it
// is closed from here, and the test fails.
TEST(WritingJobBox, AMessageBoxClosesByEnterAndByAClickWhileAWriterRuns) {
  LongPaste s;
  SliceRunner* runner = s.commands->runner();
  int steps = 0;
  bool done = false;
  SliceRunner::Task writing;
  writing.step = [&](Deadline) {
    ++steps;
    return done;
  };
  writing.cancellable = [] { return false; };
  writing.label = QString::fromUtf8("正在粘贴");
  writing.writes = true;
  runner->start(SliceRunner::Kind::Paste, std::move(writing));
  for (const bool byClick : {false, true}) {
    QObject round;  // its timers go with it
    const int atOpen = steps;
    int atClose = -1;
    bool forced = false;
    QTimer::singleShot(300, &round, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      atClose = steps;
      if (byClick) {
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      } else {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
      }
    });
    QTimer::singleShot(5000, &round, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        forced = true;
        box->done(0);
      }
    });
    s.window.MainWindow::messageBox("无法复制：内容太多", "无法复制");
    EXPECT_FALSE(forced) << (byClick ? "a click" : "Enter") << " did not close the box";
    EXPECT_GT(atClose, atOpen) << "the writer goes on under the box";
    EXPECT_TRUE(runner->running(SliceRunner::Kind::Paste));
  }
  done = true;
  EXPECT_TRUE(s.waitIdle());
}

}  // namespace
}  // namespace dnt::qt
