// dnt diff A B [--csv]: what differs between two tables, as plain lines or
// as CSV. Exit status 0 same, 1 different, 2 trouble: unlike the other
// commands, 1 is an answer here, not a refusal.
#include <charconv>
#include <cmath>
#include <cstring>

#include "exchange/csv_writer.h"
#include "exchange/diff.h"
#include "platform/gbk.h"
#include "tools/command.h"

namespace dnt::tool {
namespace {

// Also given as the command's trouble status, so an exception caught in main returns 2 as well,
// never the 1 that means different.
constexpr int kTrouble = 2;

// "%.9g" of a single, whatever the locale; a NaN also shows its bits.
std::string exactSingle(uint32_t bits) {
  // Reinterprets the 32 bits as a float through memcpy. to_chars in general format with precision
  // 9 is locale-free, and 9 significant digits tell any two singles apart: 0.1f shows as
  // 0.100000001. A NaN appends its bits, as in "nan (0x7FC00000)".
  float f;
  std::memcpy(&f, &bits, 4);
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 9);
  std::string s(buf, r.ptr);
  if (std::isnan(f)) {
    std::snprintf(buf, sizeof buf, " (0x%08X)", static_cast<unsigned>(bits));
    s += buf;
  }
  return s;
}

// The DiffSink that compareTables feeds. It writes each change into Out as it arrives, as a plain
// line or a six-column CSV row; diff calls summary once the comparison is done.
class Printer final : public DiffSink {
 public:
  Printer(const Loaded& a, const Loaded& b, bool csv, Out& out) : a_(a), b_(b), csv_(csv), out_(out) {
    if (csv_) out_.line("change,row,_RowID,field,a,b");
  }

  // Keeps whether records are matched by position, so that record and cell lines show "#row (id)"
  // instead of the id alone. A line saying why is written only in that case: a repeated id, or a
  // row whose id cannot be held.
  void matching(const DiffMatching& m) override {
    byPosition_ = m.byPosition;
    if (!m.byPosition) return;
    std::string why = std::string("the _RowID values of ") + m.table + " are not unique (";
    why += m.repeatedId ? std::to_string(*m.repeatedId) + " is held by more than one record)"
                        : "record " + std::to_string(m.unreadableRow) + " has an id the file cannot hold)";
    if (csv_)
      row({"records matched by position", "", "", "", why, ""});
    else
      out_.line("records matched by position: " + why);
  }

  void field(const FieldChange& f) override {
    // An added field exists only in B, so its name comes from B's row 0 at columnB; a removed or
    // retyped field's name comes from A.
    const Loaded& t = f.kind == FieldChange::Kind::Added ? b_ : a_;
    const std::string name = text(t, 0, f.kind == FieldChange::Kind::Added ? f.columnB : f.columnA);
    const std::string ta = std::to_string(f.typeA), tb = std::to_string(f.typeB);
    switch (f.kind) {
      case FieldChange::Kind::Added:
        csv_ ? row({"field added", "", "", name, "", tb}) : out_.line("field added: \"" + name + "\" (type " + tb + ")");
        break;
      case FieldChange::Kind::Removed:
        csv_ ? row({"field removed", "", "", name, ta, ""})
             : out_.line("field removed: \"" + name + "\" (type " + ta + ")");
        break;
      case FieldChange::Kind::Retyped:
        csv_ ? row({"field retyped", "", "", name, ta, tb})
             : out_.line("field retyped: \"" + name + "\" (type " + ta + " -> " + tb + ")");
        break;
    }
  }

  void recordAdded(int32_t rowB) override { record("record added", b_, rowB); }
  void recordRemoved(int32_t rowA) override { record("record removed", a_, rowA); }

  void cell(const CellDifference& d) override {
    // Written straight into the output: a diff may hold millions of cells.
    const std::string id = text(a_, d.rowA, 1), name = text(a_, 0, d.columnA);
    std::string va, vb;
    // When only the bits differ, the texts are alike, so each side shows its exact value instead.
    // The plain line also quotes the shared text.
    if (d.bitsOnly) {
      va = exactSingle(d.bitsA);
      vb = exactSingle(d.bitsB);
    } else {
      va = text(a_, d.rowA, d.columnA);
      vb = text(b_, d.rowB, d.columnB);
    }
    if (csv_) {
      row({d.bitsOnly ? "single bits" : "cell", std::to_string(d.rowA), id, name, va, vb});
      return;
    }
    std::string& s = out_.buffer();
    s += "cell ";
    // By id: cell 42 "HP": "10" -> "12". By position: cell #3 (42) "HP": "10" -> "12".
    if (byPosition_)
      s.append("#").append(std::to_string(d.rowA)).append(" (").append(id).append(")");
    else
      s += id;
    s.append(" \"").append(name).append("\": ");
    if (d.bitsOnly)
      s.append(va).append(" -> ").append(vb).append(" (the bits differ; both show \"")
          .append(text(a_, d.rowA, d.columnA)).append("\")");
    else
      s.append("\"").append(va).append("\" -> \"").append(vb).append("\"");
    out_.endLine();
  }

  // No summary for CSV. Otherwise "same", or the nonzero counts joined by ", " with singular or
  // plural wording: one field added and three cells give "different: 1 field added, 3 cells
  // differ".
  void summary(const DiffCounts& c) {
    if (csv_) return;
    if (c.same()) {
      out_.line("same");
      return;
    }
    std::vector<std::string> parts;
    auto part = [&](int64_t n, const char* one, const char* many) {
      if (n > 0) parts.push_back(std::to_string(n) + " " + (n == 1 ? one : many));
    };
    part(c.fieldsAdded, "field added", "fields added");
    part(c.fieldsRemoved, "field removed", "fields removed");
    part(c.fieldsRetyped, "field retyped", "fields retyped");
    part(c.recordsAdded, "record added", "records added");
    part(c.recordsRemoved, "record removed", "records removed");
    part(c.cells, "cell differs", "cells differ");
    std::string s = "different: ";
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
    if (c.bitsOnlyCells > 0) s += " (" + std::to_string(c.bitsOnlyCells) + " in the bits of a single only)";
    out_.line(s);
  }

 private:
  // The cell's text, escaped by escapeGbkForTerminal as the help describes: bytes that are not GBK
  // as \xHH, and tab, line feed, CR and backslash as escapes.
  static std::string text(const Loaded& t, int32_t r, int32_t c) {
    std::string s;
    t.doc.getCell(r, c, s);
    return escapeGbkForTerminal(s);
  }
  void record(const char* what, const Loaded& t, int32_t r) {
    const std::string id = text(t, r, 1);
    if (csv_) {
      row({what, std::to_string(r), id, "", "", ""});
      return;
    }
    // Appended piece by piece: "#" + a temporary string makes mingw's g++
    // warn of an overlapping copy that cannot happen (-Wrestrict).
    std::string& s = out_.buffer();
    s.append(what).append(": ");
    if (byPosition_)
      s.append("#").append(std::to_string(r)).append(" (").append(id).append(")");
    else
      s += id;
    out_.endLine();
  }
  // Joins the fields with commas, leaving each to appendCsvField, then ends the line through Out
  // so large output is flushed in chunks.
  void row(std::initializer_list<std::string_view> fields) {
    std::string& b = out_.buffer();
    bool first = true;
    for (std::string_view f : fields) {
      if (!first) b.push_back(',');
      first = false;
      appendCsvField(b, f);
    }
    out_.endLine();
  }

  const Loaded& a_;
  const Loaded& b_;
  bool csv_;
  Out& out_;
  // False until matching reports matching by position.
  bool byPosition_ = false;
};

int diff(std::vector<std::string>& args) {
  bool csv = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    // Any other word starting with "--" is a usage error (status 2); every other word is a table
    // path.
    if (a == "--csv")
      csv = true;
    else if (a.starts_with("--"))
      return usageError("diff: unknown option " + a);
    else
      files.push_back(a);
  }
  if (files.size() != 2) return usageError("diff takes two tables, A and B");
  Loaded a, b;
  // loadBoth has already printed the reason.
  if (!loadBoth(files[0], a, files[1], b)) return kTrouble;
  Out out;
  Printer printer(a, b, csv, out);
  const DiffResult r = compareTables(a.doc, b.doc, printer);
  // Called after compareTables returns, when the counts are complete.
  printer.summary(r.counts);
  // A failed write to stdout is trouble (2), never an answer of different.
  if (!out.flush()) return kTrouble;
  return r.counts.same() ? 0 : 1;
}

struct Register {
  Register() {
    // Registered with kTrouble as its trouble status, unlike the other commands' default of 1.
    registerCommand(
        {"diff",
         "usage: dnt diff A B [--csv]\n"
         "       compares two tables: fields added, removed or retyped (by name), records\n"
         "       added and removed (by _RowID; by position when either table's ids are not\n"
         "       unique), and every cell whose text differs, in A's order; singles that\n"
         "       show alike but differ in their bits with their exact values (%.9g).\n"
         "       Plain lines, or CSV with --csv. Exit status 0 same, 1 different,\n"
         "       2 trouble (a table refused or unreadable, or a usage error)\n",
         diff, kTrouble});
  }
} registerIt;

}  // namespace
}  // namespace dnt::tool
