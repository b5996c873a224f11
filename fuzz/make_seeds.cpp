// Writes the seed corpora of the fuzz targets, every table made from bytes
// with TableBuilder:  make_seeds OUT  creates OUT/loader, OUT/values, OUT/ini,
// OUT/paths, OUT/csv_import, OUT/csv_roundtrip, OUT/xlsx_import and
// OUT/journal (the round-trip target starts from OUT/loader).
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "journal/journal_format.h"
#include "table/edit_bytes.h"
#include "tablefile/table_builder.h"
#include "tests/support/zip_fixture.h"

using dnt::TableBuilder;

namespace {

int written = 0;
std::string outRoot;

void put(const std::string& corpus, const std::string& name, const std::string& bytes) {
  std::string dir = outRoot + "/" + corpus;
  std::filesystem::create_directories(dir);
  if (!dnt::writeWholeFile(dir + "/" + name, bytes)) {
    std::fprintf(stderr, "make_seeds: cannot write %s/%s\n", dir.c_str(), name.c_str());
    std::exit(1);
  }
  ++written;
}

const std::string kGbkName = "\xC3\xFB\xB3\xC6";               // 名称
const std::string kGbkText = "\xB9\xA5\xBB\xF7\xC1\xA6\xA3\xAB\xA3\xB1";  // 攻击力＋１
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One record's value for a field of the given code.
// A name and a number: appended, since "c" + a temporary string makes
// mingw's g++ warn of an overlapping copy that cannot happen (-Wrestrict).
std::string numbered(const char* name, int n) {
  std::string s = name;
  s += std::to_string(n);
  return s;
}

void value(TableBuilder& b, uint8_t code, int r) {
  switch (code) {
    case 1: b.text(r % 2 ? kGbkText : std::string("t") + std::to_string(r)); break;
    case 2: case 3: b.i32(r * 1000 - 7); break;
    case 4: case 5: b.f32(static_cast<float>(r) / 3.0f); break;
    default: break;  // no bytes
  }
}

// Every code, one field each, three records, end marker: the table whose
// prefixes give a cut at every kind of boundary.
std::string everyCode() {
  const uint8_t codes[] = {1, 2, 3, 4, 5, 0, 6, 255};
  TableBuilder b;
  b.header(sizeof codes, 3);
  for (uint8_t c : codes) b.field(c == 1 ? kGbkName : "f" + std::to_string(c), c);
  for (int r = 1; r <= 3; ++r) {
    b.i32(r);
    for (uint8_t c : codes) value(b, c, r);
  }
  return b.endMarker().take();
}

void loaderSeeds() {
  const std::string L = "loader";
  put(L, "worked-example", TableBuilder().header(2, 1).field("A", 1).field("B", 5).i32(7).text("xy").f32(0.5f).endMarker().take());
  put(L, "empty-file", "");
  put(L, "empty-table", TableBuilder().header(0, 0).endMarker().take());
  put(L, "empty-table-no-marker", TableBuilder().header(0, 0).take());
  put(L, "leading-bytes-and-trailing-garbage",
      TableBuilder().header(1, 1, 0xDEADBEEF).field("n", 3).i32(1).i32(-1).raw("garbage after the records").take());

  for (uint8_t code : {0, 1, 2, 3, 4, 5, 6, 7, 127, 128, 255}) {
    TableBuilder b;
    b.header(1, 3).field(numbered("c", code), code);
    for (int r = 1; r <= 3; ++r) {
      b.i32(r);
      value(b, code, r);
    }
    put(L, "code-" + std::to_string(code), b.endMarker().take());
  }

  // A cut at every offset of a table with every code: inside the header, a
  // name length, a name, before a type code, a row identifier, a text length,
  // a text, a number, the end marker.
  std::string all = everyCode();
  put(L, "every-code", all);
  for (size_t cut = 1; cut < all.size(); ++cut) put(L, "every-code-cut-" + std::to_string(cut), all.substr(0, cut));

  // Counts at and past the format's edges.
  put(L, "header-only-max-counts", TableBuilder().header(0x7FFF, 0x7FFFFFFE).take());
  put(L, "header-only-all-ones", std::string(10, '\xFF'));
  put(L, "fields-32767-rows-0", TableBuilder().header(0x7FFF, 0).take());
  put(L, "fields-32768", TableBuilder().header(0x8000, 1).take());
  put(L, "fields-65535", TableBuilder().header(0xFFFF, 0).take());
  put(L, "rows-max", TableBuilder().header(0, INT32_MAX).take());
  put(L, "rows-max-minus-1", TableBuilder().header(0, INT32_MAX - 1).take());
  put(L, "rows-negative", TableBuilder().header(1, -1).field("a", 3).take());
  put(L, "rows-min", TableBuilder().header(1, INT32_MIN).field("a", 3).take());
  {
    std::string kb = TableBuilder().header(3, 1000000).field("a", 1).field("b", 3).field("c", 1).take();
    kb.resize(1024, '\0');
    put(L, "1k-announcing-a-million-records", kb);
    std::string few = TableBuilder().header(1, 900).field("a", 1).take();
    few.resize(1024, '\0');
    put(L, "1k-announcing-900-text-records", few);
  }
  put(L, "name-length-65535", TableBuilder().header(1, 1).fieldWithLength(0xFFFF, "short", 3).i32(1).i32(2).take());
  put(L, "name-length-past-end", TableBuilder().header(2, 0).fieldWithLength(40, "abc", 1).take());

  // Text lengths: negative, the largest allowed, past the end.
  for (uint16_t len : {0x8000, 0xFFFF, 0x7FFF, 0x7FFE}) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", len);
    put(L, std::string("text-length-") + hex,
        TableBuilder().header(2, 2).field("t", 1).field("n", 3).i32(1).text("ok").i32(5).i32(2).u16(len).raw("xyz").i32(6).take());
  }
  {
    // A negative length in a later record, behind texts that push it around.
    TableBuilder b;
    b.header(3, 4).field("a", 1).field("b", 1).field("c", 3);
    for (int r = 1; r <= 3; ++r) b.i32(r).text(std::string(r * 3, 'x')).text("").i32(r);
    b.i32(4).text("y").u16(0xFFF0).i32(0);
    put(L, "negative-length-in-record-4", b.take());
  }

  // Zero bytes inside names and texts: the text stops, the bytes still count.
  put(L, "zero-bytes-inside",
      TableBuilder().header(3, 2).field(std::string("ab\0cd", 5), 1).field(std::string("\0", 1), 3).field("z", 1)
          .i32(1).text(std::string("he\0llo", 6)).i32(9).text(std::string("\0\0", 2))
          .i32(2).text(std::string(5, '\0')).i32(-9).text(kGbkText + std::string("\0", 1) + kGbkText)
          .endMarker().take());

  // Singles and integers at their edges.
  {
    const uint32_t bits[] = {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00001u, 0x7F7FFFFFu, 0xFF7FFFFFu,
                             0x00000001u, 0x80000001u, 0x007FFFFFu, 0x00800000u, 0x80000000u, 0x00000000u,
                             0x3F800000u, 0x4B18967Fu, 0x3727C5ACu, 0x47C35040u};
    TableBuilder b;
    b.header(3, sizeof bits / 4).field("s", 5).field("t", 4).field("i", 3);
    int r = 0;
    for (uint32_t x : bits) {
      int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0};
      b.i32(extremes[r % 4]).f32Bits(x).f32Bits(x ^ 0x80000000u).i32(extremes[(r + 1) % 4]);
      ++r;
    }
    put(L, "singles-inf-nan-denormal-extremes", b.endMarker().take());
    put(L, "single-plus-inf", TableBuilder().header(1, 1).field("s", 5).i32(1).f32(kInf).take());
    put(L, "single-nan", TableBuilder().header(1, 1).field("s", 4).i32(1).f32(kNaN).take());
    put(L, "single-max", TableBuilder().header(1, 1).field("s", 5).i32(1).f32(FLT_MAX).take());
  }

  // Unknown codes between known ones: they take no bytes in a record.
  put(L, "unknown-codes-between",
      TableBuilder().header(5, 2).field("a", 9).field("b", 1).field("c", 0).field("d", 3).field("e", 200)
          .i32(1).text("x").i32(2).i32(2).text("yy").i32(3).endMarker().take());

  // More than eight text fields per record (where the loader keeps
  // checkpoints), some records long, cut short and whole.
  for (int texts : {8, 9, 17, 25}) {
    TableBuilder b;
    b.header(static_cast<uint16_t>(texts + 2), 5);
    for (int i = 0; i < texts; ++i) b.field(numbered("t", i), 1);
    b.field("n", 3).field("s", 5);
    for (int r = 1; r <= 5; ++r) {
      b.i32(r);
      for (int i = 0; i < texts; ++i) b.text(std::string((r * 7 + i * 3) % 11, static_cast<char>('a' + i % 26)));
      b.i32(r * r).f32(r * 0.25f);
    }
    std::string t = b.endMarker().take();
    put(L, "texts-" + std::to_string(texts), t);
    put(L, "texts-" + std::to_string(texts) + "-cut-half", t.substr(0, t.size() / 2));
  }
  // Long column names (the automatic width) and a GBK name.
  put(L, "long-names", TableBuilder().header(3, 1).field("abcd", 3).field("abcde", 3).field(std::string(300, 'n') + kGbkName, 1)
                           .i32(1).i32(1).i32(2).text(kGbkText).endMarker().take());
  // Numbers only and no fields: a plain record stride.
  put(L, "no-fields-many-rows", TableBuilder().header(0, 50).raw(std::string(200, '\x01')).take());
  put(L, "numbers-only-cut", TableBuilder().header(2, 100).field("a", 2).field("b", 4).i32(1).i32(2).f32(3).i32(4).take());
  put(L, "benchmark-20-rows", dnt::makeBenchmarkTable(20));
}

void valueSeeds() {
  const std::string V = "values";
  const char* texts[] = {
      "0", "-5", "+12", "1.5e3", "  -0.25", "1.", ".5", "-.5e-3", "12d3", "7D-2", "1e", "1e+", "e5", "--1",
      "2147483647", "2147483648", "-2147483649", "99999999999999999999", "1e400", "-1e400", "1e-400",
      "4.940656458412e-324", "2.225073858507e-308", "1.797693134862e+308", "3.402823466e38",
      "340282356779733661637539395458142568448", "3.4028235677973366e38", "100000.5", "1.2345678e-5",
      "0.000000005", "0.000000015", "-0", "inf", "nan", "0x1p3", "1,5", "1 000",
      "\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5",  // ＡＢ.５ in full width: １２.５
      "\xA3\xAD\xA3\xB3\xA3\xC5\xA3\xB2",  // －３Ｅ２
      "\xA1\xA1\xA1\xA1\xA3\xB7",          // ideographic spaces, then ７
      "\xA1\xAB\xA1\xEE\xA1\xEF", ("\xB0\xA1" "12"), "12\xB0", "\x81", "\xFE\xFF\x80", "\xA3",
  };
  int i = 0;
  for (const char* t : texts) put(V, "text-" + std::to_string(i++), t);
  put(V, "digits-900", "0." + std::string(900, '9') + "e-5");
  put(V, "digits-long-zeros", std::string(1000, '0') + "1e-1000");
  put(V, "exponent-huge", "1e99999999999999999999");
  // The writers take the first 8 bytes as bits: a few doubles and singles.
  const double doubles[] = {0.1, -1.0 / 3, 5e-324, DBL_MAX, DBL_MIN, 1e15 + 0.3, 123456789012.5, -0.0,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  i = 0;
  for (double d : doubles) {
    std::string b(8, '\0');
    std::memcpy(b.data(), &d, 8);
    put(V, "double-" + std::to_string(i++), b);
  }
  const float singles[] = {0.1f, 100000.5f, 1234567.0f, 1.2345678e-5f, FLT_MAX, FLT_MIN, 1e-45f, kInf, -kInf, kNaN};
  i = 0;
  for (float f : singles) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &f, 4);
    put(V, "single-" + std::to_string(i++), b + "1.5");
  }
}

// An input of the INI target: strings as FuzzedDataProvider reads them (a
// backslash followed by another byte ends one), the file text, and the
// selector byte last (it is taken from the end).
std::string fdpString(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out + "\\;";
}

void iniSeeds() {
  const std::string I = "ini";
  const std::string folderSection = "DNT\xE6\x96\x87\xE4\xBB\xB6\xE8\xB7\xAF\xE5\xBE\x84";  // UTF-8
  const std::string folderKey = "\xE8\xB7\xAF\xE5\xBE\x84";
  const std::string gbkSection = "DNT\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6";
  const std::string gbkKey = "\xC2\xB7\xBE\xB6";
  const std::string texts[] = {
      "",
      "[" + folderSection + "]\n" + folderKey + "=/home/u/tables\n",
      "[" + gbkSection + "]\r\n" + gbkKey + "=D:\\tables\\\r\n",
      "\xEF\xBB\xBF[" + folderSection + "]\n" + folderKey + " = \" spaced \" \n",
      "; comment\nstray line\nkey=before any section\n[" + folderSection + "]\n[" + folderSection + "]\n" + folderKey + "=second\n",
      "[a]\nx=1\n[b]\ny=2\n[A]\nx=3",
      "[unclosed\nk=v\n[ok]]\nk=v2\n",
      "[s]\nk=" + std::string(11000, 'v') + "\n",
      std::string("[s]\nk=a\0b\n", 10),
      "[s]\rk=v\r[t]\rk=w\r",
      "[s]\nk\n=v\n==\n =x\n",
  };
  int i = 0;
  for (const std::string& t : texts) {
    for (uint8_t mode : {0, 2}) {
      std::string seed;
      if (mode == 2) seed += fdpString("s") + fdpString("k") + fdpString("") + fdpString("");
      seed += fdpString("a") + fdpString("x") + fdpString(i % 2 ? "/new/folder" : " \"quoted\" ") + t;
      seed += static_cast<char>(mode);
      put(I, "ini-" + std::to_string(i) + "-mode-" + std::to_string(mode), seed);
    }
    ++i;
  }
}

void pathSeeds() {
  const std::string P = "paths";
  const std::string paths[] = {"/home/u/tables/item.dnt", "item.dnt", ".dnt", "a.b.dnt", "dir.x/file", "/",
                               "", "a/", "/a/.", "..", "a.", "/tmp/\xC3\xFB\xB3\xC6.dnt", "/tmp/\xFF\xFE.DNT",
                               std::string("nul\0in.dnt", 10)};
  int i = 0;
  for (const std::string& p : paths) put(P, "path-" + std::to_string(i++), p);
}

// CSVs for fuzz_csv_import: a flags byte (bit 0 GBK, bit 1 the table with
// repeated ids, bits 2-4 the reader's piece size), then the CSV.
void csvImportSeeds() {
  const std::string C = "csv_import";
  const std::string header = "_RowID,\xE5\x90\x8D\xE7\xA7\xB0,HP,Speed,Skip,\"t,2\"\r\n";  // 名称 in UTF-8
  const std::string gbkHeader = "_RowID," + kGbkName + ",HP,Speed,Skip,\"t,2\"\r\n";
  const std::string rows =
      "5,\"a,b\",1,0.1,,\r\n3,\xE9\xBE\x99,-7,1234570,,\"x\"\"y\"\r\n"
      "9,,2147483647,nan,,\"line\r\nbreak\"\r\n";
  const struct {
    const char* name;
    uint8_t flags;
    std::string csv;
  } seeds[] = {
      {"header-only", 0, header},
      {"export-with-mark", 4, "\xEF\xBB\xBF" + header + rows},
      {"spreadsheet-rewrites", 8, header + "3,\xE9\xBE\x99,-7.0,1.23457E+06,,\"x\"\"y\"\n1,\xEF\xBF\xBD,0,-0,,\" pad \"\n"},
      {"changes", 12, header + "9,new,12,2.5,,\"\"\r\n5,\"a,b\",1,1e-3,,x\r\n"},
      {"gbk", 1, gbkHeader + "3," + kGbkText + ",8,1,,\r\n"},
      {"bad-cells", 16, header + "3,x,abc,1e40,z,\r\n"},
      {"unknown-and-repeated-ids", 20, header + "3,,1,1,,\r\n3,,1,1,,\r\n77,,1,1,,\r\n"},
      {"broken-quotes", 24, header + "5,\"a\"b,1,1,,\r\n"},
      {"utf16", 28, "\xFF\xFE_\0R\0"},
      {"by-position", 2, "_RowID,n,s\r\n7,1,0.5\r\n7,5,-0\r\n8,3,1.235E-05\r\n"},
      {"by-position-short", 6, "_RowID,n,s\r\n7,1,0.5\r\n"},
  };
  for (const auto& seed : seeds) put(C, seed.name, std::string(1, static_cast<char>(seed.flags)) + seed.csv);
}

// Workbooks for fuzz_xlsx_import: a flags byte (bit 0 the archive itself,
// else members: a byte naming the part, two bytes of length, the bytes; bit
// 1 deflated), for its table of 名称 (text), HP, Speed, Skip.
void xlsxImportSeeds() {
  const std::string X = "xlsx_import";
  const std::string rels = "<Relationships><Relationship Id=\"r1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const std::string workbook = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"a\"/></sheets></workbook>";
  const std::string wbRels = "<Relationships><Relationship Id=\"a\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                             "<Relationship Id=\"b\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
  const std::string shared = "<sst><si><t>_RowID</t></si><si><t>\xE5\x90\x8D\xE7\xA7\xB0</t></si><si><t>HP</t></si>"
                             "<si><r><t>Sp</t></r><r><t>eed</t></r></si><si><t>Skip</t></si><si><t>a_x000D_\nb</t></si></sst>";
  const std::string header = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                             "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c></row>";
  const std::string sheets[] = {
      "<worksheet><sheetData>" + header +
          "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>123</v></c><c r=\"C2\"><v>1.5</v></c><c r=\"D2\"><v>0.1</v></c></row>"
          "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\" t=\"s\"><v>5</v></c><c r=\"C4\" t=\"e\"><v>#N/A</v></c>"
          "<c r=\"D4\" t=\"b\"><v>1</v></c></row></sheetData></worksheet>",
      "<x:worksheet xmlns:x=\"m\"><x:sheetData>" + header +
          "<x:row><x:c t=\"inlineStr\"><x:is><x:t>2</x:t></x:is></x:c><x:c t=\"str\"><x:f>A1</x:f><x:v>&#x9F99;</x:v></x:c>"
          "<x:c><x:v>-7</x:v></x:c><x:c><x:v>1234567</x:v></x:c></x:row></x:sheetData></x:worksheet>",
  };
  auto member = [](int part, const std::string& bytes) {
    std::string m(1, static_cast<char>(part));
    m.push_back(static_cast<char>(bytes.size() & 0xFF));
    m.push_back(static_cast<char>(bytes.size() >> 8));
    return m + bytes;
  };
  int n = 0;
  for (const std::string& sheet : sheets) {
    const std::string members = member(1, rels) + member(2, workbook) + member(3, wbRels) + member(4, sheet) + member(5, shared);
    put(X, "stored-" + std::to_string(n), std::string(1, '\0') + members);
    put(X, "deflated-" + std::to_string(n), std::string(1, '\2') + members);
    put(X, "archive-" + std::to_string(n),
        std::string(1, '\1') + dnt::testing::storedZip({{"_rels/.rels", rels}, {"xl/workbook.xml", workbook},
                                                         {"xl/_rels/workbook.xml.rels", wbRels},
                                                         {"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", shared}}));
    ++n;
  }
  put(X, "no-relationships", std::string(1, '\0') + member(4, sheets[0]) + member(5, shared));
}

// Raw bytes for fuzz_csv_roundtrip, which builds its tables from them.
void csvRoundTripSeeds() {
  uint32_t x = 12345;
  for (int i = 0; i < 12; ++i) {
    std::string b;
    for (int k = 0; k < 64 + 32 * i; ++k) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b += static_cast<char>(x);
    }
    put("csv_roundtrip", "random-" + std::to_string(i), b);
  }
  put("csv_roundtrip", "zeros", std::string(200, '\0'));
  put("csv_roundtrip", "ones", std::string(200, '\xFF'));
}

// Entries for fuzz_journal's subject table (five records, fields from
// column 2), framed as it reads them: kind, two bytes of length, payload.
void journalSeeds() {
  auto entry = [](std::string& out, dnt::EntryKind kind, const std::string& payload) {
    out += static_cast<char>(kind);
    out += static_cast<char>(payload.size() & 0xFF);
    out += static_cast<char>(payload.size() >> 8);
    out += payload;
  };
  auto editBytes = [](const dnt::Edit& e) {
    std::string out;
    dnt::appendEditBytes(e, out);
    return out;
  };
  dnt::Edit cell(dnt::EditLabel{dnt::EditKind::CellEdit, 1});
  cell.cells.add(3, dnt::RecordKey{2}, kGbkText);
  dnt::Edit run(dnt::EditLabel{dnt::EditKind::Run, 5});
  run.highlight = 0xFF0000;
  run.cells.fill(2, "7");
  for (uint32_t k = 1; k <= 5; ++k) run.cells.add(2, dnt::RecordKey{k}, {});
  dnt::Edit paste(dnt::EditLabel{dnt::EditKind::Paste, 4});
  paste.cells.add(4, dnt::RecordKey{1}, "0.5");
  paste.cells.addOriginal(4, dnt::RecordKey{2});
  paste.cells.add(3, dnt::RecordKey{5}, "");
  paste.cells.add(3, dnt::RecordKey{4}, "x");
  dnt::Edit blank(dnt::EditLabel{dnt::EditKind::Insert, 2});
  blank.records.direction = dnt::RecordChange::Direction::In;
  blank.records.at = {2, 3};
  blank.records.keys = {dnt::RecordKey{6}, dnt::RecordKey{7}};
  blank.records.newOrigins = {0, 4};
  dnt::Edit gone(dnt::EditLabel{dnt::EditKind::Delete, 1});
  gone.records.direction = dnt::RecordChange::Direction::Out;
  gone.records.at = {1};
  gone.records.keys = {dnt::RecordKey{1}};
  gone.withPrevious = true;

  std::string all(1, '\0');
  for (const dnt::Edit* e : {&cell, &run, &paste, &blank, &gone}) entry(all, dnt::EntryKind::Edit, editBytes(*e));
  entry(all, dnt::EntryKind::Undo, "");
  entry(all, dnt::EntryKind::Redo, "");
  entry(all, dnt::EntryKind::KeysSpent, dnt::keysSpentPayload({0, 3}));
  put("journal", "every-kind", all);
  put("journal", "one-edit", std::string(1, '\0') + all.substr(1, 3 + editBytes(cell).size()));
  // A whole file as written, read as it is.
  std::string file = "\x01" + dnt::journalHeader({"t.dnt", 100, 5, 7});
  dnt::appendEntry(file, dnt::EntryKind::Edit, editBytes(paste));
  dnt::appendEntry(file, dnt::EntryKind::Undo, "");
  put("journal", "file", file);
  put("journal", "file-cut", file.substr(0, file.size() - 3));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUT_FOLDER\n");
    return 2;
  }
  outRoot = argv[1];
  std::filesystem::create_directories(outRoot);
  loaderSeeds();
  valueSeeds();
  iniSeeds();
  pathSeeds();
  csvImportSeeds();
  csvRoundTripSeeds();
  xlsxImportSeeds();
  journalSeeds();
  std::printf("make_seeds: %d seeds in %s\n", written, outRoot.c_str());
  return 0;
}
