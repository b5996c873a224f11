// A table for the view tests: made from bytes with chosen row ids and values,
// loaded through the real loader, with the sheet, history and table a window
// would hold; plus running view jobs to their end, at once or in the
// smallest slices there are.
#pragma once

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modify/history.h"
#include "sheet/recording_display.h"
#include "sheet/sheet.h"
#include "tablefile/loaded_table.h"
#include "tablefile/loader.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "view/deadline.h"
#include "view/filter_set.h"
#include "view/row_map.h"
#include "view/row_map_job.h"
#include "view/sort_order.h"

namespace dnt::testing {

struct FieldSpec {
  std::string name;
  uint8_t type;
};

// One record: its _RowID and one value per field, written as text: type 1
// the bytes themselves, 2 and 3 an integer, 4 and 5 a single ("nan", "inf",
// "-0" included).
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

// Runs a job (anything with step(Deadline)) to its end; tiny: in slices
// whose deadline has always passed, so every resume point is exercised.
template <typename Job> int runJob(Job& job, bool tiny = false) {
  int steps = 1;
  while (!job.step(tiny ? Deadline::after(std::chrono::milliseconds(0)) : Deadline::never())) ++steps;
  return steps;
}

struct ViewTable {
  dnt_test::TempDir dir;
  TableState state;
  Sheet sheet;
  History history;
  RecordingDisplay display;

  ViewTable(const std::vector<FieldSpec>& fields, const std::vector<RecordSpec>& records) {
    loadTable(dir.write("t.dnt", tableBytes(fields, records)), state, sheet, display);
  }
  const std::shared_ptr<const LoadedTable>& loaded() const { return state.loaded; }
  int32_t records() const { return sheet.rowCount() - 1; }
  std::string text(int32_t row, int32_t col) const { return sheet.cell(row, col).value_or("<outside>"); }

  std::shared_ptr<const RowMap> view(const FilterSet& filters = {}, SortOrder order = {}, bool tiny = false) {
    RowMapJob job(sheet, loaded(), filters, order);
    runJob(job, tiny);
    return std::make_shared<const RowMap>(job.takeMap());
  }
  // The records a map shows, in view order.
  static std::vector<int32_t> shown(const RowMap& m) {
    std::vector<int32_t> out;
    for (int32_t v = 1; v <= m.rowCount(); ++v) out.push_back(m.record(v));
    return out;
  }
};

}  // namespace dnt::testing
