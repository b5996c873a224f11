// The benchmark table (1,000,000 records x 50 fields), generated once per
// machine into the temporary folder and reused by every benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/load_texts.h"
#include "sheet/display.h"
#include "sheet/value_rules.h"
#include "table/document.h"
#include "table/load.h"
#include "tablefile/table_builder.h"
#include "view/clipboard_text.h"

namespace dnt::bench {

inline std::string benchmarkTablePath(int rows = 1000000) {
  const char* dir = std::getenv("DNT_BENCH_DIR");
  std::string path = std::string(dir ? dir : "/tmp") + "/dnt-bench-" + std::to_string(rows) + ".dnt";
  if (!std::filesystem::exists(path)) {
    std::string tmp = path + ".part";
    writeWholeFile(tmp, makeBenchmarkTable(rows));
    std::rename(tmp.c_str(), path.c_str());
  }
  return path;
}

// Reads the whole file into a new buffer: what every ratio is measured
// against. Plain C streams, so that the same read is timed on every system.
inline size_t plainRead(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  const uint64_t size = std::filesystem::file_size(path);
  std::unique_ptr<char[]> buf(new char[size]);
  const size_t got = std::fread(buf.get(), 1, size, f);
  std::fclose(f);
  benchmark::DoNotOptimize(buf.get());
  return got;
}

// A display that draws nothing; the loader still makes every strip text.
class DiscardingDisplay : public QuietDisplay {
 public:
  bool autoColumnWidth() const override { return true; }
  void drawProgressStrip(Canvas, int32_t, int32_t, std::optional<uint32_t>, int32_t, int32_t,
                         std::string_view text) override {
    sink_ += text.size();
  }

 private:
  size_t sink_ = 0;  // keeps the texts from being optimised away
};

// The window's load: the table, then its surfaces (the strip once per record).
inline LoadResult loadAsTheWindowDoes(const std::string& path, TableDocument& doc) {
  DiscardingDisplay display;
  const LoadResult r = loadTable(path, doc);
  if (r.ok()) showLoadedTable(doc, display, path, 0);
  return r;
}

// Every cell of a copied block changed: integers flip their lowest bit,
// reals go up by one, texts gain a letter. types: the table's type codes; the
// block starts at field 0 (sheet column 2).
inline std::string changedBlock(const std::string& copied, const std::vector<uint8_t>& types) {
  const ClipboardBlock b = parseClipboardText(copied);
  std::string out;
  for (int32_t r = 0; r < b.rows(); ++r) {
    for (int32_t c = 0; c < b.columns(); ++c) {
      if (c) out.push_back('\t');
      const std::string_view v = *b.cell(r, c);
      switch (types[static_cast<size_t>(c)]) {
        case 1: appendClipboardField(out, std::string(v) + "x"); break;
        case 2:
        case 3: appendIntegerText(out, readInteger(v) ^ 1); break;
        default: appendRealText(out, readNumber(v) + 1); break;
      }
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace dnt::bench
