// The frozen _RowID in the real window: it stays at the left of the cells
// when the grid scrolls right, scrolls up and down in step with the grid
// (either one moved), its width is the sheet's both ways, a cell scrolled to
// is never left under it, _RowID is edited where it shows (with the same
// refusals), and a cut id shows whole as a tooltip.
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "app/qt/frozen_column.h"
#include "app/qt/sheet_delegate.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

// Twenty fields, sixty records: room to scroll both ways.
struct Wide : GridSession {
  static std::vector<testing::FieldSpec> fields() {
    std::vector<testing::FieldSpec> f;
    for (int i = 0; i < 20; ++i) f.push_back({"F" + std::to_string(i), 3});
    return f;
  }
  static std::vector<testing::RecordSpec> records() {
    std::vector<testing::RecordSpec> r;
    for (int32_t i = 1; i <= 60; ++i) r.push_back({100000 + i, std::vector<std::string>(20, std::to_string(i))});
    return r;
  }
  Wide() : GridSession(fields(), records()) { frozen = grid->frozenColumn(); }
  QLineEdit* editor() {
    for (QLineEdit* e : frozen->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  void scrollRight() {
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
  }
  FrozenColumn* frozen;
};

TEST(FrozenColumn, StaysAtTheLeftAndScrollsInStep) {
  Wide w;
  ASSERT_GT(w.grid->horizontalScrollBar()->maximum(), 0);
  w.scrollRight();
  EXPECT_LT(w.grid->columnViewportPosition(0), 0) << "the grid's own _RowID has scrolled away";
  ASSERT_TRUE(w.frozen->isVisible());
  EXPECT_EQ(w.frozen->geometry(),
            QRect(w.grid->frameWidth() + w.grid->verticalHeader()->width(), w.grid->frameWidth(),
                  w.grid->columnWidth(0), w.grid->horizontalHeader()->height() + w.grid->viewport()->height()));
  // What shows there is _RowID: by index and by paint.
  const QPoint firstCell = w.frozen->visualRect(w.index(1, 1)).center();
  EXPECT_EQ(w.frozen->indexAt(firstCell), w.index(1, 1));
  const QPoint inGrid = w.grid->viewport()->mapFromGlobal(w.frozen->viewport()->mapToGlobal(firstCell));
  EXPECT_EQ(w.grid->indexAt(inGrid), w.index(1, 1)) << "a click there is a click on _RowID";

  // Up and down in step, whichever one scrolls.
  w.grid->verticalScrollBar()->setValue(30);
  EXPECT_EQ(w.frozen->verticalScrollBar()->value(), 30);
  EXPECT_EQ(w.frozen->rowAt(0), w.grid->rowAt(0));
  QWheelEvent wheel(QPointF(firstCell), QPointF(w.frozen->viewport()->mapToGlobal(firstCell)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.frozen->viewport(), &wheel);
  EXPECT_GT(w.grid->verticalScrollBar()->value(), 30) << "the wheel over _RowID scrolls the grid";
  EXPECT_EQ(w.frozen->verticalScrollBar()->value(), w.grid->verticalScrollBar()->value());
  EXPECT_EQ(w.frozen->rowAt(w.frozen->viewport()->height() - 1), w.grid->rowAt(w.grid->viewport()->height() - 1))
      << "the same last row too";
  w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
  EXPECT_EQ(w.frozen->verticalScrollBar()->value(), w.grid->verticalScrollBar()->maximum());

  // A cell reached by the keys is scrolled clear of the frozen column.
  w.click(40, 8);
  for (int i = 0; i < 7; ++i) w.key(Qt::Key_Left);
  EXPECT_EQ(w.grid->currentPos(), (GridPos{40, 1}));
  w.key(Qt::Key_Right);
  EXPECT_EQ(w.grid->currentPos(), (GridPos{40, 2}));
  EXPECT_GE(w.grid->columnViewportPosition(1), w.frozen->width());
}

TEST(FrozenColumn, RowIdIsEditedWhereItShows) {
  Wide w;
  w.scrollRight();
  w.click(5, 12);
  const int scrolled = w.grid->horizontalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  w.key(Qt::Key_Home);
  EXPECT_EQ(w.grid->currentPos(), (GridPos{5, 1}));
  EXPECT_EQ(w.grid->horizontalScrollBar()->value(), scrolled) << "_RowID is in sight already";
  w.key(Qt::Key_F2);
  ASSERT_NE(w.editor(), nullptr) << "the editor opens over the frozen column";
  EXPECT_TRUE(w.editor()->hasFocus());
  w.editor()->setText("x2");
  w.key(Qt::Key_Return);
  ASSERT_NE(w.editor(), nullptr) << "refused, it stays";
  EXPECT_EQ(w.control<ElidedLabel>("statusNote")->fullText(),
            QString::fromUtf8("这个单元格的值“x2”不是一个数字。按 Esc 恢复原来的内容。"));
  w.editor()->setText("777");
  w.key(Qt::Key_Return);
  EXPECT_EQ(w.editor(), nullptr);
  EXPECT_EQ(w.ws.doc.cell(5, 1), "777");
  EXPECT_TRUE(w.grid->hasFocus()) << "the keys are the grid's again";

  // A double-click on the frozen column edits there too.
  const QPoint cell = w.frozen->visualRect(w.index(6, 1)).center();
  QTest::mouseClick(w.frozen->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseDClick(w.frozen->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QCoreApplication::processEvents();
  ASSERT_NE(w.editor(), nullptr);
  EXPECT_EQ(w.editor()->text(), "100006");
  w.key(Qt::Key_Escape);
  EXPECT_EQ(w.editor(), nullptr);
}

TEST(FrozenColumn, ItsWidthIsTheSheetsAndACutIdShowsWhole) {
  Wide w;
  EXPECT_EQ(w.frozen->width(), w.ws.doc.columnWidth(1));
  w.frozen->horizontalHeader()->resizeSection(0, 90);  // its header's edge dragged
  EXPECT_EQ(w.grid->columnWidth(0), 90);
  EXPECT_EQ(w.ws.doc.columnWidth(1), 90);
  EXPECT_EQ(w.frozen->width(), 90);
  w.grid->horizontalHeader()->resizeSection(0, 30);  // the grid's
  EXPECT_EQ(w.frozen->width(), 30);
  EXPECT_EQ(w.ws.doc.columnWidth(1), 30);

  // 30 pixels cut "100003": the whole id as a tooltip.
  const QPoint cell = w.frozen->visualRect(w.index(3, 1)).center();
  QHelpEvent help(QEvent::ToolTip, cell, w.frozen->viewport()->mapToGlobal(cell));
  QCoreApplication::sendEvent(w.frozen->viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "100003");
}

TEST(FrozenColumn, CtrlHomeAndCtrlEndBringTheFirstAndLastColumnsIntoSight) {
  Wide w;
  QScrollBar* across = w.grid->horizontalScrollBar();
  w.click(30, 12);
  w.scrollRight();
  ASSERT_GT(across->value(), 0);
  w.key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(w.grid->currentPos(), (GridPos{1, 1}));
  EXPECT_EQ(across->value(), 0) << "scrolled back to the first column";
  EXPECT_EQ(w.grid->verticalScrollBar()->value(), 0);
  w.key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(w.grid->currentPos(), (GridPos{60, 21}));
  EXPECT_EQ(across->value(), across->maximum());
  EXPECT_GT(across->maximum(), 0);
  w.key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(across->value(), 0) << "with Shift too";
}

TEST(FrozenColumn, ATableOpenedStartsAtTheTopLeft) {
  Wide w;
  w.click(50, 15);
  w.scrollRight();
  ASSERT_GT(w.grid->horizontalScrollBar()->value(), 0);
  ASSERT_GT(w.grid->verticalScrollBar()->value(), 0);
  w.open("t.dnt");
  w.waitIdle();
  EXPECT_EQ(w.grid->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(w.grid->verticalScrollBar()->value(), 0);
}

// _RowID is shown whole, however wide the table's ids: at the load, and
// after an edit makes a wider one. The sheet keeps its width; the grid's
// column under the overlay widens with it, so no field hides beneath.
TEST(FrozenColumn, IsWideEnoughForTheWidestIdWhileTheSheetKeepsItsWidth) {
  const std::vector<testing::FieldSpec> fields = {{"F", 3}};
  auto cut = [](GridSession& s) {
    std::vector<int32_t> rows;
    FrozenColumn* frozen = s.grid->frozenColumn();
    for (int32_t r = 1; r <= s.model->rowCount(); ++r)
      if (frozen->sheetDelegate()->textIsCut(frozen, s.index(r, 1))) rows.push_back(r);
    return rows;
  };
  auto sameEdges = [](GridSession& s) {
    EXPECT_EQ(s.grid->frozenColumn()->width(), s.grid->columnWidth(0));
    EXPECT_EQ(s.grid->columnViewportPosition(1), s.grid->columnWidth(0)) << "the first field starts where _RowID ends";
  };
  for (const std::vector<int32_t>& ids : {std::vector<int32_t>{1, -2147483647 - 1, 5}, {1000000, 1234567, 7}}) {
    GridSession s(fields, {{ids[0], {"1"}}, {ids[1], {"2"}}, {ids[2], {"3"}}});
    EXPECT_EQ(cut(s), std::vector<int32_t>{}) << ids[1];
    EXPECT_EQ(s.ws.doc.columnWidth(1), 60);
    sameEdges(s);
  }

  GridSession s(fields, {{1, {"1"}}, {2, {"2"}}, {3, {"3"}}});
  EXPECT_EQ(s.grid->frozenColumn()->width(), 60);
  s.grid->setCurrentIndex(s.index(2, 1));
  s.key(Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : s.grid->frozenColumn()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->setText("-2147483648");
  s.key(Qt::Key_Return);
  ASSERT_EQ(s.ws.doc.cell(2, 1), "-2147483648");
  EXPECT_EQ(cut(s), std::vector<int32_t>{});
  EXPECT_GT(s.grid->frozenColumn()->width(), 60);
  EXPECT_EQ(s.ws.doc.columnWidth(1), 60);
  sameEdges(s);
  // Another table of short ids: the sheet's width again.
  s.key(Qt::Key_Z, Qt::ControlModifier);
  s.open("t.dnt");
  s.waitIdle();
  EXPECT_EQ(s.grid->frozenColumn()->width(), 60);
  EXPECT_EQ(s.grid->columnWidth(0), 60);
}

}  // namespace
}  // namespace dnt::qt
