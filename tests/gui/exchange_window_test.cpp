// Export, import and comparison in the real window: the actions and their
// keys, the grid's menu, the worker and its progress dialog, the highlight an
// import leaves and its undo, and the tint a comparison draws.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>

#include "app/qt/elided_label.h"
#include "app/qt/exchange_controller.h"
#include "app/qt/grid_commands.h"
#include "app/qt/grid_menus.h"
#include "app/qt/import_preview_window.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "platform/fault_injection.h"
#include "tests/support/exchange_fakes.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/gui_window.h"
#include "tests/support/import_preview_press.h"

namespace dnt::qt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using testing::answerFileDialog;
using testing::csvFile;
using testing::DialogSeen;
using testing::GuiSession;
using testing::ScriptedFiles;

// Fields Name (text) and HP (integer); records with ids 1..n, names "r<id>",
// HP = id, except where hp says otherwise.
std::string table(int32_t n, const std::map<int32_t, int32_t>& hp = {}) {
  // header takes the field count, 2, and the record count n; each record then writes its id first
  // and its fields in the order they were declared.
  TableBuilder b;
  b.header(2, n).field("Name", 1).field("HP", 3);
  // hp.count(i) guards at(), which throws for an id the map lacks; for example table(2, {{2, 25}})
  // gives the records (1, r1, 1) and (2, r2, 25).
  for (int32_t i = 1; i <= n; ++i) b.i32(i).text("r" + std::to_string(i)).i32(hp.count(i) ? hp.at(i) : i);
  // The end marker closes the record list before take() hands back the built bytes as a string.
  return b.endMarker().take();
}

// Harness over an open GuiSession. It finds the window's exchange controller by object name and
// gives it scripted file answers, so each test supplies paths instead of using real dialogs and
// can inspect which dialogs were asked.
struct Exchange {
  GuiSession& s;
  ExchangeController* controller;
  // Scripted answers that the controller uses while this object lives; asked collects each file
  // request it makes.
  ScriptedFiles files;

  explicit Exchange(GuiSession& session)
      : s(session), controller(session.window.findChild<ExchangeController*>(QStringLiteral("exchange"))) {
    // ASSERT_ macros need a function returning void, so a constructor can only EXPECT.
    EXPECT_NE(controller, nullptr);
    controller->setFiles(&files);
  }
  // Detaches the scripted files before they are destroyed with this object, so the controller is
  // not left pointing at them.
  ~Exchange() { controller->setFiles(nullptr); }
  QAction* action(const char* name) { return s.control<QAction>(name); }
  // processEvents runs whatever the action queued, so the trigger's effects are visible when this
  // returns.
  void trigger(const char* name) {
    action(name)->trigger();
    QCoreApplication::processEvents();
  }
  // fullText, because the text the ElidedLabel shows may be cut to fit the status bar.
  QString note() { return s.window.statusBar()->findChild<ElidedLabel*>(QStringLiteral("statusNote"))->fullText(); }
  // row and col are 1-based, like the tests' tables, and are turned into the model's 0-based
  // index; column 1 is the _RowID, so (2, 3) is record 2's HP.
  QVariant shown(int32_t row, int32_t col, int role = Qt::DisplayRole) {
    SheetModel* m = s.window.sheetModel();
    return m->data(m->index(row - 1, col - 1), role);
  }
  // Any background the model gives must be the comparison's tint; the result is whether there is
  // one, since an untinted cell gives an invalid QVariant.
  bool tinted(int32_t row, int32_t col) {
    const QVariant v = shown(row, col, Qt::BackgroundRole);
    EXPECT_TRUE(!v.isValid() || v.value<QColor>() == ExchangeController::kTint) << row << "," << col;
    return v.isValid();
  }
};

TEST(ExchangeWindow, TheActionsAreTheGridsMenuHaveTheirKeysAndFollowTheTableCommands) {
  GuiSession s({{"a.dnt", table(3)}});
  s.open("a.dnt");
  Exchange x(s);
  SheetView* grid = s.window.sheetView();
  // The cell's menu ends with them, after the grid's own commands.
  std::unique_ptr<QMenu> menu(s.window.gridCommands()->menus()->cellMenu(GridPos{1, 2}, grid));
  QStringList inMenu;
  // Separators are skipped, so the last four entries are the exchange actions, each written as
  // objectName=text.
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) inMenu << a->objectName() + "=" + a->text();
  // Checked first so that mid below has four entries to take.
  ASSERT_GE(inMenu.size(), 4);
  EXPECT_EQ(inMenu.mid(inMenu.size() - 4), (QStringList{"exportTable=导出…", "importTable=导入…",
                                                        "compareTables=与另一个表比较…", "clearComparison=清除比较着色"}));
  EXPECT_EQ(x.action("exportTable")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(x.action("importTable")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  // Clearing stays off until a comparison has drawn a tint.
  EXPECT_FALSE(x.action("clearComparison")->isEnabled());

  s.window.setTableCommandsEnabled(false);  // as the file search does
  for (const char* name : {"exportTable", "importTable", "compareTables"}) EXPECT_FALSE(x.action(name)->isEnabled()) << name;
  // With the actions off, Ctrl+E must not reach the export, so no file dialog is asked.
  QTest::keyClick(&s.window, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(x.files.asked.empty());
  s.window.setTableCommandsEnabled(true);
  for (const char* name : {"exportTable", "importTable", "compareTables"}) EXPECT_TRUE(x.action(name)->isEnabled()) << name;
}

TEST(ExchangeWindow, WithNothingLoadedTheKeysSaySoAndAskNothing) {
  GuiSession s({{"a.dnt", table(3)}});
  // No table is opened here, so the import key reports in the status note instead of opening a
  // dialog or a message box.
  Exchange x(s);
  QTest::keyClick(&s.window, Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(x.note().startsWith(QString::fromUtf8("还没有打开表格，无法导入"))) << x.note().toStdString();
  EXPECT_TRUE(x.files.asked.empty());
  EXPECT_TRUE(s.window.messages.empty());
}

TEST(ExchangeWindow, CtrlEExportsCtrlIImportsAndOneUndoTakesTheImportBack) {
  GuiSession s({{"a.dnt", table(3)}});
  s.open("a.dnt");
  Exchange x(s);
  // An edit still open in the grid is part of what is exported.
  SheetView* grid = s.window.sheetView();
  // index(0, 2) is record 1's HP in the model's 0-based terms.
  const QModelIndex hp1 = s.window.sheetModel()->index(0, 2);
  grid->setFocus();
  grid->setCurrentIndex(hp1);
  // F2 opens the cell's editor; its text is changed below but not committed before Ctrl+E.
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(hp1));
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("100"));

  // s.tables / name joins the test folder and a file name into a path string.
  const std::string csv = s.tables / "a.csv";
  x.files.fileAnswers = {csvFile(csv, CsvEncoding::Utf8)};
  QTest::keyClick(&s.window, Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(x.files.asked.size(), 1u);
  // The dialog starts in the tables folder, with a trailing slash, and proposes the table's name
  // with the xlsx extension.
  EXPECT_EQ(x.files.asked[0].folder, s.tables.path() + "/");
  EXPECT_EQ(x.files.asked[0].name, "a.xlsx");
  // A UTF-8 export starts with the byte order mark and ends each line with CRLF; record 1 carries
  // the uncommitted 100.
  EXPECT_EQ(readFile(csv), "\xEF\xBB\xBF_RowID,Name,HP\r\n1,r1,100\r\n2,r2,2\r\n3,r3,3\r\n");
  EXPECT_EQ(x.note(), QString::fromStdString("已导出到：" + csv + "（3 条记录，UTF-8 编码）"));
  // The edit was committed by the export and is the only undo step so far.
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);  // the edit

  // The file now sets record 2's HP to 22 and record 3's Name to new, and lacks record 1; with no
  // delete box ticked, record 1 is kept.
  dnt_test::writeFile(csv, "_RowID,Name,HP\r\n2,r2,22\r\n3,new,3\r\n");
  x.files.fileAnswers = {csvFile(csv, CsvEncoding::Utf8)};
  QTest::keyClick(&s.window, Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(x.shown(2, 3).toString(), "2") << "previewed first";
  // pressPreview presses the preview window's apply button; only then does the grid change.
  ASSERT_TRUE(testing::pressPreview(s.window, "apply"));
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_EQ(x.shown(2, 3).toString(), "22");
  EXPECT_EQ(x.shown(3, 2).toString(), "new");
  // Changed cells are drawn red, while an unchanged cell of the same record stays black.
  EXPECT_EQ(x.shown(2, 3, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(x.shown(3, 2, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(x.shown(2, 2, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  EXPECT_EQ(x.note(), QString::fromUtf8("已从“a.csv”导入：改动了 2 个单元格（2 条记录）。按 Ctrl+Z 可撤销。"));
  // The import adds exactly one undo step on top of the edit.
  EXPECT_EQ(s.ws.history.undoDepth(), 2u);

  // One Ctrl+Z takes back both imported cells and their red, but not the edit made before the
  // import.
  QTest::keyClick(&s.window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(x.shown(2, 3).toString(), "2");
  EXPECT_EQ(x.shown(3, 2).toString(), "r3");
  EXPECT_EQ(x.shown(2, 3, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  EXPECT_EQ(x.shown(3, 2, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  EXPECT_EQ(x.shown(1, 3).toString(), "100");  // the edit before it stays
}

TEST(ExchangeWindow, ARefusedImportChangesNothingAndShowsWhy) {
  GuiSession s({{"a.dnt", table(3)}});
  s.open("a.dnt");
  Exchange x(s);
  // lots in the integer field HP makes the whole import refused: one message naming the value, no
  // cell changed, no undo step, and nothing unsaved.
  x.files.fileAnswers = {csvFile(s.tables.write("a.csv", "_RowID,Name,HP\r\n2,r2,lots\r\n"), CsvEncoding::Utf8)};
  x.trigger("importTable");
  ASSERT_EQ(s.window.messages.size(), 1u);
  // rfind(..., 0) == 0 is a starts-with test; each message holds its title and text joined by |.
  EXPECT_EQ(s.window.messages[0].rfind("导入失败|无法导入", 0), 0u) << s.window.messages[0];
  EXPECT_NE(s.window.messages[0].find("lots"), std::string::npos) << s.window.messages[0];
  EXPECT_EQ(x.shown(2, 3).toString(), "2");
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);
  EXPECT_FALSE(s.ws.unsavedChanges());
}

// The worker reports every few thousand records; 5000 give it one step in
// the middle, where the user cancels.
TEST(ExchangeWindow, TheProgressDialogsCancelButtonStopsAnImport) {
  GuiSession s({{"long.dnt", table(5000)}});
  s.open("long.dnt");
  Exchange x(s);
  std::string csv = "_RowID,Name,HP\r\n";
  for (int32_t i = 1; i <= 5000; ++i) csv += std::to_string(i) + ",x,0\r\n";
  x.files.fileAnswers = {csvFile(s.tables.write("long.csv", csv), CsvEncoding::Utf8)};

  // showAfter of zero lets the progress dialog show without waiting.
  ProgressRunner& runner = x.controller->runner();
  runner.showAfter = std::chrono::milliseconds(0);
  std::atomic<bool> clicked{false};
  // The worker's first step waits until the button has been clicked.
  runner.onStep = [&](uint64_t, uint64_t) {
    // Up to 1000 waits of 5 ms, about five seconds, then it goes on even if unclicked; returning
    // true lets the worker continue, so the stop can only come from the button.
    for (int i = 0; i < 1000 && !clicked.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  };
  bool wasModal = false;
  // The timer runs on the GUI thread through the event loop that turns while trigger waits for the
  // worker; it clicks once, when the dialog is visible.
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* dialog = s.window.findChild<QDialog*>(QStringLiteral("exchangeProgress"));
    if (clicked.load() || !dialog || !dialog->isVisible()) return;
    // Records whether the progress dialog is the active modal widget at the moment of the click.
    wasModal = QApplication::activeModalWidget() == dialog;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    clicked.store(true);
  });
  clicker.start(5);
  x.trigger("importTable");
  // The timer is stopped and onStep cleared so that the export below does not wait on clicked.
  clicker.stop();
  runner.onStep = nullptr;

  EXPECT_TRUE(clicked.load());
  EXPECT_TRUE(wasModal);
  // After the run the dialog no longer exists, rather than only being hidden.
  EXPECT_EQ(s.window.findChild<QDialog*>(QStringLiteral("exchangeProgress")), nullptr);
  EXPECT_EQ(x.note(), QString::fromUtf8("导入已取消，没有改动任何单元格。"));
  // Both ends of the 5000 records are unchanged, though the file would set every Name to x and
  // every HP to 0.
  EXPECT_EQ(x.shown(1, 2).toString(), "r1");
  EXPECT_EQ(x.shown(5000, 3).toString(), "5000");
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);
  EXPECT_TRUE(s.window.messages.empty());

  // A cancel from the progress itself stops an export: no file is left.
  runner.onStep = [](uint64_t, uint64_t) { return false; };
  x.files.fileAnswers = {csvFile(s.tables / "out.csv", CsvEncoding::Utf8)};
  x.trigger("exportTable");
  runner.onStep = nullptr;
  EXPECT_EQ(x.note(), QString::fromUtf8("导出已取消，没有写入任何文件。"));
  // The folder lists exactly the two earlier files, so neither out.csv nor any other file was left
  // behind.
  EXPECT_EQ(entriesOf(s.tables.path()), (std::vector<std::string>{"long.csv", "long.dnt"}));
}

// What a worker throws ends at its edge as a refusal the window words; the
// open table and its edits stay, and nothing claims to have been done.
TEST(ExchangeWindow, AWorkerThatFailsIsARefusalAndTheTableAndItsEditsStay) {
  GuiSession s({{"a.dnt", table(3)}, {"b.dnt", table(2)}});
  s.open("a.dnt");
  Exchange x(s);
  SheetModel* m = s.window.sheetModel();
  // An unsaved edit, checked at the end to have survived every failure.
  ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("edited"), Qt::EditRole));

  // Each case pairs something a worker throws with the WorkFailure the runner must turn it into.
  const std::vector<std::tuple<std::function<void()>, WorkFailure>> throws = {
      {[] { throw std::bad_alloc(); }, WorkFailure::OutOfMemory},
      {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
       WorkFailure::SystemRefused},
      {[] { throw std::runtime_error("x"); }, WorkFailure::Other},
  };
  for (const auto& [doThrow, kind] : throws)
    EXPECT_EQ(x.controller->runner().run(QStringLiteral("work"), [&](Progress&) { doThrow(); }), kind);

  {
    // While noThread lives in this block, starting a thread fails, so neither the comparison nor
    // the export can start its worker.
    fault::Arm noThread(fault::Point::Thread);
    x.files.tableAnswers = {s.tables / "b.dnt"};
    x.trigger("compareTables");
    x.files.fileAnswers = {csvFile(s.tables / "out.csv", CsvEncoding::Utf8)};
    x.trigger("exportTable");
  }
  ASSERT_EQ(s.window.messages.size(), 2u);
  // The comparison's message names the lack of system resources, the other table's path, and that
  // the open table is unchanged.
  EXPECT_EQ(s.window.messages[0], "比较失败|系统资源不足（无法启动或完成后台工作）：无法与“" + (s.tables / "b.dnt") +
                                      "”比较。打开的表格和其中的修改没有变化。");
  // Only the export message's title, the part before the |, is checked.
  EXPECT_EQ(s.window.messages[1].substr(0, s.window.messages[1].find('|')), "导出失败");
  EXPECT_EQ(entriesOf(s.tables.path()), (std::vector<std::string>{"a.dnt", "b.dnt"}));
  // A failed comparison leaves no report window.
  EXPECT_EQ(x.controller->report(), nullptr);
  EXPECT_EQ(s.ws.doc.cell(1, 2), "edited");
  EXPECT_TRUE(s.ws.unsavedChanges());
}

TEST(ExchangeWindow, AComparisonTintsTheRecordsCellsUntilClearedOrAnotherTableIsLoaded) {
  // b.dnt: record 2's HP differs, record 3 is gone.
  GuiSession s({{"a.dnt", table(3)}, {"b.dnt", table(2, {{2, 25}})}});
  s.open("a.dnt");
  Exchange x(s);
  const QString title = s.window.windowTitle();
  // The title and panes 1 and 2 are kept, to show afterwards that the compared table was not
  // loaded into the window.
  const std::string pane1 = s.window.statusPane(1), pane2 = s.window.statusPane(2);
  x.files.tableAnswers = {s.tables / "b.dnt"};
  x.trigger("compareTables");

  for (int32_t row = 1; row <= 3; ++row)
    for (int32_t col = 1; col <= 3; ++col) EXPECT_EQ(x.tinted(row, col), row == 3 || (row == 2 && col == 3)) << row << "," << col;
  // The tint is a background only; the text stays black, unlike the red an import leaves.
  EXPECT_EQ(x.shown(2, 3, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
  EXPECT_EQ(x.note(), QString::fromUtf8("与“b.dnt”比较：1 个单元格不同，删除 1 条记录。不同之处已着色。"));
  ComparisonReport* report = x.controller->report();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isVisible());
  // The report is a non-modal window that stays open beside the grid.
  EXPECT_FALSE(report->isModal());
  EXPECT_TRUE(report->text().contains(QString::fromUtf8("删除的记录：1 条\n  3\n"))) << report->text().toStdString();
  EXPECT_TRUE(x.action("clearComparison")->isEnabled());
  // The other table was loaded apart from the window.
  EXPECT_EQ(s.window.windowTitle(), title);
  EXPECT_EQ(s.window.statusPane(1), pane1);
  EXPECT_EQ(s.window.statusPane(2), pane2);
  EXPECT_EQ(x.shown(1, 2).toString(), "r1");

  // The grid paints it behind the text.
  SheetView* grid = s.window.sheetView();
  // Selection and current cell are cleared so that no highlight covers the painted background.
  grid->clearSelection();
  grid->setCurrentIndex(QModelIndex());
  const QImage painted = grid->viewport()->grab().toImage();
  for (const auto& [row, col, tint] : {std::tuple{2, 3, true}, std::tuple{2, 2, false}}) {
    const QRect cell = grid->visualRect(s.window.sheetModel()->index(row - 1, col - 1));
    // A pixel just inside the cell's top-right corner is taken as its background: the tint for
    // record 2's HP, white for its Name.
    EXPECT_EQ(painted.pixelColor(cell.right() - 3, cell.top() + 3), tint ? ExchangeController::kTint : QColor(Qt::white))
        << row << "," << col;
  }

  // An edit elsewhere, through the grid: the tint stays on its cells.
  ASSERT_TRUE(s.window.sheetModel()->setData(s.window.sheetModel()->index(0, 2), QStringLiteral("7"), Qt::EditRole));
  EXPECT_TRUE(x.tinted(2, 3));
  EXPECT_FALSE(x.tinted(1, 3));
  EXPECT_TRUE(x.tinted(3, 1));

  x.trigger("clearComparison");
  for (int32_t row = 1; row <= 3; ++row)
    for (int32_t col = 1; col <= 3; ++col) EXPECT_FALSE(x.tinted(row, col)) << row << "," << col;
  // Clearing also hides the report.
  EXPECT_FALSE(report->isVisible());
  EXPECT_FALSE(x.action("clearComparison")->isEnabled());
  EXPECT_EQ(x.note(), QString::fromUtf8("已清除比较着色。"));

  // Loading a table ends a comparison too.
  x.files.tableAnswers = {s.tables / "b.dnt"};
  x.trigger("compareTables");
  ASSERT_TRUE(x.tinted(2, 3));
  // answers queues a yes for the question about discarding the edit made above, asked when b.dnt
  // is opened.
  s.window.answers = {true};  // discard the edit
  s.open("b.dnt");
  ASSERT_EQ(s.ws.tableName, "b");
  // b.dnt has two records, so only their rows are checked.
  for (int32_t row = 1; row <= 2; ++row)
    for (int32_t col = 1; col <= 3; ++col) EXPECT_FALSE(x.tinted(row, col)) << row << "," << col;
  EXPECT_FALSE(report->isVisible());
  EXPECT_FALSE(x.action("clearComparison")->isEnabled());
}

// A record operation ends a comparison: its tint was of the records as they
// were.
TEST(ExchangeWindow, ARecordOperationClearsTheComparisonTint) {
  GuiSession s({{"a.dnt", table(3)}, {"b.dnt", table(2, {{2, 25}})}});
  s.open("a.dnt");
  Exchange x(s);
  x.files.tableAnswers = {s.tables / "b.dnt"};
  x.trigger("compareTables");
  ASSERT_TRUE(x.tinted(2, 3));
  // The current cell is on record 1, below which insertBelow adds a record, making four.
  s.window.sheetView()->setCurrentIndex(s.window.sheetModel()->index(0, 1));
  s.control<QAction>("insertBelow")->trigger();  // the keys are tested in records_test.cpp
  QCoreApplication::processEvents();
  ASSERT_EQ(s.ws.doc.recordCount(), 4);
  // All twelve cells are untinted, including record 2's HP and record 3's cells that were tinted
  // before.
  for (int32_t row = 1; row <= 4; ++row)
    for (int32_t col = 1; col <= 3; ++col) EXPECT_FALSE(x.tinted(row, col)) << row << "," << col;
  EXPECT_FALSE(x.action("clearComparison")->isEnabled());
}

// The real file dialogs: they start where they are told with the type they
// are offered, list the workbook first, and give back the type the user
// leaves chosen, a name without extension taking the type's, and the boxes.
TEST(ExchangeWindow, TheFileDialogsOfferTheirTypesAndGiveBackTheChoiceAndTheBoxes) {
  GuiSession s;
  // An empty a.xlsx exists so that the open dialog can propose the table's own file.
  s.tables.write("a.xlsx", "");
  // The real dialog class; each answerFileDialog below fills the next dialog as it opens and
  // records in seen what it showed.
  FileDialogs dialogs(&s.window);
  const QString xlsx = QString::fromUtf8("xlsx 工作簿 (*.xlsx)"), detect = QString::fromUtf8("CSV 文件，自动识别编码 (*.csv)"),
                utf8 = QString::fromUtf8("CSV 文件，UTF-8 编码 (*.csv)"), gbk = QString::fromUtf8("CSV 文件，GBK 编码 (*.csv)");
  const QString folder = QString::fromStdString(s.tables.path() + "/");
  DialogSeen seen;

  // The user picks the GBK filter and types out, with no extension.
  answerFileDialog(&s.window, seen, gbk, QStringLiteral("out"));
  const std::optional<ExchangeFile> written = dialogs.fileToWrite(folder.toStdString(), "t.xlsx", FileType::Xlsx);
  ASSERT_TRUE(written.has_value());
  // out takes the chosen type's .csv extension.
  EXPECT_EQ(written->fsPath, s.tables / "out.csv");
  EXPECT_EQ(written->type, FileType::CsvGbk);
  EXPECT_EQ(seen.caption, QString::fromUtf8("导出"));
  EXPECT_EQ(seen.folder, QString::fromStdString(s.tables.path()));
  // Export lists the workbook first and offers no filter that detects the encoding.
  EXPECT_EQ(seen.filters, (QStringList{xlsx, utf8, gbk}));
  // The filter chosen at the start is the one for the type passed, xlsx, not the one the user
  // leaves chosen.
  EXPECT_EQ(seen.filter, xlsx);
  EXPECT_EQ(seen.file, QStringLiteral("t.xlsx"));
  // Export has a single box, textQuoted, shown unticked as [ ].
  EXPECT_EQ(seen.boxes, QStringList{QString::fromUtf8("textQuoted=文本字段全部加引号 [ ]")});
  EXPECT_FALSE(written->textQuoted || written->acceptRewrites || written->addRecords || written->deleteRecords);

  // Quoting is a CSV's: ticked under a CSV type it counts, under the
  // workbook's it is off and does not.
  struct Quoting {
    QString filter, typed;
    std::string path;
    FileType type;
    bool quoted;
  };
  for (const Quoting& q : {Quoting{utf8, "q", s.tables / "q.csv", FileType::CsvUtf8, true},
                           Quoting{xlsx, "w", s.tables / "w.xlsx", FileType::Xlsx, false}}) {
    SCOPED_TRACE(q.typed.toStdString());
    answerFileDialog(&s.window, seen, q.filter, q.typed, {QStringLiteral("textQuoted")});
    // Passing CsvGbk makes the GBK filter the one chosen at the start, as the next check shows.
    const std::optional<ExchangeFile> f = dialogs.fileToWrite(folder.toStdString(), "t.csv", FileType::CsvGbk);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(seen.filter, gbk);
    // Under the xlsx filter the box is listed with off, and even ticked it gives textQuoted false.
    EXPECT_EQ(seen.boxes, QStringList{QString::fromUtf8("textQuoted=文本字段全部加引号 [ ]") + (q.quoted ? "" : " off")});
    EXPECT_EQ(f->fsPath, q.path);
    EXPECT_EQ(f->type, q.type);
    EXPECT_EQ(f->textQuoted, q.quoted);
  }

  answerFileDialog(&s.window, seen, detect, QStringLiteral("a.xlsx"));
  // With the detect filter chosen, the path keeps the a.xlsx name typed, yet the type follows the
  // filter: CsvDetected.
  const std::optional<ExchangeFile> read = dialogs.fileToRead(folder.toStdString(), "a.xlsx", FileType::Xlsx);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->fsPath, s.tables / "a.xlsx");
  EXPECT_EQ(read->type, FileType::CsvDetected);
  EXPECT_EQ(seen.caption, QString::fromUtf8("导入"));
  // Import adds the detect filter right after the workbook.
  EXPECT_EQ(seen.filters, (QStringList{xlsx, detect, utf8, gbk}));
  EXPECT_EQ(seen.filter, xlsx);
  EXPECT_EQ(seen.file, QStringLiteral("a.xlsx"));  // the table's own file is offered when it exists
  const QStringList unticked{QString::fromUtf8("addRecords=新增文件中的新记录 [ ]"),
                             QString::fromUtf8("deleteRecords=删除文件中缺少的记录 [ ]"),
                             QString::fromUtf8("acceptRewrites=也导入表格软件自动改写的单元格 [ ]")};
  // The three import boxes, all unticked at the start.
  EXPECT_EQ(seen.boxes, unticked);
  EXPECT_FALSE(read->textQuoted || read->acceptRewrites || read->addRecords || read->deleteRecords);

  // Each box gives its own answer, and the next dialog starts unticked.
  for (const QString& box :
       {QStringLiteral("addRecords"), QStringLiteral("deleteRecords"), QStringLiteral("acceptRewrites")}) {
    SCOPED_TRACE(box.toStdString());
    answerFileDialog(&s.window, seen, utf8, QStringLiteral("a.xlsx"), {box});
    const std::optional<ExchangeFile> ticked = dialogs.fileToRead(folder.toStdString(), "a.xlsx", FileType::CsvGbk);
    ASSERT_TRUE(ticked.has_value());
    EXPECT_EQ(seen.filter, gbk);
    // seen.boxes holds the boxes as the dialog opened, before the answer ticked one, so it reads
    // unticked every time.
    EXPECT_EQ(seen.boxes, unticked);
    EXPECT_EQ(ticked->type, FileType::CsvUtf8);
    EXPECT_EQ(ticked->addRecords, box == "addRecords");
    EXPECT_EQ(ticked->deleteRecords, box == "deleteRecords");
    EXPECT_EQ(ticked->acceptRewrites, box == "acceptRewrites");
  }

  // An empty name answers the dialog as a cancel, which gives no file.
  answerFileDialog(&s.window, seen, xlsx, QString());
  EXPECT_FALSE(dialogs.fileToRead(folder.toStdString(), "a.xlsx", FileType::Xlsx).has_value()) << "cancelled";
}

// With both boxes ticked the preview shows the counts first, then the grid
// shows the records the file has; one Ctrl+Z brings the table back as it was.
TEST(ExchangeWindow, AnImportThatAddsAndDeletesRecordsIsOneUndoStep) {
  GuiSession s({{"a.dnt", table(4)}});
  s.open("a.dnt");
  Exchange x(s);
  SheetModel* m = s.window.sheetModel();
  // The file, in the order 3, 1, 7: record 3's HP becomes 33, record 1 is unchanged, 7 is new, and
  // 2 and 4 are missing, giving the counts 1, 1 and 2.
  const std::string csv = s.tables.write("a.csv", "_RowID,Name,HP\r\n3,r3,33\r\n1,r1,1\r\n7,r7,70\r\n");
  ExchangeFile both = csvFile(csv, CsvEncoding::Utf8);
  // Both boxes are set directly on the scripted answer, as a ticked dialog would give them.
  both.addRecords = both.deleteRecords = true;
  x.files.fileAnswers = {both};
  QTest::keyClick(&s.window, Qt::Key_I, Qt::ControlModifier);
  ASSERT_NE(x.controller->previewWindow(), nullptr);
  const QString counts = x.controller->previewWindow()->findChild<QLabel*>(QStringLiteral("previewCounts"))->text();
  EXPECT_TRUE(counts.endsWith(QString::fromUtf8("将修改 1 个单元格，新增 1 条记录，删除 2 条记录"))) << counts.toStdString();
  EXPECT_EQ(m->rowCount(), 4) << "previewed first";
  ASSERT_TRUE(testing::pressPreview(s.window, "apply"));
  // No question is asked before records are deleted.
  EXPECT_TRUE(s.window.questions.empty());
  EXPECT_TRUE(s.window.messages.empty());
  ASSERT_EQ(m->rowCount(), 3);
  QStringList rows;
  for (int32_t r = 1; r <= 3; ++r) rows << x.shown(r, 1).toString() + " " + x.shown(r, 2).toString() + " " + x.shown(r, 3).toString();
  // The rows come out in id order, 1, 3, 7, not in the file's order 3, 1, 7.
  EXPECT_EQ(rows, (QStringList{"1 r1 1", "3 r3 33", "7 r7 70"}));
  // The changed cell, the added record and both deletions share a single undo step.
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);

  QTest::keyClick(&s.window, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(m->rowCount(), 4);
  rows.clear();
  for (int32_t r = 1; r <= 4; ++r) rows << x.shown(r, 1).toString() + " " + x.shown(r, 3).toString();
  EXPECT_EQ(rows, (QStringList{"1 1", "2 2", "3 3", "4 4"}));
  // After the undo the table matches its file again, so nothing is unsaved.
  EXPECT_FALSE(s.ws.unsavedChanges());
  // Ctrl+Y redoes the whole import in one step.
  QTest::keyClick(&s.window, Qt::Key_Y, Qt::ControlModifier);
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(x.shown(3, 1).toString(), "7");
}

}  // namespace
}  // namespace dnt::qt
