// dnt: the command-line face of the table core, for scripts. It links no Qt
// and goes through the same loader, sheet and value rules as the window.
// Output is UTF-8, never depends on the locale, and every line ends in "\n".
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gbk.h"
#include "sheet/recording_display.h"
#include "sheet/sheet.h"
#include "tablefile/loader.h"

namespace {

using namespace dnt;

const char kUsage[] =
    "usage: dnt show FILE\n"
    "       dnt info [--progress] FILE\n"
    "\n"
    "  show   print the sheet as loaded: one line per row (the header row first),\n"
    "         the cells of the row-identifier and field columns joined by tabs\n"
    "  info   print the window title, status panes 1 and 2 and the field list;\n"
    "         with --progress also every text drawn on the reading strip\n"
    "\n"
    "Texts are printed as UTF-8; bytes that are not GBK as \\xHH, and tab, line\n"
    "feed, carriage return and backslash as \\t \\n \\r \\\\.\n"
    "Exit status: 0 loaded (a truncated file loads; stderr says where it ends),\n"
    "1 the file was refused or cannot be read, 2 usage error.\n";

int usageError(const char* what) {
  std::fprintf(stderr, "dnt: %s\n%s", what, kUsage);
  return 2;
}

// Stdout in large chunks; a failed write is reported once at the end.
class Out {
 public:
  ~Out() { flush(); }
  void line(std::string_view s) {
    buf_.append(s);
    buf_.push_back('\n');
    if (buf_.size() >= (1 << 20)) flush();
  }
  std::string& buffer() { return buf_; }
  void endLine() {
    buf_.push_back('\n');
    if (buf_.size() >= (1 << 20)) flush();
  }
  bool flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size()) failed_ = true;
    buf_.clear();
    if (std::fflush(stdout) != 0) failed_ = true;
    return !failed_;
  }

 private:
  std::string buf_;
  bool failed_ = false;
};

struct Loaded {
  TableState state;
  Sheet sheet;
  RecordingDisplay display;
  LoadResult result;
};

// Loads FILE; on refusal prints the reason and returns false.
bool load(const std::string& path, Loaded& t, bool keepStrips) {
  t.display.keepStrips = keepStrips;
  t.result = loadTable(path, t.state, t.sheet, t.display);
  if (!t.result.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", path.c_str(), t.result.reason.c_str());
    return false;
  }
  if (t.result.status == LoadResult::Status::Truncated)
    std::fprintf(stderr,
                 "dnt: %s: truncated: the file ends at byte %llu of %llu; missing values read as "
                 "zeros and empty texts\n",
                 path.c_str(), static_cast<unsigned long long>(t.result.fileSize),
                 static_cast<unsigned long long>(t.result.extent));
  return true;
}

int show(const std::string& path) {
  Loaded t;
  if (!load(path, t, false)) return 1;
  Out out;
  std::string cell;
  const int32_t cols = t.state.fieldCount + 2;
  for (int32_t r = 0; r <= t.state.rowCount; ++r) {
    std::string& b = out.buffer();
    for (int32_t c = 1; c < cols; ++c) {
      if (c > 1) b.push_back('\t');
      t.sheet.getCell(r, c, cell);
      b += escapeGbkForTerminal(cell);
    }
    out.endLine();
  }
  return out.flush() ? 0 : 1;
}

int info(const std::string& path, bool progress) {
  Loaded t;
  if (!load(path, t, progress)) return 1;
  Out out;
  out.line(escapeGbkForTerminal(t.display.titlePrefix) + path);
  out.line(escapeGbkForTerminal(t.display.statusPane(1)));
  out.line(escapeGbkForTerminal(t.display.statusPane(2)));
  for (const std::string& item : t.display.fieldItems) out.line(escapeGbkForTerminal(item));
  if (progress)
    for (const RecordingDisplay::Strip& s : t.display.strips) out.line(escapeGbkForTerminal(s.text));
  return out.flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError("no command");
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  const std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "show") {
    if (args.size() != 1) return usageError("show takes one FILE");
    return show(args[0]);
  }
  if (cmd == "info") {
    bool progress = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
      if (a == "--progress")
        progress = true;
      else
        files.push_back(a);
    }
    if (files.size() != 1) return usageError("info takes one FILE");
    return info(files[0], progress);
  }
  return usageError(("unknown command: " + cmd).c_str());
}
