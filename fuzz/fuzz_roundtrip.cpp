// Load, save, load, save: any file the loader accepts comes back from a save
// with the same sheet texts; a second save gives the same bytes, and those
// are the file's own bytes as the loader read them (leading word zeroed,
// missing bytes as zeros, end marker appended).
//
// A second pass writes the first record's cells back with their own texts,
// so the saver encodes them from text rather than copying bytes; the texts
// must survive that too.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "app/saving.h"
#include "table/save.h"

using namespace dnt;

namespace {

using fuzz::Session;

const std::string& folder() { return fuzz::scratchFolder(); }

std::string save(const Session& s, const std::string& name) {
  std::string path = folder() + "/" + name;
  SaveResult r = saveTable(s.doc, path);
  FUZZ_CHECK(r.ok(), "save %s failed: %s", name.c_str(),
             (r.status == SaveResult::Status::Refused ? saveRefusalReason(s.doc, r) : r.systemText).c_str());
  return fuzz::readWholeFile(path);
}

void load(Session& s, const std::string& path, const char* what) {
  LoadResult r = fuzz::load(path, s, fuzz::fuzzLimits());
  FUZZ_CHECK(r.status == LoadResult::Status::Loaded, "%s: %s (status %d)", what, loadRefusalText(r).c_str(),
             static_cast<int>(r.status));
}

// A cell that shows "-0" (a tiny negative single rounded to nothing) holds
// -0 once written back, and the text of a zero single is "0" whatever its
// sign: the one text that may change when written back.
void sameTexts(const Session& a, const Session& b, const char* what, bool allowMinusZero = false) {
  FUZZ_CHECK(a.doc.fieldCount() == b.doc.fieldCount() && a.doc.recordCount() == b.doc.recordCount(), "%s: shape", what);
  FUZZ_CHECK(a.doc.typeCodes() == b.doc.typeCodes(), "%s: column types", what);
  std::string x, y;
  for (int32_t r = 0; r <= a.doc.recordCount(); ++r)
    for (int32_t c = 1; c <= a.doc.fieldCount() + 1; ++c) {
      a.doc.getCell(r, c, x);
      b.doc.getCell(r, c, y);
      if (allowMinusZero && x == "-0" && y == "0") continue;
      FUZZ_CHECK(x == y, "%s: cell (%d, %d) \"%s\" came back as \"%s\"", what, r, c, x.c_str(), y.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchFile input;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Session first;
  LoadResult loaded = fuzz::load(input.set(bytes), first, fuzz::fuzzLimits());
  if (!loaded.ok()) return 0;

  std::string saved = save(first, "first.dnt");
  std::string expect(4, '\0');
  for (uint64_t i = 4; i < loaded.extent; ++i) expect += i < size ? bytes[i] : '\0';
  expect += "\x05THEND";
  FUZZ_CHECK(saved == expect, "the save is not the file's own bytes (%zu bytes, want %zu)", saved.size(), expect.size());

  Session second;
  load(second, folder() + "/first.dnt", "reloading the save");
  sameTexts(first, second, "save and reload");
  FUZZ_CHECK(save(second, "second.dnt") == saved, "a second save differs");

  // Cells written with the texts they show: encoded from text this time.
  if (second.doc.recordCount() > 0) {
    std::string t;
    for (int32_t c = 1; c <= second.doc.fieldCount() + 1; ++c) {
      second.doc.getCell(1, c, t);
      second.doc.setCell(1, c, t);
    }
    const SaveResult check = checkTableForSave(second.doc);
    FUZZ_CHECK(check.ok(), "a table of its own texts cannot be saved: %s", saveRefusalReason(second.doc, check).c_str());
    save(second, "edited.dnt");
    Session third;
    load(third, folder() + "/edited.dnt", "reloading the edited save");
    sameTexts(second, third, "edited save and reload", true);
  }
  return 0;
}
