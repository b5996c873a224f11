/*
 * Checks the main window as the form builds it and as a user drives it: each control's class,
 * place, text and state before it is shown, the toolbar's items, pictures and handlers, the
 * creation step, resizing and the minimum size, the display surfaces that keep raw bytes, the
 * sorted and unsorted list boxes, the grid's model, widths, colours and in-place editing, and the
 * progress strips. TestWindow overrides the modal hooks, so message boxes, folder choices and
 * drops are recorded in its vectors and folder answers come from a script. Fixture makes a program
 * folder whose Config.ini names a folder of sample files and builds the window on both; tests that
 * need the listed folder or drops call showAndCreate first, and loadTable puts a three-record
 * table into the grid.
 */
#include "app/qt/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

#include "app/qt/file_list_model.h"
#include "app/qt/progress_canvas.h"
#include "app/qt/qt_text.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/window_texts.h"
#include "platform/ini.h"
#include "sheet/recording_display.h"
#include "app/load_texts.h"
#include "tests/support/table_fixture.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"

namespace dnt::qt {
namespace {

using dnt_test::TempDir;

// The real window with the modal parts answered from a script.
class TestWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  // One recorded message box, text and title kept apart so that tests can check either.
  struct Message {
    QString text, title;
  };
  // Records the box instead of showing it, so no test waits on a modal.
  void messageBox(std::string_view text, std::string_view title) override {
    messages.push_back({QString::fromStdString(std::string(text)), QString::fromStdString(std::string(title))});
  }
  // Answers folder choices in order from answers; once they run out, or at an empty optional, the
  // choice counts as cancelled.
  std::optional<std::string> chooseFolder(std::string_view) override {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  // Records each drop's paths instead of opening them.
  void onFilesDropped(const std::vector<std::string>& paths) override { dropped.push_back(paths); }

  std::vector<Message> messages;
  std::vector<std::optional<std::string>> answers;
  std::vector<std::vector<std::string>> dropped;
};

struct Fixture {
  // Declared before window, which is built from them, so they exist first.
  TempDir programDir, tables;
  Workspace ws;
  TestWindow window{ws, programDir.path()};

  Fixture() {
    // Four names end in .dnt in mixed case and one does not.
    for (const char* name : {"b.dnt", "A.dnt", "c.DNT", "a2.dnt", "notes.txt"})
      tables.write(name, "x");
    // Names the table folder and marks the notice as already seen, so creation shows no box.
    writeWholeFile(programDir.file("Config.ini"),
                   "[DNT文件路径]\n路径=" + tables.path() + "\n[友情提示]\n是否提示=是\n");
  }
  // The creation handler runs on a shown window with its pending events handled, and its own
  // queued work is handled before the test goes on.
  void showAndCreate() {
    window.show();
    QCoreApplication::processEvents();
    window.runCreationHandler();
    QCoreApplication::processEvents();
  }
  template <typename T = QWidget>
  T* control(const char* name) {
    // Finds the control by object name; a missing one records a failure.
    T* w = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Fields: text "Name", integer "Level_Value" (11 bytes: auto width 108),
  // single "Rate", "Odd" with type code 7; three records.
  void loadTable() {
    // header(4, 3) is four fields and three records; each record starts with its _RowID, then the
    // values of Name, Level_Value and Rate.
    const std::string bytes = TableBuilder()
                                  .header(4, 3)
                                  .field("Name", 1)
                                  .field("Level_Value", 3)
                                  .field("Rate", 5)
                                  .field("Odd", 7)
                                  .i32(1).text("\xB5\xB6").i32(10).f32(0.1f)  // 刀
                                  .i32(2).text("bow").i32(-5).f32(2.5f)
                                  .i32(3).text("").i32(0).f32(0.0f)
                                  .endMarker()
                                  .take();
    const LoadResult r = dnt::testing::loadAndShow(tables.write("t.dnt", bytes), ws.doc, window);
    ASSERT_TRUE(r.ok());
    // Tells the window the whole sheet was replaced, which the grid test counts as one model
    // reset.
    window.sheetReplaced();
    QCoreApplication::processEvents();
  }
};

// The visible text of the kinds the form checks; any other kind gives an empty string.
QString textOf(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return {};
}

TEST(MainWindowForm, EveryControlAsTheFormPlacesIt) {
  Fixture f;
  // The class is checked with inherits, so subclasses pass; rect is relative to the parent; a null
  // text is not checked.
  struct Case {
    const char* name;
    const char* kind;
    QRect rect;
    const char* text;
    bool hidden, enabled;
  };
  const Case cases[] = {
      {"分组框1", "QGroupBox", {384, 1, 384, 79}, "", false, true},
      {"图片框1", "QLabel", {2, 10, 368, 67}, "", false, true},
      {"透明标签1", "QLabel", {384, 80, 56, 16}, "读取进度：", false, true},
      {"画板1", "dnt::qt::ProgressCanvas", {442, 80, 188, 15}, "", false, true},
      {"K_自动调整列宽选择框", "QCheckBox", {637, 80, 99, 16}, "自动调整列宽", false, true},
      {"K_匹配数据名称", "QCheckBox", {740, 80, 100, 16}, "匹配数据名称", false, false},
      {"通用对话框1", "QWidget", {776, 32, 26, 26}, "", true, true},
      {"拖放对象1", "QWidget", {808, 32, 26, 26}, "", true, true},
      {"列表框1", "QListView", {0, 96, 176, 304}, "", false, true},
      {"高级表格1", "QTableView", {176, 96, 785, 232}, "", false, true},
      {"分组框2", "QGroupBox", {176, 332, 928, 72}, "批量修改区：", false, true},
      {"标签3", "QLabel", {16, 19, 56, 12}, "如果字段：", false, true},
      {"K_字段列表", "QComboBox", {72, 16, 168, 20}, "", false, true},
      {"K_条件组合框", "QComboBox", {241, 16, 64, 20}, "", false, true},
      {"K_条件数值", "QLineEdit", {306, 16, 80, 20}, "", false, true},
      {"标签1", "QLabel", {390, 19, 11, 12}, "则", false, true},
      {"K_运算组合框", "QComboBox", {407, 16, 51, 20}, "", false, true},
      {"K_运算系数", "QLineEdit", {459, 16, 138, 20}, "", false, true},
      {"标签2", "QLabel", {16, 48, 56, 13}, "状态进度：", false, true},
      {"画板2", "dnt::qt::ProgressCanvas", {72, 48, 525, 15}, "", false, true},
      {"K_修改", "QPushButton", {605, 11, 80, 56}, "修  改", false, true},
      {"K_保存到文件", "QPushButton", {693, 11, 80, 56}, "保  存", false, true},
      {"标签4", "QLabel", {776, 12, 144, 56}, nullptr, false, true},
      {"测试用按钮", "QPushButton", {344, 416, 80, 32}, "测试用按钮", true, true},
      {"按钮1", "QPushButton", {432, 416, 80, 32}, "原生成到文件", true, true},
      {"按钮3", "QPushButton", {528, 416, 80, 32}, "临时测试", true, true},
      {"列表框2", "QListView", {664, 416, 56, 32}, "", true, true},
  };
  // Before the window is shown, so that the layout handler has not run yet.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = f.control(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
    // Geometry is parent-relative, so a control inside a group box is placed from the box's
    // corner, as 图片框1 at (2, 10) in 分组框1.
    EXPECT_EQ(w->geometry(), c.rect);
    if (c.text) {
      EXPECT_EQ(textOf(w), QString::fromUtf8(c.text));
    }
    // isHidden rather than isVisible: before show no control is visible, but only those hidden
    // explicitly report hidden.
    EXPECT_EQ(w->isHidden(), c.hidden);
    EXPECT_EQ(w->isEnabled(), c.enabled);
  }
  // Group box children sit in their group box.
  EXPECT_EQ(f.control("图片框1")->parentWidget(), f.control("分组框1"));
  EXPECT_EQ(f.control("K_修改")->parentWidget(), f.control("分组框2"));

  EXPECT_EQ(f.window.objectName(), "主窗口");
  EXPECT_EQ(f.window.windowTitle(),
            QString::fromUtf8("Tarnel DNT 文件解析器 V1.0 - 【Quorla首发/唯一发布地】"));
  EXPECT_FALSE(f.window.windowIcon().isNull());
  EXPECT_EQ(f.window.geometry(), QRect(50, 50, 1149, 572));
  EXPECT_EQ(f.control<QLabel>("标签4")->text(), QString::fromStdString(gbkToUtf8(text::kNotes)));
  // Keeps the comparison above from passing with both sides empty.
  EXPECT_FALSE(f.control<QLabel>("标签4")->text().isEmpty());

  auto* autoWidth = f.control<QCheckBox>("K_自动调整列宽选择框");
  EXPECT_TRUE(autoWidth->isChecked());
  EXPECT_EQ(autoWidth->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  auto* match = f.control<QCheckBox>("K_匹配数据名称");
  EXPECT_FALSE(match->isChecked());
  EXPECT_EQ(match->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  auto items = [](QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l.join('|');
  };
  auto* fields = f.control<QComboBox>("K_字段列表");
  EXPECT_EQ(fields->count(), 0);
  // No table is loaded yet, so the field list is empty with nothing selected.
  EXPECT_EQ(fields->currentIndex(), -1);
  auto* conditions = f.control<QComboBox>("K_条件组合框");
  EXPECT_EQ(items(conditions), QString::fromUtf8("无条件|等于|大于|小于|不等于"));
  EXPECT_EQ(conditions->currentIndex(), 0);
  auto* operations = f.control<QComboBox>("K_运算组合框");
  EXPECT_EQ(items(operations), QString::fromUtf8("+|-|*|/|定值"));
  EXPECT_EQ(operations->currentIndex(), 0);
  // The dialog holder keeps its file filter as a description followed by a pattern.
  EXPECT_EQ(f.control("通用对话框1")->property("filter").toStringList(),
            QStringList({QString::fromUtf8("龙之谷DNT文件（*.dnt）"), "*.dnt"}));

  const QPixmap banner = f.control<QLabel>("图片框1")->pixmap();
  EXPECT_EQ(banner.size(), QSize(2130, 77));
  EXPECT_TRUE(banner.hasAlphaChannel());

  // Status bar: five panes with their widths and texts, docked at the bottom.
  auto* status = f.control<QStatusBar>("状态条1");
  EXPECT_EQ(f.window.statusBar(), status);
  const char* paneTexts[] = {"文件数：", "字段量：", "数据量：", "已修改数据量：", "读取耗时："};
  const int paneWidths[] = {95, 120, 150, 150, 150};
  for (int i = 0; i < 5; ++i) {
    // The five panes are found by object names pane0 to pane4.
    auto* pane = status->findChild<QLabel*>(QStringLiteral("pane%1").arg(i));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), QString::fromUtf8(paneTexts[i]));
    EXPECT_EQ(pane->width(), paneWidths[i]);
  }
}

TEST(MainWindowForm, ToolbarItemsAndPictures) {
  Fixture f;
  QToolBar* bar = f.control<QToolBar>("工具条1");
  EXPECT_EQ(f.window.toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_FALSE(bar->isMovable());
  const QList<QAction*> actions = bar->actions();
  // Five items and two separators, at indexes 1 and 4.
  ASSERT_EQ(actions.size(), 7);
  const char* texts[] = {"DNT文件目录", "", "保存", "另存为", "", "关于本程序", "退出"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actions[i]->isSeparator(), i == 1 || i == 4);
    EXPECT_EQ(actions[i]->text(), QString::fromUtf8(texts[i]));
    EXPECT_TRUE(actions[i]->isEnabled());
    if (!actions[i]->isSeparator()) {
      // Each icon is rendered at 64 by 64 to check its size and transparency.
      const QImage img = actions[i]->icon().pixmap(64, 64).toImage();
      EXPECT_EQ(img.size(), QSize(64, 64));
      EXPECT_TRUE(img.hasAlphaChannel());
      EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);  // the mask: corners see through
    }
  }
  // Each item shows a different picture.
  std::set<QByteArray> pictures;
  for (int i : {0, 2, 3, 5, 6}) {
    QImage img = actions[i]->icon().pixmap(64, 64).toImage();
    // The raw pixels are the key, so five distinct keys mean no two items share a picture.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  EXPECT_EQ(pictures.size(), 5u);
}

TEST(MainWindowToolbar, ClickingItemsRunsTheHandler) {
  Fixture f;
  f.showAndCreate();
  QToolBar* bar = f.window.toolbar();
  auto click = [&](int index) {
    // The tool button that shows the item.
    QWidget* button = bar->widgetForAction(bar->actions()[index]);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  // Items 2, 3 and 5 each show one message box, in that order.
  click(2);
  click(3);
  click(5);
  ASSERT_EQ(f.window.messages.size(), 3u);
  EXPECT_EQ(f.window.messages[0].title, QString::fromUtf8("牢骚！"));
  EXPECT_EQ(f.window.messages[1].title, QString::fromUtf8("再度牢骚！"));
  EXPECT_EQ(f.window.messages[2].title, QString::fromUtf8("关于本程序"));
  EXPECT_TRUE(f.window.messages[2].text.startsWith(QString::fromUtf8("程序名称：Tarnel DNT")));
  // None of them asks the program to end.
  EXPECT_FALSE(f.window.exitRequested());

  // The folder item: 列表框1 sorted without regard to case, 列表框2 grows.
  f.window.answers = {f.tables.path(), f.tables.path()};
  click(0);
  click(0);
  auto rows = [](QListView* v) {
    QStringList l;
    for (int i = 0; i < v->model()->rowCount(); ++i) l << v->model()->index(i, 0).data().toString();
    return l;
  };
  // Only the four .dnt names, in any case, and the second pass did not repeat them.
  EXPECT_EQ(rows(f.control<QListView>("列表框1")),
            QStringList({"A.dnt", "a2.dnt", "b.dnt", "c.DNT"}));
  // 列表框2 takes the four names on each pass, 4 + 4 = 8, and stays hidden.
  EXPECT_EQ(f.window.listCount(ListBox::Copies), 8);
  EXPECT_TRUE(f.control("列表框2")->isHidden());
  EXPECT_EQ(f.window.statusPane(0), "\xCE\xC4\xBC\xFE\xCA\xFD\xA3\xBA" "4");  // 文件数：4
  // The pane shows the stored bytes as text.
  EXPECT_EQ(f.control<QStatusBar>("状态条1")->findChild<QLabel*>("pane0")->text(),
            QString::fromUtf8("文件数：4"));
  EXPECT_TRUE(f.window.listEnabled(ListBox::Files));
  EXPECT_TRUE(f.window.toolbarEnabled());

  click(6);
  // The exit item records the request with code 0, read here through the window.
  EXPECT_TRUE(f.window.exitRequested());
  EXPECT_EQ(f.window.exitCode(), 0);
}

TEST(MainWindowCreation, ListsConfiguredFolderAndRegistersDrops) {
  Fixture f;
  // Drops are accepted only once creation has run.
  EXPECT_FALSE(f.window.acceptDrops());
  f.showAndCreate();
  EXPECT_TRUE(f.window.acceptDrops());
  EXPECT_EQ(f.window.listCount(ListBox::Files), 4);
  EXPECT_EQ(f.window.listItem(ListBox::Files, 0), "A.dnt");
  // An index past the end gives an empty string.
  EXPECT_EQ(f.window.listItem(ListBox::Files, 4), "");
  EXPECT_EQ(f.window.listCount(ListBox::Copies), 0);
  // The folder is stored with a trailing slash.
  EXPECT_EQ(f.ws.tableFolder, f.tables.path() + "/");
  EXPECT_TRUE(f.window.messages.empty());  // the notice was seen before

  // A drop hands the hook each file's path as its URL names it.
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    // The drag must be accepted on entry before the drop is sent, as with a user's drag.
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.window, &event);
  };
  drop({QUrl::fromLocalFile("/x/skilltable.dnt")});
  drop({QUrl::fromLocalFile("/x/a.dnt"), QUrl::fromLocalFile("/y/b.dnt")});
  // A path with a line break inside it is passed whole, not split.
  drop({QUrl::fromLocalFile("/x/two\r\nlines.dnt")});
  EXPECT_EQ(f.window.dropped, (std::vector<std::vector<std::string>>{
                                  {"/x/skilltable.dnt"}, {"/x/a.dnt", "/y/b.dnt"}, {"/x/two\r\nlines.dnt"}}));
}

TEST(MainWindowCreation, NoticeShownOnceWithItsTitle) {
  Fixture f;
  // An empty Config.ini has no notice setting, so the notice shows.
  writeWholeFile(f.programDir.file("Config.ini"), "");
  f.showAndCreate();
  ASSERT_EQ(f.window.messages.size(), 1u);
  EXPECT_EQ(f.window.messages[0].title, QString::fromUtf8("友情提示"));
  // The answer is saved, so the notice does not show again.
  EXPECT_EQ(readProfileString(f.programDir.file("Config.ini"), "友情提示", "是否提示", ""), "是");
}

TEST(MainWindowLayout, DesignedOuterSizeAndRealResize) {
  Fixture f;
  f.showAndCreate();
  // The outer size includes the frame, and that is what the form's size describes.
  auto outer = [&] { return f.window.frameGeometry().size(); };
  EXPECT_EQ(outer(), QSize(1149, 572));

  auto check = [&](int w, int h) {
    const QSize frame = outer() - f.window.size();
    // Subtracting the frame's thickness makes the outer size come out at (w, h).
    f.window.resize(w - frame.width(), h - frame.height());
    QCoreApplication::processEvents();
    ASSERT_EQ(outer(), QSize(w, h));
    // The toolbar and status bar heights come out of the height left for the list and the grid.
    const int bars = f.window.toolbar()->height() + f.window.statusBar()->height();
    EXPECT_GT(f.window.toolbar()->height(), 64);  // the pictures and their texts
    EXPECT_GT(f.window.statusBar()->height(), 0);
    // A size worked out below zero counts as 0.
    auto nonNeg = [](int v) { return std::max(0, v); };
    EXPECT_EQ(f.control("列表框1")->height(), nonNeg(h - bars - 45));
    EXPECT_EQ(f.control("高级表格1")->height(), nonNeg(h - bars - 72 - 53));
    EXPECT_EQ(f.control("分组框2")->y(), nonNeg(h - 96 - 39));
    EXPECT_EQ(f.control("高级表格1")->width(), nonNeg(w - 193));
    EXPECT_EQ(f.control("分组框1")->width(), nonNeg(w - 403));
    EXPECT_EQ(f.control("分组框2")->width(), nonNeg(w - 193));
    EXPECT_EQ(f.control("标签4")->width(), nonNeg(w - 973));
    EXPECT_EQ(f.control("图片框1")->width(), nonNeg(w - 407));
    // Left edges and the grid's top stay where the form puts them.
    EXPECT_EQ(f.control("高级表格1")->pos(), QPoint(176, 96));
    EXPECT_EQ(f.control("列表框1")->pos(), QPoint(0, 96));
    EXPECT_EQ(f.control("分组框2")->x(), 176);
  };
  check(1149, 572);
  // The figures at the form's size.
  EXPECT_EQ(f.control("高级表格1")->width(), 956);
  EXPECT_EQ(f.control("分组框2")->width(), 956);
  EXPECT_EQ(f.control("分组框1")->width(), 746);
  EXPECT_EQ(f.control("标签4")->width(), 176);
  EXPECT_EQ(f.control("图片框1")->width(), 742);
  EXPECT_EQ(f.control("分组框2")->y(), 437);
  check(1400, 800);
  // The minimum: 保  存 whole in 分组框2, 标签4 wide enough for its whole note
  // within its height, room for five rows in the grid, 分组框2 no higher than
  // the grid's top; still smaller than the form.
  QLabel* label4 = f.control<QLabel>("标签4");
  const QSize frame = outer() - f.window.size();
  const QSize minimum = f.window.minimumSize() + frame;
  EXPECT_GT(minimum.width(), 985) << "more than the note's first character";
  EXPECT_LT(minimum.width(), 1149);
  EXPECT_LT(minimum.height(), 572);
  check(minimum.width(), 450);
  // Asking for 800 by 200, below the minimum, leaves the window at the minimum exactly.
  f.window.resize(800 - frame.width(), 200 - frame.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(outer(), minimum);
  // There the note just fits, and five rows do.
  EXPECT_LE(label4->heightForWidth(label4->width()), label4->height());
  // One pixel narrower and the note would need more height, so the minimum width is the tightest
  // that fits it.
  EXPECT_GT(label4->heightForWidth(label4->width() - 1), label4->height());
  QTableView* grid = f.window.sheetView();
  // At least five rows of the default height fit in the grid's viewport.
  EXPECT_GE(grid->viewport()->height(), 5 * grid->verticalHeader()->defaultSectionSize());
  auto* group = f.control<QGroupBox>("分组框2");
  for (const char* name : {"K_修改", "K_保存到文件"}) {
    SCOPED_TRACE(name);
    const QRect button = f.control(name)->geometry();
    // Both buttons lie whole inside the group box's contents.
    EXPECT_TRUE(group->contentsRect().contains(button)) << group->width();
    EXPECT_EQ(button.size(), QSize(80, 56));
  }
  EXPECT_GE(label4->width(), 1);
  for (int i = 0; i < 5; ++i) {
    QWidget* pane = f.window.statusBar()->findChild<QLabel*>(QStringLiteral("pane%1").arg(i));
    // Each pane's right edge is within the window's width.
    EXPECT_LE(pane->mapTo(&f.window, QPoint(pane->width(), 0)).x(), f.window.width()) << i;
  }
  // The toolbar's five buttons end before the banner's group box begins.
  QToolBar* bar = f.window.toolbar();
  // Item 6, the last, ends at or before x 384, where 分组框1 starts.
  EXPECT_LE(bar->widgetForAction(bar->actions()[6])->geometry().right(), 384);
}

TEST(MainWindowDisplay, SurfacesKeepTheExactBytes) {
  Fixture f;
  Window& w = f.window;
  // Panes store the bytes they are given.
  w.setStatusPane(2, "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "250");  // 数据量：250
  w.setStatusPane(3, "a\xFF");  // not GBK: shown with a replacement, kept as bytes
  // There are five panes, 0 to 4; pane 5 reads back as an empty string.
  w.setStatusPane(5, "x");
  EXPECT_EQ(w.statusPane(2), "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "250");
  EXPECT_EQ(w.statusPane(3), "a\xFF");
  EXPECT_EQ(w.statusPane(5), "");
  EXPECT_EQ(f.control<QStatusBar>("状态条1")->findChild<QLabel*>("pane2")->text(),
            QString::fromUtf8("数据量：250"));

  auto* combo = f.control<QComboBox>("K_字段列表");
  w.appendFieldListItem("_Level  \xC1\xD0\xBA\xC5\xA3\xBA" "7");  // _Level  列号：7
  // Bytes that are not valid text are kept as given, as with pane 3.
  w.appendFieldListItem("b\xFF");
  EXPECT_EQ(w.fieldListSelection(), -1);  // appending selects nothing
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QString::fromUtf8("_Level  列号：7"));
  EXPECT_EQ(w.fieldListItem(1), "b\xFF");
  // Index -1 gives an empty string.
  EXPECT_EQ(w.fieldListItem(-1), "");
  combo->setCurrentIndex(1);
  EXPECT_EQ(w.fieldListSelection(), 1);
  w.clearFieldList();
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(w.fieldListSelection(), -1);

  // The title joins the prefix, a fixed label and the path.
  w.setTitle(kTitlePrefix, "/data/\xE6\x8A\x80\xE8\x83\xBD.dnt");  // 技能.dnt
  EXPECT_EQ(f.window.windowTitle(),
            QString::fromUtf8("Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为：/data/技能.dnt"));

  EXPECT_TRUE(w.autoColumnWidth());
  // autoColumnWidth follows the checkbox as it is now.
  f.control<QCheckBox>("K_自动调整列宽选择框")->setChecked(false);
  EXPECT_FALSE(w.autoColumnWidth());
}

TEST(MainWindowLists, SortedListOrdersWithoutRegardToCaseAndCopiesKeepOrder) {
  Fixture f;
  MainWindow& w = f.window;
  // Mixed case, a leading underscore and digits, to exercise the order.
  const char* names[] = {"b.dnt", "A.dnt", "c.DNT", "a.dnt", "B.dnt", "_x.dnt", "10.dnt", "9.dnt"};
  for (const char* n : names) {
    w.addListItem(ListBox::Files, n);
    w.addListItem(ListBox::Copies, n);
  }
  std::vector<std::string> files, copies;
  for (int i = 0; i < w.listCount(ListBox::Files); ++i) files.push_back(w.listItem(ListBox::Files, i));
  for (int i = 0; i < w.listCount(ListBox::Copies); ++i) copies.push_back(w.listItem(ListBox::Copies, i));
  // Case-folded code point order; equal but for case: by bytes.
  EXPECT_EQ(files, (std::vector<std::string>{"10.dnt", "9.dnt", "_x.dnt", "A.dnt", "a.dnt", "B.dnt",
                                             "b.dnt", "c.DNT"}));
  // The copies list keeps the order the items were added in.
  EXPECT_EQ(copies, std::vector<std::string>(std::begin(names), std::end(names)));
  // The view sees the same once the batch is merged.
  EXPECT_EQ(f.control<QListView>("列表框1")->model()->rowCount(), 8);

  // Selection by index, and by name as the logic asks for it.
  EXPECT_EQ(w.listSelection(ListBox::Files), -1);
  auto* view = f.control<QListView>("列表框1");
  // Row 2 of the sorted list is _x.dnt.
  view->setCurrentIndex(view->model()->index(2, 0));
  EXPECT_EQ(w.listSelection(ListBox::Files), 2);
  w.selectListItem(ListBox::Files, "B.dnt");
  // B.dnt sits at index 5 of the sorted list.
  EXPECT_EQ(w.listSelection(ListBox::Files), 5);
  // An empty name matches no item, so the selection is cleared.
  w.selectListItem(ListBox::Files, "");
  EXPECT_EQ(w.listSelection(ListBox::Files), -1);
  w.clearList(ListBox::Files);
  EXPECT_EQ(w.listCount(ListBox::Files), 0);
  EXPECT_EQ(w.listSelection(ListBox::Files), -1);
}

TEST(MainWindowGrid, HeadersWidthsColoursAndOneResetPerLoad) {
  Fixture f;
  f.showAndCreate();
  SheetModel* model = f.window.sheetModel();
  // Counts reset and data-change signals from here on.
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  f.loadTable();
  EXPECT_EQ(resets.count(), 1);
  // A load resets the model once and sends no data change.
  EXPECT_EQ(changes.count(), 0);

  ASSERT_EQ(model->rowCount(), 3);
  // _RowID plus the four fields make five columns.
  ASSERT_EQ(model->columnCount(), 5);
  EXPECT_EQ(model->cornerText(), QString::fromUtf8("项目名称"));
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "_RowID");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Level_Value");
  // Row headers are empty.
  EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
  EXPECT_EQ(model->index(0, 1).data().toString(), QString::fromUtf8("刀"));
  EXPECT_EQ(model->index(0, 3).data().toString(), "0.1");
  EXPECT_EQ(model->index(1, 2).data().toString(), "-5");

  // Widths from the sheet: 60 by default, 11-byte name: 11 x 9.888 = 108.
  QHeaderView* header = f.window.sheetView()->horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 60);
  EXPECT_EQ(header->sectionSize(2), 108);
  EXPECT_EQ(f.window.sheetView()->verticalHeader()->width(), 60);
  header->resizeSection(3, 77);  // a user's drag goes back to the sheet
  // Sections count from 0 and the document's columns from 1, so section 3 is column 4.
  EXPECT_EQ(f.ws.doc.columnWidth(4), 77);

  // A bulk change with the same shape is one change signal, no reset.
  f.ws.doc.colourCells(2, 3, 2, 3, 255);
  // Same number of rows and columns, so a data change and not a reset.
  f.window.sheetChanged();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(model->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  // Only the coloured cell is red; its neighbour stays black.
  EXPECT_EQ(model->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));

  // Grid lines are light grey: the pixel just left of column 1's edge in the
  // first body row.
  QTableView* view = f.window.sheetView();
  const QImage shot = view->viewport()->grab().toImage();
  const int x = view->columnViewportPosition(1) - 1, y = view->rowViewportPosition(0) + 10;
  EXPECT_EQ(shot.pixelColor(x, y), QColor(0xC0, 0xC0, 0xC0));
  // Five pixels further left is the cell's white background, so only the line itself is grey.
  EXPECT_EQ(shot.pixelColor(x - 5, y), QColor(255, 255, 255));
}

TEST(MainWindowGrid, EditingInPlace) {
  Fixture f;
  f.showAndCreate();
  f.loadTable();
  QTableView* view = f.window.sheetView();
  SheetModel* model = f.window.sheetModel();
  view->setFocus();
  auto editor = [&]() -> QLineEdit* {
    // The editor is the visible line edit under the view; none means no edit is open.
    for (QLineEdit* e : view->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  // Enter commits through a queued call: let it run.
  auto press = [&](QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
    QCoreApplication::processEvents();
  };
  auto startF2 = [&](int row, int col) {
    view->setCurrentIndex(model->index(row, col));
    press(view, Qt::Key_F2);
  };

  // F2 then Enter with the text unchanged: not a write, the loaded bytes stay.
  startF2(0, 3);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "0.1");
  press(editor(), Qt::Key_Return);
  // Model (0, 3) is document (1, 4), still marked as loaded.
  EXPECT_TRUE(f.ws.doc.isOriginal(1, 4));
  EXPECT_FALSE(f.ws.unsavedChanges());

  // Typed Chinese is stored as GBK.
  startF2(1, 1);
  editor()->setText(QString::fromUtf8("长弓"));
  press(editor(), Qt::Key_Return);
  EXPECT_EQ(f.ws.doc.cell(2, 2), "\xB3\xA4\xB9\xAD");
  EXPECT_TRUE(f.ws.unsavedChanges());
  EXPECT_EQ(model->index(1, 1).data().toString(), QString::fromUtf8("长弓"));

  // Esc cancels.
  startF2(1, 2);
  editor()->setText("123");
  press(editor(), Qt::Key_Escape);
  EXPECT_EQ(f.ws.doc.cell(2, 3), "-5");

  // Typing a character starts an edit; leaving the cell commits it.
  view->setCurrentIndex(model->index(2, 2));
  press(view, Qt::Key_4);
  ASSERT_NE(editor(), nullptr);
  // The typed key becomes the editor's first character.
  EXPECT_EQ(editor()->text(), "4");
  QTest::keyClicks(editor(), "2");  // the editor has the focus now
  view->setCurrentIndex(model->index(0, 0));  // moves away
  QCoreApplication::processEvents();
  // Moving the current cell commits "4" plus "2" to document (3, 3).
  EXPECT_EQ(f.ws.doc.cell(3, 3), "42");

  // A double-click starts an edit.
  const QRect cell = view->visualRect(model->index(2, 0));
  // What a user's double-click delivers: press, release, double-click, release.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  // Column 0, _RowID, is edited by a double-click too.
  QCoreApplication::processEvents();
  ASSERT_NE(editor(), nullptr);
  press(editor(), Qt::Key_Escape);

  // A character with no GBK form is refused beside the editor, which stays
  // open with the typed text; Esc then keeps the cell's text.
  f.window.messages.clear();
  startF2(0, 1);
  editor()->setText(QString::fromUtf8("刀😀"));
  press(editor(), Qt::Key_Return);
  ASSERT_NE(editor(), nullptr);
  // The refused text stays in the editor for the user to change.
  EXPECT_EQ(editor()->text(), QString::fromUtf8("刀😀"));
  // The reason is shown as the editor's tooltip and names GBK.
  EXPECT_TRUE(editor()->toolTip().contains("GBK")) << editor()->toolTip().toStdString();
  EXPECT_TRUE(f.window.messages.empty());
  press(editor(), Qt::Key_Escape);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(f.ws.doc.cell(1, 2), "\xB5\xB6");
  // After Esc the cell is unchanged and still counted as loaded.
  EXPECT_TRUE(f.ws.doc.isOriginal(1, 2));

  // The field of type code 7 opens no editor.
  startF2(0, 4);
  EXPECT_EQ(editor(), nullptr);
  // The model marks the type code 7 column read-only, while _RowID stays editable.
  EXPECT_FALSE(model->flags(model->index(0, 4)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

QImage canvasImage(ProgressCanvas* c) {
  // Lets queued paints happen before the grab.
  QCoreApplication::processEvents();
  return c->grab().toImage();
}

TEST(MainWindowCanvas, StripsPaintTheBarAndText) {
  Fixture f;
  f.showAndCreate();
  struct Case {
    Canvas canvas;
    int32_t total, current;
    std::optional<uint32_t> colour;
    int barRight;  // drawing-area pixels 0..barRight-1 are the bar
  };
  // Reading is 188 pixels wide, a 186-pixel area inside a 1-pixel border: 125 of 250 gives half of
  // it, 93, with the expected end at 94; a current past the total fills the area. Modification is
  // 525 wide: a quarter of 523 is 130, expected end 131.
  const Case cases[] = {
      {Canvas::Reading, 250, 125, 255, 94},
      {Canvas::Reading, 250, 250, 255, 186},  // full: clipped to the drawing area
      {Canvas::Reading, 0, 0, 255, 1},        // total 0: one pixel
      {Canvas::Reading, 10, 20, std::nullopt, 186},
      {Canvas::Modification, 4, 1, 0x80E000, 131},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.total << "/" << c.current);
    f.window.drawProgressStrip(c.canvas, c.total, c.current, c.colour, 1, 1, "");
    ProgressCanvas* canvas = f.window.canvas(c.canvas);
    const QImage img = canvasImage(canvas);
    // Without a colour the bar is drawn as for 255, red.
    const QColor bar = dnt::qt::colourFromBgr(c.colour.value_or(255));
    const int y = 1 + 6;  // border + middle of the 13-pixel area
    EXPECT_EQ(img.pixelColor(1 + 0, y), bar);
    EXPECT_EQ(img.pixelColor(1 + c.barRight - 1, y), bar);
    // The pixel after the bar shows the button colour unless the bar fills the area.
    if (c.barRight < canvas->width() - 2) {
      EXPECT_EQ(img.pixelColor(1 + c.barRight, y), canvas->palette().color(QPalette::Button));
    }
    // The bar covers the area's full height, rows 1 to 13.
    EXPECT_EQ(img.pixelColor(1, 1), bar);   // top row of the area
    EXPECT_EQ(img.pixelColor(1, 13), bar);  // bottom row of the area
    EXPECT_NE(img.pixelColor(0, y), bar);   // the border is not painted over
  }
  // The text is drawn in black from (1, 1).
  f.window.drawProgressStrip(Canvas::Reading, 10, 0, 255, 1, 1, "\xB6\xC1\xC8\xA1");  // 读取
  const QImage img = canvasImage(f.window.canvas(Canvas::Reading));
  // Counts dark pixels where the text starts; more than 10 means something was written.
  int dark = 0;
  for (int x = 2; x < 40; ++x)
    for (int y = 2; y < 14; ++y) dark += img.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 10);
}

TEST(MainWindowCanvas, ImmediatePaintsAreCoalescedAndTheLastStateShows) {
  Fixture f;
  f.showAndCreate();
  ProgressCanvas* canvas = f.window.canvas(Canvas::Reading);
  // The count before the loop, so only this loop's immediate paints are measured.
  const int before = canvas->immediatePaints();
  QElapsedTimer timer;
  timer.start();
  const int total = 20000;
  // 20001 calls in a tight loop.
  for (int i = 0; i <= total; ++i)
    f.window.drawProgressStrip(Canvas::Reading, total, i, 255, 1, 1, "x");
  const qint64 ms = timer.elapsed();
  const int immediate = canvas->immediatePaints() - before;
  EXPECT_GE(immediate, 1);
  // At most one immediate paint for each 16 ms of the loop, with 2 to spare.
  EXPECT_LE(immediate, ms / 16 + 2);
  // The last call may have fallen inside 16 ms: it still gets painted.
  const QImage img = canvasImage(canvas);
  // x 186 is the area's last pixel, and the last call, 20000 of 20000, fills it red.
  EXPECT_EQ(img.pixelColor(186, 7), QColor(255, 0, 0));
}

TEST(MainWindowPaint, GrabbedWindowIsNotBlank) {
  Fixture f;
  f.showAndCreate();
  f.loadTable();
  const QImage img = f.window.grab().toImage();
  ASSERT_FALSE(img.isNull());
  std::set<QRgb> colours;
  // Every third pixel each way; over 50 colours means the window drew real content.
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
  EXPECT_GT(colours.size(), 50u);
}

}  // namespace
}  // namespace dnt::qt
