// The find bar in the real window: Ctrl+F opens it inside the grid's frame,
// under the field names and with its note whole, without moving a control
// of the form, Enter and Shift+Enter (F3 and Shift+F3) walk
// the hits in view order and wrap round with a note, the count comes once the
// scan is through, the scope and whole-cell choices narrow it, an edit is
// found by the next search, Esc closes it and gives the grid the focus with
// the current cell and the selection as they were, and the found cell stays
// plainly marked while the bar has the focus, under the Windows style too.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "app/qt/find_bar.h"
#include "app/qt/frozen_column.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Note", 1}};
const std::vector<testing::RecordSpec> kRecords = {
    {1, {"sword", "12", "x"}},
    {2, {"Bow", "3120", "bow and arrow"}},
    {3, {"\xB5\xB6", "7", "\xB3\xA4\xB9\xAD"}},  // 刀, 长弓
    {4, {"bow", "5", "Bowl"}},
    {5, {"axe", "120", ""}},
};

struct Finder : GridSession {
  Finder() : GridSession(kFields, kRecords) {}
  Finder(const std::vector<testing::FieldSpec>& fields, const std::vector<testing::RecordSpec>& records)
      : GridSession(fields, records) {}
  FindBar* bar() { return control<FindBar>("findBar"); }
  QLineEdit* text() { return control<QLineEdit>("findText"); }
  // Ctrl+F, the text typed, Enter; then the scan's end.
  void search(const char* utf8) {
    key(Qt::Key_F, Qt::ControlModifier);
    text()->clear();
    const QString typed = QString::fromUtf8(utf8);
    // QTest types ASCII keys only; other characters arrive as an input method would.
    if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 128; }))
      QTest::keyClicks(text(), typed);
    else
      text()->insert(typed);
    key(Qt::Key_Return);
    waitIdle();
  }
  QString note() { return bar()->note(); }
};

TEST(FindBar, OpensOverTheGridWithoutMovingTheForm) {
  Finder f;
  std::map<QString, QRect> before;
  for (QWidget* w : f.window.findChildren<QWidget*>())
    if (!w->objectName().isEmpty() && w->parentWidget() == &f.window) before[w->objectName()] = w->geometry();
  f.key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(f.bar()->isVisible());
  EXPECT_TRUE(f.text()->hasFocus());
  EXPECT_TRUE(f.grid->rect().contains(f.bar()->geometry())) << "a bar over the grid, inside it";
  for (const auto& [name, rect] : before) EXPECT_EQ(f.control(name.toUtf8().constData())->geometry(), rect) << name.toStdString();

  f.key(Qt::Key_Escape);
  EXPECT_FALSE(f.bar()->isVisible());
  EXPECT_TRUE(f.grid->hasFocus());
}

// A table wide enough for its field names to reach the grid's right edge.
std::vector<testing::FieldSpec> wideFields() {
  std::vector<testing::FieldSpec> fields;
  for (int i = 0; i < 14; ++i) fields.push_back({"Field" + std::to_string(i), 1});
  return fields;
}

TEST(FindBar, LiesUnderTheHeaderRowInsideTheGridAndItsNoteIsWhole) {
  std::vector<testing::RecordSpec> records;
  for (int32_t id = 1; id <= 30; ++id) records.push_back({id, std::vector<std::string>(14, id % 7 ? "a" : "bow")});
  Finder f(wideFields(), records);
  QHeaderView* header = f.grid->horizontalHeader();
  const QRect gridBefore = f.grid->geometry(), headerBefore = header->geometry();
  const int rowsBefore = f.grid->viewport()->geometry().top();
  const auto inGrid = [&](QWidget* w) { return QRect(w->mapTo(f.grid, QPoint(0, 0)), w->size()); };
  const auto checkPlace = [&](const char* stage) {
    SCOPED_TRACE(stage);
    const QRect bar = f.bar()->geometry();
    EXPECT_TRUE(f.grid->contentsRect().contains(bar)) << "inside the grid's frame";
    EXPECT_EQ(header->geometry().top(), headerBefore.top());
    EXPECT_EQ(header->height(), headerBefore.height());
    EXPECT_GT(bar.top(), header->geometry().bottom()) << "under the header row";
    EXPECT_GT(f.grid->viewport()->geometry().top(), bar.bottom()) << "the rows start under it";
    EXPECT_EQ(inGrid(f.grid->frozenColumn()->viewport()).top(), inGrid(f.grid->viewport()).top())
        << "the frozen _RowID stays level with the rows";
    // Nothing of the bar over the field names: each point of the header row
    // belongs to the header (or the frozen _RowID's).
    for (int x = header->x(); x < header->geometry().right(); x += 7) {
      QWidget* at = f.grid->childAt(x, header->y() + header->height() / 2);
      EXPECT_TRUE(at && (at == header->viewport() || at->parentWidget() == f.grid->frozenColumn()->horizontalHeader()))
          << "at x " << x << ": " << (at ? at->metaObject()->className() : "nothing");
    }
    // Its note whole: the wrap note, the longest the bar writes.
    QLabel* note = f.control<QLabel>("findNote");
    EXPECT_TRUE(f.note().contains(QString::fromUtf8("已到末尾，从开头继续"))) << f.note().toStdString();
    EXPECT_GE(note->width(), note->sizeHint().width()) << f.note().toStdString();
    EXPECT_TRUE(f.bar()->rect().contains(QRect(note->mapTo(f.bar(), QPoint(0, 0)), note->size())));
  };

  f.click(1, 2);
  f.search("bow");  // records 7, 14, 21 and 28, every field: 56 hits
  for (int i = 0; i < 56; ++i) f.key(Qt::Key_Return);
  f.waitIdle();
  checkPlace("designed size");
  EXPECT_EQ(f.grid->geometry(), gridBefore) << "the grid keeps its place and size";

  f.window.resize(f.window.minimumSize());
  QCoreApplication::processEvents();
  for (int i = 0; i < 56; ++i) f.key(Qt::Key_Return);
  f.waitIdle();
  checkPlace("minimum size");

  f.key(Qt::Key_Escape);
  EXPECT_FALSE(f.bar()->isVisible());
  EXPECT_EQ(f.grid->viewport()->geometry().top(), rowsBefore) << "the rows back under the header";
  EXPECT_EQ(header->height(), headerBefore.height());
}

TEST(FindBar, EnterAndF3WalkTheHitsAndWrapWithANote) {
  Finder f;
  f.click(1, 1);
  f.search("bow");  // "Bow", "bow and arrow", "bow", "Bowl": letters ignore case
  EXPECT_EQ(f.grid->currentPos(), (GridPos{2, 2}));
  EXPECT_EQ(f.note(), QString::fromUtf8("第 1 个，共 4 个"));
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    GridPos expected;
    const char* note;
  } steps[] = {
      {Qt::Key_Return, Qt::NoModifier, {2, 4}, "第 2 个，共 4 个"},
      {Qt::Key_Enter, Qt::NoModifier, {4, 2}, "第 3 个，共 4 个"},
      {Qt::Key_F3, Qt::NoModifier, {4, 4}, "第 4 个，共 4 个"},
      {Qt::Key_Return, Qt::NoModifier, {2, 2}, "第 1 个，共 4 个；已到末尾，从开头继续"},
      {Qt::Key_Return, Qt::ShiftModifier, {4, 4}, "第 4 个，共 4 个；已到开头，从末尾继续"},
      {Qt::Key_F3, Qt::ShiftModifier, {4, 2}, "第 3 个，共 4 个"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.note);
    f.key(s.key, s.mods);
    f.waitIdle();
    EXPECT_EQ(f.grid->currentPos(), s.expected);
    EXPECT_EQ(f.note(), QString::fromUtf8(s.note));
  }
  // F3 from the grid itself.
  f.grid->setFocus();
  f.key(Qt::Key_F3);
  f.waitIdle();
  EXPECT_EQ(f.grid->currentPos(), (GridPos{4, 4}));
}

TEST(FindBar, ScopeAndWholeCellNarrowTheSearch) {
  struct Case {
    const char* text;
    bool whole;
    bool currentField;  // the current cell is in Note
    const char* note;
  } cases[] = {
      {"12", false, false, "共 3 个"},       // 12, 3120 and 120: the digits, never a number
      {"12", true, false, "共 1 个"},
      {"bow", true, false, "共 2 个"},       // Bow and bow
      {"bow", false, true, "共 2 个"},       // in Note: "bow and arrow", "Bowl"
      {"\xE5\xBC\x93", false, false, "共 1 个"},  // 弓
      {"\xE3\x81\x99", false, false, ""},  // す: GBK A4 B9, which 长弓 holds across two characters
      {"\xF0\x9F\x98\x80", false, false, ""},  // no GBK form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Finder f;
    f.click(5, 4);
    f.key(Qt::Key_F, Qt::ControlModifier);
    f.control<QCheckBox>("findWhole")->setChecked(c.whole);
    f.control<QComboBox>("findScope")->setCurrentIndex(c.currentField ? 1 : 0);
    f.search(c.text);
    if (*c.note) {
      EXPECT_TRUE(f.note().contains(QString::fromUtf8(c.note))) << f.note().toStdString();
    } else {
      EXPECT_EQ(f.note(), QString::fromUtf8("找不到“%1”").arg(QString::fromUtf8(c.text)));
      EXPECT_EQ(f.grid->currentPos(), (GridPos{5, 4})) << "nothing found: the cell stays";
    }
  }
}

TEST(FindBar, ASearchFindsWhatAnEditWroteAndFollowsTheView) {
  Finder f;
  f.click(1, 1);
  f.search("bow");
  EXPECT_EQ(f.note(), QString::fromUtf8("第 1 个，共 4 个"));
  // An edit while the bar is open: the count follows it.
  ASSERT_TRUE(f.model->setData(f.index(5, 2), QString::fromUtf8("bowie"), Qt::EditRole));
  f.waitIdle();
  f.grid->setFocus();
  f.key(Qt::Key_F3);
  f.waitIdle();
  EXPECT_EQ(f.grid->currentPos(), (GridPos{2, 4}));
  EXPECT_EQ(f.note(), QString::fromUtf8("第 2 个，共 5 个"));

  // A sorted view: the hits come in its order (HP descending: records 2, 5, 1, 3, 4).
  f.commands->sortBy(3, SortDirection::Descending);
  f.waitIdle();
  f.click(1, 1);
  f.search("bow");
  EXPECT_EQ(f.model->record(f.grid->currentPos().row - 1), 2);
  f.key(Qt::Key_Return);
  f.key(Qt::Key_Return);
  f.waitIdle();
  EXPECT_EQ(f.model->record(f.grid->currentPos().row - 1), 5) << "bowie, the third hit in this order";
  EXPECT_EQ(f.note(), QString::fromUtf8("第 3 个，共 5 个"));
}

TEST(FindBar, ClosingLeavesTheCurrentCellAndTheSelectionAsTheyWere) {
  enum class Close { EscInText, EscOnWholeBox, CloseButton };
  struct Case {
    const char* name;
    bool search;  // "bow" found Bow at (2, 2); else a dragged block, current at its corner
    Close how;
  } cases[] = {
      {"Esc after a search", true, Close::EscInText},
      {"Esc on the whole-cell box", true, Close::EscOnWholeBox},
      {"the close button", true, Close::CloseButton},
      {"Esc without a search", false, Close::EscInText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Finder f;
    GridPos current{2, 2};
    CellRange selected{2, 2, 2, 2};
    if (c.search) {
      f.click(1, 1);
      f.search("bow");
    } else {
      f.drag({3, 3}, {2, 2});
      selected = {2, 2, 3, 3};
      f.key(Qt::Key_F, Qt::ControlModifier);
    }
    ASSERT_EQ(f.grid->currentPos(), current);
    ASSERT_EQ(f.selection(), selected);
    switch (c.how) {
      case Close::EscInText: f.key(Qt::Key_Escape); break;
      case Close::EscOnWholeBox:
        f.control<QCheckBox>("findWhole")->setFocus();
        f.key(Qt::Key_Escape);
        break;
      case Close::CloseButton: QTest::mouseClick(f.control<QToolButton>("findClose"), Qt::LeftButton); break;
    }
    EXPECT_FALSE(f.bar()->isVisible());
    EXPECT_TRUE(f.grid->hasFocus());
    EXPECT_EQ(f.grid->currentPos(), current);
    EXPECT_EQ(f.selection(), selected);
    // What the user meets next: the keys act on the same cells.
    f.key(Qt::Key_C, Qt::ControlModifier);
    f.waitIdle();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8(c.search ? "Bow\n" : "Bow\t3120\n\xE5\x88\x80\t7\n"));  // 刀 below Bow
  }
}

// The colour painted in the middle of the cell's right end (its text is at
// the left), with the find bar's text holding the focus.
QColor foundCellColour(Finder& f) {
  EXPECT_TRUE(f.text()->hasFocus());
  const QRect cell = f.grid->visualRect(f.index(2, 2));
  const QImage shot = f.grid->viewport()->grab().toImage();
  return shot.pixelColor(cell.right() - 3, cell.center().y());
}

TEST(FindBar, TheFoundCellIsPlainlyMarkedWhileTheBarHasTheFocus) {
  for (const char* styleName : {"", "Windows"}) {
    SCOPED_TRACE(*styleName ? styleName : "the default style");
    Finder f;
    if (*styleName) {
      QStyle* style = QStyleFactory::create(QString::fromUtf8(styleName));
      ASSERT_NE(style, nullptr);
      style->setParent(f.grid);
      f.grid->setStyle(style);
    }
    // Windows' own palette gives a view without the focus the window's pale
    // grey as its highlight, and the text its normal colour.
    QPalette pal = f.grid->palette();
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor pale = pal.color(QPalette::Inactive, QPalette::Window);
    ASSERT_NE(highlight, pale);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pale);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Inactive, QPalette::Text));
    f.grid->setPalette(pal);

    f.click(1, 1);
    f.search("bow");
    ASSERT_EQ(f.grid->currentPos(), (GridPos{2, 2}));
    EXPECT_EQ(foundCellColour(f), highlight) << "found, the find bar focused";
    f.key(Qt::Key_Return);  // the next hit, and back
    f.key(Qt::Key_Return, Qt::ShiftModifier);
    f.waitIdle();
    ASSERT_EQ(f.grid->currentPos(), (GridPos{2, 2}));
    EXPECT_EQ(foundCellColour(f), highlight) << "found again";
    EXPECT_EQ(f.grid->viewport()->grab().toImage().pixelColor(f.grid->visualRect(f.index(1, 2)).right() - 3,
                                                              f.grid->visualRect(f.index(1, 2)).center().y()),
              pal.color(QPalette::Active, QPalette::Base))
        << "a cell not found stays white";
  }
}

}  // namespace
}  // namespace dnt::qt
