// dnt: the command-line face of the table core, for scripts. It links no Qt
// and goes through the same loader, sheet and value rules as the window.
// Output is UTF-8, never depends on the locale, and every line ends in "\n".
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <new>
#include <string_view>
#include <thread>
#include <string>
#include <system_error>
#include <vector>

#include "app/load_texts.h"
#include "app/saving.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/spare_thread.h"
#include "table/save.h"
#include "tools/command.h"

namespace dnt::tool {

namespace {
std::vector<Command>& commands() {
  static std::vector<Command> all;
  return all;
}

// The order of a user's work: look at a table, change it, write it out,
// trade it with a spreadsheet, compare two.
constexpr std::string_view kWorkOrder[] = {"show", "info", "modify", "resave", "export", "import", "diff"};

size_t workRank(const Command& c) {
  return static_cast<size_t>(std::find(std::begin(kWorkOrder), std::end(kWorkOrder), std::string_view(c.name)) -
                             std::begin(kWorkOrder));
}

// The commands registered themselves in the link order, which differs
// between systems; help and lookup use this order instead.
void putInWorkOrder() {
  std::sort(commands().begin(), commands().end(), [](const Command& a, const Command& b) {
    const size_t ra = workRank(a), rb = workRank(b);
    return ra != rb ? ra < rb : std::string_view(a.name) < std::string_view(b.name);
  });
}

// The command main is running; its usage is what a usage error shows.
const Command* running = nullptr;

const char kSeeHelp[] = "dnt --help lists every command, how texts are printed and the exit statuses.\n";

std::string usage() {
  std::string u;
  for (const Command& c : commands()) u += c.usage;
  u +=
      "\n"
      "Texts are printed as UTF-8; bytes that are not GBK as \\xHH, and tab, line\n"
      "feed, carriage return and backslash as \\t \\n \\r \\\\.\n"
      "Exit status: 0 success (a truncated file loads; stderr says where it ends),\n"
      "1 the file was refused, cannot be read or cannot be written, or memory ran\n"
      "out, 2 usage error.\n"
      "dnt diff answers with its status: 0 same, 1 different, 2 trouble (a table\n"
      "refused or unreadable, or a usage error); dnt grep too: 0 found, 1 not found,\n"
      "2 a usage error or no table could be read.\n";
  return u;
}

std::string commandUsage(const Command& c) { return std::string(c.usage) + kSeeHelp; }
}  // namespace

void registerCommand(const Command& c) { commands().push_back(c); }

int usageError(const std::string& what) {
  const std::string u = running ? commandUsage(*running) : usage();
  std::fprintf(stderr, "dnt: %s\n%s", what.c_str(), u.c_str());
  return 2;
}

namespace {

// What a load says on stderr: the refusal, or where a truncated file ended.
bool reportLoad(const std::string& path, const Loaded& t) {
  if (!t.result.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", path.c_str(), loadRefusalText(t.result).c_str());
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

}  // namespace

namespace {

// The load, and what the window would show of it.
void loadInto(const std::string& path, Loaded& t) {
  t.result = loadTable(path, t.doc);
  if (t.result.ok()) showLoadedTable(t.doc, t.display, path, 0);
}

}  // namespace

bool load(const std::string& path, Loaded& t, bool keepStrips) {
  t.display.keepStrips = keepStrips;
  loadInto(path, t);
  return reportLoad(path, t);
}

bool loadBoth(const std::string& pathA, Loaded& a, const std::string& pathB, Loaded& b) {
  a.display.keepStrips = b.display.keepStrips = false;
  // Two tables that share nothing: B on a second thread while A loads here.
  // What the second thread throws is thrown again here, once both are done.
  std::exception_ptr failedB;
  auto loadB = [&] {
    try {
      loadInto(pathB, b);
    } catch (...) {
      failedB = std::current_exception();
    }
  };
  std::thread other;
  const bool together = startSpareThread(other, loadB);  // else B after A
  loadInto(pathA, a);
  if (together)
    other.join();
  else
    loadB();
  if (failedB) std::rethrow_exception(failedB);
  return reportLoad(pathA, a) && reportLoad(pathB, b);
}

bool refuseSameFile(const std::string& in, const std::string& out) {
  const bool same = namesSameFile(in, out);
  if (same)
    std::fprintf(stderr, "dnt: %s: OUT is the file being read; a save never overwrites it\n", out.c_str());
  return same;
}

bool saveLoaded(const Loaded& t, const std::string& out) {
  const SaveResult r = saveTable(t.doc, out);
  if (r.status == SaveResult::Status::Refused)
    std::fprintf(stderr, "dnt: %s: %s\n", out.c_str(), saveRefusalReason(t.doc, r).c_str());
  else if (!r.ok())
    std::fprintf(stderr, "dnt: %s: %s\n", out.c_str(), r.systemText.c_str());
  return r.ok();
}

void Out::line(std::string_view s) {
  buf_.append(s);
  endLine();
}

void Out::endLine() {
  buf_.push_back('\n');
  if (buf_.size() >= (1 << 20)) flush();
}

bool Out::flush() {
  if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), stdout) != buf_.size()) failed_ = true;
  buf_.clear();
  if (std::fflush(stdout) != 0) failed_ = true;
  return !failed_;
}

}  // namespace dnt::tool

int main(int argc, char** argv) {
  using namespace dnt::tool;
  dnt::prepareStandardStreams();
  putInWorkOrder();
  std::vector<std::string> args = dnt::commandLineArguments(argc, argv);
  if (args.empty()) return usageError("no command");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  const std::string name = args[0];
  args.erase(args.begin());
  const auto command =
      std::find_if(commands().begin(), commands().end(), [&](const Command& c) { return name == c.name; });
  const bool helpAsked = std::find(args.begin(), args.end(), "--help") != args.end();
  if (command == commands().end()) {
    if (helpAsked) {
      std::fputs(usage().c_str(), stdout);
      return 0;
    }
    return usageError("unknown command: " + name);
  }
  if (helpAsked) {
    std::fputs(commandUsage(*command).c_str(), stdout);
    return 0;
  }
  running = &*command;
  // Whatever a command cannot get from the system ends it with a message
  // and its status of trouble, never with an abort.
  try {
    return command->run(args);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "dnt: %s: out of memory (内存不足)\n", name.c_str());
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "dnt: %s: %s\n", name.c_str(), e.what());
  }
  return command->trouble;
}
