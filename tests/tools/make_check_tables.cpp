// Writes the tables on which the Windows dnt.exe is compared with the Linux
// dnt (tests/windows/compare_with_linux.sh), every one made from bytes:
//   make_check_tables OUT
// the generator's tables of 1,000 and 20,000 rows, every GBK byte pair as a
// text, values a decimal round trip would change, damaged and refused files,
// and a table under a Chinese folder and file name with CSVs of changes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tablefile/table_builder.h"

using dnt::TableBuilder;

namespace {

std::string out;

void put(const std::string& name, const std::string& bytes) {
  if (!dnt::writeWholeFile(out + "/" + name, bytes)) {
    std::fprintf(stderr, "make_check_tables: cannot write %s/%s\n", out.c_str(), name.c_str());
    std::exit(1);
  }
}

// 256 text fields, one record per lead byte: cell (a, b) holds the bytes a b.
std::string everyBytePair() {
  TableBuilder b;
  b.header(256, 256);
  for (int t = 0; t < 256; ++t) b.field("t" + std::to_string(t), 1);
  for (int a = 0; a < 256; ++a) {
    b.i32(a);
    for (int t = 0; t < 256; ++t) b.text(std::string{static_cast<char>(a), static_cast<char>(t)});
  }
  return b.endMarker().take();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_check_tables OUT_FOLDER\n");
    return 2;
  }
  out = argv[1];
  std::filesystem::create_directories(out + "/\xE5\xAD\x90\xE7\x9B\xAE\xE5\xBD\x95");  // 子目录
  put("bench-1000.dnt", dnt::makeBenchmarkTable(1000));
  put("bench-20000.dnt", dnt::makeBenchmarkTable(20000, 7));
  put("pairs.dnt", everyBytePair());
  put("odd.dnt", TableBuilder()
                     .header(4, 3, 0x12345678)
                     .field("t", 1).field("r", 5).field("i", 3).field("u", 77)
                     .i32(1).text(std::string("a\0b", 3)).f32(1234567.0f).i32(-2147483647 - 1)
                     .i32(2).text("\xC1\xFA\t\\").f32Bits(0x7FC00001u).i32(7)
                     .i32(-3).text("").f32Bits(0x80000000u).i32(0)
                     .raw("trailing bytes, no end marker")
                     .take());
  const std::string full = TableBuilder().header(2, 3).field("n", 3).field("\xC3\xFB\xB3\xC6", 1)
                               .i32(1).i32(10).text("hello").i32(2).i32(20).text("world")
                               .i32(3).i32(30).text("!").endMarker().take();
  put("truncated.dnt", full.substr(0, full.find("world") + 2));
  put("empty.dnt", "");
  put("short.dnt", std::string(5, '\x01'));
  put("too-many-fields.dnt", TableBuilder().header(40000, 0).take());
  put("negative-rows.dnt", TableBuilder().header(1, -1).field("a", 3).take());
  put("\xE5\xAD\x90\xE7\x9B\xAE\xE5\xBD\x95/\xE4\xB8\xAD\xE6\x96\x87\xE8\xA1\xA8.dnt",  // 子目录/中文表.dnt
      TableBuilder().header(2, 2).field("\xC3\xFB\xB3\xC6", 1).field("HP", 3)
          .i32(1).text("\xBC\xD7").i32(5).i32(2).text("\xD2\xD2").i32(6).endMarker().take());
  // Its changes from a spreadsheet: in UTF-8 with a byte order mark (丙 for
  // 乙, records out of order, one unchanged), in GBK (丁 for 甲), and a value
  // its field cannot take.
  put("\xE5\xAD\x90\xE7\x9B\xAE\xE5\xBD\x95/\xE6\x94\xB9\xE5\x8A\xA8.csv",  // 子目录/改动.csv
      "\xEF\xBB\xBF_RowID,\xE5\x90\x8D\xE7\xA7\xB0,HP\r\n2,\xE4\xB8\x99,60\r\n1,\xE7\x94\xB2,5\r\n");
  put("\xE5\xAD\x90\xE7\x9B\xAE\xE5\xBD\x95/\xE6\x94\xB9\xE5\x8A\xA8-gbk.csv",  // 子目录/改动-gbk.csv
      "_RowID,\xC3\xFB\xB3\xC6,HP\r\n1,\xB6\xA1,-5\r\n");
  put("\xE5\xAD\x90\xE7\x9B\xAE\xE5\xBD\x95/\xE6\x94\xB9\xE9\x94\x99.csv",  // 子目录/改错.csv
      "_RowID,\xE5\x90\x8D\xE7\xA7\xB0,HP\n1,\xE7\x94\xB2,six\n");
  return 0;
}
