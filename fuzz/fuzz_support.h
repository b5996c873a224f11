// Shared by the fuzz targets: a scratch file to hand the loader a path, the
// small cell budget of the fuzz build, the table an import target imports
// into, a plain decoder to compare the loader with, and a check that aborts
// so libFuzzer keeps the input.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "sheet/recording_display.h"
#include "sheet/value_rules.h"
#include "app/load_texts.h"
#include "table/document.h"
#include "table/load.h"

#define FUZZ_CHECK(cond, ...)                                              \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #cond); \
      std::fprintf(stderr, __VA_ARGS__);                                   \
      std::fprintf(stderr, "\n");                                          \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

namespace dnt::fuzz {

// One input stays small: a header announcing more cells than this (or four
// per file byte, whichever is larger) is refused by the same rule as in the
// program, which allows 16,777,216.
inline LoadLimits fuzzLimits() {
  LoadLimits l;
  l.minCellBudget = 4096;
  return l;
}

// A folder for the files of one fuzzing process, removed at its end: in
// memory where the system has /dev/shm, else in the temporary folder.
inline const std::string& scratchFolder() {
  static std::string folder;
  if (folder.empty()) {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; folder.empty(); ++attempt) {
      FUZZ_CHECK(attempt < 100, "no scratch folder can be made in %s", base.string().c_str());
      const std::filesystem::path p = base / ("dnt-fuzz-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(p, ec)) folder = p.string();
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
  }
  return folder;
}

// The whole content of a file the target saved; empty when there is none.
inline std::string readWholeFile(const std::string& path) {
  std::string out, reason;
  bool notFound = false;
  readSmallFile(path, out, notFound, reason);
  return out;
}

// The input as a file, to hand the loader a path.
class ScratchFile {
 public:
  ScratchFile() {
    static int count = 0;
    path_ = scratchFolder() + "/input-" + std::to_string(count++);
  }
  const std::string& set(std::string_view bytes) {
    FUZZ_CHECK(writeFileBytes(path_, bytes), "cannot write the scratch file %s", path_.c_str());
    return path_;
  }
  const std::string& path() const { return path_; }
  std::string contents() const { return readWholeFile(path_); }

 private:
  std::string path_;
};

// A table as the window holds one, its strips not kept.
struct Session {
  TableDocument doc;
  RecordingDisplay display;
  Session() { display.keepStrips = false; }
};

// Loads a table file as the window does: the table, then what it shows.
inline LoadResult load(const std::string& path, Session& s, const LoadLimits& limits) {
  const int32_t before = s.doc.recordCount();
  const LoadResult r = loadTable(path, s.doc, limits);
  if (r.ok()) showLoadedTable(s.doc, s.display, path, before);
  return r;
}

// A table a target imports into, loaded once from bytes: its file (which
// must never be written), the loaded document, and every cell's text as
// loaded, row by row from column 1, to see it given back.
struct SubjectTable {
  ScratchFile file;
  std::string bytes;
  Session s;
  TableDocument& doc = s.doc;
  std::vector<std::string> texts;

  explicit SubjectTable(std::string b) : bytes(std::move(b)) {
    LoadResult r = load(file.set(bytes), s, fuzzLimits());
    FUZZ_CHECK(r.ok(), "the fuzz table does not load: %s", loadRefusalText(r).c_str());
    texts = allTexts();
  }
  std::vector<std::string> allTexts() const {
    std::vector<std::string> out;
    for (int32_t r = 0; r <= doc.recordCount(); ++r)
      for (int32_t c = 1; c <= doc.fieldCount() + 1; ++c) out.push_back(doc.cell(r, c).value_or("?"));
    return out;
  }
};

// The table decoded field by field in the most direct way, reading zeros past
// the end, and the refusal rules applied in the same order as the loader.
struct Expected {
  bool refused = false;
  int32_t F = 0, R = 0;
  uint64_t extent = 0;
  std::vector<uint16_t> nameLengths;
  std::vector<uint8_t> types;
  std::vector<std::string> cells;  // (R + 1) x (F + 1): columns 1..F+1 of the sheet
  const std::string& cell(int32_t r, int32_t c) const {
    return cells[static_cast<size_t>(r) * (F + 1) + (c - 1)];
  }
};

inline Expected plainDecode(std::string_view f, const LoadLimits& limits) {
  Expected e;
  uint64_t pos = 4;
  auto take = [&](uint64_t n) {
    std::string s(n, '\0');
    for (uint64_t i = 0; i < n; ++i)
      if (pos + i < f.size()) s[i] = f[pos + i];
    pos += n;
    return s;
  };
  auto le = [](const std::string& s) {
    uint32_t v = 0;
    for (size_t i = 0; i < s.size() && i < 4; ++i) v |= uint32_t(uint8_t(s[i])) << (8 * i);
    return v;
  };
  auto cut = [](const std::string& s) { return s.substr(0, s.find('\0')); };
  uint32_t storedF = le(take(2));
  uint32_t storedR = le(take(4));
  if (storedF >= 32768 || storedR >= 0x7FFFFFFFu) {
    e.refused = true;
    return e;
  }
  e.F = static_cast<int32_t>(storedF);
  e.R = static_cast<int32_t>(storedR);
  uint64_t budget = std::max<uint64_t>(limits.minCellBudget, limits.cellsPerFileByte * f.size());
  if (uint64_t(e.R) * uint64_t(e.F + 1) > budget) {
    e.refused = true;
    return e;
  }
  e.cells.reserve(static_cast<size_t>(e.R + 1) * (e.F + 1));
  e.cells.push_back("_RowID");
  for (int32_t i = 0; i < e.F; ++i) {
    uint16_t n = static_cast<uint16_t>(le(take(2)));
    e.nameLengths.push_back(n);
    e.cells.push_back(cut(take(n)));
    e.types.push_back(static_cast<uint8_t>(le(take(1))));
  }
  for (int32_t r = 1; r <= e.R; ++r) {
    e.cells.push_back(integerText(static_cast<int32_t>(le(take(4)))));
    for (int32_t i = 0; i < e.F; ++i) {
      std::string cell;
      uint8_t type = e.types[i];
      if (type == 1) {
        int16_t m = static_cast<int16_t>(le(take(2)));
        if (m < 0) {
          e.refused = true;
          return e;
        }
        cell = cut(take(static_cast<uint64_t>(m)));
      } else if (type == 2 || type == 3) {
        cell = integerText(static_cast<int32_t>(le(take(4))));
      } else if (type == 4 || type == 5) {
        uint32_t bits = le(take(4));
        float v;
        std::memcpy(&v, &bits, 4);
        // The long way round: single text, number reading, rounding to 8
        // places, real text.
        cell = std::isfinite(v) ? realText(decimalRound8(readNumber(singleText(v)))) : singleText(v);
      }
      e.cells.push_back(std::move(cell));
    }
  }
  e.extent = pos;
  return e;
}

}  // namespace dnt::fuzz
