// dnt export / dnt import: the table as CSV for a spreadsheet, and the
// spreadsheet's CSV back into a copy of the table, through the same core as
// the window's export and import.
#include <cstdio>
#include <optional>

#include "app/exchange_messages.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "tools/command.h"

namespace dnt::tool {
namespace {

// Takes "--encoding NAME" out of args; false (after a usage message) when it
// is malformed or given twice.
bool takeEncoding(std::vector<std::string>& args, const char* command, CsvEncoding& encoding, int& status) {
  std::optional<CsvEncoding> chosen;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--encoding") {
      if (args[i].starts_with("--")) {
        status = usageError(std::string(command) + ": unknown option " + args[i]);
        return false;
      }
      rest.push_back(args[i]);
      continue;
    }
    std::optional<CsvEncoding> e;
    if (i + 1 < args.size()) e = csvEncodingNamed(args[++i]);
    if (!e || chosen) {
      status = usageError(std::string(command) + ": --encoding takes utf-8 or gbk, once");
      return false;
    }
    chosen = e;
  }
  args = std::move(rest);
  encoding = chosen.value_or(CsvEncoding::Utf8);
  return true;
}

int exportCommand(std::vector<std::string>& args) {
  CsvEncoding encoding;
  int status = 0;
  if (!takeEncoding(args, "export", encoding, status)) return status;
  if (args.size() != 2) return usageError("export takes FILE and OUT.csv");
  const std::string& in = args[0];
  const std::string& out = args[1];
  if (refuseSameFile(in, out)) return 1;
  Loaded t;
  if (!load(in, t, false)) return 1;
  const ExportResult r = exportCsv(t.doc, out, encoding);
  if (!r.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", out.c_str(), exportRefusalText(t.doc, r, MessageSurface::CommandLine).c_str());
    return 1;
  }
  return 0;
}

int importCommand(std::vector<std::string>& args) {
  CsvEncoding encoding;
  int status = 0;
  if (!takeEncoding(args, "import", encoding, status)) return status;
  if (args.size() != 3) return usageError("import takes FILE, IN.csv and OUT");
  const std::string& in = args[0];
  const std::string& csv = args[1];
  const std::string& out = args[2];
  if (refuseSameFile(in, out) || refuseSameFile(csv, out)) return 1;
  Loaded t;
  if (!load(in, t, false)) return 1;
  ImportPlan plan;
  const ImportResult r = planImportFile(t.doc, csv, encoding, plan);
  if (!r.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", csv.c_str(), importRefusalText(r, MessageSurface::CommandLine).c_str());
    return 1;
  }
  std::string matching;
  if (plan.byPosition)
    matching = plan.repeatedId ? "records matched by position: the table's _RowID values are not unique (" +
                                     std::to_string(*plan.repeatedId) + " is held by more than one record)"
                               : "records matched by position: the _RowID of record " +
                                     std::to_string(plan.unreadableRow) + " is not a number the file can hold";
  const auto [cells, records] = applyImport(plan, t.doc);
  if (!saveLoaded(t, out)) return 1;
  Out lines;
  if (!matching.empty()) lines.line(matching);
  lines.line("changed " + std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " in " +
             std::to_string(records) + (records == 1 ? " record" : " records"));
  return lines.flush() ? 0 : 1;
}

struct Register {
  Register() {
    registerCommand({"export", "usage: dnt export FILE OUT.csv [--encoding utf-8|gbk]\n"
                               "       the table as CSV: a header line (_RowID and the field names), then\n"
                               "       one line per record with every cell's text as the window shows it;\n"
                               "       UTF-8 with a byte order mark, or with gbk the texts' own bytes\n",
                     exportCommand});
    registerCommand({"import", "usage: dnt import FILE IN.csv OUT [--encoding utf-8|gbk]\n"
                               "       FILE with the changes of IN.csv (as export writes it) saved to OUT;\n"
                               "       records matched by _RowID, cells checked as an edit checks them,\n"
                               "       all or nothing; prints how many cells and records changed\n",
                     importCommand});
  }
} registerThem;

}  // namespace
}  // namespace dnt::tool
