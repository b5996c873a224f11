// Memory bounds of a load whose header announces far more than the file holds.
// Each load runs in a forked child that resets its peak resident size first,
// so the figure is the load's own: it must stay within the budget of a load,
// twice the file's size plus 64 MB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "sheet/recording_display.h"
#include "app/load_texts.h"
#include "table/load.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define DNT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DNT_UNDER_ASAN 1
#endif
#endif

namespace dnt {
namespace {

using dnt_test::TempDir;
using dnt_test::writeFile;

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
  return -1;
}

struct Outcome {
  std::string error;  // empty when the child ran to the end
  bool loaded = false;
  long peakKb = 0;    // growth of the peak resident size during the load
};

// Loads path in a forked child and touches the cells of its last row.
Outcome loadAndMeasure(const std::string& path) {
  Outcome out;
  std::string report = dnt_test::runInChild([&]() -> std::string {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f || std::fputs("5", f) < 0 || std::fclose(f) != 0) return "cannot reset the peak resident size";
    long before = statusKb("VmHWM");
    TableDocument doc;
    LoadResult r = loadTable(path, doc);
    std::string text;
    for (int32_t c = 0; r.ok() && c < doc.columnCount(); ++c) doc.getCell(doc.rowCount() - 1, c, text);
    long after = statusKb("VmHWM");
    if (before < 0 || after < 0) return "no VmHWM";
    if (!r.ok() && loadRefusalText(r).empty()) return "refused without a reason";
    return std::string(r.ok() ? "L" : "R") + std::to_string(after - before);
  });
  if (report.empty() || (report[0] != 'L' && report[0] != 'R') || report.find(' ') != std::string::npos) {
    out.error = report.empty() ? "no report" : report;
    return out;
  }
  out.loaded = report[0] == 'L';
  out.peakKb = std::stol(report.substr(1));
  return out;
}

TEST(FaultMemory, HeadersAnnouncingTheLargestCounts) {
  TempDir dir;
  std::string kilobyte = TableBuilder().header(3, 1000000).field("a", 1).field("b", 3).field("c", 1).take();
  kilobyte.resize(1024, '\0');
  std::string kilobyteNumbers = TableBuilder().header(2, 1000000).field("a", 3).field("b", 5).take();
  kilobyteNumbers.resize(1024, '\x01');
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    bool slowUnderSanitizer = false;
  } cases[] = {
      // 10 bytes: a header alone.
      {"largest-counts", TableBuilder().header(0x7FFF, 0x7FFFFFFE).take(), false},
      {"all-ones", std::string(10, '\xFF'), false},
      {"most-records-that-load", TableBuilder().header(0, 16777216).take(), true, true},
      {"most-fields-and-records-that-load", TableBuilder().header(0x7FFF, 512).take(), true},
      {"most-fields-no-records", TableBuilder().header(0x7FFF, 0).take(), true},
      {"one-record-too-many", TableBuilder().header(0, 16777217).take(), false},
      // 1 KB announcing a million records.
      {"1k-million-records-with-texts", kilobyte, true},
      {"1k-million-records-of-numbers", kilobyteNumbers, true},
  };
  for (const Case& c : cases) {
#ifdef DNT_UNDER_ASAN
    // 16.7 million strip texts through the sanitizer's allocator take a
    // minute and its quarantine's memory; the normal build runs it.
    if (c.slowUnderSanitizer) continue;
#endif
    std::string path = dir / (std::string(c.name) + ".dnt");
    writeFile(path, c.bytes);
    Outcome o = loadAndMeasure(path);
    ASSERT_EQ(o.error, "") << c.name;
    EXPECT_EQ(o.loaded, c.loads) << c.name;
    std::printf("[ peak     ] %-36s %5zu bytes  %s  peak growth %ld kB\n", c.name, c.bytes.size(),
                o.loaded ? "loaded " : "refused", o.peakKb);
    ::testing::Test::RecordProperty(std::string("peak_kB_") + c.name, std::to_string(o.peakKb));
#ifndef DNT_UNDER_ASAN
    // The sanitizer's shadow memory and quarantine are not the program's.
    EXPECT_LE(o.peakKb, 64 * 1024 + 2 * static_cast<long>(c.bytes.size()) / 1024) << c.name;
#endif
  }
}

}  // namespace
}  // namespace dnt
