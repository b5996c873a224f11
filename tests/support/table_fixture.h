// The one way tests make a table: bytes composed here (tableBytes, or a
// TableBuilder), written to a temporary file and loaded through the real
// loader, as the window and the tool load one, the load shown on a display
// as the window shows it.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "app/load_texts.h"
#include "sheet/recording_display.h"
#include "table/document.h"
#include "table/history.h"
#include "table/load.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"

namespace dnt::testing {

struct FieldSpec {
  std::string name;
  uint8_t type;
};

// One record: its _RowID and one value per field, written as text: type 1
// the bytes themselves, 2 and 3 an integer, 4 and 5 a single ("nan", "inf",
// "-0" included); other types take no bytes.
struct RecordSpec {
  int32_t id;
  std::vector<std::string> values;
};

inline std::string tableBytes(const std::vector<FieldSpec>& fields, const std::vector<RecordSpec>& records) {
  TableBuilder b;
  b.header(static_cast<uint16_t>(fields.size()), static_cast<int32_t>(records.size()));
  for (const FieldSpec& f : fields) b.field(f.name, f.type);
  for (const RecordSpec& r : records) {
    b.i32(r.id);
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string& v = r.values.at(i);
      const uint8_t t = fields[i].type;
      if (t == 1) {
        b.text(v);
      } else if (t == 2 || t == 3) {
        int64_t x = 0;
        std::from_chars(v.data(), v.data() + v.size(), x);
        b.i32(static_cast<int32_t>(x));
      } else if (t == 4 || t == 5) {
        float f = 0;
        std::from_chars(v.data(), v.data() + v.size(), f);
        b.f32(f);
      }
    }
  }
  b.endMarker();
  return b.take();
}

// Loads the file at path into doc and shows the load on display, as the
// window does.
inline LoadResult loadAndShow(const std::string& path, TableDocument& doc, Display& display) {
  const int32_t before = doc.recordCount();
  const LoadResult r = loadTable(path, doc);
  if (r.ok()) showLoadedTable(doc, display, path, before);
  return r;
}

struct TableFixture {
  dnt_test::TempDir dir;
  std::string path;
  TableDocument doc;
  RecordingDisplay display;
  History history;
  LoadResult loaded;

  explicit TableFixture(const std::string& bytes, bool keepStrips = false) : path(dir.write("t.dnt", bytes)) {
    display.keepStrips = keepStrips;
    loaded = loadAndShow(path, doc, display);
  }
  TableFixture(const std::vector<FieldSpec>& fields, const std::vector<RecordSpec>& records)
      : TableFixture(tableBytes(fields, records)) {}
  std::string text(int32_t row, int32_t col) const { return doc.cell(row, col).value_or("<outside>"); }
};

}  // namespace dnt::testing
