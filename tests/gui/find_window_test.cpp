// The find window over the folder's tables (Ctrl+Shift+F) and 查找引用, in
// the real window over a folder of small tables: results streaming in while
// the search runs, Esc stopping it, the groups with their counts and the
// files that could not be read, a result opened through the unsaved-changes
// question (and one whose file was rewritten refused), a filter that hid the
// record cleared, and the cells that reference a value.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/qt/file_list_model.h"
#include "app/qt/find_results_model.h"
#include "app/qt/find_window.h"
#include "platform/paths.h"
#include "tests/support/grid_driver.h"
#include "tests/support/tool_run.h"

namespace dnt::qt {
namespace {

using testing::FieldSpec;
using testing::GridSession;
using testing::RecordSpec;
using testing::tableBytes;

const std::string kDragonValley = "\xC1\xFA\xD6\xAE\xB9\xC8";  // 龙之谷 (GBK)

// t.dnt is opened; shop.dnt uses its ids; broken.dnt is refused; trunc.dnt
// ends inside its second record.
std::vector<std::pair<std::string, std::string>> folder() {
  std::string trunc = tableBytes({{"HP", 3}}, {{1, {"77"}}, {2, {"0"}}, {3, {"0"}}});
  trunc.resize(trunc.size() - 6 - 16 + 2);
  return {
      {"t.dnt", tableBytes({{"Name", 1}, {"HP", 3}, {"ItemID", 3}},
                           {{100, {"Sword", "5", "231057"}},
                            {231057, {kDragonValley + " Sword", "7", "0"}},
                            {102, {"Bow", "231057", "1"}}})},
      {"shop.dnt", tableBytes({{"Item", 3}, {"Price", 3}, {"Note", 1}},
                              {{1, {"231057", "231057", "sword"}}, {2, {"5", "0", "231057"}}, {231057, {"0", "0", "z"}}})},
      {"broken.dnt", TableBuilder().header(1, -1).field("HP", 3).endMarker().take()},
      {"trunc.dnt", trunc},
  };
}

struct FindSession : GridSession {
  FindWindow* find = nullptr;
  FindResultsModel* results = nullptr;

  explicit FindSession(const std::vector<std::pair<std::string, std::string>>& files = folder())
      : GridSession(files, "t.dnt") {
    find = window.findWindow();
    results = find->results();
  }
  // Types the text in the window and presses Enter.
  void search(const char* utf8, bool wait = true) {
    find->openFind(QString());
    auto* box = find->findChild<QLineEdit*>(QStringLiteral("findText"));
    box->setText(QString::fromUtf8(utf8));
    QTest::keyClick(box, Qt::Key_Return);
    if (wait) waitFound();
  }
  bool waitFound() { return QTest::qWaitFor([this] { return !find->running(); }, 10000); }

  // The group lines, in list order.
  std::vector<std::string> groups() const {
    std::vector<std::string> out;
    for (int g = 0; g < results->rowCount(); ++g)
      out.push_back(results->index(g, 0).data().toString().toStdString());
    return out;
  }
  // Each listed hit as "table record field text".
  std::vector<std::string> hits() const {
    std::vector<std::string> out;
    for (int g = 0; g < results->rowCount(); ++g) {
      const QModelIndex group = results->index(g, 0);
      for (int r = 0; r < results->rowCount(group); ++r) {
        QString line;
        for (int c = 0; c < FindResultsModel::kColumns; ++c)
          line += (c ? QStringLiteral(" ") : QString()) + results->index(r, c, group).data().toString();
        out.push_back(line.toStdString());
      }
    }
    return out;
  }
  // The index of the listed hit of table `name` and record `record`.
  QModelIndex hitIndex(const std::string& name, int32_t record) const {
    for (int g = 0; g < results->rowCount(); ++g) {
      const QModelIndex group = results->index(g, 0);
      for (int r = 0; r < results->rowCount(group); ++r) {
        const QModelIndex i = results->index(r, 0, group);
        if (i.data().toString().toStdString() == name && results->hit(i)->record == record) return i;
      }
    }
    return {};
  }
  void doubleClick(const QModelIndex& i) {
    QTreeView* view = find->resultView();
    view->scrollTo(i);
    const QPoint at = view->visualRect(i).center();
    // As the system delivers one: a click, then the second press as a double-click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    waitIdle();
  }
};

TEST(FindWindow, ListsHitsByTableWithCountsAndTheFilesItCouldNotRead) {
  FindSession s;
  const QRect form = s.window.geometry();
  s.key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(s.find->isVisible());
  EXPECT_FALSE(s.find->isModal());
  EXPECT_EQ(s.window.geometry(), form);
  s.search("sword");
  EXPECT_EQ(s.hits(), (std::vector<std::string>{
                          "shop.dnt 1 1 Note sword",
                          "t.dnt 100 1 Name Sword",
                          "t.dnt 231057 2 Name 龙之谷 Sword",
                      }));
  // List order (broken, shop, t, trunc); the unreadable and the truncated
  // file have a line of their own.
  const std::vector<std::string> groups = s.groups();
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_TRUE(groups[0].starts_with("broken.dnt：无法读取：")) << groups[0];
  EXPECT_EQ(groups[1], "shop.dnt（1 个）");
  EXPECT_EQ(groups[2], "t.dnt（2 个）  当前打开的表");
  EXPECT_TRUE(groups[3].starts_with("trunc.dnt（0 个）  文件不完整")) << groups[3];
  EXPECT_EQ(s.find->summaryText().toStdString(), "共 3 个结果（2 个表）\n1 个文件无法读取");
  // The hit is marked within the cell's text.
  const QModelIndex valley = s.hitIndex("t.dnt", 2);
  EXPECT_EQ(valley.siblingAtColumn(FindResultsModel::TextColumn).data(FindResultsModel::kHitPartsRole).toStringList(),
            (QStringList{QString::fromUtf8("龙之谷 "), QStringLiteral("Sword"), QString()}));

  // Numbers only, in one field: HP's 7 as "7.0", not ItemID's or the texts.
  s.find->findChild<QCheckBox*>(QStringLiteral("findNumbers"))->setChecked(true);
  s.find->findChild<QLineEdit*>(QStringLiteral("findField"))->setText(QStringLiteral("HP"));
  s.search("7.0");
  EXPECT_EQ(s.hits(), (std::vector<std::string>{"t.dnt 231057 2 HP 7"}));
  s.search("x");
  EXPECT_EQ(s.find->noteText().toStdString(), "“只找数字”需要一个数字。");
}

TEST(FindWindow, ResultsStreamWhileTheSearchRunsAndEscStopsIt) {
  // 20,000 records, a hit in every 100th; slices as short as they get.
  std::vector<RecordSpec> records;
  for (int32_t i = 1; i <= 20000; ++i) records.push_back({i, {i % 100 == 0 ? "needle" : "hay"}});
  auto files = folder();
  files.push_back({"big.dnt", tableBytes({{"Name", 1}}, records)});
  files.push_back({"later.dnt", tableBytes({{"Name", 1}}, {{1, {"needle"}}})});
  FindSession s(files);
  s.find->setStepBudget(std::chrono::milliseconds(0));
  s.search("needle", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.results->listed() > 0; }, 5000));
  EXPECT_TRUE(s.find->running());
  // Listed while the search runs. (How much of big.dnt is listed by now is
  // up to the worker searching it, which hands its hits over as it goes.)
  EXPECT_FALSE(s.find->find()->done());
  EXPECT_NE(s.find->summaryText().toStdString().find("正在查找"), std::string::npos);

  QTest::keyClick(s.find, Qt::Key_Escape);
  EXPECT_FALSE(s.find->running());
  const size_t listed = s.results->listed();
  QTest::qWait(50);
  EXPECT_EQ(s.results->listed(), listed);  // nothing more comes in
  EXPECT_NE(s.find->summaryText().toStdString().find("已停止"), std::string::npos);
  EXPECT_TRUE(s.find->isVisible());

  // Another table opened while the open one is still to be searched: the
  // search would read the new table in its place, so it stops and says so.
  s.search("needle", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.results->listed() > 0; }, 5000));
  s.open("shop.dnt");
  ASSERT_EQ(s.ws.tableName, "shop");
  EXPECT_FALSE(s.find->running());
  EXPECT_EQ(s.find->noteText().toStdString(), "打开了另一个表，查找已停止：请重新查找。");
  s.open("t.dnt");

  // Run to the end: every hit, the later table's too.
  s.find->setStepBudget(std::chrono::milliseconds(15));
  s.search("needle");
  EXPECT_EQ(s.results->listed(), 201u);
  EXPECT_EQ(s.find->summaryText().toStdString(), "共 201 个结果（2 个表）\n1 个文件无法读取");

  // Past the limit the results are counted, per table and in all, not listed.
  s.find->setKeepLimit(150);
  s.search("needle");
  EXPECT_EQ(s.results->listed(), 150u);
  EXPECT_EQ(s.find->summaryText().toStdString(), "共 201 个结果（2 个表），只列出前 150 个\n1 个文件无法读取");
  EXPECT_EQ(s.groups()[0], "big.dnt（200 个）");
  EXPECT_EQ(s.groups()[2], "later.dnt（1 个）");
}

TEST(FindWindow, ADoubleClickOpensTheTableThroughTheUnsavedQuestionAndSelectsTheCell) {
  FindSession s;
  // An unsaved edit in t.dnt: Bow's HP.
  s.click(3, 3);
  s.key(Qt::Key_F2);
  auto* editor = s.grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("8");
  s.key(Qt::Key_Return);
  ASSERT_TRUE(s.ws.unsavedChanges());

  s.search("sword");
  // No: the table and its edit stay.
  s.doubleClick(s.hitIndex("shop.dnt", 1));
  ASSERT_EQ(s.window.questions.size(), 1u);
  EXPECT_NE(s.window.questions[0].find("shop.dnt"), std::string::npos) << s.window.questions[0];
  EXPECT_EQ(s.ws.tableName, "t");
  EXPECT_EQ(s.ws.doc.cell(3, 3), "8");
  // Yes: shop.dnt, its record 1's Note.
  s.window.answers = {true};
  s.doubleClick(s.hitIndex("shop.dnt", 1));
  EXPECT_EQ(s.window.questions.size(), 2u);
  EXPECT_EQ(s.ws.tableName, "shop");
  EXPECT_EQ(s.grid->currentPos(), (GridPos{1, 4}));
  EXPECT_EQ(s.window.listSelection(ListBox::Files), s.window.listModel(ListBox::Files)->indexOf("shop.dnt"));

  // t.dnt was searched with its edit, which is gone: its results no longer
  // say where the records are in the file, and nothing is opened.
  s.doubleClick(s.hitIndex("t.dnt", 2));
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_TRUE(s.window.messages[0].starts_with("结果已过时|")) << s.window.messages[0];
  EXPECT_EQ(s.ws.tableName, "shop");

  // A search without unsaved edits: Enter on a result of the open table
  // selects it without a question; one whose file was rewritten since is
  // not opened.
  s.search("sword");
  s.find->resultView()->setCurrentIndex(s.hitIndex("t.dnt", 2));
  QTest::keyClick(s.find->resultView(), Qt::Key_Return);
  s.waitIdle();
  EXPECT_EQ(s.ws.tableName, "t");
  EXPECT_EQ(s.grid->currentPos(), (GridPos{2, 2}));
  EXPECT_EQ(s.window.questions.size(), 2u);
  s.tables.write("shop.dnt", tableBytes({{"Note", 1}}, {{1, {"other"}}}));
  s.doubleClick(s.hitIndex("shop.dnt", 1));
  EXPECT_EQ(s.window.messages.size(), 2u);
  EXPECT_EQ(s.ws.tableName, "t");
}

TEST(FindWindow, AResultHiddenByAFilterClearsTheFilterAndSaysSo) {
  FindSession s;
  s.commands->filterBy(2, {FilterOp::Equal, "Bow"});
  s.waitIdle();
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{3}));
  s.search("sword");
  s.doubleClick(s.hitIndex("t.dnt", 2));
  EXPECT_FALSE(s.ws.view.filterOn());
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(s.grid->currentPos(), (GridPos{2, 2}));
  EXPECT_EQ(s.find->noteText().toStdString(), "筛选隐藏了第 2 条记录：已清除筛选。");
  EXPECT_TRUE(s.window.questions.empty());
}

TEST(FindWindow, ReferencesListTheCellsHoldingTheValueButNotTheCellItself) {
  FindSession s;
  // A text cell offers no references; _RowID does.
  QMenu* textMenu = s.cellMenu(2, 2);
  ASSERT_NE(textMenu, nullptr);
  EXPECT_EQ(GridSession::item(textMenu, "findReferences"), nullptr);
  EXPECT_NE(GridSession::item(textMenu, "findCellInFolder"), nullptr);
  textMenu->close();
  // The find starts from the cell's text.
  ASSERT_TRUE(s.choose(s.cellMenu(1, 2), "findCellInFolder"));
  EXPECT_EQ(s.find->findChild<QLineEdit*>(QStringLiteral("findText"))->text(), QStringLiteral("Sword"));
  ASSERT_TRUE(s.choose(s.cellMenu(2, 1), "findReferences"));
  s.waitFound();
  EXPECT_EQ(s.find->valueMatchText().toStdString(), "按数值匹配：同值的整数单元格");
  // Integer fields and _RowID only (shop's Note "231057" is a text), the
  // _RowID first in each table; t.dnt's own _RowID 231057 is left out.
  EXPECT_EQ(s.hits(), (std::vector<std::string>{
                          "shop.dnt 231057 3 _RowID 231057",
                          "shop.dnt 1 1 Item 231057",
                          "shop.dnt 1 1 Price 231057",
                          "t.dnt 102 3 HP 231057",
                          "t.dnt 100 1 ItemID 231057",
                      }));
  const std::vector<std::string> groups = s.groups();
  // Grouped by field, in the table's field order, whatever order the hits came in.
  ASSERT_EQ(groups.size(), 7u);
  EXPECT_EQ(groups[1], "shop.dnt · _RowID（1 个，本表共 3 个）");
  EXPECT_EQ(groups[4], "t.dnt · HP（1 个，本表共 2 个）  当前打开的表");
  EXPECT_EQ(groups[5], "t.dnt · ItemID（1 个，本表共 2 个）  当前打开的表");

  // Narrowed to Item: the other fields' groups hidden, back with 所有字段.
  auto* narrow = s.find->findChild<QComboBox*>(QStringLiteral("narrowField"));
  narrow->setCurrentIndex(narrow->findText(QStringLiteral("Item")));
  std::vector<std::string> shown;
  for (int g = 0; g < s.results->rowCount(); ++g)
    if (!s.find->resultView()->isRowHidden(g, QModelIndex())) shown.push_back(groups[static_cast<size_t>(g)]);
  EXPECT_EQ(shown, (std::vector<std::string>{"shop.dnt · Item（1 个，本表共 3 个）"}));
  narrow->setCurrentIndex(0);
  EXPECT_FALSE(s.find->resultView()->isRowHidden(4, QModelIndex()));
}

// A hit as dnt grep prints it: file name, _RowID, record, field and text,
// escaped as dnt show escapes, joined by tabs.
std::string escaped(const QString& shown) {
  std::string gbk;
  EXPECT_TRUE(utf8ToGbk(shown.toStdString(), gbk)) << shown.toStdString();
  return escapeGbkForTerminal(gbk);
}

// dnt grep's lines with each path cut to its file name, sorted.
std::vector<std::string> grepLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    lines.push_back(std::string(fileNamePart(line.substr(0, tab))) + line.substr(tab));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The window's listed hits in the same form, sorted.
std::vector<std::string> windowLines(const FindResultsModel& results) {
  std::vector<std::string> lines;
  for (int g = 0; g < results.rowCount(); ++g) {
    const QModelIndex group = results.index(g, 0);
    for (int r = 0; r < results.rowCount(group); ++r) {
      const auto at = [&](int c) { return results.index(r, c, group).data(); };
      lines.push_back(at(FindResultsModel::TableColumn).toString().toStdString() + "\t" +
                      escaped(at(FindResultsModel::RowIdColumn).toString()) + "\t" +
                      std::to_string(at(FindResultsModel::RecordColumn).toInt()) + "\t" +
                      escaped(at(FindResultsModel::FieldColumn).toString()) + "\t" +
                      escaped(at(FindResultsModel::TextColumn).toString()));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(FindWindow, DntGrepPrintsTheWindowsResultsCellForCell) {
  const std::string name = "\xC3\xFB\xB3\xC6";    // 名称
  const std::string speed = "\xCB\xD9\xB6\xC8";   // 速度
  std::string trunc = tableBytes({{"HP", 3}}, {{1, {"77"}}, {2, {"0"}}, {3, {"0"}}});
  trunc.resize(trunc.size() - 6 - 16 + 2);  // ends inside record 2's id
  // t.dnt is open, without edits: grep reads the disk, the window the
  // document, and the two must be the same table.
  FindSession s({
      {"t.dnt", tableBytes({{"Name", 1}, {"HP", 3}, {speed, 5}, {"ItemID", 3}},
                           {{100, {"Sword", "5", "1.25", "231057"}},
                            {101, {"\x81\x41\x41", "7", "5", "0"}},      // 丒A: the first A a trail byte
                            {5, {"\xB0\xA1\xB0\xA1", "-5", "0.5", "5"}}})},  // 啊啊: “ (A1 B0) across the boundary
      {"shop.dnt", tableBytes({{name, 1}, {"Item", 3}, {"Note", 1}},
                              {{1, {"\xA1\xB0sWORD\xA1\xB1", "5", "5"}},  // “sWORD”
                               {2, {kDragonValley, "77", "a\tb"}}})},
      {"broken.dnt", TableBuilder().header(1, -1).field("HP", 3).endMarker().take()},
      {"trunc.dnt", trunc},
  });
  ASSERT_FALSE(s.ws.unsavedChanges());
  auto* whole = s.find->findChild<QCheckBox*>(QStringLiteral("findWhole"));
  auto* field = s.find->findChild<QLineEdit*>(QStringLiteral("findField"));
  auto* numbers = s.find->findChild<QCheckBox*>(QStringLiteral("findNumbers"));
  struct Case {
    std::string text;  // UTF-8, as typed and as grep's TEXT
    bool whole, numbers;
    std::string field;  // UTF-8
    size_t hits;
  };
  const std::string quote = "\xE2\x80\x9C";  // “
  for (const Case& c : std::vector<Case>{
           {"sword", false, false, "", 2},     // ASCII letters in either case
           {"a", false, false, "", 2},         // not the trail byte of 丒
           {quote, false, false, "", 1},       // not across 啊啊
           {"5", true, false, "", 6},          // whole cells, numbers' texts too
           {"7", false, false, "HP", 2},       // one field in each table that has it
           {"5", false, true, "", 5},          // integers, singles and _RowID by value; never texts
           {"0", false, true, "", 4},          // the truncated file's missing values as zeros
           {gbkToUtf8(kDragonValley), false, false, gbkToUtf8(name), 1},
           {"nowhere", false, false, "", 0},
       }) {
    SCOPED_TRACE(c.text + (c.whole ? " whole" : "") + (c.numbers ? " numbers" : "") + " field=" + c.field);
    whole->setChecked(c.whole);
    numbers->setChecked(c.numbers);
    field->setText(QString::fromStdString(c.field));
    s.search(c.text.c_str());
    const std::string args = std::string("grep") + (c.whole ? " --whole" : "") + (c.numbers ? " --number" : "") +
                             (c.field.empty() ? "" : " --field " + c.field) + " " + c.text + " " +
                             s.tables.path();
    const testing::ToolRun grep = testing::runTool(args);
    EXPECT_EQ(grep.status, c.hits ? 0 : 1) << grep.err;
    const std::vector<std::string> lines = grepLines(grep.out);
    EXPECT_EQ(lines, windowLines(*s.results));
    EXPECT_EQ(lines.size(), c.hits);
    // Both name the refused file and search the truncated one as far as it goes.
    EXPECT_NE(grep.err.find("broken.dnt: "), std::string::npos) << grep.err;
    EXPECT_NE(grep.err.find("trunc.dnt: truncated"), std::string::npos) << grep.err;
    const std::vector<std::string> groups = s.groups();
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                            [](const std::string& g) { return g.starts_with("broken.dnt：无法读取"); }));
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const std::string& g) {
      return g.starts_with("trunc.dnt") && g.find("文件不完整") != std::string::npos;
    }));
  }
}

}  // namespace
}  // namespace dnt::qt
