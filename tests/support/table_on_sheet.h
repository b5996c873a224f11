// A table made from bytes here, written to a temporary file and loaded
// through the real loader, as the window and the tool load one.
#pragma once

#include <string>

#include "sheet/recording_display.h"
#include "sheet/sheet.h"
#include "tablefile/loader.h"
#include "tests/platform_test_support.h"

namespace dnt::testing {

struct TableOnSheet {
  dnt_test::TempDir dir;
  std::string path;
  TableState state;
  Sheet sheet;
  RecordingDisplay display;
  LoadResult loaded;

  explicit TableOnSheet(const std::string& bytes) : path(dir.write("t.dnt", bytes)) {
    display.keepStrips = false;
    loaded = loadTable(path, state, sheet, display);
  }
  std::string text(int32_t row, int32_t col) const { return sheet.cell(row, col).value_or("<outside>"); }
};

}  // namespace dnt::testing
