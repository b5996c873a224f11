// Loading a table file and what the window shows of it (table/load.h,
// app/load_texts.h).
#include "table/load.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/load_texts.h"
#include "platform/fault_injection.h"
#include "sheet/recording_display.h"
#include "sheet/value_rules.h"
#include "tablefile/loaded_table.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/big_table.h"

namespace dnt {
namespace {

using dnt_test::TempDir;
using dnt_test::writeFile;

const std::string kRows = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA";    // 数据量：
const std::string kFields = "\xD7\xD6\xB6\xCE\xC1\xBF\xA3\xBA";  // 字段量：
const std::string kInit = "\xD5\xFD\xD4\xDA\xB3\xF5\xCA\xBC\xBB\xAF\xB6\xFE\xCE\xAC\xB1\xED";
const std::string kReading = "\xB6\xC1\xC8\xA1\xD6\xD0\xA3\xBA";
const std::string kDone = "\xB6\xC1\xC8\xA1\xCD\xEA\xB3\xC9\xA3\xBA";
const std::string kColumnMark = "  \xC1\xD0\xBA\xC5\xA3\xBA";  // "  列号："

struct Loaded {
  TableDocument doc;
  RecordingDisplay display;
  LoadResult result;
  int32_t previousRecords = -1;  // the table before's count, when not doc's
  void load(const std::string& path) {
    const int32_t before = previousRecords >= 0 ? previousRecords : doc.recordCount();
    result = loadTable(path, doc);
    if (result.ok()) showLoadedTable(doc, display, path, before);
  }
  std::string cell(int r, int c) { return doc.cell(r, c).value_or("<outside>"); }
};

// Two fields (text "A", single "B"), one record: 7, "xy", 0.5.
std::string workedExample() {
  return TableBuilder().header(2, 1).field("A", 1).field("B", 5).i32(7).text("xy").f32(0.5f).endMarker().take();
}

TEST(Loader, WorkedExampleFillsSheetAndSurfaces) {
  TempDir dir;
  std::string bytes = workedExample();
  ASSERT_EQ(bytes.size(), 36u);
  Loaded t;
  t.load(dir.write("t.dnt", bytes));
  ASSERT_EQ(t.result.status, LoadResult::Status::Loaded);
  EXPECT_EQ(t.doc.fieldCount(), 2);
  EXPECT_EQ(t.doc.recordCount(), 1);
  EXPECT_EQ(t.doc.typeCodes(), (std::vector<uint8_t>{1, 5}));
  EXPECT_EQ(t.doc.rowCount(), 2);
  EXPECT_EQ(t.doc.columnCount(), 4);
  const char* want[2][4] = {{"\xCF\xEE\xC4\xBF\xC3\xFB\xB3\xC6", "_RowID", "A", "B"}, {"", "7", "xy", "0.5"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.cell(r, c), want[r][c]) << r << "," << c;
  EXPECT_EQ(t.display.statusPane(1), kFields + "3");
  EXPECT_EQ(t.display.statusPane(2), kRows + "1");
  EXPECT_EQ(t.display.fieldItems, (std::vector<std::string>{"A" + kColumnMark + "2", "B" + kColumnMark + "3"}));
  EXPECT_EQ(t.display.titlePrefix, kTitlePrefix);
  EXPECT_EQ(t.display.titlePath, dir.file("t.dnt"));
}

TEST(Loader, EmptyAndShortFilesAreEmptyTables) {
  TempDir dir;
  for (std::string bytes : {std::string(10, '\0') + "\x05THEND", std::string(), std::string(7, '\0')}) {
    Loaded t;
    t.load(dir.write("e.dnt", bytes));
    ASSERT_TRUE(t.result.ok()) << bytes.size();
    EXPECT_EQ(t.result.status, bytes.size() >= 10 ? LoadResult::Status::Loaded : LoadResult::Status::Truncated);
    EXPECT_EQ(t.doc.rowCount(), 1);
    EXPECT_EQ(t.doc.columnCount(), 2);
    EXPECT_EQ(t.cell(0, 1), "_RowID");
    EXPECT_EQ(t.display.statusPane(1), kFields + "1");
    EXPECT_EQ(t.display.statusPane(2), kRows + "0");
    EXPECT_TRUE(t.display.fieldItems.empty());
    ASSERT_EQ(t.display.strips.size(), 1u);
    EXPECT_EQ(t.display.strips[0].text, kInit);
  }
}

TEST(Loader, ReadingStripTextsInOrder) {
  TempDir dir;
  struct Case {
    int rows;
    std::vector<std::string> texts;
  } cases[] = {
      {3, {kInit, kReading + "1/3  33%", kReading + "2/3  66%", kDone + "3/3  100%"}},
      {1, {kInit, kDone + "1/1  100%"}},
  };
  for (const Case& c : cases) {
    TableBuilder b;
    b.header(0, c.rows);
    for (int r = 0; r < c.rows; ++r) b.i32(r);
    Loaded t;
    t.previousRecords = 42;  // the previous table's count is the first total
    t.load(dir.write("p.dnt", b.bytes()));
    std::vector<std::string> got;
    for (auto& s : t.display.strips) {
      got.push_back(s.text);
      EXPECT_EQ(s.canvas, Canvas::Reading);
      EXPECT_EQ(s.colour, 255u);
      EXPECT_EQ(s.x, 1);
      EXPECT_EQ(s.y, 1);
    }
    EXPECT_EQ(got, c.texts);
    EXPECT_EQ(t.display.strips.front().total, 42);
    EXPECT_EQ(t.display.strips.front().current, 0);
    EXPECT_EQ(t.display.strips.back().total, c.rows);
    EXPECT_EQ(t.display.strips.back().current, c.rows);
  }
  // 29 of 100 is 29%, computed exactly.
  TableBuilder b;
  b.header(0, 100);
  Loaded t;
  t.load(dir.write("h.dnt", b.bytes()));
  EXPECT_EQ(t.display.strips[29].text, kReading + "29/100  29%");

  // The record count goes up in place between rebuilds: every text agrees
  // with one written out in full, across new digits (9 -> 10, 999 -> 1000)
  // and across every change of the percentage.
  for (int rows : {1234, 10000}) {
    TableBuilder many;
    many.header(0, rows);
    Loaded m;
    m.load(dir.write("m.dnt", many.bytes()));
    ASSERT_EQ(m.display.strips.size(), static_cast<size_t>(rows) + 1);
    for (int r = 1; r <= rows; ++r) {
      const int64_t p = int64_t{r} * 100 / rows;
      const std::string want = (p == 100 ? kDone : kReading) + std::to_string(r) + "/" +
                               std::to_string(rows) + "  " + std::to_string(p) + "%";
      ASSERT_EQ(m.display.strips[static_cast<size_t>(r)].text, want) << r;
    }
  }
}

TEST(Loader, AutomaticColumnWidth) {
  TempDir dir;
  std::string bytes = TableBuilder()
                          .header(4, 0)
                          .field("abcd", 3)
                          .field("abcde", 3)
                          .field(std::string(30, 'n'), 3)
                          .fieldWithLength(6, std::string("ab\0cd!", 6), 3)
                          .take();
  Loaded t;
  t.doc.setColumnWidth(1, 300);
  t.load(dir.write("w.dnt", bytes));
  EXPECT_EQ(t.doc.columnWidth(1), 60);
  EXPECT_EQ(t.doc.columnWidth(2), 60);   // 4 bytes
  EXPECT_EQ(t.doc.columnWidth(3), 49);   // 5 bytes
  EXPECT_EQ(t.doc.columnWidth(4), 296);  // 30 bytes
  EXPECT_EQ(t.doc.columnWidth(5), 59);   // 6 stored bytes, shown as "ab"
  EXPECT_EQ(t.cell(0, 5), "ab");
  EXPECT_EQ(t.display.fieldItems[3], "ab" + kColumnMark + "5");

  t.display.autoWidth = false;
  t.load(dir.write("w.dnt", bytes));
  for (int c = 0; c < 6; ++c) EXPECT_EQ(t.doc.columnWidth(c), 60) << c;
}

TEST(Loader, CellTextsOfLoadedValues) {
  TempDir dir;
  const float inf = std::numeric_limits<float>::infinity();
  std::string bytes = TableBuilder()
                          .header(6, 2)
                          .field("i", 3)
                          .field("j", 2)
                          .field("s", 5)
                          .field("t", 4)
                          .field("x", 1)
                          .field("odd", 9)  // no bytes in a record
                          .i32(1001).i32(-5).i32(INT32_MIN).f32(1.25f).f32(1234567.0f).text(std::string("ab\0c", 4))
                          .i32(-1).i32(0).i32(INT32_MAX).f32(4e-9f).f32(-4e-9f).text("\xC1\xFA")
                          .take();
  Loaded t;
  t.load(dir.write("v.dnt", bytes));
  ASSERT_TRUE(t.result.ok());
  EXPECT_EQ(t.result.status, LoadResult::Status::Loaded);
  const char* want[2][7] = {{"1001", "-5", "-2147483648", "1.25", "1234570", "ab", ""},
                            {"-1", "0", "2147483647", "0", "-0", "\xC1\xFA", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(t.cell(r + 1, c + 1), want[r][c]) << r << "," << c;

  std::string special = TableBuilder()
                            .header(3, 1)
                            .field("a", 5).field("b", 4).field("c", 5)
                            .i32(0).f32(inf).f32(-inf).f32Bits(0x7FC00000u)
                            .take();
  t.load(dir.write("s.dnt", special));
  EXPECT_EQ(t.cell(1, 2), "inf");
  EXPECT_EQ(t.cell(1, 3), "-inf");
  EXPECT_EQ(t.cell(1, 4), "nan");
}

TEST(Loader, HighlightsAndStaleTextsDoNotSurviveALoad) {
  TempDir dir;
  std::string first = TableBuilder().header(3, 4).field("a", 1).field("b", 1).field("c", 1).take();
  std::string second = TableBuilder().header(2, 6).field("a", 9).field("b", 3).take();
  Loaded t;
  t.load(dir.write("1.dnt", first));
  t.doc.setCell(2, 4, "old");
  t.doc.colourCells(1, 1, 4, 4, 255);  // last field column included
  t.load(dir.write("2.dnt", second));
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(t.doc.cellColour(r, c), 0u) << r << "," << c;
  EXPECT_EQ(t.cell(2, 2), "") << "a field of an unknown code shows the empty text";
  EXPECT_EQ(t.cell(2, 3), "0");
}

TEST(Loader, TruncatedFileLoadsWithZerosAndSaysWhere) {
  TempDir dir;
  std::string full = TableBuilder()
                         .header(3, 3).field("n", 3).field("t", 1).field("f", 5)
                         .i32(1).i32(10).text("hello").f32(2.5f)
                         .i32(2).i32(20).text("world").f32(3.5f)
                         .i32(3).i32(30).text("again").f32(4.5f)
                         .take();
  // Cut inside record 2's text: "wo" present.
  size_t cut = full.find("world") + 2;
  Loaded t;
  t.load(dir.write("cut.dnt", full.substr(0, cut)));
  ASSERT_EQ(t.result.status, LoadResult::Status::Truncated);
  EXPECT_EQ(t.result.fileSize, cut);
  // Record 3 lies past the end, so its text is empty: 5 bytes less than the
  // whole file announced.
  EXPECT_EQ(t.result.extent, full.size() - 5);
  EXPECT_EQ(t.cell(1, 4), "2.5");
  EXPECT_EQ(t.cell(2, 3), "wo");
  EXPECT_EQ(t.cell(2, 4), "0");
  EXPECT_EQ(t.cell(3, 1), "0");
  EXPECT_EQ(t.cell(3, 3), "");
  EXPECT_EQ(t.doc.rowCount(), 4);
}

TEST(Loader, RefusalsChangeNothing) {
  TempDir dir;
  std::string good = workedExample();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"fields32768", TableBuilder().header(32768, 0).take()},
      {"negativeRows", TableBuilder().header(1, -1).field("a", 3).take()},
      {"maxRows", TableBuilder().header(0, INT32_MAX).take()},
      {"negativeTextLength",
       TableBuilder().header(2, 2).field("a", 3).field("t", 1).i32(1).i32(5).text("ok").i32(2).i32(6).u16(0x8000).take()},
      {"tooManyCells", TableBuilder().header(100, 1000000).take()},
  };
  for (const Case& c : cases) {
    Loaded t;
    t.load(dir.write("good.dnt", good));
    ASSERT_TRUE(t.result.ok());
    t.doc.colourCells(1, 2, 1, 2, 255);
    RecordingDisplay before = t.display;
    t.load(dir.write(std::string(c.name) + ".dnt", c.bytes));
    EXPECT_EQ(t.result.status, LoadResult::Status::Refused) << c.name;
    EXPECT_FALSE(loadRefusalText(t.result).empty()) << c.name;
    EXPECT_EQ(t.doc.recordCount(), 1) << c.name;
    EXPECT_EQ(t.doc.fieldCount(), 2) << c.name;
    EXPECT_EQ(t.cell(1, 2), "xy") << c.name;
    EXPECT_EQ(t.doc.cellColour(1, 2), 255u) << c.name;
    EXPECT_EQ(t.display.titlePath, before.titlePath) << c.name;
    EXPECT_EQ(t.display.fieldItems, before.fieldItems) << c.name;
    EXPECT_EQ(t.display.strips.size(), before.strips.size()) << c.name;
  }
}

TEST(Loader, SmallFileAnnouncingManyRecordsStaysSmall) {
  TempDir dir;
  std::string bytes = TableBuilder().header(3, 1000000).field("a", 1).field("b", 3).field("c", 1).take();
  bytes.resize(1024, '\0');
  Loaded t;
  t.load(dir.write("big.dnt", bytes));
  ASSERT_EQ(t.result.status, LoadResult::Status::Truncated);
  EXPECT_EQ(t.cell(1000000, 3), "0");
  EXPECT_LT(t.doc.loaded()->memoryBytes(), 64u * 1024);
}

// Decodes the table the slow, obvious way, for comparison with the sheet.
std::vector<std::vector<std::string>> referenceDecode(const std::string& f) {
  size_t pos = 4;
  auto take = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(pos + i < f.size() ? f[pos + i] : '\0');
    pos += n;
    return s;
  };
  auto u = [](const std::string& s) {
    uint32_t v = 0;
    for (size_t i = 0; i < s.size(); ++i) v |= uint32_t(uint8_t(s[i])) << (8 * i);
    return v;
  };
  int F = static_cast<int>(u(take(2)));
  int R = static_cast<int>(u(take(4)));
  std::vector<uint8_t> types;
  std::vector<std::vector<std::string>> rows(R + 1);
  rows[0].push_back("_RowID");
  for (int i = 0; i < F; ++i) {
    std::string n = take(u(take(2)));
    rows[0].push_back(n.substr(0, n.find('\0')));
    types.push_back(static_cast<uint8_t>(u(take(1))));
  }
  for (int r = 1; r <= R; ++r) {
    rows[r].push_back(integerText(static_cast<int32_t>(u(take(4)))));
    for (int i = 0; i < F; ++i) {
      std::string cell;
      if (types[i] == 1) {
        std::string s = take(static_cast<int16_t>(u(take(2))));
        cell = s.substr(0, s.find('\0'));
      } else if (types[i] == 2 || types[i] == 3) {
        cell = integerText(static_cast<int32_t>(u(take(4))));
      } else if (types[i] == 4 || types[i] == 5) {
        uint32_t bits = u(take(4));
        float v;
        std::memcpy(&v, &bits, 4);
        appendLoadedSingleText(cell, v);
      }
      rows[r].push_back(cell);
    }
  }
  return rows;
}

TEST(Loader, ManyTextFieldsAndTruncationMatchAPlainDecode) {
  TempDir dir;
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    int F = 1 + static_cast<int>(rng() % 30);
    int R = 1 + static_cast<int>(rng() % 40);
    TableBuilder b;
    b.header(static_cast<uint16_t>(F), R);
    std::vector<uint8_t> types;
    for (int i = 0; i < F; ++i) {
      uint8_t type = static_cast<uint8_t>(rng() % 3 == 0 ? 1 : rng() % 7);  // many texts, some unknown codes
      types.push_back(type);
      b.field("f" + std::to_string(i), type);
    }
    for (int r = 0; r < R; ++r) {
      b.i32(static_cast<int32_t>(rng()));
      for (uint8_t type : types) {
        if (type == 1)
          b.text(std::string(rng() % 20, static_cast<char>('a' + rng() % 26)));
        else if (type >= 2 && type <= 5)
          b.i32(static_cast<int32_t>(rng() % 100000));
      }
    }
    std::string bytes = b.take();
    if (round % 2) bytes.resize(bytes.size() * (rng() % 100) / 100);
    Loaded t;
    t.load(dir.write("r.dnt", bytes));
    ASSERT_TRUE(t.result.ok());
    auto want = referenceDecode(bytes);
    for (int r = 0; r <= t.doc.recordCount(); ++r)
      for (int c = 1; c <= t.doc.fieldCount() + 1; ++c)
        ASSERT_EQ(t.cell(r, c), want[r][c - 1]) << "round " << round << " cell " << r << "," << c;
  }
}

// Large files: the read in 8 MiB pieces, the image in huge pages from 16 MiB
// on and its pages made ready by the helper thread. Every refusal and the
// truncation must come out as they do for a small file.
using testing::BigTable;

constexpr uint64_t kLarge = uint64_t(17) << 20;

// Every cell of every record, against the values the table was made from.
void expectBigTableCells(const Loaded& t, const BigTable& big, int32_t presentRows = -1) {
  ASSERT_EQ(t.doc.recordCount(), big.rows);
  ASSERT_EQ(t.doc.fieldCount(), BigTable::kFields);
  if (presentRows < 0) presentRows = big.rows;
  // A plain comparison per cell: millions of assertions would cost the
  // unoptimised tests seconds.
  std::string text;
  for (int32_t r = 1; r <= presentRows; ++r)
    for (int32_t c = 1; c <= BigTable::kFields + 1; ++c) {
      t.doc.getCell(r, c, text);
      if (text != BigTable::cell(r, c)) {
        ADD_FAILURE() << "record " << r << " column " << c << ": \"" << text << "\", not \"" << BigTable::cell(r, c) << "\"";
        return;
      }
    }
}

TEST(LoaderLarge, EveryCellOfAFileReadInPiecesWithThePageHelper) {
  TempDir dir;
  const BigTable big(kLarge);
  ASSERT_GT(big.bytes.size(), kLarge);
  Loaded t;
  t.display.keepStrips = false;
  t.load(dir.write("big.dnt", big.bytes));
  ASSERT_EQ(t.result.status, LoadResult::Status::Loaded) << loadRefusalText(t.result);
  EXPECT_EQ(t.result.fileSize, big.bytes.size());
  EXPECT_EQ(t.result.extent, big.bytes.size() - 6);  // all but the end marker
  expectBigTableCells(t, big);
  EXPECT_EQ(t.display.statusPane(2), kRows + std::to_string(big.rows));
  EXPECT_EQ(t.display.lastStrip[0]->text, kDone + std::to_string(big.rows) + "/" + std::to_string(big.rows) + "  100%");
}

TEST(LoaderLarge, ATruncatedLargeFileLoadsWithZerosPastItsEnd) {
  TempDir dir;
  const BigTable big(kLarge);
  // Cut inside the record that straddles 16.5 MiB, in its text's length.
  uint64_t at = big.recordsStart;
  int32_t cutRecord = 1;
  while (at + BigTable::recordSize(cutRecord) <= (uint64_t(33) << 19)) at += BigTable::recordSize(cutRecord++);
  const uint64_t cut = at + 4 + 4 + 1;  // id, n, one byte of t's length
  Loaded t;
  t.display.keepStrips = false;
  t.load(dir.write("cut.dnt", std::string_view(big.bytes).substr(0, cut)));
  ASSERT_EQ(t.result.status, LoadResult::Status::Truncated) << loadRefusalText(t.result);
  EXPECT_EQ(t.result.fileSize, cut);
  expectBigTableCells(t, big, cutRecord - 1);
  EXPECT_EQ(t.cell(cutRecord, 1), std::to_string(cutRecord));
  EXPECT_EQ(t.cell(cutRecord, 2), std::to_string(3 * cutRecord - 7));
  // The length's high byte is missing (zero): its low byte alone counts,
  // and the text's bytes are all past the end.
  EXPECT_EQ(t.cell(cutRecord, 3), "");
  EXPECT_EQ(t.cell(cutRecord, 4), "0");
  EXPECT_EQ(t.cell(cutRecord, 5), "0");
  for (int32_t r : {cutRecord + 1, big.rows})
    for (int32_t c = 1; c <= BigTable::kFields + 1; ++c) EXPECT_EQ(t.cell(r, c), c == 3 ? "" : "0") << r << "," << c;
  // Every record past the end takes the size of one with an empty text.
  const uint64_t lengthLow = static_cast<unsigned char>(big.bytes[cut - 1]);
  EXPECT_EQ(t.result.extent, at + 18 + lengthLow + uint64_t(big.rows - cutRecord) * 18);
}

TEST(LoaderLarge, RefusalsOfALargeFileChangeNothing) {
  TempDir dir;
  const BigTable big(kLarge);
  struct Case {
    const char* name;
    std::string bytes;
    LoadLimits limits;
    const char* said;  // part of the reason
  };
  std::vector<Case> cases;
  {
    // The last record's text length turned negative: found by the walk at
    // the far end of the image.
    std::string b = big.bytes;
    const uint64_t lastText = b.size() - 6 - BigTable::recordSize(big.rows) + 8;
    b[lastText + 1] = '\x80';
    cases.push_back({"negative text length in the last record", std::move(b), {}, "文本长度为负"});
  }
  {
    LoadLimits small;
    small.maxFileBytes = uint64_t(16) << 20;
    cases.push_back({"larger than the limit", big.bytes, small, "文件过大"});
  }
  {
    // A header announcing more cells than four per byte of this large file.
    std::string b = big.bytes;
    const uint32_t rows = static_cast<uint32_t>(b.size() * 4 / (BigTable::kFields + 1) + 1);
    for (int i = 0; i < 4; ++i) b[6 + i] = static_cast<char>(rows >> (8 * i));
    cases.push_back({"more cells than the file can hold", std::move(b), {}, "文件头声明了"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded t;
    t.load(dir.write("good.dnt", workedExample()));
    ASSERT_TRUE(t.result.ok());
    t.result = loadTable(dir.write("big.dnt", c.bytes), t.doc, c.limits);
    EXPECT_EQ(t.result.status, LoadResult::Status::Refused);
    EXPECT_NE(loadRefusalText(t.result).find(c.said), std::string::npos) << loadRefusalText(t.result);
    EXPECT_EQ(t.doc.recordCount(), 1);
    EXPECT_EQ(t.cell(1, 2), "xy");
    EXPECT_EQ(t.display.titlePath, dir.file("good.dnt"));
  }
}

// A helper thread that cannot start, or a system that will not make pages
// ready on request, leaves the reader to make the pages itself: the same
// table, never an abort.
TEST(LoaderLarge, WithoutTheHelpersWayOfMakingPagesTheTableIsTheSame) {
  TempDir dir;
  const BigTable big(kLarge);
  const std::string path = dir.write("big.dnt", big.bytes);
  for (fault::Point p : {fault::Point::Thread, fault::Point::Populate}) {
    SCOPED_TRACE(static_cast<unsigned>(p));
    fault::Arm arm(p);
    Loaded t;
    t.display.keepStrips = false;
    t.load(path);
    ASSERT_EQ(t.result.status, LoadResult::Status::Loaded) << loadRefusalText(t.result);
    expectBigTableCells(t, big);
  }
}

// Memory that cannot be had for the image: a refusal with its own cause,
// which the window words as it likes, and the open table stays.
TEST(LoaderLarge, NoMemoryForTheImageRefusesTheLoad) {
  TempDir dir;
  Loaded t;
  t.load(dir.write("good.dnt", workedExample()));
  ASSERT_TRUE(t.result.ok());
  fault::Arm arm(fault::Point::ImageAllocation);
  for (const std::string& bytes : {workedExample(), BigTable(kLarge).bytes}) {
    t.load(dir.write("other.dnt", bytes));
    EXPECT_EQ(t.result.status, LoadResult::Status::Refused);
    EXPECT_EQ(t.result.cause, LoadResult::Cause::OutOfMemory);
    EXPECT_EQ(loadRefusalText(t.result).rfind("内存不足：无法打开", 0), 0u) << loadRefusalText(t.result);
    EXPECT_EQ(t.doc.recordCount(), 1);
    EXPECT_EQ(t.cell(1, 2), "xy");
    EXPECT_EQ(t.display.titlePath, dir.file("good.dnt"));
  }
}

// A file rewritten in place between two pieces of the read (same size, new
// values) must not load as a mix of the two versions: it is read again and
// loads as the new version whole; rewritten during that read too, it is
// refused. The old version's time is set an hour back, and every rewrite
// gives the file a time of its own, as a writer a moment later would: a
// rewrite within the system's clock tick would otherwise keep the time.
TEST(LoaderLarge, AFileRewrittenWhileItIsRead) {
  TempDir dir;
  const BigTable big(uint64_t(9) << 20);  // two pieces
  // The new version: the first and the last record get other ids.
  std::string next = big.bytes;
  const uint64_t lastRecord = next.size() - 6 - BigTable::recordSize(big.rows);
  next[big.recordsStart] = '\x77';
  next[lastRecord] = '\x66';
  const std::string firstIdNew = std::to_string(0x77), lastIdOld = std::to_string(big.rows);
  const std::string lastIdNew = std::to_string((big.rows & ~0xFF) | 0x66);
  ASSERT_NE(lastIdNew, lastIdOld);

  const std::string path = dir.write("t.dnt", big.bytes);
  const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  int rewrites = 0;
  auto rewrite = [&](const std::string& bytes) {
    std::fstream f(dnt_test::fsPath(path), std::ios::binary | std::ios::in | std::ios::out);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    ASSERT_TRUE(f) << "cannot rewrite the file in place";
    std::filesystem::last_write_time(dnt_test::fsPath(path), then + std::chrono::seconds(++rewrites));
  };
  struct Case {
    const char* what;
    int rewritesAllowed;
    bool loads;
  } cases[] = {{"rewritten once", 1, true}, {"rewritten during every read", 1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, big.bytes);
    std::filesystem::last_write_time(dnt_test::fsPath(path), then);
    rewrites = 0;
    bool nextIsNew = true;
    fault::BetweenPieces hook([&](const std::string& p, uint64_t done) {
      EXPECT_EQ(p, path);
      EXPECT_EQ(done, kReadPiece);
      if (rewrites >= c.rewritesAllowed) return;
      rewrite(nextIsNew ? next : big.bytes);
      nextIsNew = !nextIsNew;
    });
    Loaded t;
    t.load(dir.write("good.dnt", workedExample()));
    t.display.keepStrips = false;
    t.load(path);
    if (c.loads) {
      ASSERT_EQ(t.result.status, LoadResult::Status::Loaded) << loadRefusalText(t.result);
      EXPECT_EQ(rewrites, 1);
      EXPECT_EQ(t.cell(1, 1), firstIdNew);
      EXPECT_EQ(t.cell(big.rows, 1), lastIdNew);
      EXPECT_EQ(t.cell(2, 1), "2");
    } else {
      EXPECT_EQ(rewrites, 2) << "read twice";
      EXPECT_EQ(t.result.status, LoadResult::Status::Refused);
      EXPECT_EQ(t.result.cause, LoadResult::Cause::ChangedWhileRead);
      EXPECT_NE(loadRefusalText(t.result).find("文件在读取时被修改"), std::string::npos) << loadRefusalText(t.result);
      EXPECT_EQ(t.cell(1, 2), "xy") << "the open table stays";
    }
  }
}

}  // namespace
}  // namespace dnt
