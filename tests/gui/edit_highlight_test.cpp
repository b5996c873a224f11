// A cell edited in place is highlighted as a run's or a paste's cells are:
// undo gives the cell the colour it had, redo the highlight again, and the
// saved file holds the new text alone.
#include <QLineEdit>

#include <gtest/gtest.h>

#include "modify/engine.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}};
const std::vector<testing::RecordSpec> kRecords = {{1, {"sword", "10"}}, {2, {"bow", "20"}}};

struct Editing : GridSession {
  Editing() : GridSession(kFields, kRecords) {}
  QLineEdit* editor() {
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // F2 on the cell, the text, Enter: as a user edits.
  void edit(int32_t row, int32_t col, const char* utf8) {
    click(row, col);
    key(Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    editor()->setText(QString::fromUtf8(utf8));
    key(Qt::Key_Return);
    ASSERT_EQ(editor(), nullptr);
  }
  uint32_t colour(int32_t row, int32_t col) const { return ws.doc.cellColour(row, col); }
  QColor shownColour(int32_t row, int32_t col) const {
    return model->data(index(row, col), Qt::ForegroundRole).value<QColor>();
  }
};

TEST(EditHighlight, AHandEditIsHighlightedUntilUndoneAndAgainWhenRedone) {
  Editing s;
  s.ws.doc.colourCells(2, 3, 2, 3, 0x00FF00u);  // green from before
  s.edit(1, 2, "dagger");
  s.edit(2, 3, "25");
  EXPECT_EQ(s.ws.doc.cell(1, 2), "dagger");
  EXPECT_EQ(s.colour(1, 2), kHighlight);
  EXPECT_EQ(s.colour(2, 3), kHighlight);
  EXPECT_EQ(s.shownColour(1, 2), QColor(255, 0, 0));
  EXPECT_EQ(s.colour(2, 2), 0u) << "only the edited cell";

  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(2, 3), "20");
  EXPECT_EQ(s.colour(2, 3), 0x00FF00u) << "undo gives the old colour back";
  EXPECT_EQ(s.colour(1, 2), kHighlight);
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.colour(1, 2), 0u);
  EXPECT_EQ(s.shownColour(1, 2), QColor(0, 0, 0));
  EXPECT_FALSE(s.ws.unsavedChanges());

  s.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(1, 2), "dagger");
  EXPECT_EQ(s.colour(1, 2), kHighlight);
  EXPECT_EQ(s.shownColour(1, 2), QColor(255, 0, 0));

  // The highlight is the window's: the saved file is the table with the new
  // text and nothing else.
  s.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  std::vector<std::string> saved;
  for (const std::string& n : dnt_test::entriesOf(s.programDir.path()))
    if (n.rfind("t_temp_", 0) == 0) saved.push_back(n);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(dnt_test::readFile(s.programDir.file(saved[0])),
            testing::tableBytes(kFields, {{1, {"dagger", "10"}}, {2, {"bow", "20"}}}));
}

}  // namespace
}  // namespace dnt::qt
