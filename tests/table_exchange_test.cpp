// The window's export, import and comparison without the toolkit: what each
// command asks, writes, changes and says, on tables made from bytes here and
// opened as the window opens them.
#include "app/table_exchange.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/editing.h"
#include "app/import_growth.h"
#include "app/modify_actions.h"
#include "app/opening.h"
#include "exchange/byte_source.h"
#include "exchange/import.h"
#include "exchange/xlsx_writer.h"
#include "modify/engine.h"
#include "table/save.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/asking_window.h"
#include "tests/support/exchange_fakes.h"
#include "tests/support/zip_fixture.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using testing::AskingWindow;
using testing::csvFile;
using testing::InlineRunner;
using testing::ScriptedFiles;

const std::string kName = "\xC3\xFB\xB3\xC6";  // 名称
const std::string kDragon = "\xC1\xFA";        // 龙

struct Item {
  int32_t id;
  std::string name;  // GBK
  int32_t hp;
};

// Fields 名称 (text) and HP (integer), one record per item; extra adds a
// third, integer field "Extra" holding 0.
std::string table(const std::vector<Item>& items, bool extra = false) {
  TableBuilder b;
  b.header(extra ? 3 : 2, static_cast<int32_t>(items.size())).field(kName, 1).field("HP", 3);
  if (extra) b.field("Extra", 3);
  for (const Item& i : items) {
    b.i32(i.id).text(i.name).i32(i.hp);
    if (extra) b.i32(0);
  }
  return b.endMarker().take();
}

const std::vector<Item> kThree = {{1, kDragon, 10}, {2, "b", 20}, {3, "c", 30}};

// n records with ids 1..n, names "r<id>", HP = id.
std::vector<Item> many(int32_t n) {
  std::vector<Item> items;
  for (int32_t i = 1; i <= n; ++i) items.push_back({i, "r" + std::to_string(i), i});
  return items;
}

struct Session {
  TempDir dir;
  Workspace ws;
  AskingWindow window;
  ScriptedFiles files;
  InlineRunner runner;
  TableExchange exchange{ws, window, files, runner};
  std::string tablePath;

  void open(const std::string& name, const std::string& bytes) {
    tablePath = dir.write(name, bytes);
    ASSERT_EQ(openTableFile(ws, window, tablePath), OpenOutcome::Opened);
  }
  std::string note() const { return window.statusNote; }
  std::string cell(int32_t row, int32_t col) const { return ws.doc.cell(row, col).value_or("<outside>"); }
};

TEST(ExchangeFile, AnXlsxOrCsvNameDecidesTheFormatAndTheTypeTheRest) {
  const FileFormat xlsx{ImportFormat::Xlsx, std::nullopt}, detect{ImportFormat::Csv, std::nullopt},
      utf8{ImportFormat::Csv, CsvEncoding::Utf8}, gbk{ImportFormat::Csv, CsvEncoding::Gbk};
  struct Case {
    std::string path;
    FileType type;
    bool toWrite;
    FileFormat format;
  };
  const std::string folder = std::string("t.csv") + kPathSeparator;
  const std::vector<Case> cases = {
      {"a.xlsx", FileType::Xlsx, true, xlsx},        {"a.csv", FileType::CsvGbk, true, gbk},
      {"a.csv", FileType::CsvDetected, false, detect},
      // A name of the other format: the name wins; a CSV named under the
      // workbook type is UTF-8 written and detected read.
      {"a.XLSX", FileType::CsvGbk, true, xlsx},      {"a.xlsx", FileType::CsvDetected, false, xlsx},
      {"a.Csv", FileType::Xlsx, true, utf8},         {"a.csv", FileType::Xlsx, false, detect},
      {"a.xlsx.csv", FileType::Xlsx, true, utf8},
      // Any other name follows the type (a folder's name is no extension).
      {"a.txt", FileType::Xlsx, true, xlsx},         {"a.txt", FileType::CsvUtf8, false, utf8},
      {"a", FileType::CsvGbk, false, gbk},           {folder + "a", FileType::Xlsx, true, xlsx},
      {"a.txt", FileType::CsvDetected, true, utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(static_cast<int>(c.type)) + (c.toWrite ? " write" : " read"));
    const FileFormat f = formatOf(ExchangeFile{c.path, c.type}, c.toWrite);
    EXPECT_EQ(f.format, c.format.format);
    EXPECT_EQ(f.encoding, c.format.encoding);
  }
}

// A spreadsheet's file is often kept apart from the tables: the next export
// or import dialog opens where the last file went; a comparison picks a
// table, so its dialog stays in the table's folder.
TEST(TableExchange, DialogsStartWhereTheLastWorkbookOrCsvWent) {
  Session s;
  s.open("item.dnt", table(kThree));
  const TempDir elsewhere;
  s.files.fileAnswers = {csvFile(elsewhere / "out.csv", CsvEncoding::Utf8)};
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::NotChosen);
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::NotChosen);
  EXPECT_EQ(s.exchange.compareTable(), ExchangeOutcome::NotChosen);
  const std::string tables = s.dir.path() + kPathSeparator, sheets = elsewhere.path() + kPathSeparator;
  std::vector<std::string> folders;
  for (const ScriptedFiles::Asked& a : s.files.asked) folders.push_back(a.dialog + " " + a.folder);
  EXPECT_EQ(folders, (std::vector<std::string>{"write " + tables, "read " + sheets, "write " + sheets,
                                               "table " + tables}));
}

TEST(TableExchange, ExportWritesTheWholeTableAsTheDialogSaysAndSaysSo) {
  Session s;
  s.open("item.dnt", table(kThree));
  const std::string out = s.dir / "out.csv", book = s.dir / "out.xlsx";
  ExchangeFile quoted = csvFile(out, CsvEncoding::Utf8);
  quoted.textQuoted = true;
  s.files.fileAnswers = {csvFile(out, CsvEncoding::Gbk), csvFile(out, CsvEncoding::Utf8), quoted,
                         ExchangeFile{book, FileType::Xlsx}};
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  ASSERT_EQ(s.files.asked.size(), 1u);
  EXPECT_EQ(s.files.asked[0].dialog, "write");
  EXPECT_EQ(s.files.asked[0].folder, s.dir.path() + kPathSeparator);
  // A workbook first: texts survive it.
  EXPECT_EQ(s.files.asked[0].name, "item.xlsx");
  EXPECT_EQ(s.files.asked[0].offered, FileType::Xlsx);
  EXPECT_EQ(readFile(out), "_RowID," + kName + ",HP\r\n1," + kDragon + ",10\r\n2,b,20\r\n3,c,30\r\n");
  EXPECT_EQ(s.note(), "已导出到：" + out + "（3 条记录，GBK 编码）");
  EXPECT_TRUE(s.window.messages.empty());

  // The type chosen last is offered first, with its extension; an edit is
  // exported as shown.
  ASSERT_TRUE(editCell(s.ws, 2, 3, "21"));
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  EXPECT_EQ(s.files.asked[1].offered, FileType::CsvGbk);
  EXPECT_EQ(s.files.asked[1].name, "item.csv");
  EXPECT_EQ(readFile(out), "\xEF\xBB\xBF_RowID,名称,HP\r\n1,龙,10\r\n2,b,21\r\n3,c,30\r\n");
  EXPECT_EQ(s.note(), "已导出到：" + out + "（3 条记录，UTF-8 编码）");

  // The quoting box: the header and every text in quotes, numbers bare.
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  EXPECT_EQ(readFile(out), "\xEF\xBB\xBF\"_RowID\",\"名称\",\"HP\"\r\n1,\"龙\",10\r\n2,\"b\",21\r\n3,\"c\",30\r\n");

  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  EXPECT_EQ(s.files.asked[3].offered, FileType::CsvUtf8);
  EXPECT_EQ(s.note(), "已导出到：" + book + "（3 条记录，xlsx 工作簿）");
  EXPECT_EQ(readFile(book).substr(0, 4), std::string("PK\x03\x04", 4));
  // It holds the table as it stands: read back, it changes nothing.
  ImportPlan plan;
  ASSERT_TRUE(planImportFile(s.ws.doc, book, plan, {}).ok());
  EXPECT_TRUE(plan.empty());
  EXPECT_EQ(plan.csvRecords, 3);
  EXPECT_EQ(s.runner.labels.back(), "正在导出到“out.xlsx”……");
}

// A table a workbook cannot hold is refused before anything is written,
// saying how to choose CSV in the dialog.
TEST(TableExchange, AWorkbookIsRefusedForATableItCannotHoldPointingToCsv) {
  Session s;
  // Record 2's name holds a byte that is no GBK character.
  s.open("item.dnt", table({{1, "a", 1}, {2, "x\xFFy", 2}}));
  s.files.fileAnswers = {ExchangeFile{s.dir / "out.xlsx", FileType::Xlsx},
                         csvFile(s.dir / "out.csv", CsvEncoding::Gbk)};
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Refused);
  EXPECT_EQ(s.window.lastTitleUtf8(), "导出失败");
  const std::string why = s.window.lastMessageUtf8();
  EXPECT_NE(why.find("xlsx 文件只能保存字符"), std::string::npos) << why;
  EXPECT_NE(why.find("请导出为 GBK 编码的 CSV（在文件对话框中选择文件类型“CSV 文件，GBK 编码”）"), std::string::npos) << why;
  EXPECT_EQ(why.find("--"), std::string::npos) << why;
  EXPECT_EQ(s.window.shownCells, (std::vector<testing::FakeWindow::Cell>{{2, 2}}));
  EXPECT_EQ(entriesOf(s.dir.path()), std::vector<std::string>{"item.dnt"});
  // As it says: a GBK CSV keeps the byte.
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  EXPECT_EQ(readFile(s.dir / "out.csv"), "_RowID," + kName + ",HP\r\n1,a,1\r\n2,x\xFFy,2\r\n");

  // A worksheet's rows hold the header and 1,048,575 records, no more. One
  // record more is refused at once; at the limit the export starts (and is
  // stopped at its first step).
  for (const int32_t records : {kXlsxMaxRows, kXlsxMaxRows - 1}) {
    SCOPED_TRACE(records);
    Session big;
    TableBuilder b;
    b.header(1, records).field("HP", 3);
    for (int32_t i = 1; i <= records; ++i) b.i32(i).i32(0);
    big.open("big.dnt", b.endMarker().take());
    big.runner.cancelWhen = [](uint64_t, uint64_t) { return true; };
    big.files.fileAnswers = {ExchangeFile{big.dir / "big.xlsx", FileType::Xlsx}};
    if (records == kXlsxMaxRows) {
      EXPECT_EQ(big.exchange.exportTable(), ExchangeOutcome::Refused);
      EXPECT_EQ(big.window.lastMessageUtf8(),
                "无法导出到“" + big.dir / "big.xlsx" +
                    "”：\r\n表格有 1,048,576 条记录，而 xlsx 工作表最多有 1,048,576 行（标题行占一行，最多 1,048,575 "
                    "条记录）。请导出为 CSV（在文件对话框中选择 CSV 文件类型），CSV 没有行数限制。没有写入任何文件。");
    } else {
      EXPECT_EQ(big.exchange.exportTable(), ExchangeOutcome::Cancelled);
      EXPECT_TRUE(big.window.messages.empty());
    }
    EXPECT_EQ(entriesOf(big.dir.path()), std::vector<std::string>{"big.dnt"});
  }
}

TEST(TableExchange, ExportRefusalsWriteNothingAndSayWhy) {
  Session s;
  // Record 2's name holds a byte that is no GBK character.
  s.open("item.dnt", table({{1, "a", 1}, {2, "x\xFFy", 2}}));
  const std::string tableBytes = readFile(s.tablePath);
  const std::string out = s.dir / "out.csv";

  s.files.fileAnswers = {csvFile(out, CsvEncoding::Utf8)};
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Refused);
  EXPECT_EQ(s.window.lastTitleUtf8(), "导出失败");
  const std::string why = s.window.lastMessageUtf8();
  EXPECT_NE(why.find("以 GBK 编码导出（在文件对话框中选择 GBK 编码）可以原样保留它们"), std::string::npos) << why;
  EXPECT_EQ(why.find("--encoding"), std::string::npos) << why;
  EXPECT_EQ(s.window.shownCells, (std::vector<testing::FakeWindow::Cell>{{2, 2}}));
  EXPECT_EQ(entriesOf(s.dir.path()), std::vector<std::string>{"item.dnt"});

  // Over the open table's own file: refused before anything is written.
  s.files.fileAnswers = {csvFile(s.tablePath, CsvEncoding::Gbk)};
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Refused);
  EXPECT_NE(s.window.lastMessageUtf8().find("这是正在编辑的表格文件"), std::string::npos);
  EXPECT_EQ(readFile(s.tablePath), tableBytes);

  // A dialog closed without a choice: nothing at all.
  const size_t messages = s.window.messages.size();
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::NotChosen);
  EXPECT_EQ(s.window.messages.size(), messages);
  EXPECT_EQ(s.runner.labels.size(), 1u);  // only the first export ran
  EXPECT_EQ(entriesOf(s.dir.path()), std::vector<std::string>{"item.dnt"});
}

TEST(TableExchange, WithNothingLoadedEveryCommandSaysSoAndAsksNothing) {
  Session s;
  for (auto command : {&TableExchange::exportTable, &TableExchange::importTable, &TableExchange::compareTable}) {
    s.window.statusNote.clear();
    EXPECT_EQ((s.exchange.*command)(), ExchangeOutcome::NothingLoaded);
    EXPECT_EQ(s.note().rfind("还没有打开表格，无法", 0), 0u) << s.note();
  }
  EXPECT_TRUE(s.files.asked.empty());
  EXPECT_TRUE(s.window.messages.empty());
}

TEST(TableExchange, AnImportIsOneUndoStepWithTheChangedCellsHighlighted) {
  Session s;
  s.open("item.dnt", table(kThree));
  // Record 3 changes its name, record 1 its HP; record 2 is left out, and
  // record 1's name is the same text.
  const std::string in = s.dir.write("item.csv", "\xEF\xBB\xBF_RowID,名称,HP\r\n3,丙,30\r\n1,龙,11\r\n");
  s.files.fileAnswers = {csvFile(in, CsvEncoding::Utf8)};
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Previewing);
  EXPECT_EQ(s.files.asked[0].dialog, "read");
  EXPECT_EQ(s.files.asked[0].name, "item.xlsx");
  EXPECT_EQ(s.files.asked[0].offered, FileType::Xlsx);
  // Previewed: the cells that would change are tinted, nothing else is.
  ASSERT_NE(s.runner.preview, nullptr);
  EXPECT_EQ(s.runner.preview, s.exchange.preview());
  EXPECT_EQ(s.runner.preview->countsLine(), "将修改 2 个单元格，新增 0 条记录，删除 0 条记录");
  EXPECT_EQ(s.cell(3, 2), "c");
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);
  EXPECT_EQ(s.window.changedCount, 1);  // the tint
  for (int32_t row = 0; row <= 4; ++row)
    for (int32_t col = 0; col <= 4; ++col)
      EXPECT_EQ(s.exchange.tinted(row, col), (row == 3 && col == 2) || (row == 1 && col == 3)) << row << "," << col;

  EXPECT_EQ(s.exchange.applyPreview(), ExchangeOutcome::Done);
  EXPECT_EQ(s.runner.preview, nullptr);
  EXPECT_FALSE(s.exchange.tinted(3, 2));
  EXPECT_EQ(s.cell(3, 2), "\xB1\xFB");  // 丙
  EXPECT_EQ(s.cell(1, 3), "11");
  EXPECT_EQ(s.ws.doc.cellColour(3, 2), kHighlight);
  EXPECT_EQ(s.ws.doc.cellColour(1, 3), kHighlight);
  EXPECT_EQ(s.ws.doc.cellColour(1, 2), 0u);
  EXPECT_EQ(s.ws.doc.cellColour(2, 3), 0u);
  EXPECT_EQ(s.note(), "已从“item.csv”导入：改动了 2 个单元格（2 条记录）。按 Ctrl+Z 可撤销。");
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  EXPECT_TRUE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.window.messages.empty());

  ASSERT_TRUE(undoLast(s.ws, s.window));
  EXPECT_EQ(s.cell(3, 2), "c");
  EXPECT_EQ(s.cell(1, 3), "10");
  EXPECT_EQ(s.ws.doc.cellColour(3, 2), 0u);
  EXPECT_EQ(s.ws.doc.cellColour(1, 3), 0u);
  EXPECT_FALSE(s.ws.unsavedChanges());
  ASSERT_TRUE(redoLast(s.ws, s.window));
  EXPECT_EQ(s.cell(3, 2), "\xB1\xFB");
  EXPECT_EQ(s.ws.doc.cellColour(1, 3), kHighlight);
}

TEST(TableExchange, TheRecordBoxesShowTheirCountsInThePreviewAndTheImportIsOneUndoStep) {
  Session s;
  s.open("item.dnt", table(kThree));
  const std::string loaded = s.dir / "loaded.dnt";
  ASSERT_TRUE(saveTable(s.ws.doc, loaded).ok());
  // 3 is renamed, 9 is new, 1 and 2 are left out.
  const std::string in = s.dir.write("item.csv", "_RowID,名称,HP\r\n3,丙,30\r\n9,新,90\r\n");
  ExchangeFile both = csvFile(in, CsvEncoding::Utf8);
  both.addRecords = both.deleteRecords = true;

  // Without the boxes, the new id is refused, naming them.
  s.files.fileAnswers = {csvFile(in, CsvEncoding::Utf8)};
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Refused);
  EXPECT_NE(s.window.lastMessageUtf8().find("勾选“新增文件中的新记录”"), std::string::npos) << s.window.lastMessageUtf8();
  EXPECT_EQ(s.runner.previews, 0);

  s.files.fileAnswers = {both};
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Previewing);
  ASSERT_NE(s.exchange.preview(), nullptr);
  EXPECT_EQ(s.exchange.preview()->countsLine(), "将修改 1 个单元格，新增 1 条记录，删除 2 条记录");
  // The records it would delete are tinted whole.
  EXPECT_TRUE(s.exchange.tinted(1, 1) && s.exchange.tinted(2, 3) && s.exchange.tinted(3, 2));
  EXPECT_FALSE(s.exchange.tinted(3, 3));
  s.exchange.cancelPreview();
  EXPECT_EQ(s.runner.preview, nullptr);
  EXPECT_EQ(s.note(), "导入已取消，表格没有改动。");
  EXPECT_FALSE(s.exchange.tinted(1, 1) || s.exchange.tinted(3, 2));
  EXPECT_EQ(s.ws.doc.recordCount(), 3);
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);
  EXPECT_FALSE(s.ws.unsavedChanges());

  s.files.fileAnswers = {both};
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Previewing);
  EXPECT_EQ(s.exchange.applyPreview(), ExchangeOutcome::Done);
  ASSERT_EQ(s.ws.doc.recordCount(), 2);
  EXPECT_EQ(s.cell(1, 1), "3");
  EXPECT_EQ(s.cell(1, 2), "\xB1\xFB");  // 丙
  EXPECT_EQ(s.cell(2, 1), "9");
  EXPECT_EQ(s.cell(2, 2), "\xD0\xC2");  // 新
  EXPECT_EQ(s.cell(2, 3), "90");
  EXPECT_EQ(s.ws.doc.cellColour(1, 2), kHighlight);
  EXPECT_EQ(s.note(), "已从“item.csv”导入：改动了 1 个单元格（1 条记录），新增了 1 条记录，删除了 2 条记录。按 Ctrl+Z 可撤销。");
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);

  ASSERT_TRUE(undoLast(s.ws, s.window));
  EXPECT_EQ(s.note(), "已撤销：导入 1 个单元格、新增 1 条记录、删除 2 条记录");
  EXPECT_FALSE(s.ws.unsavedChanges());
  ASSERT_TRUE(saveTable(s.ws.doc, s.dir / "undone.dnt").ok());
  EXPECT_EQ(readFile(s.dir / "undone.dnt"), readFile(loaded));
  ASSERT_TRUE(redoLast(s.ws, s.window));
  EXPECT_EQ(s.ws.doc.recordCount(), 2);
  EXPECT_EQ(s.cell(2, 2), "\xD0\xC2");
  EXPECT_EQ(s.ws.doc.cellColour(1, 2), kHighlight);
}

// The preview's record boxes read the file again with the options they
// give; one the file cannot be imported with keeps the preview as it was.
TEST(TableExchange, ThePreviewsRecordBoxesPlanAgainAndARefusalKeepsThePlan) {
  Session s;
  s.open("item.dnt", table(kThree));
  const std::string in = s.dir.write("item.csv", "_RowID,名称,HP\r\n3,丙,30\r\n9,新,90\r\n");
  ExchangeFile add = csvFile(in, CsvEncoding::Utf8);
  add.addRecords = true;
  s.files.fileAnswers = {add};
  ASSERT_EQ(s.exchange.importTable(), ExchangeOutcome::Previewing);
  EXPECT_EQ(s.exchange.preview()->countsLine(), "将修改 1 个单元格，新增 1 条记录，删除 0 条记录");
  const std::vector<std::string> kept = s.exchange.preview()->lines();
  EXPECT_NE(std::find(kept.begin(), kept.end(), "文件中缺少 2 条记录：未删除（_RowID 1、2）"), kept.end());
  EXPECT_FALSE(s.exchange.tinted(1, 2));

  EXPECT_TRUE(s.exchange.replanPreview(true, true));
  EXPECT_EQ(s.exchange.preview()->countsLine(), "将修改 1 个单元格，新增 1 条记录，删除 2 条记录");
  EXPECT_EQ(s.runner.preview, s.exchange.preview());
  EXPECT_EQ(s.runner.previews, 2);
  EXPECT_TRUE(s.exchange.tinted(1, 2));
  EXPECT_EQ(s.runner.labels.back(), "正在读取“item.csv”……");

  // Without adding, record 9 cannot come in: refused, the plan stays.
  EXPECT_FALSE(s.exchange.replanPreview(false, true));
  EXPECT_EQ(s.window.lastTitleUtf8(), "导入失败");
  EXPECT_NE(s.window.lastMessageUtf8().find("9"), std::string::npos) << s.window.lastMessageUtf8();
  ASSERT_NE(s.exchange.preview(), nullptr);
  EXPECT_TRUE(s.exchange.preview()->options().addRecords);
  EXPECT_EQ(s.exchange.preview()->countsLine(), "将修改 1 个单元格，新增 1 条记录，删除 2 条记录");
  EXPECT_EQ(s.ws.doc.recordCount(), 3);
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);

  // Another table replaces the one previewed: the preview ends with it.
  s.exchange.tableReplaced();
  EXPECT_EQ(s.exchange.preview(), nullptr);
  EXPECT_EQ(s.runner.preview, nullptr);
  EXPECT_FALSE(s.exchange.tinted(1, 2));
}

// An import may not grow the table past what a load accepts; what it
// deletes makes room.
TEST(TableExchange, AnImportThatAddsRecordsFollowsTheLoadLimits) {
  Session s;
  s.open("item.dnt", table(kThree));
  LoadLimits nine;  // 3 records of 2 fields and _RowID, no more
  nine.minCellBudget = 9;
  nine.cellsPerFileByte = 0;
  struct Case {
    const char* csv;
    bool del, refused;
  } cases[] = {
      {"_RowID,名称,HP\r\n1,龙,10\r\n2,b,20\r\n3,c,30\r\n9,x,1\r\n", false, true},
      {"_RowID,名称,HP\r\n1,龙,10\r\n2,b,20\r\n9,x,1\r\n", true, false},
      {"_RowID,名称,HP\r\n1,龙,10\r\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    MemorySource src(c.csv);
    ImportOptions o;
    o.addRecords = true;
    o.deleteRecords = c.del;
    ImportPlan p;
    ASSERT_TRUE(planCsvImport(s.ws.doc, src, p, o).ok());
    const std::optional<std::string> why = importGrowthRefusal(s.ws.doc, p, nine);
    EXPECT_EQ(why.has_value(), c.refused);
    EXPECT_NE(why.value_or("超过了打开一个表格时所能容纳的数量").find("超过了打开一个表格时所能容纳的数量"), std::string::npos)
        << why.value_or("");
  }
}

TEST(TableExchange, AnUntouchedExportImportsAsNoChangeAndNoUndoStep) {
  Session s;
  s.open("item.dnt", table(kThree));
  const std::string csv = s.dir / "item.csv";
  s.files.fileAnswers = {csvFile(csv, CsvEncoding::Utf8), csvFile(csv, CsvEncoding::Utf8)};
  ASSERT_EQ(s.exchange.exportTable(), ExchangeOutcome::Done);
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Done);
  EXPECT_EQ(s.note(), "“item.csv”与表格没有不同，没有改动任何单元格。");
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_EQ(s.window.changedCount, 0);
}

// A workbook as a spreadsheet saves it: record 1's name "00123" came back
// as the number 123 (a rewrite of its own), and, in the second, its HP as 11
// (a change of the user's).
std::string savedWorkbook(bool hpChanged) {
  return testing::workbookWith(
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>_RowID</t></is></c><c t=\"inlineStr\"><is><t>名称</t></is></c>"
      "<c t=\"inlineStr\"><is><t>HP</t></is></c></row>"
      "<row r=\"2\"><c><v>1</v></c><c><v>123</v></c><c><v>" + std::string(hpChanged ? "11" : "10") + "</v></c></row>"
      "<row r=\"3\"><c><v>2</v></c><c t=\"inlineStr\"><is><t>b</t></is></c><c><v>20</v></c></row>");
}

TEST(TableExchange, AWorkbooksRewritesAreHeldBackUnlessTheBoxLetsThemIn) {
  struct Case {
    bool hpChanged, accept, deleteRecords;
    const char* note;  // after "已从“w.xlsx”导入：" or alone
    const char* name;  // record 1's name afterwards
    const char* hp;
  };
  const Case cases[] = {
      {false, false, false,
       "“w.xlsx”与表格没有不同，没有改动任何单元格；保留了 1 个看来是电子表格自行改写的单元格，没有导入"
       "（勾选“也导入表格软件自动改写的单元格”可导入它们）。",
       "00123", "10"},
      {true, false, false,
       "已从“w.xlsx”导入：改动了 1 个单元格（1 条记录）；保留了 1 个看来是电子表格自行改写的单元格，没有导入"
       "（勾选“也导入表格软件自动改写的单元格”可导入它们）。按 Ctrl+Z 可撤销。",
       "00123", "11"},
      {false, true, false,
       "已从“w.xlsx”导入：改动了 1 个单元格（1 条记录）；电子表格自行改写的 1 个单元格也一并导入。按 Ctrl+Z 可撤销。", "123",
       "10"},
      {true, true, true,
       "已从“w.xlsx”导入：改动了 2 个单元格（1 条记录），新增了 0 条记录，删除了 0 条记录；电子表格自行改写的 1 "
       "个单元格也一并导入。按 Ctrl+Z 可撤销。",
       "123", "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    Session s;
    s.open("item.dnt", table({{1, "00123", 10}, {2, "b", 20}}));
    ExchangeFile book{s.dir.write("w.xlsx", savedWorkbook(c.hpChanged)), FileType::Xlsx};
    book.acceptRewrites = c.accept;
    book.deleteRecords = c.deleteRecords;
    s.files.fileAnswers = {book};
    EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Previewing);
    // The preview's count holds the rewrites taken, and so does its tint.
    ASSERT_NE(s.exchange.preview(), nullptr);
    EXPECT_EQ(s.exchange.preview()->countsLine(),
              "将修改 " + std::to_string(int(c.hpChanged) + int(c.accept)) + " 个单元格，新增 0 条记录，删除 0 条记录");
    EXPECT_EQ(s.exchange.tinted(1, 2), c.accept);
    ASSERT_EQ(s.exchange.preview()->listed().size(), 1u);
    EXPECT_EQ(s.exchange.preview()->listed()[0].utf8Line,
              "第 1 条记录（_RowID 1）的字段“名称”：“00123” → “123”（同一个数换了写法）");
    EXPECT_EQ(s.exchange.applyPreview(), ExchangeOutcome::Done);
    EXPECT_EQ(s.note(), c.note);
    EXPECT_EQ(s.cell(1, 2), c.name);
    EXPECT_EQ(s.cell(1, 3), c.hp);
    EXPECT_TRUE(s.window.messages.empty());
    EXPECT_TRUE(s.window.questions.empty());
    const bool changed = c.hpChanged || c.accept;
    EXPECT_EQ(s.ws.history.undoDepth(), changed ? 1u : 0u);
    if (!changed) continue;
    EXPECT_EQ(s.ws.doc.cellColour(1, 2), c.accept ? kHighlight : 0u);
    ASSERT_TRUE(undoLast(s.ws, s.window));
    EXPECT_EQ(s.cell(1, 2), "00123");
    EXPECT_EQ(s.cell(1, 3), "10");
    EXPECT_FALSE(s.ws.unsavedChanges());
  }
}

// Held-back cells go in one by one as ticked, with the changes, as one step.
TEST(TableExchange, TheHeldBackCellsTickedGoInWithTheChangesAsOneUndoStep) {
  Session s;
  s.open("item.dnt", table({{1, "00123", 10}, {2, "1e5", 20}, {3, "c", 30}}));
  const std::string in = s.dir.write("in.csv", "_RowID,名称,HP\r\n1,123,11\r\n2,100000,20\r\n3,c,30\r\n");
  s.files.fileAnswers = {csvFile(in, CsvEncoding::Utf8)};
  ASSERT_EQ(s.exchange.importTable(), ExchangeOutcome::Previewing);
  ImportPreview& p = *s.exchange.preview();
  ASSERT_EQ(p.listed().size(), 2u);
  EXPECT_EQ(p.listed()[1].record, 2);
  EXPECT_EQ(p.listed()[1].column, 2);
  EXPECT_EQ(p.unlistedLine(), "");
  EXPECT_EQ(p.countsLine(), "将修改 1 个单元格，新增 0 条记录，删除 0 条记录");

  s.exchange.tickHeld(1, true);
  EXPECT_EQ(p.countsLine(), "将修改 2 个单元格，新增 0 条记录，删除 0 条记录");
  EXPECT_TRUE(s.exchange.tinted(2, 2));
  EXPECT_FALSE(s.exchange.tinted(1, 2));
  // All ticked and unticked again: the one ticked by itself stays.
  s.exchange.tickAllHeld(true);
  EXPECT_TRUE(s.exchange.tinted(1, 2) && p.ticked(0));
  s.exchange.tickAllHeld(false);
  EXPECT_FALSE(s.exchange.tinted(1, 2) || p.ticked(0));
  EXPECT_TRUE(s.exchange.tinted(2, 2) && p.ticked(1));
  EXPECT_EQ(s.cell(2, 2), "1e5");

  EXPECT_EQ(s.exchange.applyPreview(), ExchangeOutcome::Done);
  EXPECT_EQ(s.cell(1, 2), "00123");
  EXPECT_EQ(s.cell(1, 3), "11");
  EXPECT_EQ(s.cell(2, 2), "100000");
  EXPECT_EQ(s.ws.doc.cellColour(2, 2), kHighlight);
  EXPECT_EQ(s.note(),
            "已从“in.csv”导入：改动了 2 个单元格（2 条记录）；电子表格自行改写的 2 个单元格中，勾选的 1 个也一并导入，"
            "其余 1 个保留，没有导入。按 Ctrl+Z 可撤销。");
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  ASSERT_TRUE(undoLast(s.ws, s.window));
  EXPECT_EQ(s.cell(2, 2), "1e5");
  EXPECT_EQ(s.cell(1, 3), "10");
  EXPECT_FALSE(s.ws.unsavedChanges());
}

// The detecting type reads a CSV in either encoding; a named encoding is
// taken as given.
TEST(TableExchange, ACsvImportFindsItsEncodingUnderTheDetectingType) {
  const std::string gbk = "_RowID," + kName + ",HP\r\n3,\xB1\xFB,30\r\n";  // 丙
  struct Case {
    std::string bytes;
    FileType type;
    bool done;
  } cases[] = {
      {gbk, FileType::CsvDetected, true},
      {"\xEF\xBB\xBF_RowID,名称,HP\r\n3,丙,30\r\n", FileType::CsvDetected, true},
      {"_RowID,名称,HP\r\n3,丙,30\r\n", FileType::CsvDetected, true},
      {gbk, FileType::CsvGbk, true},
      {gbk, FileType::CsvUtf8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes) + " " + std::to_string(static_cast<int>(c.type)));
    Session s;
    s.open("item.dnt", table(kThree));
    s.files.fileAnswers = {ExchangeFile{s.dir.write("in.csv", c.bytes), c.type}};
    EXPECT_EQ(s.exchange.importTable(), c.done ? ExchangeOutcome::Previewing : ExchangeOutcome::Refused);
    if (c.done) {
      EXPECT_EQ(s.exchange.applyPreview(), ExchangeOutcome::Done);
    }
    EXPECT_EQ(s.cell(3, 2), c.done ? "\xB1\xFB" : "c");
  }
}

TEST(TableExchange, ARefusedImportChangesNothingAndSaysWhy) {
  struct Case {
    const char* what;
    std::string csv;
    CsvEncoding encoding;
    const char* reasonHolds;
  };
  const std::vector<Case> cases = {
      {"header", "_RowID,Name,HP\r\n1,a,1\r\n", CsvEncoding::Utf8, "第 2 列是“Name”，表格没有这个字段"},
      {"number", "_RowID,名称,HP\r\n1,龙,12\r\n2,b,abc\r\n", CsvEncoding::Utf8, "abc"},
      {"a cell of a file of some fields", "HP,_RowID\r\n12,1\r\nabc,2\r\n", CsvEncoding::Utf8,
       "第 3 行（_RowID 2）的第 1 个字段（“HP”）"},
      {"unknown id", "_RowID,名称,HP\r\n1,龙,12\r\n9,b,20\r\n", CsvEncoding::Utf8, "9"},
      // GBK bytes read as UTF-8: the dialog's choice is named, not the tool's.
      {"encoding", "_RowID," + kName + ",HP\r\n1,a,1\r\n", CsvEncoding::Utf8, "在文件对话框中选择 GBK 编码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.open("item.dnt", table(kThree));
    s.files.fileAnswers = {csvFile(s.dir.write("in.csv", c.csv), c.encoding)};
    EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Refused);
    EXPECT_EQ(s.window.lastTitleUtf8(), "导入失败");
    const std::string why = s.window.lastMessageUtf8();
    EXPECT_EQ(why.rfind("无法导入“" + s.dir / "in.csv" + "”：", 0), 0u) << why;
    EXPECT_NE(why.find(c.reasonHolds), std::string::npos) << why;
    EXPECT_NE(why.find("表格没有改动。"), std::string::npos) << why;
    EXPECT_EQ(s.cell(1, 3), "10");
    EXPECT_EQ(s.ws.doc.cellColour(1, 3), 0u);
    EXPECT_EQ(s.ws.history.undoDepth(), 0u);
    EXPECT_FALSE(s.ws.unsavedChanges());
    EXPECT_EQ(s.window.changedCount, 0);
  }
}

// Work reports progress every few thousand records: these tables are long
// enough to be stopped in the middle.
TEST(TableExchange, CancelledExportAndImportLeaveTableAndFilesAsTheyWere) {
  Session s;
  s.open("long.dnt", table(many(5000)));
  s.runner.cancelWhen = [](uint64_t, uint64_t) { return true; };
  s.files.fileAnswers = {csvFile(s.dir / "out.csv", CsvEncoding::Utf8)};
  EXPECT_EQ(s.exchange.exportTable(), ExchangeOutcome::Cancelled);
  EXPECT_EQ(s.note(), "导出已取消，没有写入任何文件。");
  EXPECT_EQ(entriesOf(s.dir.path()), std::vector<std::string>{"long.dnt"});

  std::string csv = "_RowID,名称,HP\r\n";
  for (int32_t i = 1; i <= 5000; ++i) csv += std::to_string(i) + ",x," + std::to_string(i) + "\r\n";
  s.files.fileAnswers = {csvFile(s.dir.write("in.csv", csv), CsvEncoding::Utf8)};
  EXPECT_EQ(s.exchange.importTable(), ExchangeOutcome::Cancelled);
  EXPECT_EQ(s.note(), "导入已取消，没有改动任何单元格。");
  EXPECT_EQ(s.cell(1, 2), "r1");
  EXPECT_EQ(s.cell(5000, 2), "r5000");
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_EQ(s.runner.labels, (std::vector<std::string>{"正在导出到“out.csv”……", "正在读取“in.csv”……"}));
}

TEST(TableExchange, AComparisonTintsWhatDiffersAndLeavesTheWindowAsItWas) {
  Session s;
  s.open("a.dnt", table(kThree));
  // Record 2's HP differs, record 3 is gone, record 4 and field Extra are new.
  const std::string other =
      s.dir.write("b.dnt", table({{1, kDragon, 10}, {2, "b", 25}, {4, "d", 40}}, /*extra=*/true));
  const std::string title = s.window.display.titlePath;
  const std::vector<std::string> fields = s.window.display.fieldItems;
  const std::string pane2 = s.window.statusPane(2);
  s.files.tableAnswers = {other};
  EXPECT_EQ(s.exchange.compareTable(), ExchangeOutcome::Done);
  EXPECT_EQ(s.files.asked[0].dialog, "table");
  EXPECT_EQ(s.files.asked[0].folder, s.dir.path() + kPathSeparator);

  for (int32_t row = 1; row <= 3; ++row)
    for (int32_t col = 1; col <= 3; ++col)
      EXPECT_EQ(s.exchange.tinted(row, col), row == 3 || (row == 2 && col == 3)) << row << "," << col;
  EXPECT_FALSE(s.exchange.tinted(0, 3));
  EXPECT_EQ(s.note(), "与“b.dnt”比较：1 个单元格不同，新增 1 条记录，删除 1 条记录，新增 1 个字段。不同之处已着色。");
  ASSERT_NE(s.exchange.comparison(), nullptr);
  EXPECT_EQ(s.runner.shown, s.exchange.comparison());
  const std::string report = s.exchange.comparison()->reportText();
  for (const char* line : {"比较的表格：", "新增字段“Extra”（类型 3）", "新增的记录：1 条\r\n  4\r\n",
                           "删除的记录：1 条\r\n  3\r\n", "不同的单元格：1 个"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

  // Loaded apart: the window's title, field list and panes are the open table's.
  EXPECT_EQ(s.window.display.titlePath, title);
  EXPECT_EQ(s.window.display.fieldItems, fields);
  EXPECT_EQ(s.window.statusPane(2), pane2);
  EXPECT_EQ(s.cell(0, 2), kName);
  EXPECT_EQ(s.window.changedCount, 1);  // the grid repaints the tint
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_EQ(entriesOf(s.dir.path()), (std::vector<std::string>{"a.dnt", "b.dnt"}));

  // A snapshot: an edit, even one that makes the cell agree, and its undo
  // leave the tint where it was.
  ASSERT_TRUE(editCell(s.ws, 2, 3, "25"));
  ASSERT_TRUE(editCell(s.ws, 1, 2, "x"));
  EXPECT_TRUE(s.exchange.tinted(2, 3));
  EXPECT_FALSE(s.exchange.tinted(1, 2));
  ASSERT_TRUE(undoLast(s.ws, s.window));
  EXPECT_TRUE(s.exchange.tinted(2, 3));

  s.exchange.clearComparison();
  EXPECT_EQ(s.exchange.comparison(), nullptr);
  EXPECT_EQ(s.runner.shown, nullptr);
  EXPECT_FALSE(s.exchange.tinted(2, 3));
  EXPECT_FALSE(s.exchange.tinted(3, 1));
  EXPECT_EQ(s.note(), "已清除比较着色。");
}

TEST(TableExchange, AFieldTheOtherTableLacksIsTintedWholeAndIdenticalTablesTintNothing) {
  Session s;
  s.open("a.dnt", table(kThree, /*extra=*/true));
  s.files.tableAnswers = {s.dir.write("b.dnt", table(kThree)), s.tablePath};
  ASSERT_EQ(s.exchange.compareTable(), ExchangeOutcome::Done);
  for (int32_t row = 1; row <= 3; ++row)
    for (int32_t col = 1; col <= 4; ++col) EXPECT_EQ(s.exchange.tinted(row, col), col == 4) << row << "," << col;
  EXPECT_EQ(s.note(), "与“b.dnt”比较：0 个单元格不同，删除 1 个字段。不同之处已着色。");
  EXPECT_NE(s.exchange.comparison()->reportText().find("删除字段“Extra”（类型 3）"), std::string::npos);

  ASSERT_EQ(s.exchange.compareTable(), ExchangeOutcome::Done);  // the open table's own file
  EXPECT_EQ(s.note(), "与“a.dnt”比较：两个表格相同。");
  for (int32_t row = 1; row <= 3; ++row)
    for (int32_t col = 1; col <= 4; ++col) EXPECT_FALSE(s.exchange.tinted(row, col));
}

TEST(TableExchange, TheReportListsAtMostAThousandIdsOfEachWithTheirCounts) {
  Session s;
  s.open("a.dnt", table(many(1201)));
  // B drops records 2..1201 and adds 5001..6500.
  std::vector<Item> b = {{1, "r1", 1}};
  for (int32_t i = 5001; i <= 6500; ++i) b.push_back({i, "n", 0});
  s.files.tableAnswers = {s.dir.write("b.dnt", table(b))};
  ASSERT_EQ(s.exchange.compareTable(), ExchangeOutcome::Done);
  const Comparison& c = *s.exchange.comparison();
  EXPECT_EQ(c.counts().recordsAdded, 1500);
  EXPECT_EQ(c.counts().recordsRemoved, 1200);
  ASSERT_EQ(c.addedIds().size(), Comparison::kListedIds);
  ASSERT_EQ(c.removedIds().size(), Comparison::kListedIds);
  EXPECT_EQ(c.addedIds().front(), "5001");
  EXPECT_EQ(c.addedIds().back(), "6000");
  EXPECT_EQ(c.removedIds().front(), "2");
  EXPECT_EQ(c.removedIds().back(), "1001");
  const std::string report = c.reportText();
  EXPECT_NE(report.find("新增的记录：1500 条，只列出前 1000 条\r\n  5001, 5002,"), std::string::npos);
  EXPECT_NE(report.find("删除的记录：1200 条，只列出前 1000 条\r\n  2, 3,"), std::string::npos);
  EXPECT_EQ(report.find("6001"), std::string::npos);
  EXPECT_TRUE(s.exchange.tinted(1201, 2));
  EXPECT_FALSE(s.exchange.tinted(1, 2));
}

TEST(TableExchange, RepeatedIdsMatchRecordsByPositionAndSaySo) {
  Session s;
  s.open("a.dnt", table({{5, "a", 1}, {5, "b", 2}}));
  s.files.tableAnswers = {s.dir.write("b.dnt", table({{5, "a", 1}, {6, "b", 2}, {7, "c", 3}}))};
  ASSERT_EQ(s.exchange.compareTable(), ExchangeOutcome::Done);
  EXPECT_TRUE(s.exchange.tinted(2, 1));  // the id itself differs
  EXPECT_FALSE(s.exchange.tinted(2, 2));
  EXPECT_EQ(s.note(), "与“b.dnt”比较：1 个单元格不同，新增 1 条记录（记录按位置对应）。不同之处已着色。");
  const Comparison& c = *s.exchange.comparison();
  EXPECT_EQ(c.addedIds(), std::vector<std::string>{"#3 (7)"});
  EXPECT_NE(c.reportText().find("记录按位置对应：当前表格的 _RowID 不唯一（5 出现不止一次）。"),
            std::string::npos);
}

TEST(TableExchange, AComparisonThatFailsOrIsCancelledKeepsTheOneBefore) {
  Session s;
  s.open("a.dnt", table(many(5000)));
  std::vector<Item> changed = many(5000);
  changed[9].hp = -1;  // record 10
  const std::string other = s.dir.write("b.dnt", table(changed));
  s.files.tableAnswers = {other};
  ASSERT_EQ(s.exchange.compareTable(), ExchangeOutcome::Done);
  ASSERT_TRUE(s.exchange.tinted(10, 3));
  const Comparison* before = s.exchange.comparison();
  // The progress runs over the load and then the comparison, never back.
  ASSERT_FALSE(s.runner.shares.empty());
  for (size_t i = 1; i < s.runner.shares.size(); ++i) EXPECT_LE(s.runner.shares[i - 1], s.runner.shares[i]);
  EXPECT_DOUBLE_EQ(s.runner.shares.back(), 1.0);

  s.files.tableAnswers = {s.dir.write("bad.dnt", "not a table")};
  EXPECT_EQ(s.exchange.compareTable(), ExchangeOutcome::Refused);
  EXPECT_EQ(s.window.lastTitleUtf8(), "比较失败");
  EXPECT_EQ(s.window.lastMessageUtf8().rfind("无法读取“" + s.dir / "bad.dnt" + "”：", 0), 0u);

  // Stopped while the other table loads, or while the two are compared.
  using Cancel = std::function<bool(uint64_t, uint64_t)>;
  for (const Cancel& when : {Cancel([](uint64_t done, uint64_t total) { return 2 * done < total; }),
                             Cancel([](uint64_t done, uint64_t total) { return 2 * done > total; })}) {
    s.runner.cancelWhen = when;
    s.files.tableAnswers = {other};
    EXPECT_EQ(s.exchange.compareTable(), ExchangeOutcome::Cancelled);
    EXPECT_EQ(s.note(), "比较已取消，之前的比较着色保持不变。");
  }
  EXPECT_EQ(s.exchange.comparison(), before);
  EXPECT_TRUE(s.exchange.tinted(10, 3));
  EXPECT_FALSE(s.exchange.tinted(11, 3));
}

}  // namespace
}  // namespace dnt
