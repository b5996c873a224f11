// Saving a document as a table file (table/save.h) and the name a save gets
// (tablefile/saved_name.h).
#include "table/save.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "app/saving.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "sheet/value_rules.h"
#include "table/edit_application.h"
#include "table/record_edits.h"
#include "table/save_job.h"
#include "platform/fault_injection.h"
#include "tablefile/saved_name.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/table_fixture.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;
using testing::TableFixture;

const std::string kMarker("\x05THEND", 6);

struct Table {
  TableDocument doc;
  LoadResult result;
  void load(const std::string& path) { result = loadTable(path, doc); }
  std::string cell(int r, int c) const { return doc.cell(r, c).value_or("<outside>"); }
};

// Why a save was or would be refused, as the user reads it.
std::string reasonOf(const TableDocument& doc, const SaveResult& s) {
  return s.status == SaveResult::Status::Refused ? saveRefusalReason(doc, s) : s.systemText;
}

// Saves t into dir as "out.dnt" and returns the file's bytes.
std::string saveAndRead(const TableDocument& doc, const TempDir& dir) {
  const std::string path = dir / "out.dnt";
  SaveResult s = saveTable(doc, path);
  EXPECT_TRUE(s.ok()) << reasonOf(doc, s);
  EXPECT_EQ(s.path, path);
  return readFile(path);
}
std::string saveAndRead(const Table& t, const TempDir& dir) { return saveAndRead(t.doc, dir); }

std::string bitsOf(float f) {
  return TableBuilder().f32(f).take();
}

// A table of every column type code, defined and not, with the values a
// decimal round trip would lose: reals that show with fewer digits than they
// hold, signed zero, infinities, NaNs with payloads, subnormals; texts and
// names with zero bytes; integer extremes.
std::string oddValuesTable(uint32_t leadingWord, std::string_view trailer) {
  TableBuilder b;
  b.header(10, 3, leadingWord)
      .field("\xC3\xFB\xB3\xC6", 1)                            // 名称
      .field("i3", 3)
      .field("i2", 2)
      .field("r5", 5)
      .field("r4", 4)
      .field("zero", 0)
      .field("six", 6)
      .fieldWithLength(6, std::string_view("ab\0cd\xFF", 6), 255)  // zero byte inside a name
      .field("", 1)                                                // empty name
      .field("r5b", 5);
  const uint32_t reals[3][3] = {
      {std::bit_cast<uint32_t>(1234567.0f), 0x80000000u /* -0.0 */, 0x7F800000u /* +inf */},
      {0xFF800000u /* -inf */, 0x7FC00001u /* NaN, payload */, 0xFFA00000u /* signalling NaN */},
      {0x00000001u /* smallest subnormal */, 0x3DCCCCCDu /* 0.1 */, 0x7F7FFFFFu /* FLT_MAX */},
  };
  const std::string texts[3] = {std::string("a\0b", 3), "\xC1\xFA\xD6\xAE\xB9\xC8",  // 龙之谷
                                std::string()};
  const int32_t ints[3] = {INT32_MIN, INT32_MAX, -5};
  for (int r = 0; r < 3; ++r) {
    b.i32(ints[(r + 1) % 3])
        .text(texts[r])
        .i32(ints[r])
        .i32(ints[(r + 2) % 3])
        .f32Bits(reals[r][0])
        .f32Bits(reals[r][1])
        .text(std::string(r * 7, '\0'))  // field "" (code 1): zeros only
        .f32Bits(reals[r][2]);
  }
  return b.raw(trailer).take();
}

// Random tables: any type code, any bytes in names and texts (zero bytes
// too), any bit pattern in numbers.
struct Generated {
  std::string bytes;
  uint64_t extent;
};
Generated randomTable(std::mt19937& rng) {
  const int F = static_cast<int>(rng() % 12);
  const int R = static_cast<int>(rng() % 30);
  static const uint8_t kCodes[] = {1, 1, 1, 2, 3, 4, 5, 0, 6, 7, 200, 255};
  auto bytes = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 3 == 0 ? 0 : rng());
    return s;
  };
  TableBuilder b;
  b.header(static_cast<uint16_t>(F), R, static_cast<uint32_t>(rng()));
  std::vector<uint8_t> types;
  for (int i = 0; i < F; ++i) {
    types.push_back(kCodes[rng() % std::size(kCodes)]);
    b.field(bytes(rng() % 9), types.back());
  }
  for (int r = 0; r < R; ++r) {
    b.i32(static_cast<int32_t>(rng()));
    for (uint8_t type : types) {
      if (type == 1)
        b.text(bytes(rng() % 30));
      else if (type >= 2 && type <= 5)
        b.f32Bits(static_cast<uint32_t>(rng()));
    }
  }
  Generated g;
  g.extent = b.bytes().size();
  static const std::string kTrailers[] = {kMarker, "", "garbage after the records", std::string(3, '\xFF')};
  g.bytes = b.raw(kTrailers[rng() % std::size(kTrailers)]).take();
  return g;
}

TEST(Saver, UntouchedTablesComeBackByteForByte) {
  TempDir dir;
  struct Case {
    std::string name, bytes;
    uint64_t extent;  // end of the last record
  };
  std::vector<Case> cases;
  const std::string odd = oddValuesTable(0, kMarker);
  cases.push_back({"odd values", odd, odd.size() - kMarker.size()});
  cases.push_back({"leading word and trailer", oddValuesTable(0xDEADBEEF, "not the end marker"),
                   odd.size() - kMarker.size()});
  cases.push_back({"empty table", std::string(10, '\0') + kMarker, 10});
  std::mt19937 rng(20160402);
  for (int i = 0; i < 40; ++i) {
    Generated g = randomTable(rng);
    cases.push_back({"random " + std::to_string(i), g.bytes, g.extent});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / "in.dnt", c.bytes);
    Table t;
    t.load(dir / "in.dnt");
    ASSERT_EQ(t.result.status, LoadResult::Status::Loaded);
    ASSERT_EQ(t.result.extent, c.extent);
    const std::string want = std::string(4, '\0') + c.bytes.substr(4, c.extent - 4) + kMarker;
    ASSERT_EQ(saveAndRead(t, dir), want);
  }
}

TEST(Saver, OddValuesSurviveAsBitsNotAsTheirTexts) {
  // The cells show rounded texts; the file keeps what was loaded.
  TempDir dir;
  writeFile(dir / "in.dnt", oddValuesTable(0, kMarker));
  Table t;
  t.load(dir / "in.dnt");
  ASSERT_TRUE(t.result.ok());
  EXPECT_EQ(t.cell(1, 5), "1234570");
  EXPECT_EQ(t.cell(1, 2), "a");
  const std::string saved = saveAndRead(t, dir);
  EXPECT_NE(saved.find(bitsOf(1234567.0f)), std::string::npos);
  EXPECT_NE(saved.find(std::string("\x03\x00" "a\0b", 5)), std::string::npos);
  EXPECT_NE(saved.find(TableBuilder().f32Bits(0x7FC00001u).take()), std::string::npos);
}

TEST(Saver, TruncatedTableSavesItsWholeExtentWithZeros) {
  TempDir dir;
  const std::string full = TableBuilder()
                               .header(4, 3)
                               .field("n", 3).field("t", 1).field("f", 5).field("u", 9)
                               .i32(1).i32(10).text("hello").f32(2.5f)
                               .i32(2).i32(20).text("world").f32(3.5f)
                               .i32(3).i32(30).text("again").f32(4.5f)
                               .take();
  const size_t records = full.find(std::string("\x01\x00\x00\x00\x0A", 5));
  struct Case {
    const char* where;
    size_t cut;
  };
  const Case cases[] = {
      {"inside the header", 7},
      {"inside a descriptor", 17},
      {"before the first record", records},
      {"inside a row identifier", records + 2},
      {"inside a text length", full.find("world") - 1},
      {"inside a text", full.find("world") + 2},
      {"inside a real", full.find("again") + 6},
      {"one byte short", full.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string cut = full.substr(0, c.cut);
    writeFile(dir / "cut.dnt", cut);
    Table t;
    t.load(dir / "cut.dnt");
    ASSERT_EQ(t.result.status, LoadResult::Status::Truncated);
    ASSERT_GT(t.result.extent, cut.size());
    std::string want = std::string(4, '\0');
    if (cut.size() > 4) want += cut.substr(4);
    want.resize(t.result.extent, '\0');
    want += kMarker;
    const std::string saved = saveAndRead(t, dir);
    ASSERT_EQ(saved, want);

    // The saved file is whole: it loads as the same table, nothing missing.
    Table back;
    back.load(dir / "out.dnt");
    ASSERT_EQ(back.result.status, LoadResult::Status::Loaded);
    ASSERT_EQ(back.result.extent, t.result.extent);
    for (int r = 0; r <= t.doc.recordCount(); ++r)
      for (int col = 1; col <= t.doc.fieldCount() + 1; ++col) EXPECT_EQ(back.cell(r, col), t.cell(r, col));
  }
  // The text cut short keeps its announced length, as zeros; the record past
  // the end has an empty text, so "again" is all that is gone.
  writeFile(dir / "cut.dnt", full.substr(0, full.find("world") + 2));
  Table t;
  t.load(dir / "cut.dnt");
  EXPECT_EQ(saveAndRead(t, dir).size(), full.size() - 5 + kMarker.size());
}

// The fixture for edits: one field of each kind and an unknown code; record 2
// is the one edited.
const char kTextName[] = "\xC3\xFB\xB3\xC6";  // 名称
TableBuilder editFixtureHead() {
  return std::move(TableBuilder().header(6, 3)
                       .field(kTextName, 1).field("hp", 3).field("mp", 2)
                       .field("rate", 5).field("speed", 4).field("odd", 9)
                       .i32(1001).text("\xC1\xFA").i32(5).i32(-6).f32Bits(0x7FC00001u).f32(1234567.0f));
}
TableBuilder& editFixtureTail(TableBuilder& b) {
  return b.i32(1003).text(std::string("x\0y", 3)).i32(7).i32(8).f32(-0.0f).f32Bits(0x7F800000u).endMarker();
}
// Record 2 with one value replaced: column (2..6 field, 1 row id) -> bytes.
std::string editFixture(int col, const std::string& valueBytes) {
  TableBuilder b = editFixtureHead();
  const std::string values[7] = {"", TableBuilder().i32(1002).take(), TableBuilder().text("abc").take(),
                                 TableBuilder().i32(100).take(), TableBuilder().i32(-100).take(),
                                 bitsOf(0.5f), bitsOf(2.25f)};
  for (int c = 1; c <= 6; ++c) b.raw(c == col ? valueBytes : values[c]);
  return editFixtureTail(b).take();
}

TEST(Saver, WrittenCellsAreEncodedFromTheirTexts) {
  struct Case {
    int col;
    std::string text, bytes;
  };
  const Case cases[] = {
      // Integers and row identifiers: number reading, truncated toward zero.
      {3, "7.9", TableBuilder().i32(7).take()},
      {3, "-7.9", TableBuilder().i32(-7).take()},
      {3, "1e3", TableBuilder().i32(1000).take()},
      {3, "3e-005", TableBuilder().i32(0).take()},
      {3, "no number", TableBuilder().i32(0).take()},
      {3, "", TableBuilder().i32(0).take()},
      {3, "2147483647", TableBuilder().i32(INT32_MAX).take()},
      {4, "-2147483648", TableBuilder().i32(INT32_MIN).take()},
      {4, "-2147483648.9", TableBuilder().i32(INT32_MIN).take()},
      {4, "\xA3\xAD\xA3\xB2\xA3\xB5", TableBuilder().i32(-25).take()},  // "－２５" full width
      {1, "7.9", TableBuilder().i32(7).take()},
      {1, "-1e9", TableBuilder().i32(-1000000000).take()},
      // Reals: the non-finite words, else single reading.
      {5, "inf", TableBuilder().f32Bits(0x7F800000u).take()},
      {5, " -INF ", TableBuilder().f32Bits(0xFF800000u).take()},
      {6, "nan", TableBuilder().f32Bits(0x7FC00000u).take()},
      {5, "1234567", bitsOf(1234567.0f)},
      {5, "1234570", bitsOf(1234570.0f)},
      {5, "0.1", bitsOf(0.1f)},
      {6, "-0", TableBuilder().f32Bits(0x80000000u).take()},
      {6, "abc", TableBuilder().f32Bits(0).take()},
      {6, "3.4028235e38", bitsOf(FLT_MAX)},
      {5, "1e-50", bitsOf(0.0f)},
      // Texts: any length up to 32767 bytes, kept as GBK bytes.
      {2, "\xB9\xA5\xBB\xF7\xC1\xA6", TableBuilder().text("\xB9\xA5\xBB\xF7\xC1\xA6").take()},  // 攻击力
      {2, "", TableBuilder().text("").take()},
      {2, std::string(32767, 'z'), TableBuilder().text(std::string(32767, 'z')).take()},
  };
  TempDir dir;
  writeFile(dir / "in.dnt", editFixture(0, ""));
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col) + " text '" + c.text.substr(0, 20) + "'");
    Table t;
    t.load(dir / "in.dnt");
    ASSERT_TRUE(t.result.ok());
    ASSERT_TRUE(t.doc.setCell(2, c.col, c.text));
    ASSERT_TRUE(checkTableForSave(t.doc).ok());
    EXPECT_EQ(saveAndRead(t, dir), editFixture(c.col, c.bytes));
  }
}

TEST(Saver, WrittenNamesAndCellsOfUnknownCodes) {
  TempDir dir;
  writeFile(dir / "in.dnt", editFixture(0, ""));
  Table t;
  t.load(dir / "in.dnt");
  // A written value of a field with an unknown code has no bytes to go to,
  // and the "_RowID" heading is no part of the file.
  t.doc.setCell(2, 7, "12");
  t.doc.setCell(0, 1, "renamed");
  EXPECT_EQ(saveAndRead(t, dir), editFixture(0, ""));

  // A renamed field keeps its type code; its neighbours keep their bytes.
  t.doc.setCell(0, 3, "\xC9\xFA\xC3\xFC");  // 生命
  t.doc.setCell(0, 7, "");
  std::string want = editFixture(0, "");
  const std::string hp = TableBuilder().field("hp", 3).take();
  const std::string odd = TableBuilder().field("odd", 9).take();
  want.replace(want.find(odd), odd.size(), TableBuilder().field("", 9).take());
  want.replace(want.find(hp), hp.size(), TableBuilder().field("\xC9\xFA\xC3\xFC", 3).take());
  EXPECT_EQ(saveAndRead(t, dir), want);
}

TEST(Saver, ManyEditsAcrossShiftingTextsReloadAsWritten) {
  // Texts that change length shift every later byte; untouched neighbours in
  // the same records must still come out whole.
  TempDir dir;
  writeFile(dir / "in.dnt", makeBenchmarkTable(3000, 5));
  Table t;
  t.load(dir / "in.dnt");
  ASSERT_EQ(t.result.status, LoadResult::Status::Loaded);
  Table before;
  before.load(dir / "in.dnt");
  std::mt19937 rng(3);
  std::vector<std::tuple<int, int, std::string>> edits;
  for (int k = 0; k < 2000; ++k) {
    const int r = 1 + static_cast<int>(rng() % 3000);
    const int col = 1 + static_cast<int>(rng() % 51);
    const uint8_t type = col == 1 ? 3 : t.doc.typeCode(FieldIndex(col - 2));
    std::string text = type == 1   ? std::string(rng() % 50, static_cast<char>('a' + rng() % 26))
                       : type <= 3 ? std::to_string(static_cast<int32_t>(rng()))
                                   : std::to_string(rng() % 1000) + ".25";
    t.doc.setCell(r, col, text);
    edits.emplace_back(r, col, text);
  }
  saveAndRead(t, dir);
  Table back;
  back.load(dir / "out.dnt");
  ASSERT_EQ(back.result.status, LoadResult::Status::Loaded);
  for (int r = 0; r <= 3000; ++r)
    for (int col = 1; col <= 51; ++col) {
      const std::string want = t.doc.isOriginal(r, col) ? before.cell(r, col) : t.cell(r, col);
      ASSERT_EQ(back.cell(r, col), want) << r << "," << col;
    }
}

TEST(Saver, RewritingCellsWithWhatTheyShowChangesNoByte) {
  // Integer and text cells (without zero bytes) show exactly what they hold,
  // so writing every one of them back must give the untouched file: the
  // encoding of written cells agrees with the copying of original ones.
  TempDir dir;
  const std::string bytes = makeBenchmarkTable(500, 9);
  writeFile(dir / "in.dnt", bytes);
  Table t;
  t.load(dir / "in.dnt");
  const std::string untouched = saveAndRead(t, dir);
  for (int col = 1; col <= 51; ++col) {
    const uint8_t type = col == 1 ? 3 : t.doc.typeCode(FieldIndex(col - 2));
    if (type > 3) continue;
    for (int r = 0; r <= 500; ++r) t.doc.setCell(r, col, t.cell(r, col));
  }
  EXPECT_EQ(saveAndRead(t, dir), untouched);
}

TEST(Saver, RefusesWhatTheFileCannotHoldAndWritesNothing) {
  struct Case {
    int row, col;
    std::string text, inReason;
  };
  const Case cases[] = {
      {2, 3, "2147483648", "32 \xE4\xBD\x8D"},  // 位
      {2, 3, "-2147483649", "-2147483648"},
      {2, 4, "1e10", "2147483647"},
      // An integer field names the integer range, however far beyond it.
      {2, 3, "1e39", "32 \xE4\xBD\x8D"},
      {2, 3, "1e400", "\xE6\x9C\x89\xE9\x99\x90"},  // read as infinite
      {2, 3, "inf", "\xE6\x9C\x89\xE9\x99\x90"},                // 有限
      {2, 4, "-inf", "\xE6\x9C\x89\xE9\x99\x90"},
      {2, 3, "nan", "\xE6\x9C\x89\xE9\x99\x90"},
      {2, 5, "1e39", "\xE5\x8D\x95\xE7\xB2\xBE\xE5\xBA\xA6"},
      {2, 6, "-3.5e38", "\xE5\x8D\x95\xE7\xB2\xBE\xE5\xBA\xA6"},
      {2, 5, "1e400", "\xE5\x8D\x95\xE7\xB2\xBE\xE5\xBA\xA6"},
      {2, 1, "3e9", "_RowID"},
      {2, 2, std::string(32768, 'z'), "32767"},
      {0, 4, std::string(65536, 'n'), "65535"},
  };
  TempDir dir;
  const std::string original = editFixture(0, "");
  writeFile(dir / "in.dnt", original);
  writeFile(dir / "out.dnt", "an earlier save");
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col) + " text '" + c.text.substr(0, 20) + "'");
    Table t;
    t.load(dir / "in.dnt");
    t.doc.setCell(1, 3, "12");  // a good edit in an earlier row
    ASSERT_TRUE(t.doc.setCell(c.row, c.col, c.text));
    SaveResult s = saveTable(t.doc, dir / "out.dnt");
    EXPECT_EQ(s.status, SaveResult::Status::Refused);
    EXPECT_EQ(s.error, FileError::None);
    const std::string reason = reasonOf(t.doc, s);
    EXPECT_EQ(reason, reasonOf(t.doc, checkTableForSave(t.doc)));
    EXPECT_NE(reason.find(c.inReason), std::string::npos) << reason;
    if (c.row > 0) {
      EXPECT_NE(reason.find("\xE7\xAC\xAC 2 \xE8\xA1\x8C"), std::string::npos) << reason;  // 第 2 行
      if (c.col > 1) {
        std::string name;
        t.doc.getCell(0, c.col, name);
        EXPECT_NE(reason.find(gbkToUtf8(name)), std::string::npos) << reason;
      }
    } else {
      EXPECT_NE(reason.find("\xE7\xAC\xAC 4 \xE5\x88\x97"), std::string::npos) << reason;  // 第 4 列
    }
    EXPECT_EQ(readFile(dir / "out.dnt"), "an earlier save");
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"in.dnt", "out.dnt"}));
  }
}

// Every bad cell is counted, and the first in reading order (row, then
// column) is the one named, however the table stores them.
TEST(Saver, ARefusalCountsTheBadCellsAndNamesTheFirst) {
  TempDir dir;
  writeFile(dir / "in.dnt", editFixture(0, ""));
  Table t;
  t.load(dir / "in.dnt");
  t.doc.setCell(3, 3, "5e9");
  t.doc.setCell(2, 5, "1e39");
  t.doc.setCell(2, 4, "nan");
  t.doc.setCell(3, 2, std::string(32768, 't'));
  SaveResult s = saveTable(t.doc, dir / "out.dnt");
  EXPECT_EQ(s.status, SaveResult::Status::Refused);
  EXPECT_EQ(s.badCells, 4);
  EXPECT_EQ(s.badRow, 2);
  EXPECT_EQ(s.badColumn, 4);
  EXPECT_NE(reasonOf(t.doc, s).find("nan"), std::string::npos) << reasonOf(t.doc, s);
  EXPECT_EQ(reasonOf(t.doc, s), reasonOf(t.doc, checkTableForSave(t.doc)));
  EXPECT_FALSE(dnt_test::exists(dir / "out.dnt"));

  // A field name too long comes first: it is row 0.
  Table u;
  u.load(dir / "in.dnt");
  u.doc.setCell(1, 3, "5e9");
  u.doc.setCell(0, 6, std::string(65536, 'n'));
  s = saveTable(u.doc, dir / "out.dnt");
  EXPECT_EQ(s.badCells, 2);
  EXPECT_EQ(s.badRow, 0);
  EXPECT_EQ(s.badColumn, 6);
  EXPECT_TRUE(s.nameTooLong);

  // A bad cell of a record deleted since is no part of the file.
  Table v;
  v.load(dir / "in.dnt");
  v.doc.setCell(2, 3, "5e9");
  ASSERT_EQ(applyEdit(v.doc, nullptr, removeRecords(v.doc, {2})), EditProblem::None);
  EXPECT_TRUE(saveTable(v.doc, dir / "out.dnt").ok());
}

TEST(Saver, TheBlankGridAndBlankRecords) {
  TempDir dir;
  // Nothing loaded: ten zero bytes and the end marker.
  EXPECT_EQ(saveAndRead(TableDocument(), dir), std::string(10, '\0') + kMarker);

  // The worked example of the format, typed into a blank record of a table
  // that had none: 36 bytes.
  TableFixture t(TableBuilder().header(2, 0).field("A", 1).field("B", 5).endMarker().take());
  ASSERT_EQ(applyEdit(t.doc, nullptr, insertBlankRecords(t.doc, 1, 1)), EditProblem::None);
  EXPECT_EQ(t.text(1, 1), "0");
  EXPECT_EQ(t.text(1, 2), "");
  EXPECT_EQ(t.text(1, 3), "0");
  t.doc.setCell(1, 1, "7");
  t.doc.setCell(1, 2, "xy");
  t.doc.setCell(1, 3, "0.5");
  const std::string want = TableBuilder().header(2, 1).field("A", 1).field("B", 5).i32(7).text("xy").f32(0.5f).endMarker().take();
  ASSERT_EQ(want.size(), 36u);
  EXPECT_EQ(saveAndRead(t.doc, dir), want);

  // One field of each code, one blank record: empty and zero values, 22
  // bytes (an unknown code takes none).
  TableFixture five(TableBuilder().header(6, 0).field("a", 1).field("b", 2).field("c", 3).field("d", 4).field("e", 5)
                        .field("f", 9).endMarker().take());
  ASSERT_EQ(applyEdit(five.doc, nullptr, insertBlankRecords(five.doc, 1, 1)), EditProblem::None);
  const std::string saved = saveAndRead(five.doc, dir);
  EXPECT_EQ(saved.size(), 10u + 6 * 4 + 22 + kMarker.size());  // six descriptors of one-byte names
  EXPECT_EQ(saved.substr(saved.size() - kMarker.size() - 22, 22), std::string(22, '\0'));
}

// Records inserted, copied and deleted: every record that stays keeps its
// bytes, in its new place; the header counts what is there.
TEST(Saver, RecordsComeAndGoByteForByte) {
  TempDir dir;
  // Records of different lengths (texts), an odd real, a zero byte in a text.
  const std::vector<std::string> records = {
      TableBuilder().i32(1).text("a").f32Bits(0x7FC00001u).take(),
      TableBuilder().i32(2).text(std::string("b\0c", 3)).f32(1234567.0f).take(),
      TableBuilder().i32(3).text("\xC1\xFA\xD6\xAE").f32(-0.0f).take(),
      TableBuilder().i32(4).text("").f32(2.5f).take(),
  };
  auto file = [&](const std::vector<size_t>& order) {
    TableBuilder b;
    b.header(2, static_cast<int32_t>(order.size())).field("t", 1).field("r", 5);
    for (size_t i : order) b.raw(records[i]);
    return b.endMarker().take();
  };
  const std::string original = file({0, 1, 2, 3});
  TableFixture t(original);
  History history;

  // Two deleted, one in the middle and the last.
  ASSERT_EQ(applyEdit(t.doc, &history, removeRecords(t.doc, {4, 2})), EditProblem::None);
  EXPECT_EQ(saveAndRead(t.doc, dir), file({0, 2}));
  // Back again: the file as loaded, byte for byte.
  ASSERT_TRUE(history.undo(t.doc));
  EXPECT_EQ(saveAndRead(t.doc, dir), original);

  // Copies of records 2 and 1 after record 3: their bytes again, in file order.
  ASSERT_EQ(applyEdit(t.doc, &history, insertCopies(t.doc, {2, 1}, 4)), EditProblem::None);
  EXPECT_EQ(saveAndRead(t.doc, dir), file({0, 1, 2, 0, 1, 3}));
  // A written cell of a copy goes out as its text, its original untouched.
  t.doc.setCell(5, 2, "B");
  TableBuilder want;
  want.header(2, 6).field("t", 1).field("r", 5);
  for (size_t i : {0, 1, 2, 0}) want.raw(records[i]);
  want.i32(2).text("B").f32(1234567.0f).raw(records[3]);
  EXPECT_EQ(saveAndRead(t.doc, dir), want.endMarker().take());
  ASSERT_TRUE(history.undo(t.doc));
  EXPECT_EQ(saveAndRead(t.doc, dir), original);
}

// The window's save: the same saveTable on a worker, stepped with deadlines.
// Its file is byte for byte what a save at once writes, with or without a
// thread to be had, for a table in its loaded order and for one whose
// records moved; on the way the progress moves through a file of several
// MiB and ends at its end.
TEST(SaveJob, WritesWhatASaveAtOnceWritesAndFollowsItsProgress) {
  constexpr int32_t kRecords = 100000;  // 6.5 MB
  TableBuilder b;
  b.header(2, kRecords).field("Name", 1).field("HP", 3);
  for (int32_t i = 1; i <= kRecords; ++i) b.i32(i).text("record " + std::to_string(i) + " of the long table, with a longer name").i32(i * 3);
  const std::string bytes = b.endMarker().take();
  struct Case {
    const char* what;
    bool recordsMoved, noThread;
  } cases[] = {{"loaded order", false, false}, {"records moved", true, false}, {"no thread", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TableFixture t(bytes);
    History history;
    t.doc.setCell(7, 2, "seven");
    t.doc.setCell(90000, 3, "-5");
    if (c.recordsMoved) {
      ASSERT_EQ(applyEdit(t.doc, &history, insertCopies(t.doc, {3, 1}, 50000)), EditProblem::None);
    }
    const std::string atOnce = saveAndRead(t.doc, dir);

    std::optional<fault::Arm> noThread;
    if (c.noThread) noThread.emplace(fault::Point::Thread);
    SaveJob job(t.doc, dir / "job.dnt");
    while (!job.step(Deadline::after(std::chrono::milliseconds(1)))) {
    }
    EXPECT_TRUE(job.result().ok()) << job.result().systemText;
    EXPECT_EQ(job.result().path, dir / "job.dnt");
    EXPECT_EQ(job.progress().fraction(), 1.0);
    EXPECT_TRUE(readFile(dir / "job.dnt") == atOnce);

    SaveProgress progress;
    ASSERT_TRUE(saveTable(t.doc, dir / "counted.dnt", &progress).ok());
    EXPECT_TRUE(readFile(dir / "counted.dnt") == atOnce);
    EXPECT_EQ(progress.total.load(), bytes.size());
    EXPECT_GE(progress.done.load(), uint64_t(4) << 20);
    EXPECT_LE(progress.done.load(), atOnce.size());
  }
}

// A refusal comes back through the job as from a save at once.
TEST(SaveJob, ARefusalComesBackAsFromASaveAtOnce) {
  TempDir dir;
  TableFixture t(TableBuilder().header(1, 1).field("HP", 3).i32(1).i32(5).endMarker().take());
  t.doc.setCell(1, 2, "5e9");
  SaveJob job(t.doc, dir / "job.dnt");
  ASSERT_TRUE(job.step(Deadline::never()));
  EXPECT_EQ(job.result().status, SaveResult::Status::Refused);
  EXPECT_EQ(job.result().badRow, 1);
  EXPECT_EQ(job.result().badColumn, 2);
  EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(SaveTimeText, FollowsTheTimeOfDay) {
  struct Case {
    LocalTime at;
    const char* gbk;   // the time text
    const char* utf8;  // the same in the file name
  };
  const Case cases[] = {
      // 2016年4月2日13时5分9秒
      {{2016, 4, 2, 13, 5, 9}, "2016\xC4\xEA" "4\xD4\xC2" "2\xC8\xD5" "13\xCA\xB1" "5\xB7\xD6" "9\xC3\xEB",
       "2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "13\xE6\x97\xB6" "5\xE5\x88\x86" "9\xE7\xA7\x92"},
      // 2016年4月2日13时5分
      {{2016, 4, 2, 13, 5, 0}, "2016\xC4\xEA" "4\xD4\xC2" "2\xC8\xD5" "13\xCA\xB1" "5\xB7\xD6",
       "2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "13\xE6\x97\xB6" "5\xE5\x88\x86"},
      // 2016年4月2日13时
      {{2016, 4, 2, 13, 0, 0}, "2016\xC4\xEA" "4\xD4\xC2" "2\xC8\xD5" "13\xCA\xB1",
       "2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "13\xE6\x97\xB6"},
      // 2016年4月2日
      {{2016, 4, 2, 0, 0, 0}, "2016\xC4\xEA" "4\xD4\xC2" "2\xC8\xD5",
       "2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5"},
      // 2016年4月2日0时5分
      {{2016, 4, 2, 0, 5, 0}, "2016\xC4\xEA" "4\xD4\xC2" "2\xC8\xD5" "0\xCA\xB1" "5\xB7\xD6",
       "2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "0\xE6\x97\xB6" "5\xE5\x88\x86"},
      // 2024年12月31日0时0分7秒
      {{2024, 12, 31, 0, 0, 7}, "2024\xC4\xEA" "12\xD4\xC2" "31\xC8\xD5" "0\xCA\xB1" "0\xB7\xD6" "7\xC3\xEB",
       "2024\xE5\xB9\xB4" "12\xE6\x9C\x88" "31\xE6\x97\xA5" "0\xE6\x97\xB6" "0\xE5\x88\x86" "7\xE7\xA7\x92"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saveTimeText(c.at), c.gbk);
    EXPECT_EQ(savedFilePath("/opt/editor", "abc", c.at),
              std::string("/opt/editor") + kPathSeparator + "abc_temp_" + c.utf8 + ".dnt");
  }
  // A table opened as ".dnt" has an empty name.
  EXPECT_EQ(savedFilePath("/opt", "", {2016, 4, 2, 0, 0, 0}),
            std::string("/opt") + kPathSeparator + "_temp_2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5.dnt");
}

}  // namespace
}  // namespace dnt
