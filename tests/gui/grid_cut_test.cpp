// Cutting in the real grid (Ctrl+X, the cell menu's 剪切): the selection goes
// to the clipboard as Ctrl+C puts it there, then its cells are cleared as
// Delete clears them, one undo step; a copy refused or cancelled clears
// nothing. And a copy sure to be over the clipboard's limit is refused at
// once, before any job reads a cell.
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
const std::vector<testing::RecordSpec> kRecords = {
    {1, {"sword", "10", "0.5"}}, {2, {"bow", "20", "1.5"}}, {3, {"axe", "30", "2.5"}}, {4, {"staff", "40", "3.5"}},
};

std::string row(const GridSession& s, int32_t r) {
  std::string out;
  for (int32_t c = kRowIdColumn; c < s.ws.doc.columnCount(); ++c)
    out += (c > kRowIdColumn ? "|" : "") + s.ws.doc.cell(r, c).value_or("?");
  return out;
}

QString clipboard() { return QApplication::clipboard()->text(); }

TEST(GridCut, CtrlXCopiesThenClearsFieldsButNotIdsAsOneUndoStep) {
  GridSession s(kFields, kRecords);
  s.drag({2, 1}, {3, 4});
  s.key(Qt::Key_X, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  EXPECT_EQ(clipboard(), "2\tbow\t20\t1.5\n3\taxe\t30\t2.5\n") << "copied as Ctrl+C copies, ids included";
  EXPECT_EQ(row(s, 2), "2||0|0");
  EXPECT_EQ(row(s, 3), "3||0|0");
  EXPECT_EQ(row(s, 1), "1|sword|10|0.5");
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  EXPECT_TRUE(s.window.messages.empty());

  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(row(s, 2), "2|bow|20|1.5");
  EXPECT_EQ(row(s, 3), "3|axe|30|2.5");
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_EQ(clipboard(), "2\tbow\t20\t1.5\n3\taxe\t30\t2.5\n") << "the undo leaves the copy";

  // The cell menu has 剪切 just before 复制.
  QMenu* menu = s.cellMenu(4, 2);
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  const qsizetype cut = items.indexOf(GridSession::item(menu, "cut"));
  ASSERT_GE(cut, 0);
  ASSERT_LT(cut + 1, items.size());
  EXPECT_EQ(items[cut + 1]->objectName(), "copy");
  EXPECT_EQ(items[cut]->text(), QString::fromUtf8("剪切(&T)"));
  ASSERT_TRUE(s.choose(menu, "cut"));
  EXPECT_EQ(clipboard(), "staff\n");
  EXPECT_EQ(row(s, 4), "4||40|3.5");

  // In the in-place editor Ctrl+X cuts the editor's text, not the cells.
  s.grid->setCurrentIndex(s.index(1, 2));
  s.key(Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : s.grid->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->setText("abc");
  editor->selectAll();
  s.key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "");
  EXPECT_EQ(clipboard(), "abc");
  EXPECT_EQ(s.ws.doc.cell(1, 2), "sword");
}

// Thousands of records, so that a copy takes many turns of the event loop.
std::vector<testing::RecordSpec> manyRecords(int32_t n) {
  std::vector<testing::RecordSpec> out;
  for (int32_t i = 1; i <= n; ++i) out.push_back({i, {"name" + std::to_string(i), std::to_string(i), "0.5"}});
  return out;
}

TEST(GridCut, NothingIsClearedWhenTheCopyIsRefusedOrCancelled) {
  constexpr int32_t kMany = 3000;
  // Name holds "name1" .. "name3000": at least 6 bytes a line (5 and a line
  // break), 18,000 at least, 25,893 exactly. With HP and Rate: 51,786, of
  // which the cells' sizes tell 45,786 (a single counts one digit).
  struct Case {
    const char* what;
    uint64_t limit;
    int32_t lastCol;
    bool cancel;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"refused at once", 10000, 2, false, "至少有 18000 字节"},
      {"refused by the cells' sizes", 20000, 2, false, "至少有 "},
      {"refused after the copy", 50000, 4, false, "有 51786 字节"},
      {"cancelled by Esc", CopyJob::kMaxBytes, 2, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridSession s(kFields, manyRecords(kMany));
    QApplication::clipboard()->setText("before");
    s.commands->copyLimit = c.limit;
    s.commands->runner()->slice = std::chrono::milliseconds(0);  // one turn of the loop per 64 rows
    s.grid->selectRange({1, 2, kMany, c.lastCol});
    s.key(Qt::Key_X, Qt::ControlModifier);
    if (c.cancel) {
      ASSERT_TRUE(s.commands->runner()->running(SliceRunner::Kind::Copy));
      s.key(Qt::Key_Escape);
    }
    ASSERT_TRUE(s.waitIdle());
    EXPECT_EQ(s.ws.doc.cell(1, 2), "name1");
    EXPECT_EQ(s.ws.doc.cell(kMany, 2), "name" + std::to_string(kMany));
    EXPECT_EQ(s.ws.history.undoDepth(), 0u);
    EXPECT_EQ(clipboard(), "before");
    if (c.says) {
      ASSERT_EQ(s.window.messages.size(), 1u);
      const std::string& said = s.window.messages[0];
      const size_t at = said.find(c.says);
      ASSERT_NE(at, std::string::npos) << said;
      // A bound stopped part way says what it had counted: over the limit,
      // never over the text's size.
      const std::string have = "有 ";
      const uint64_t bytes = std::stoull(said.substr(said.find(have) + have.size()));
      EXPECT_GT(bytes, c.limit);
      EXPECT_LE(bytes, c.lastCol == 2 ? 25893u : 51786u);
    } else {
      EXPECT_TRUE(s.window.messages.empty());
    }
  }
}

TEST(GridCopy, ACopySureToBeTooLargeIsRefusedBeforeAnyJobStarts) {
  GridSession s(kFields, manyRecords(3000));
  s.commands->copyLimit = 10000;
  s.commands->runner()->slice = std::chrono::milliseconds(0);
  s.grid->selectRange({1, 2, 3000, 2});
  // The refusal comes with the key, not once a job has gone through the rows.
  s.key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_EQ(s.window.messages[0], "无法复制|选中的单元格复制成文本至少有 18000 字节（0.0 MiB），超过了复制的上限 "
                                  "0.0 MiB，没有复制。请选择较小的区域。");
  EXPECT_FALSE(s.commands->runner()->running(SliceRunner::Kind::Copy));

  // Cleared names may be empty: the bound then says nothing, and the copy
  // runs and fits.
  s.key(Qt::Key_Delete);
  s.window.messages.clear();
  s.key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_EQ(clipboard(), QString("\n").repeated(3000));
}

}  // namespace
}  // namespace dnt::qt
