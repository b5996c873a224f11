// Fixtures for the modification tests: a table loaded through the real loader
// from bytes made here, and modification controls whose texts the test sets.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "app/modify_texts.h"
#include "modify/engine.h"
#include "modify/modify_controls.h"
#include "sheet/recording_display.h"
#include "tests/support/table_fixture.h"

namespace dnt::testing {

// GBK texts the tests compare with.
inline const std::string kModifying = "\xD0\xDE\xB8\xC4\xD6\xD0\xA3\xBA";  // 修改中：
inline const std::string kFinished =  // 恭喜！修改完成！ and two spaces
    "\xB9\xA7\xCF\xB2\xA3\xA1\xD0\xDE\xB8\xC4\xCD\xEA\xB3\xC9\xA3\xA1  ";
inline const std::string kColumnMark = "  \xC1\xD0\xBA\xC5\xA3\xBA";  // "  列号："
inline const std::string kRowsPane = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA";  // 数据量：

// The controls of the batch modification area, plus what the command did to
// the window: every warning and every change of 列表框1's enabled state.
class FakeControls : public ModifyControls {
 public:
  std::string condition{kUnconditional}, value, operation = "+", coef;
  bool listEnabled = true;
  std::vector<std::string> warnings, titles;  // UTF-8, as shown
  std::vector<std::string> questions;         // UTF-8, as asked
  bool answer = true;                  // what confirm() says
  std::vector<bool> listChanges;
  mutable int reads = 0;

  std::string conditionText() const override { return ++reads, condition; }
  std::string conditionValue() const override { return ++reads, value; }
  std::string operationText() const override { return ++reads, operation; }
  std::string coefficient() const override { return ++reads, coef; }
  void warn(const ModifyWarning& w) override {
    warnings.push_back(modifyWarningText(w));
    titles.emplace_back(kWarningTitle);
  }
  bool confirmNotNumbers(int64_t n) override {
    questions.push_back(notNumbersQuestion(n));
    return answer;
  }
  void setFileListEnabled(bool enabled) override {
    listEnabled = enabled;
    listChanges.push_back(enabled);
  }
  bool fileListEnabled() const override { return listEnabled; }
};

// A display that also notes, for every strip drawn, whether 列表框1 was
// enabled at that moment.
class WatchingDisplay : public RecordingDisplay {
 public:
  const FakeControls* controls = nullptr;
  std::vector<bool> listEnabledWhileDrawing;
  void drawProgressStrip(Canvas canvas, int32_t total, int32_t current,
                         std::optional<uint32_t> colour, int32_t x, int32_t y,
                         std::string_view text) override {
    if (controls) listEnabledWhileDrawing.push_back(controls->listEnabled);
    RecordingDisplay::drawProgressStrip(canvas, total, current, colour, x, y, text);
  }
  std::vector<std::string> stripTexts(Canvas canvas = Canvas::Modification) const {
    std::vector<std::string> out;
    for (const Strip& s : strips)
      if (s.canvas == canvas) out.push_back(s.text);
    return out;
  }
};

struct Field {
  std::string name;
  uint8_t type;
  std::vector<std::string> texts;  // type 1: the texts; 2, 3: integers; 4, 5: singles
};

// One table, loaded from bytes through the loader (ids 1, 2, ...), its
// field list and pane 2 as a load leaves them.
struct LoadedFixture {
  dnt_test::TempDir dir;
  TableDocument doc;
  History history;
  WatchingDisplay display;
  FakeControls controls;

  explicit LoadedFixture(const std::vector<Field>& fields, int32_t rows = -1) {
    display.controls = &controls;
    if (rows < 0) rows = fields.empty() ? 0 : static_cast<int32_t>(fields[0].texts.size());
    std::vector<FieldSpec> specs;
    for (const Field& f : fields) specs.push_back({f.name, f.type});
    std::vector<RecordSpec> records;
    for (int32_t r = 0; r < rows; ++r) {
      records.push_back({r + 1, {}});
      for (const Field& f : fields) records.back().values.push_back(f.texts[static_cast<size_t>(r)]);
    }
    loadAndShow(dir.write("t.dnt", tableBytes(specs, records)), doc, display);
    display.strips.clear();
    display.listEnabledWhileDrawing.clear();
  }
  // Selects the field list item of field i (from 1).
  void selectField(int32_t i) { display.selection = i - 1; }
  std::string cell(int32_t r, int32_t c) const { return doc.cell(r, c).value_or("<outside>"); }
  std::vector<std::string> column(int32_t c) const {
    std::vector<std::string> out;
    for (int32_t r = 1; r < doc.rowCount(); ++r) out.push_back(cell(r, c));
    return out;
  }
  std::vector<uint32_t> colours(int32_t c) const {
    std::vector<uint32_t> out;
    for (int32_t r = 1; r < doc.rowCount(); ++r) out.push_back(doc.cellColour(r, c));
    return out;
  }
};

}  // namespace dnt::testing
