// What the window tells the user: the question before texts become numbers
// (a real message box, with Qt's buttons in Chinese), the status bar's note
// cut in the middle when it does not fit, strip texts that fit their
// canvases, the whole text of a cut cell as a tooltip, and the commands that
// are off while the file search runs.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "app/qt/progress_canvas.h"
#include "app/qt/sheet_delegate.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/qt/translations.h"
#include "tests/support/gui_window.h"

namespace dnt::qt {
namespace {

using testing::GuiSession;

// _RowID, "_Name" (text), "HP" (integer).
std::string namesTable() {
  // Record 3's name 12 reads as a number and records 1 and 2's names do not, so the question below
  // counts 2 cells.
  return TableBuilder()
      .header(2, 3)
      .field("_Name", 1).field("HP", 3)
      .i32(1).text("\xB5\xB6").i32(10)  // 刀
      .i32(2).text("bow").i32(20)
      .i32(3).text("12").i32(30)
      .endMarker()
      .take();
}

// The message box that is open now, once it is: its text and buttons, then
// the button to press.
struct BoxSeen {
  QString text;
  QStringList buttons;
};
// Reschedules itself with a zero timer until a message box is the active modal widget, then
// records its text and buttons and presses the answer; seen is captured by reference, so it must
// live until then.
void answerNextBox(BoxSeen& seen, QMessageBox::StandardButton press) {
  QTimer::singleShot(0, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      answerNextBox(seen, press);  // not open yet
      return;
    }
    seen.text = box->text();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    box->button(press)->click();
  });
}

TEST(Question, TextsThatWouldBecomeNumbersAskYesOrNo) {
  // Qt's Chinese translations are installed first so that the box's Yes and No read 是 and 否.
  installQtChinese(*QCoreApplication::instance());
  GuiSession s({{"t.dnt", namesTable()}});
  s.open("t.dnt");
  // realQuestions lets a real QMessageBox open instead of a scripted answer.
  s.window.realQuestions = true;
  // Field 0 is _Name, the text field; with the operation box left as it is and factor 1, 12
  // becomes 13 below.
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(0);
  s.control<QLineEdit>("K_运算系数")->setText("1");

  BoxSeen seen;
  answerNextBox(seen, QMessageBox::No);
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  EXPECT_EQ(seen.text, QString::fromUtf8("2 个单元格不是数字，运算后将变成数字。继续吗？"));
  ASSERT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(seen.buttons.join('|').contains(QString::fromUtf8("是")));
  EXPECT_TRUE(seen.buttons.join('|').contains(QString::fromUtf8("否")));
  for (int32_t r = 1; r <= 3; ++r) EXPECT_TRUE(s.ws.doc.isOriginal(r, 2)) << "否 changes nothing";
  // Declining draws no strip on the modification canvas.
  EXPECT_FALSE(s.window.canvas(Canvas::Modification)->hasStrip());
  EXPECT_FALSE(s.ws.unsavedChanges());

  answerNextBox(seen, QMessageBox::Yes);
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  // After yes, a text that is not a number counts as 0, so record 1's name becomes 0 + 1 = 1.
  EXPECT_EQ(s.ws.doc.cell(1, 2), "1");
  EXPECT_EQ(s.ws.doc.cell(3, 2), "13");
  EXPECT_TRUE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.window.messages.empty());
}

TEST(Question, ResultsTheFieldCannotHoldAreRefusedWithAWarning) {
  GuiSession s({{"t.dnt", namesTable()}});
  s.open("t.dnt");
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(1);
  s.control<QComboBox>("K_运算组合框")->setCurrentIndex(2);  // *
  s.control<QLineEdit>("K_运算系数")->setText("100000000");  // 10, 20, 30: the last passes 2^31
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  // One warning names the count and the first row, and no cell changes: the whole operation is
  // refused, not only row 3.
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_EQ(s.window.messages[0].rfind("警告！|共有 1 个单元格的运算结果无法保存到表格文件，第一个在第 3 行", 0), 0u)
      << s.window.messages[0];
  for (int32_t r = 1; r <= 3; ++r) EXPECT_TRUE(s.ws.doc.isOriginal(r, 3));
  EXPECT_FALSE(s.window.canvas(Canvas::Modification)->hasStrip());
}

// Qt's own texts in its boxes and the folder chooser are Chinese, whatever
// the locale (the tests run without one).
TEST(Translations, StandardDialogsSpeakChinese) {
  // installQtChinese reports success, and a repeat call reports it again.
  ASSERT_TRUE(installQtChinese(*QCoreApplication::instance()));
  EXPECT_TRUE(installQtChinese(*QCoreApplication::instance())) << "a second call changes nothing";
  QMessageBox box(QMessageBox::Question, "t", "x",
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(QString::fromUtf8("是")))
      << box.button(QMessageBox::Yes)->text().toStdString();
  EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(QString::fromUtf8("否")));
  EXPECT_TRUE(box.button(QMessageBox::Ok)->text().startsWith(QString::fromUtf8("确定")));
  EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().startsWith(QString::fromUtf8("取消")));

  QFileDialog chooser(nullptr, "t");
  // DontUseNativeDialog gives Qt's own widgets, which findChild can then reach.
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  auto* buttons = chooser.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->text().startsWith(QString::fromUtf8("取消")));
  // lookInLabel is the object name of the label inside Qt's own file dialog.
  auto* lookIn = chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  ASSERT_NE(lookIn, nullptr);
  EXPECT_EQ(lookIn->text(), QString::fromUtf8("查找范围："));
}

TEST(StatusNote, ALongPathIsCutInTheMiddleAndWholeInItsTooltip) {
  GuiSession s;
  auto* note = s.control<ElidedLabel>("statusNote");
  const QString shortText = QString::fromUtf8("已保存到：/a/b.dnt");
  s.window.showStatusMessage(shortText.toStdString());
  EXPECT_EQ(note->shownText(), shortText);
  EXPECT_EQ(note->toolTip(), shortText);

  const QString longText =
      QString::fromUtf8("已保存到：/") + QString("very long folder/").repeated(40) + QString::fromUtf8("表_temp_2016年4月2日.dnt");
  s.window.showStatusMessage(longText.toStdString());
  const QString shown = note->shownText();
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8("已保存到：/very"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("日.dnt"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  // The shown text fits the label's contents width.
  EXPECT_LE(note->fontMetrics().horizontalAdvance(shown), note->contentsRect().width());
  EXPECT_EQ(note->toolTip(), longText);
  // Wider, it shows more.
  s.window.resize(s.window.width() + 300, s.window.height());
  QCoreApplication::processEvents();
  EXPECT_GT(note->shownText().size(), shown.size());
  // Clearing empties both the text and the tooltip.
  s.window.clearStatusMessage();
  EXPECT_TRUE(note->shownText().isEmpty());
  EXPECT_TRUE(note->toolTip().isEmpty());
}

// Strip texts in an 11-pixel font: counts of up to seven digits fit, longer
// ones lose their end, the percentage always shows.
TEST(Strips, CountsFitAndThePercentageAlwaysShows) {
  GuiSession s;
  const std::string reading = "\xB6\xC1\xC8\xA1\xD6\xD0\xA3\xBA";      // 读取中：
  const std::string done = "\xB6\xC1\xC8\xA1\xCD\xEA\xB3\xC9\xA3\xBA";  // 读取完成：
  const std::string finished =  // 恭喜！修改完成！ and two spaces
      "\xB9\xA7\xCF\xB2\xA3\xA1\xD0\xDE\xB8\xC4\xCD\xEA\xB3\xC9\xA3\xA1  ";
  // whole means the text fits unchanged; otherwise it is cut with an ellipsis but keeps its first
  // four characters and its percentage.
  struct Case {
    Canvas canvas;
    std::string text;
    bool whole;
  } cases[] = {
      {Canvas::Reading, reading + "9999998/9999999  99%", true},
      {Canvas::Reading, done + "9999999/9999999  100%", true},
      {Canvas::Modification, finished + "9999999/9999999  100%", true},
      {Canvas::Reading, done + "123456789/123456789  100%", false},
      {Canvas::Reading, reading + "2147483646/2147483647  99%", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gbkToUtf8(c.text));
    ProgressCanvas* canvas = s.window.canvas(c.canvas);
    // The font is at least 11 pixels, so the fit is checked at the size the comment above names.
    EXPECT_GE(canvas->font().pixelSize(), 11);
    s.window.drawProgressStrip(c.canvas, 10, 5, 255, 1, 1, c.text);
    const QString full = QString::fromStdString(gbkToUtf8(c.text));
    const QString fitted = canvas->fittedText();
    // One pixel inside the contents width is kept free.
    EXPECT_LE(canvas->fontMetrics().horizontalAdvance(fitted), canvas->contentsRect().width() - 1);
    if (c.whole) {
      EXPECT_EQ(fitted, full);
    } else {
      EXPECT_TRUE(fitted.contains(QChar(0x2026))) << fitted.toStdString();
      // The percentage is everything from the last double space, for example "  100%".
      const QString percent = full.mid(full.lastIndexOf("  "));
      EXPECT_TRUE(fitted.endsWith(percent)) << fitted.toStdString();
      EXPECT_TRUE(fitted.startsWith(full.left(4))) << fitted.toStdString();
    }
  }
}

TEST(GridTooltips, ACutCellShowsItsWholeText) {
  const std::string longText(60, 'w');
  GuiSession s({{"t.dnt", TableBuilder()
                              .header(1, 2)
                              .field("T", 1)
                              .i32(1).text(longText)
                              .i32(2).text("ok")
                              .endMarker()
                              .take()}});
  s.open("t.dnt");
  SheetView* view = s.window.sheetView();
  SheetModel* model = s.window.sheetModel();
  // Hides any tooltip and waits until it is gone, so a visible tooltip afterwards comes from this
  // help event; an empty string means none showed.
  auto tipAt = [&](int row, int col) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QRect cell = view->visualRect(model->index(row, col));
    // A ToolTip help event at the cell's centre, in viewport and global coordinates, as the view
    // gets when the mouse rests there.
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // Model column 0 is the _RowID and column 1 the field T; 60 w's do not fit the column, while ok
  // does.
  EXPECT_TRUE(view->sheetDelegate()->textIsCut(view, model->index(0, 1)));
  EXPECT_EQ(tipAt(0, 1), QString::fromStdString(longText));
  EXPECT_FALSE(view->sheetDelegate()->textIsCut(view, model->index(1, 1)));
  EXPECT_EQ(tipAt(1, 1), QString());
  // Widened until it fits: no tooltip.
  view->horizontalHeader()->resizeSection(1, 800);
  EXPECT_FALSE(view->sheetDelegate()->textIsCut(view, model->index(0, 1)));
  EXPECT_EQ(tipAt(0, 1), QString());
}

// While the file search lists (letting events run), nothing that changes the
// table or writes a file can start.
TEST(SearchRunning, CommandsThatChangeTheTableAreOff) {
  GuiSession s({{"t.dnt", namesTable()}, {"u.dnt", namesTable()}});
  s.open("t.dnt");
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(1);
  s.control<QLineEdit>("K_运算系数")->setText("1");
  int pumps = 0;
  // onPump runs while the search lets events run; pumps++ returns 0 only on the first call, so
  // only that call checks.
  s.window.onPump = [&] {
    if (pumps++) return;
    for (const char* name : {"K_修改", "K_保存到文件", "测试用按钮"}) EXPECT_FALSE(s.control(name)->isEnabled()) << name;
    EXPECT_FALSE(s.window.sheetView()->editingAllowed());
    EXPECT_FALSE(s.window.tableCommandsEnabled());
    // Keys and a click that slip through change nothing.
    s.window.onModifyClicked();
    s.window.onSaveClicked();
    QTest::keyClick(&s.window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(s.control<QLineEdit>("K_运算系数"), Qt::Key_Return);
  };
  // folders answers the folder chooser with the tables folder, so Ctrl+O lists it.
  s.window.folders = {s.tables.path()};
  QTest::keyClick(&s.window, Qt::Key_O, Qt::ControlModifier);  // the folder command lists
  EXPECT_GT(pumps, 0);
  // Record 1's HP is still original: none of the modify, save or Return that slipped through took
  // effect.
  EXPECT_TRUE(s.ws.doc.isOriginal(1, 3));
  // The program folder holds only Config.ini, so no save wrote a file there.
  EXPECT_EQ(dnt_test::entriesOf(s.programDir.path()), std::vector<std::string>{"Config.ini"});
  // Once the search ends, the commands are on again.
  for (const char* name : {"K_修改", "K_保存到文件"}) EXPECT_TRUE(s.control(name)->isEnabled()) << name;
  EXPECT_TRUE(s.window.sheetView()->editingAllowed());
}

}  // namespace
}  // namespace dnt::qt
