// The loader on whole files. Every input is loaded over a table that was
// loaded and edited before, then compared cell by cell with a plain decode:
// a refused file must leave the previous table as it was, an accepted one
// must show exactly its own values, with no edit or highlight left over.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "modify/engine.h"
#include "sheet/recording_display.h"
#include "tablefile/table_builder.h"

using namespace dnt;

namespace {

// The GBK texts expected for the corner cell, the two status panes, and the reading strip with no
// records or once reading is done.
const std::string kCorner = "\xCF\xEE\xC4\xBF\xC3\xFB\xB3\xC6";                  // 项目名称
const std::string kFieldsPane = "\xD7\xD6\xB6\xCE\xC1\xBF\xA3\xBA";              // 字段量：
const std::string kRowsPane = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA";                // 数据量：
const std::string kInitialising = "\xD5\xFD\xD4\xDA\xB3\xF5\xCA\xBC\xBB\xAF\xB6\xFE\xCE\xAC\xB1\xED";
const std::string kReadDone = "\xB6\xC1\xC8\xA1\xCD\xEA\xB3\xC9\xA3\xBA";        // 读取完成：

using fuzz::Session;

// Three records of a text and an integer; cell (2, 2) edited, (2, 3) red.
const std::string& previousTablePath() {
  // Static, so the previous table is written once and its path reused by every input.
  static fuzz::ScratchFile file;
  static const std::string& path = file.set(TableBuilder()
                                                .header(2, 3)
                                                .field("p", 1).field("q", 3)
                                                .i32(1).text("one").i32(11)
                                                .i32(2).text("two").i32(22)
                                                .i32(3).text("three").i32(33)
                                                .endMarker().take());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scratch file, overwritten with each input.
  static fuzz::ScratchFile input;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const LoadLimits limits = fuzz::fuzzLimits();

  Session s;
  // The same session is loaded with the previous table and then edited, so a refused load can be
  // checked to leave that edit and highlight in place.
  LoadResult before = fuzz::load(previousTablePath(), s, limits);
  FUZZ_CHECK(before.status == LoadResult::Status::Loaded, "previous table: %s", loadRefusalText(before).c_str());
  s.doc.setCell(2, 2, "edited");
  s.doc.colourCells(2, 3, 2, 3, 255);

  const std::string& path = input.set(bytes);
  LoadResult result = fuzz::load(path, s, limits);
  // An independent decode of the same bytes gives the verdict and values the loader must match.
  fuzz::Expected want = fuzz::plainDecode(bytes, limits);

  if (!result.ok()) {
    FUZZ_CHECK(want.refused, "refused (%s) a file the plain decode reads", loadRefusalText(result).c_str());
    FUZZ_CHECK(!loadRefusalText(result).empty(), "refusal without a reason");
    FUZZ_CHECK(s.doc.fieldCount() == 2 && s.doc.recordCount() == 3, "a refusal changed the table");
    // Three records and two fields make a sheet of R + 1 = 4 rows and F + 2 = 4 columns.
    FUZZ_CHECK(s.doc.rowCount() == 4 && s.doc.columnCount() == 4, "a refusal resized the sheet");
    // Cell (3, 2) is an untouched cell, checked alongside the edited one.
    FUZZ_CHECK(s.doc.cell(2, 2) == "edited" && s.doc.cell(3, 2) == "three", "a refusal changed cells");
    FUZZ_CHECK(s.doc.cellColour(2, 3) == 255, "a refusal cleared a highlight");
    FUZZ_CHECK(s.display.titlePath == previousTablePath(), "a refusal changed the title");
    return 0;
  }
  FUZZ_CHECK(!want.refused, "loaded a file the plain decode refuses");
  const int32_t F = want.F, R = want.R;
  FUZZ_CHECK(s.doc.fieldCount() == F && s.doc.recordCount() == R, "shape %d x %d, want %d x %d",
             s.doc.fieldCount(), s.doc.recordCount(), F, R);
  FUZZ_CHECK(s.doc.typeCodes() == want.types, "column types differ");
  // The extent comes from the decode and may exceed the file size; the status is Truncated exactly
  // when it does.
  FUZZ_CHECK(result.fileSize == size, "file size %llu", static_cast<unsigned long long>(result.fileSize));
  FUZZ_CHECK(result.extent == want.extent, "extent %llu, want %llu",
             static_cast<unsigned long long>(result.extent), static_cast<unsigned long long>(want.extent));
  FUZZ_CHECK((result.status == LoadResult::Status::Truncated) == (want.extent > size), "truncation flag");
  // One header row above the records, and two columns more than there are fields.
  FUZZ_CHECK(s.doc.rowCount() == R + 1 && s.doc.columnCount() == F + 2, "sheet size");
  FUZZ_CHECK(s.doc.cell(0, 0) == kCorner, "corner cell");

  std::string got;
  // Row 0 holds the headers and is exempt from the highlight check; column 0 is compared only at
  // the corner.
  for (int32_t r = 0; r <= R; ++r) {
    for (int32_t c = 1; c <= F + 1; ++c) {
      FUZZ_CHECK(s.doc.getCell(r, c, got), "cell (%d, %d) outside", r, c);
      FUZZ_CHECK(got == want.cell(r, c), "cell (%d, %d) is \"%s\", want \"%s\"", r, c, got.c_str(),
                 want.cell(r, c).c_str());
      FUZZ_CHECK(r == 0 || s.doc.cellColour(r, c) == 0, "cell (%d, %d) still highlighted", r, c);
    }
  }

  // The fields pane counts F + 1, so two fields show 3.
  FUZZ_CHECK(s.display.statusPane(1) == kFieldsPane + std::to_string(F + 1), "pane 1");
  FUZZ_CHECK(s.display.statusPane(2) == kRowsPane + std::to_string(R), "pane 2");
  FUZZ_CHECK(s.display.titlePath == path, "title path");
  FUZZ_CHECK(s.display.fieldItems.size() == static_cast<size_t>(F), "field items");
  for (int32_t i = 1; i <= F; ++i) {
    // Each item is the header text of column i + 1, the marker, then that column number, so field
    // 1 ends in "2".
    std::string item = want.cell(0, i + 1);
    item.append(kFieldItemMarker).append(std::to_string(i + 1));
    FUZZ_CHECK(s.display.fieldItems[i - 1] == item, "field item %d", i);
    uint16_t n = want.nameLengths[i - 1];
    // Names longer than 4 bytes get n * 9.888 truncated, so n = 10 gives 98; shorter names keep
    // the default width.
    int32_t width = n > 4 ? static_cast<int32_t>(n * 9.888) : Sheet::kDefaultColumnWidth;
    FUZZ_CHECK(s.doc.columnWidth(i + 1) == width, "column %d width %d, want %d", i + 1,
               s.doc.columnWidth(i + 1), width);
  }
  // The strip's final text: the initialising text for an empty table, otherwise the done text with
  // R/R, so R = 3 gives "3/3  100%".
  const auto& strip = s.display.lastStrip[0];
  FUZZ_CHECK(strip.has_value(), "no reading strip");
  std::string stripText = R == 0 ? kInitialising
                                 : kReadDone + std::to_string(R) + "/" + std::to_string(R) + "  100%";
  FUZZ_CHECK(strip->text == stripText, "last strip text");
  return 0;
}
