// dnt export / dnt import: the table as a workbook or a CSV for a
// spreadsheet, and the spreadsheet's file back into a copy of the table,
// through the same core as the window's export and import.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/exchange_messages.h"
#include "app/import_growth.h"
#include "app/import_report.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "exchange/xlsx_export.h"
#include "tools/command.h"

namespace dnt::tool {
namespace {

// The options of export and import, taken out of args.
struct Options {
  // Left empty when not given, so a default can be told from an explicit choice; that lets a
  // workbook refuse --encoding.
  std::optional<CsvEncoding> encoding;
  std::optional<ImportFormat> format;
  bool textQuoted = false, forceEncoding = false, acceptRewrites = false, dryRun = false;
  bool add = false, del = false;
};

// flags: the switches the command takes besides --encoding and --format.
bool takeOptions(std::vector<std::string>& args, const std::string& command, const std::vector<std::string>& flags,
                 Options& o, int& status) {
  std::vector<std::string> rest;
  bool formatGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) {
      rest.push_back(a);
      continue;
    }
    if (a == "--encoding") {
      std::optional<CsvEncoding> e;
      // A missing value leaves e empty, and a second --encoding finds o.encoding already set; both
      // are usage errors.
      if (i + 1 < args.size()) e = csvEncodingNamed(args[++i]);
      if (!e || o.encoding) {
        status = usageError(command + ": --encoding takes utf-8 or gbk, once");
        return false;
      }
      o.encoding = e;
    } else if (a == "--format") {
      // With no word left, f is "" and the check below refuses it.
      const std::string f = i + 1 < args.size() ? args[++i] : "";
      if ((f != "xlsx" && f != "csv") || formatGiven) {
        status = usageError(command + ": --format takes xlsx or csv, once");
        return false;
      }
      formatGiven = true;
      o.format = f == "xlsx" ? ImportFormat::Xlsx : ImportFormat::Csv;
    } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      if (a == "--text-quoted") o.textQuoted = true;
      if (a == "--force-encoding") o.forceEncoding = true;
      if (a == "--accept-rewrites") o.acceptRewrites = true;
      if (a == "--dry-run") o.dryRun = true;
      if (a == "--add") o.add = true;
      if (a == "--delete") o.del = true;
    } else {
      status = usageError(command + ": unknown option " + a);
      return false;
    }
  }
  // From here args holds only the positional words.
  args = std::move(rest);
  return true;
}

int exportCommand(std::vector<std::string>& args) {
  Options o;
  int status = 0;
  if (!takeOptions(args, "export", {"--text-quoted"}, o, status)) return status;
  if (args.size() != 2) return usageError("export takes FILE and OUT (.xlsx or .csv)");
  const std::string& in = args[0];
  const std::string& out = args[1];
  // An explicit --format wins over the extension, as in "out.txt --format csv".
  const ImportFormat format = o.format.value_or(importFormatOf(out));
  if (format == ImportFormat::Xlsx && (o.encoding || o.textQuoted))
    return usageError("export: --encoding and --text-quoted are for CSV; a workbook has neither");
  // Refused before anything loads, with status 1, like any file refusal.
  if (refuseSameFile(in, out)) return 1;
  Loaded t;
  if (!load(in, t, false)) return 1;
  // A CSV defaults to UTF-8 when no --encoding was given.
  const ExportResult r = format == ImportFormat::Xlsx
                             ? exportXlsx(t.doc, out)
                             : exportCsv(t.doc, out, o.encoding.value_or(CsvEncoding::Utf8), nullptr, o.textQuoted);
  if (!r.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", out.c_str(), exportRefusalText(t.doc, r, MessageSurface::CommandLine).c_str());
    return 1;
  }
  return 0;
}

int importCommand(std::vector<std::string>& args) {
  Options o;
  int status = 0;
  if (!takeOptions(args, "import", {"--force-encoding", "--accept-rewrites", "--dry-run", "--add", "--delete"}, o, status))
    return status;
  // Three words, or two when --dry-run leaves out OUT.
  if (args.size() != 3 && !(o.dryRun && args.size() == 2))
    return usageError("import takes FILE, IN (.xlsx or .csv) and OUT (OUT may be left out with --dry-run)");
  const std::string& in = args[0];
  const std::string& file = args[1];
  // Empty only under --dry-run, where nothing is saved.
  const std::string out = args.size() == 3 ? args[2] : "";
  const ImportFormat format = o.format.value_or(importFormatOf(file));
  if (format == ImportFormat::Xlsx && (o.encoding || o.forceEncoding))
    return usageError("import: --encoding and --force-encoding are for CSV; a workbook's text is always Unicode");
  // OUT must differ from both inputs; with no OUT there is nothing to compare.
  if (!out.empty() && (refuseSameFile(in, out) || refuseSameFile(file, out))) return 1;
  Loaded t;
  if (!load(in, t, false)) return 1;
  ImportOptions options;
  options.encoding = o.encoding;
  options.forceEncoding = o.forceEncoding;
  options.addRecords = o.add;
  options.deleteRecords = o.del;
  ImportPlan plan;
  // A refusal is reported under IN's path (file), not the table's.
  const ImportResult r = planImportFile(t.doc, file, plan, options, nullptr, format);
  if (!r.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", file.c_str(), importRefusalText(r, MessageSurface::CommandLine).c_str());
    return 1;
  }
  // A refused growth returns 1 before applyImport runs, so neither the table nor any file changes.
  if (const std::optional<std::string> why = importGrowthRefusal(t.doc, plan)) {
    std::fprintf(stderr, "dnt: %s: %s没有写入任何文件。\n", file.c_str(), why->c_str());
    return 1;
  }
  std::string matching;
  if (plan.byPosition)
    matching = plan.repeatedId ? "records matched by position: the table's _RowID values are not unique (" +
                                     std::to_string(*plan.repeatedId) + " is held by more than one record)"
                               : "records matched by position: the _RowID of record " +
                                     std::to_string(plan.unreadableRow) + " is not a number the file can hold";
  ImportReportOptions report;
  report.acceptHint = "加上 --accept-rewrites ";
  report.heldBackApplied = o.acceptRewrites;
  // The report is built from the plan before applyImport runs.
  const std::vector<std::string> summary = importReport(plan, t.doc, report);
  // Accepts every held-back rewrite. It is passed only with --accept-rewrites, and nullptr
  // otherwise.
  const auto all = [](RecordIndex, int32_t) { return true; };
  const ImportCounts n = applyImport(plan, t.doc, nullptr, false, nullptr,
                                     o.acceptRewrites ? std::function<bool(RecordIndex, int32_t)>(all) : nullptr);
  // A dry run still applies the import to the loaded copy, so the counts are real, but it skips
  // the save.
  if (!o.dryRun && !saveLoaded(t, out)) return 1;
  const auto records = [](int64_t k) { return std::to_string(k) + (k == 1 ? " record" : " records"); };
  // A dry run changing three cells of one record prints "would change 3 cells in 1 record (dry
  // run: nothing written)".
  std::string counts = std::string(o.dryRun ? "would change " : "changed ") + std::to_string(n.cells) +
                       (n.cells == 1 ? " cell" : " cells") + " in " + records(n.records);
  // The options' counts, given even when none: the user asked for them.
  if (o.add) counts += std::string(o.dryRun ? ", add " : ", added ") + records(n.added);
  if (o.del) counts += std::string(o.dryRun ? ", delete " : ", deleted ") + records(n.deleted);
  Out lines;
  if (!matching.empty()) lines.line(matching);
  lines.line(counts + (o.dryRun ? " (dry run: nothing written)" : ""));
  for (const std::string& s : summary) lines.line(s);
  // A failed write to stdout gives 1, even though OUT has already been saved.
  return lines.flush() ? 0 : 1;
}

struct Register {
  Register() {
    // Both commands keep the default trouble status of 1.
    registerCommand({"export", "usage: dnt export FILE OUT.xlsx|OUT.csv [--format xlsx|csv] [--encoding utf-8|gbk] [--text-quoted]\n"
                               "       the table as a workbook (.xlsx: texts as text cells, numbers as numbers,\n"
                               "       the header row frozen) or a CSV (a header line, then one line per\n"
                               "       record with every cell's text as the window shows it; UTF-8 with a\n"
                               "       byte order mark, or with gbk the texts' own bytes; --text-quoted puts\n"
                               "       every text in quotes); the extension chooses, --format overrides it\n",
                     exportCommand});
    registerCommand({"import", "usage: dnt import FILE IN.xlsx|IN.csv OUT [--format xlsx|csv] [--encoding utf-8|gbk]\n"
                               "              [--force-encoding] [--accept-rewrites] [--add] [--delete] [--dry-run]\n"
                               "       FILE with the changes of IN (as export writes it) saved to OUT;\n"
                               "       IN may hold _RowID and only some fields, in any order (by name);\n"
                               "       records matched by _RowID, cells checked as an edit checks them,\n"
                               "       all or nothing; a CSV's encoding is detected unless given.\n"
                               "       --add appends IN's records whose _RowID FILE lacks (else refused);\n"
                               "       --delete deletes FILE's records that IN lacks (else kept); both\n"
                               "       need _RowID values that are unique in FILE and in IN.\n"
                               "       Cells a spreadsheet rewrote by itself (\"00123\" -> \"123\", line breaks)\n"
                               "       are held back and listed unless --accept-rewrites; --dry-run prints\n"
                               "       the summary and writes nothing\n",
                     importCommand});
  }
} registerThem;

}  // namespace
}  // namespace dnt::tool
