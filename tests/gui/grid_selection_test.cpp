// Selecting in the real grid as a user does (drag, Shift+click, Shift+arrows,
// Ctrl+A, clicks on the headers and on the frozen _RowID), always one
// rectangle kept as one range, and copying it: Ctrl+C puts tab-separated
// UTF-8 on the clipboard, quoted where a spreadsheet quotes, in view order.
#include <QClipboard>
#include <QHeaderView>

#include <functional>

#include <gtest/gtest.h>

#include "app/qt/frozen_column.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

// Each field is a name and a type code; with _RowID frozen in front, the grid's columns run 1
// _RowID, 2 Name, 3 HP, 4 Rate, counted from 1 as CellRange counts them.
const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
// Six records with _RowIDs 101 to 106; the Names hold what the copy test needs (raw bytes, a tab,
// an empty text, embedded quotes), and HP rises by 10 so a descending sort reverses the rows.
const std::vector<testing::RecordSpec> kRecords = {
    {101, {"\xB5\xB6", "10", "0.5"}},  // 刀
    {102, {"bow", "20", "1.5"}},
    {103, {"a\tb", "30", "2.5"}},
    {104, {"", "40", "3.5"}},
    {105, {"say \"hi\"", "50", "4.5"}},
    {106, {"axe", "60", "5.5"}},
};

void clickHeader(QHeaderView* header, int section, Qt::KeyboardModifiers m = Qt::NoModifier) {
  // The section's middle in viewport coordinates, so scrolling is allowed for: a section starting
  // at 120 and 60 wide gives 150.
  const int along = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
  const QPoint at = header->orientation() == Qt::Horizontal ? QPoint(along, header->height() / 2)
                                                            : QPoint(header->width() / 2, along);
  // Header sections take their clicks on the header's viewport, not on the header widget itself.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, m, at);
}

TEST(GridSelection, EveryGestureSelectsOneRectangle) {
  // One gesture: a name for SCOPED_TRACE, what it does to the session, and the range it must
  // leave, as firstRow, firstCol, lastRow, lastCol.
  struct Case {
    const char* what;
    std::function<void(GridSession&)> act;
    CellRange expected;
  };
  const Case cases[] = {
      {"drag", [](GridSession& s) { s.drag({2, 2}, {4, 3}); }, {2, 2, 4, 3}},
      {"drag up and left", [](GridSession& s) { s.drag({5, 4}, {3, 2}); }, {3, 2, 5, 4}},
      {"Shift+click",
       [](GridSession& s) {
         s.click(1, 3);
         // Shift+click extends from the earlier click's anchor at (1, 3) to (3, 4).
         s.click(3, 4, Qt::ShiftModifier);
       },
       {1, 3, 3, 4}},
      {"Shift+arrows",
       [](GridSession& s) {
         s.click(2, 2);
         s.key(Qt::Key_Down, Qt::ShiftModifier);
         s.key(Qt::Key_Down, Qt::ShiftModifier);
         s.key(Qt::Key_Right, Qt::ShiftModifier);
       },
       {2, 2, 4, 3}},
      {"Shift+arrows onto _RowID",
       [](GridSession& s) {
         s.click(4, 2);
         // Left from column 2 lands on the frozen _RowID column 1, and the range still grows as
         // one rectangle: rows 3 to 4, columns 1 to 2.
         s.key(Qt::Key_Left, Qt::ShiftModifier);
         s.key(Qt::Key_Up, Qt::ShiftModifier);
       },
       {3, 1, 4, 2}},
      {"Ctrl+A",
       [](GridSession& s) {
         s.click(3, 3);
         s.key(Qt::Key_A, Qt::ControlModifier);
       },
       {1, 1, 6, 4}},
      {"a column header", [](GridSession& s) { clickHeader(s.grid->horizontalHeader(), 2); }, {1, 3, 6, 3}},
      {"Shift+click on another column header",
       [](GridSession& s) {
         // Header sections count from 0 and CellRange from 1, so section 2 is column 3, HP, and
         // its click alone covers {1, 3, 6, 3}.
         clickHeader(s.grid->horizontalHeader(), 2);
         clickHeader(s.grid->horizontalHeader(), 3, Qt::ShiftModifier);
       },
       {1, 3, 6, 4}},
      {"a row header", [](GridSession& s) { clickHeader(s.grid->verticalHeader(), 4); }, {5, 1, 5, 4}},
      {"the frozen _RowID's header",
       [](GridSession& s) { clickHeader(s.grid->frozenColumn()->horizontalHeader(), 0); },
       {1, 1, 6, 1}},
      {"Shift+click from the frozen _RowID into the grid",
       [](GridSession& s) {
         // The press goes to the frozen view's own viewport at its rectangle for (2, 1), and the
         // Shift+click in the main grid must extend from that anchor.
         FrozenColumn* frozen = s.grid->frozenColumn();
         QTest::mouseClick(frozen->viewport(), Qt::LeftButton, Qt::NoModifier,
                           frozen->visualRect(s.index(2, 1)).center());
         s.click(3, 3, Qt::ShiftModifier);
       },
       {2, 1, 3, 3}},
      {"a drag from the frozen _RowID into the grid",
       [](GridSession& s) {
         QWidget* vp = s.grid->frozenColumn()->viewport();
         const QPoint from = s.grid->frozenColumn()->visualRect(s.index(5, 1)).center();
         // The grid cell's centre is carried through global coordinates into the frozen
         // viewport's, because the whole drag goes to the widget where it was pressed.
         const QPoint to = vp->mapFromGlobal(s.grid->viewport()->mapToGlobal(s.centre(4, 3)));
         QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
         // Built by hand so that the move carries the held left button in its buttons, as a real
         // drag's moves do.
         QMouseEvent move(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(vp, &move);
         QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
       },
       {4, 1, 5, 3}},
  };
  // One session serves every case, so each case first resets the selection.
  GridSession s(kFields, kRecords);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.click(6, 4);  // start from one selected cell
    // Checked so that a wrong result below belongs to the gesture, not to what the previous case
    // left.
    ASSERT_EQ(s.selection(), (CellRange{6, 4, 6, 4}));
    c.act(s);
    EXPECT_EQ(s.selection(), c.expected) << s.selection().firstRow << "," << s.selection().firstCol << " - "
                                         << s.selection().lastRow << "," << s.selection().lastCol;
    // A selection built cell by cell could cover the same rectangle but would count more ranges.
    EXPECT_EQ(s.selectionRanges(), 1) << "one range, nothing per cell";
    // Header and frozen-column clicks must leave the focus on the grid, or later keys would go
    // elsewhere.
    EXPECT_TRUE(s.grid->hasFocus()) << "the keys stay with the grid";
  }
}

TEST(GridCopy, CtrlCPutsTheSelectionOnTheClipboardAsSpreadsheetText) {
  GridSession s(kFields, kRecords);
  QClipboard* clipboard = QApplication::clipboard();
  // _RowID and Name of records 1 to 5: CJK, a tab, an empty text, quotes.
  s.drag({1, 1}, {5, 2});
  s.key(Qt::Key_C, Qt::ControlModifier);
  s.waitIdle();
  // Each row ends in a newline, the last one too; fields with a tab or a quote are wrapped in
  // quotes with inner quotes doubled, the empty Name stays empty, and the first Name arrives as
  // UTF-8 text.
  EXPECT_EQ(clipboard->text(), QString::fromUtf8("101\t刀\n102\tbow\n103\t\"a\tb\"\n104\t\n105\t\"say \"\"hi\"\"\"\n"));
  EXPECT_TRUE(s.window.messages.empty());

  // One cell.
  s.click(2, 4);
  s.key(Qt::Key_C, Qt::ControlModifier);
  s.waitIdle();
  // Row 2, column 4 is record 102's Rate, 1.5; a single cell still ends in a newline.
  EXPECT_EQ(clipboard->text(), "1.5\n");

  // A sorted view copies its rows in its order, from the cell menu.
  s.commands->sortBy(3, SortDirection::Descending);
  s.waitIdle();
  s.drag({1, 3}, {3, 3});
  // The menu opens on a cell inside the selection, and its copy item copies the whole selection in
  // view order.
  ASSERT_TRUE(s.choose(s.cellMenu(2, 3), "copy"));
  EXPECT_EQ(clipboard->text(), "60\n50\n40\n");
}

}  // namespace
}  // namespace dnt::qt
