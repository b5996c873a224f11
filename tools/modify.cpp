// dnt modify FILE OUT ...: one modification run on a table, through the same
// command as the window's 修  改 button (the same checks, the same engine),
// then a save of the result to OUT as dnt resave makes it.
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "app/modify_texts.h"
#include "modify/commands.h"
#include "platform/gbk.h"
#include "tools/command.h"
#include "tools/where.h"
#include "view/table_view.h"

namespace dnt::tool {
namespace {

// The controls as the command line sets them; a warning is kept for stderr.
class ArgumentControls : public ModifyControls {
 public:
  // Filled by modify() after UTF-8 to GBK conversion; the engine reads them through the overrides
  // below as the window reads its controls.
  std::string condition, value, operation, coef;
  // Set only by warn(); modify() prints both when the run comes back Warned.
  std::string warning, title;
  bool listEnabled = true;

  std::string conditionText() const override { return condition; }
  std::string conditionValue() const override { return value; }
  std::string operationText() const override { return operation; }
  std::string coefficient() const override { return coef; }
  // Only the last warning is kept, as each call overwrites both texts.
  void warn(const ModifyWarning& w) override {
    warning = modifyWarningText(w);
    title = kWarningTitle;
  }
  // The engine's rule, as in the window's worked examples: a text that is
  // not a number reads as 0. A script gets no question.
  bool confirmNotNumbers(int64_t) override { return true; }
  // Only remembered, so fileListEnabled() returns whatever the engine last set.
  void setFileListEnabled(bool enabled) override { listEnabled = enabled; }
  bool fileListEnabled() const override { return listEnabled; }
};

// A message turned into lines for stderr.
std::string warningLines(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Drops the \r of each \r\n pair, so "a\r\nb" becomes "a\nb"; a lone \r is kept.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out.push_back(utf8[i]);
  }
  return out;
}

// The field list item whose field name (the item without its "  列号：n"
// tail) is name; -1 when none.
int32_t itemNamed(const RecordingDisplay& d, std::string_view name) {
  for (size_t i = 0; i < d.fieldItems.size(); ++i) {
    std::string_view item = d.fieldItems[i];
    // Splits at the last marker, so only the part before it is compared; the first item whose name
    // matches wins, and its item index is returned.
    size_t tail = item.rfind(kFieldItemMarker);
    if (tail != std::string_view::npos && item.substr(0, tail) == name) return static_cast<int32_t>(i);
  }
  return -1;
}

bool wholeNumber(const std::string& s, int32_t& out) {
  // No sign is taken, and at most 9 digits keep v below 1e9, inside int32_t; "007" reads as 7,
  // while "-1" and "" fail.
  if (s.empty() || s.size() > 9) return false;
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// The first two arguments are FILE and OUT, and all later ones are options. Every option is
// checked before the table is loaded. Returns 0 when saved, 1 when the files are the same or a
// load, print or save fails, and 3 on a warning.
int modify(std::vector<std::string>& args) {
  if (args.size() < 2 || args[0].starts_with("--") || args[1].starts_with("--"))
    return usageError("modify takes FILE and OUT, then its options");
  const std::string& in = args[0];
  const std::string& out = args[1];
  static const char* const kValued[] = {"--field", "--column", "--condition", "--value", "--op", "--coef"};
  std::map<std::string, std::string> opt;
  std::vector<WhereArgument> where;
  bool progress = false;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--progress") {
      progress = true;
      continue;
    }
    if (a == "--where") {
      // Needs three more arguments: with six arguments and i at 3, 3 + 3 >= 6 is an error.
      if (i + 3 >= args.size()) return usageError("modify: --where needs FIELD OP VALUE");
      where.push_back({args[i + 1], args[i + 2], args[i + 3]});
      i += 3;
      continue;
    }
    bool known = false;
    for (const char* k : kValued) known = known || a == k;
    if (!known) return usageError("modify: unknown option " + a);
    if (i + 1 >= args.size()) return usageError("modify: " + a + " needs a value");
    // emplace fails on a key already present, so a repeated option is an error instead of the last
    // one winning.
    if (!opt.emplace(a, args[++i]).second) return usageError("modify: " + a + " given twice");
  }
  // Neither option leaves the selection as it was after loading.
  if (opt.count("--field") && opt.count("--column"))
    return usageError("modify: --field and --column both name the field; give one");
  if (!opt.count("--condition")) return usageError("modify: --condition is required");
  if (!opt.count("--op")) return usageError("modify: --op is required");

  ArgumentControls controls;
  if (!utf8ToGbk(opt["--condition"], controls.condition) || !conditionOf(controls.condition))
    return usageError("modify: unknown condition " + opt["--condition"] +
                      " (无条件, 等于, 大于, 小于 or 不等于)");
  if (!utf8ToGbk(opt["--op"], controls.operation) || !operationOf(controls.operation))
    return usageError("modify: unknown operation " + opt["--op"] + " (+, -, *, / or 定值)");
  // operator[] gives an empty text for an absent --value or --coef, so these pass as empty
  // controls.
  if (!utf8ToGbk(opt["--value"], controls.value))
    return usageError("modify: --value holds a character that GBK cannot represent");
  if (!utf8ToGbk(opt["--coef"], controls.coef))
    return usageError("modify: --coef holds a character that GBK cannot represent");

  if (refuseSameFile(in, out)) return 1;
  Loaded t;
  if (!load(in, t, false)) return 1;
  // Strips are kept only for --progress, and the load's own strips are cleared so that only this
  // run's texts remain.
  t.display.keepStrips = progress;
  t.display.strips.clear();
  if (opt.count("--field")) {
    std::string name;
    // The assignment sets the selection to the item index; a failed GBK conversion skips the
    // lookup entirely.
    if (!utf8ToGbk(opt["--field"], name) || (t.display.selection = itemNamed(t.display, name)) < 0)
      return usageError("modify: no field named " + opt["--field"]);
  } else if (opt.count("--column")) {
    int32_t col = 0;
    // A negative, signed or 10-digit column fails wholeNumber and is reported the same way as a
    // column with no field.
    const std::optional<FieldIndex> field = wholeNumber(opt["--column"], col) ? fieldAtColumn(col, t.doc.fieldCount())
                                                                              : std::nullopt;
    if (!field) return usageError("modify: no field in column " + opt["--column"]);
    t.display.selection = field->value;
  }
  // The records the filters let through, found as the window finds them
  // when it applies its filters again before a filtered run.
  std::optional<std::vector<RecordIndex>> only;
  if (!where.empty()) {
    TableView view;
    view.reset(t.doc.rowCount() - 1);
    const std::string problem = whereFilters(t.doc, where, view.filters());
    // A bad condition is a usage error before anything is modified.
    if (!problem.empty()) return usageError("modify: " + problem);
    only = view.applyNow(t.doc);
  }

  // only stays empty without --where, and then the command covers the records on its own terms.
  const CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, nullptr, t.display, controls, std::move(only));
  if (r.outcome == CommandResult::Outcome::Warned) {
    std::fprintf(stderr, "dnt: %s\n%s\n", warningLines(controls.title).c_str(),
                 warningLines(controls.warning).c_str());
    return 3;
  }
  if (progress) {
    Out lines;
    // Only texts drawn on the modification strip are printed.
    for (const RecordingDisplay::Strip& s : t.display.strips)
      if (s.canvas == Canvas::Modification) lines.line(escapeGbkForTerminal(s.text));
    if (!lines.flush()) return 1;
  }
  return saveLoaded(t, out) ? 0 : 1;
}

struct Register {
  Register() {
    registerCommand(
        {"modify",
         "usage: dnt modify FILE OUT (--field NAME | --column N) --condition C [--value V]\n"
         "                  --op O [--coef K] [--where FIELD OP VALUE]... [--progress]\n"
         "       one modification run, as the window's button makes it, then a save to OUT\n"
         "       as dnt resave makes it. C: 无条件 等于 大于 小于 不等于; O: + - * / 定值.\n"
         "       --where runs only on the records that pass, as the window's filters let\n"
         "       them through (all of them: AND); OP: 等于 大于 小于 不等于 for numeric\n"
         "       fields and _RowID, 等于 不等于 包含 for text fields.\n"
         "       --progress prints every text drawn on the modification strip. A warning\n"
         "       (inputs that make no sense, results the field cannot hold) goes to\n"
         "       stderr with exit status 3, and OUT is not written.\n",
         modify});
  }
} registerIt;

}  // namespace
}  // namespace dnt::tool
