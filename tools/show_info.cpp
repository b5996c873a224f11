// dnt show / dnt info: what the window would show after loading a table.
#include "platform/gbk.h"
#include "tools/command.h"

namespace dnt::tool {
namespace {

int show(std::vector<std::string>& args) {
  if (args.size() != 1) return usageError("show takes one FILE");
  Loaded t;
  if (!load(args[0], t, false)) return 1;
  Out out;
  std::string cell;
  const int32_t cols = t.doc.columnCount();
  // The <= gives row 0, the headings, plus one line for each of the recordCount records.
  for (int32_t r = 0; r <= t.doc.recordCount(); ++r) {
    std::string& b = out.buffer();
    // Columns run from the row-identifier column onward, with a tab before every column but the
    // first.
    for (int32_t c = kRowIdColumn; c < cols; ++c) {
      if (c > kRowIdColumn) b.push_back('\t');
      // One buffer serves every cell; whatever getCell returns is not checked.
      t.doc.getCell(r, c, cell);
      b += escapeGbkForTerminal(cell);
    }
    out.endLine();
  }
  return out.flush() ? 0 : 1;
}

int info(std::vector<std::string>& args) {
  bool progress = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    // --progress may stand anywhere; the one other argument is the file.
    if (a == "--progress")
      progress = true;
    else
      files.push_back(a);
  }
  if (files.size() != 1) return usageError("info takes one FILE");
  Loaded t;
  // Passing progress to load makes it keep the reading strip's texts for the lines below.
  if (!load(files[0], t, progress)) return 1;
  Out out;
  // The title prefix is followed by the path as typed.
  out.line(escapeGbkForTerminal(t.display.titlePrefix) + files[0]);
  out.line(escapeGbkForTerminal(t.display.statusPane(1)));
  out.line(escapeGbkForTerminal(t.display.statusPane(2)));
  for (const std::string& item : t.display.fieldItems) out.line(escapeGbkForTerminal(item));
  if (progress)
    for (const RecordingDisplay::Strip& s : t.display.strips) out.line(escapeGbkForTerminal(s.text));
  return out.flush() ? 0 : 1;
}

struct Register {
  Register() {
    registerCommand({"show", "usage: dnt show FILE\n"
                             "       the sheet as loaded, one line per row (header row first): the\n"
                             "       row-identifier and field columns joined by tabs\n",
                     show});
    registerCommand({"info", "usage: dnt info [--progress] FILE\n"
                             "       window title, status panes 1 and 2, the field list; with\n"
                             "       --progress also every text drawn on the reading strip\n",
                     info});
  }
} registerThem;

}  // namespace
}  // namespace dnt::tool
