// CSV and workbook export, import and comparison on the 1,000,000 x 50
// benchmark table, each against its yardstick, and hostile CSVs and
// workbooks. The commands run as the
// built dnt tool in a child process, as a user runs them; outputs go to a
// tmpfs folder (/dev/shm unless DNT_BENCH_OUT says otherwise).
//
//   export        <= 1.5 x  dnt show of the same table to /dev/null
//   import (1 %)  <= 3 x    the export
//   diff (1 %)    <= 3 x    loadTable of both tables, in-process as load_bench
//   xlsx export   <= 5 x    the CSV export in the same run
//   xlsx import (1 %) <= 3 x  the CSV import of the same changes
//   hostile workbooks (a zip bomb, shared strings past the budget, 1 GB):
//   refused or read within 512 MiB besides the table itself, or within a
//   load's budget of the table (twice its file and 64 MB) when larger
//
// Each command's wall time and CPU time (user + system) are reported; the
// machine may be shared, and CPU time is the steadier figure.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "bench/run_program.h"
#include "exchange/export.h"
#include "exchange/xlsx_export.h"
#include "exchange/zip_writer.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "sheet/value_check.h"
#include "table/load.h"
#include "table/document.h"

namespace dnt {
namespace {


std::string outFolder() {
  const char* env = std::getenv("DNT_BENCH_OUT");
  std::string dir = env ? env : (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp");
  dir += "/dnt-exchange-bench";
  std::filesystem::create_directories(dir);
  return dir;
}
std::string out(const std::string& name) { return outFolder() + "/" + name; }

using bench::Run;

// Runs the built dnt with args.
Run dnt(const std::vector<std::string>& args, const std::string& stdoutPath = "/dev/null",
        const std::string& stderrPath = "/dev/null") {
  std::vector<std::string> all{DNT_TOOL_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return bench::runProgram(std::move(all), stdoutPath, stderrPath);
}

std::string firstLine(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n' && s.size() < 400) s.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  return s;
}

double mib(const std::string& path) { return std::filesystem::file_size(path) / 1048576.0; }

struct Loaded {
  TableDocument doc;
};

// The benchmark table with 1 % of its cells (spread over every field and
// record) given another text: the CSV a spreadsheet would give back, and the
// table a later version of the game would bring.
const std::string& changedCsv() {
  static const std::string path = [] {
    const std::string csv = out("changed.csv");
    Loaded t;
    if (!loadTable(bench::benchmarkTablePath(), t.doc).ok()) std::abort();
    std::mt19937 rng(11);
    const int32_t R = t.doc.recordCount(), F = t.doc.fieldCount();
    const int64_t n = int64_t(R) * F / 100;
    for (int64_t k = 0; k < n; ++k) {
      const int32_t r = 1 + static_cast<int32_t>(rng() % R), c = 2 + static_cast<int32_t>(rng() % F);
      switch (t.doc.columnKind(c)) {
        case FieldKind::Text: t.doc.setCell(r, c, "changed " + std::to_string(k)); break;
        case FieldKind::Integer: t.doc.setCell(r, c, std::to_string(k)); break;
        default: t.doc.setCell(r, c, std::to_string(k) + ".5"); break;
      }
    }
    if (!exportCsv(t.doc, csv, CsvEncoding::Utf8).ok()) std::abort();
    if (!exportXlsx(t.doc, out("changed.xlsx")).ok()) std::abort();
    return csv;
  }();
  return path;
}

void BM_ExportAgainstShow(benchmark::State& state) {
  const std::string table = bench::benchmarkTablePath();
  for (auto _ : state) {
    const Run show = dnt({"show", table});
    const Run ex = dnt({"export", table, out("export.csv")});
    const Run gbk = dnt({"export", table, out("export-gbk.csv"), "--encoding", "gbk"});
    if (show.status || ex.status || gbk.status) state.SkipWithError("a command failed");
    state.counters["show_s"] = show.wall;
    state.counters["export_s"] = ex.wall;
    state.counters["export_gbk_s"] = gbk.wall;
    state.counters["ratio_wall"] = ex.wall / show.wall;
    state.counters["ratio_cpu"] = ex.cpu / show.cpu;
    state.counters["ratio_gbk_cpu"] = gbk.cpu / show.cpu;
    state.counters["csv_MiB"] = mib(out("export.csv"));
  }
}
BENCHMARK(BM_ExportAgainstShow)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_ImportAgainstExport(benchmark::State& state) {
  const std::string table = bench::benchmarkTablePath();
  const std::string csv = changedCsv();
  for (auto _ : state) {
    const Run ex = dnt({"export", table, out("export.csv")});
    const Run im = dnt({"import", table, csv, out("changed.dnt")}, out("import.out"));
    if (ex.status || im.status) state.SkipWithError("a command failed");
    state.counters["export_s"] = ex.wall;
    state.counters["import_s"] = im.wall;
    state.counters["ratio_wall"] = im.wall / ex.wall;
    state.counters["ratio_cpu"] = im.cpu / ex.cpu;
    state.counters["import_peak_MiB"] = im.peakMiB;
    state.SetLabel(firstLine(out("import.out")));
  }
}
BENCHMARK(BM_ImportAgainstExport)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_DiffAgainstLoads(benchmark::State& state) {
  const std::string table = bench::benchmarkTablePath();
  const std::string copy = out("changed.dnt");
  if (!std::filesystem::exists(copy) && dnt({"import", table, changedCsv(), copy}).status != 0)
    state.SkipWithError("cannot make the changed copy");
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      Loaded a, b;
      if (!loadTable(table, a.doc).ok() || !loadTable(copy, b.doc).ok())
        state.SkipWithError("load failed");
    }
    const double loads = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Run diff = dnt({"diff", table, copy}, out("diff.out"));
    if (diff.status != 1) state.SkipWithError("diff did not answer 'different'");
    state.counters["loads_s"] = loads;
    state.counters["diff_s"] = diff.wall;
    state.counters["ratio_wall"] = diff.wall / loads;
    state.counters["diff_peak_MiB"] = diff.peakMiB;
  }
  // The summary line, last in the output.
  std::string last, line;
  if (FILE* f = std::fopen(out("diff.out").c_str(), "rb")) {
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) last = buf;
    std::fclose(f);
  }
  state.SetLabel(last.substr(0, last.find('\n')));
}
BENCHMARK(BM_DiffAgainstLoads)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void writeHostile(int which, const std::string& path);

void BM_XlsxExportAgainstCsv(benchmark::State& state) {
  const std::string table = bench::benchmarkTablePath();
  for (auto _ : state) {
    const Run csv = dnt({"export", table, out("export.csv")});
    const Run xlsx = dnt({"export", table, out("export.xlsx")});
    if (csv.status || xlsx.status) state.SkipWithError("a command failed");
    state.counters["csv_s"] = csv.wall;
    state.counters["xlsx_s"] = xlsx.wall;
    state.counters["ratio_wall"] = xlsx.wall / csv.wall;
    state.counters["ratio_cpu"] = xlsx.cpu / csv.cpu;
    state.counters["xlsx_MiB"] = mib(out("export.xlsx"));
    state.counters["xlsx_peak_MiB"] = xlsx.peakMiB;
  }
}
BENCHMARK(BM_XlsxExportAgainstCsv)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_XlsxImportAgainstCsv(benchmark::State& state) {
  const std::string table = bench::benchmarkTablePath();
  const std::string csv = changedCsv();
  for (auto _ : state) {
    const Run c = dnt({"import", table, csv, out("changed-csv.dnt")}, out("import.out"));
    const Run x = dnt({"import", table, out("changed.xlsx"), out("changed-xlsx.dnt")}, out("import-xlsx.out"));
    if (c.status || x.status) state.SkipWithError("a command failed");
    state.counters["csv_s"] = c.wall;
    state.counters["xlsx_s"] = x.wall;
    state.counters["ratio_wall"] = x.wall / c.wall;
    state.counters["ratio_cpu"] = x.cpu / c.cpu;
    state.counters["xlsx_peak_MiB"] = x.peakMiB;
    state.SetLabel(firstLine(out("import-xlsx.out")));
  }
}
BENCHMARK(BM_XlsxImportAgainstCsv)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

// Hostile workbooks for the benchmark table, written with the project's zip
// writer: 0 a worksheet of 4 MiB that inflates to 4 GiB (a zip bomb), 1
// shared strings of 1 GiB (past the budget), 2 a 1 GB workbook of honest
// rows that the table does not have.
void writeHostileXlsx(int which, const std::string& path) {
  AtomicFile f(path);
  ZipWriter z(f, which == 2 ? 1 : 9);
  z.begin("xl/workbook.xml");
  z.write("<workbook><sheets><sheet name=\"s\" sheetId=\"1\"/></sheets></workbook>");
  z.begin("xl/sharedStrings.xml");
  z.write("<sst>");
  if (which == 1) {
    const std::string si = "<si><t>" + std::string(1000, 'x') + "</t></si>";
    std::string block;
    while (block.size() < (1 << 20)) block += si;
    for (int i = 0; i < 1024; ++i) z.write(block);
  }
  z.write("</sst>");
  z.begin("xl/worksheets/sheet1.xml");
  z.write("<worksheet><sheetData>");
  if (which == 0) {
    // Well-formed all through (blanks between elements the reader passes
    // over), so that all 4 GiB are inflated and read.
    const std::string blanks = "<x/>" + std::string((1 << 20) - 4, ' ');
    for (int i = 0; i < 4096; ++i) z.write(blanks);
  } else if (which == 2) {
    // The table's header, then a million rows of cells that hold only a
    // format (random, so that they compress little: about 1 GB on disk,
    // 2.5 GB of XML): read through and passed over, as rows without values
    // are.
    Loaded t;
    if (!loadTable(bench::benchmarkTablePath(), t.doc).ok()) std::abort();
    std::string rows = "<row r=\"1\">", name;
    for (int32_t c = 1; c <= t.doc.fieldCount() + 1; ++c) {
      t.doc.getCell(0, c, name);
      rows += "<c t=\"inlineStr\"><is><t>" + gbkToUtf8(name) + "</t></is></c>";
    }
    rows += "</row>";
    uint64_t x = 88172645463325252ull;
    for (int32_t r = 2; r <= 1000000; ++r) {
      rows += "<row r=\"" + std::to_string(r) + "\">";
      for (int k = 0; k < 80; ++k) {
        rows += "<c s=\"";
        for (int digit = 0; digit < 24; ++digit) {
          x ^= x << 13, x ^= x >> 7, x ^= x << 17;
          rows.push_back(static_cast<char>('0' + x % 10));
        }
        rows += "\"/>";
      }
      rows += "</row>";
      if (rows.size() >= (1 << 20)) {
        z.write(rows);
        rows.clear();
      }
    }
    z.write(rows);
  }
  z.write("</sheetData></worksheet>");
  if (!z.finish() || !f.commit()) std::abort();
}

void BM_HostileXlsx(benchmark::State& state) {
  static const char* const kWhat[] = {"a worksheet inflating to 4 GiB", "shared strings of 1 GiB", "a workbook of 1 GB"};
  const int which = static_cast<int>(state.range(0));
  const std::string table = bench::benchmarkTablePath();
  const std::string xlsx = out("hostile.xlsx");
  writeHostileXlsx(which, xlsx);
  writeHostile(-1, out("header.csv"));
  const Run base = dnt({"import", table, out("header.csv"), out("hostile.dnt")});
  for (auto _ : state) {
    const Run im = dnt({"import", table, xlsx, out("hostile.dnt")}, out("hostile.out"), out("hostile.err"));
    state.counters["xlsx_MiB"] = mib(xlsx);
    state.counters["table_MiB"] = base.peakMiB;
    state.counters["peak_MiB"] = im.peakMiB;
    state.counters["over_table_MiB"] = im.peakMiB - base.peakMiB;
    state.counters["status"] = im.status;
    state.counters["seconds"] = im.wall;
    const std::string said = firstLine(out(im.status == 0 ? "hostile.out" : "hostile.err"));
    size_t cut = std::min<size_t>(said.size(), 240);
    while (cut < said.size() && (static_cast<unsigned char>(said[cut]) & 0xC0) == 0x80) --cut;
    state.SetLabel(std::string(kWhat[which]) + ": " + said.substr(0, cut));
  }
  std::filesystem::remove(xlsx);
}
BENCHMARK(BM_HostileXlsx)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Hostile CSVs against the benchmark table: each must end in a clear result
// or refusal, with a peak within twice the CSV plus what the table itself
// takes (the peak of importing a CSV of the header alone: the table loaded,
// its ids indexed, saved again). -1 writes that header-only CSV.
void writeHostile(int which, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::string buf;
  auto flush = [&] {
    std::fwrite(buf.data(), 1, buf.size(), f);
    buf.clear();
  };
  Loaded t;
  if (!loadTable(bench::benchmarkTablePath(), t.doc).ok()) std::abort();
  const int32_t F = t.doc.fieldCount(), R = t.doc.recordCount();
  std::string text;
  buf = "_RowID";
  for (int32_t c = 2; c <= F + 1; ++c) {
    t.doc.getCell(0, c, text);
    buf += "," + text;
  }
  if (which == 2) {  // a header of a million columns
    for (int i = F; i < 1000000; ++i) buf += ",c" + std::to_string(i);
    buf += "\r\n";
  } else {
    buf += "\r\n";
  }
  if (which == 0) {
    // 2 GB: every number padded with zeros after its sign, which reads as
    // the same value, so the import changes nothing.
    const std::string zeros(40, '0');
    for (int32_t r = 1; r <= R; ++r) {
      for (int32_t c = 1; c <= F + 1; ++c) {
        if (c > 1) buf += ',';
        t.doc.getCell(r, c, text);
        const FieldKind k = t.doc.columnKind(c);
        if (k == FieldKind::Text) {
          buf += '"' + gbkToUtf8(text) + '"';  // the benchmark's texts hold no quote
        } else {
          const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
          buf += text.substr(0, sign) + zeros + text.substr(sign);
        }
      }
      buf += "\r\n";
      if (buf.size() > (1 << 20)) flush();
    }
  } else if (which == 1) {
    // One record of 100 MB: a text field far past what a text may hold.
    buf += "1000,\"" + std::string(100 << 20, 'x') + "\"";
    for (int32_t c = 3; c <= F + 1; ++c) buf += ",0";
    buf += "\r\n";
  } else if (which == 3) {
    // A record of a million columns after a good header.
    buf += "1000";
    for (int i = 1; i < 1000000; ++i) buf += ",1";
    buf += "\r\n";
  }
  flush();
  std::fclose(f);
}

void BM_HostileCsv(benchmark::State& state) {
  static const char* const kWhat[] = {"2 GB of padded numbers", "a line of 100 MB", "a header of a million columns",
                                      "a record of a million columns"};
  const int which = static_cast<int>(state.range(0));
  const std::string table = bench::benchmarkTablePath();
  const std::string csv = out("hostile.csv");
  writeHostile(which, csv);
  const double csvMiB = mib(csv);
  // The table as an import holds it: loaded, its ids indexed, saved again.
  writeHostile(-1, out("header.csv"));
  const Run base = dnt({"import", table, out("header.csv"), out("hostile.dnt")});
  for (auto _ : state) {
    const Run im = dnt({"import", table, csv, out("hostile.dnt")}, out("hostile.out"), out("hostile.err"));
    state.counters["csv_MiB"] = csvMiB;
    state.counters["table_MiB"] = base.peakMiB;
    state.counters["peak_MiB"] = im.peakMiB;
    state.counters["budget_MiB"] = 2 * csvMiB + base.peakMiB;
    state.counters["status"] = im.status;
    state.counters["seconds"] = im.wall;
    const std::string said = firstLine(out(im.status == 0 ? "hostile.out" : "hostile.err"));
    size_t cut = std::min<size_t>(said.size(), 240);
    while (cut < said.size() && (static_cast<unsigned char>(said[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    state.SetLabel(std::string(kWhat[which]) + ": " + said.substr(0, cut));
  }
  std::filesystem::remove(csv);
}
BENCHMARK(BM_HostileCsv)->DenseRange(0, 3)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace dnt

BENCHMARK_MAIN();
