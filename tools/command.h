// The sub-commands of the dnt tool register themselves here, one file each.
// However the linker orders their files, help lists them in the order of a
// user's work (show, info, modify, resave, export, import, diff), with any
// command not in that list after them by name.
#pragma once

#include <string>
#include <vector>

#include "sheet/recording_display.h"
#include "table/document.h"
#include "table/load.h"

namespace dnt::tool {

struct Command {
  const char* name;
  const char* usage;  // lines for --help, each ending in "\n"
  int (*run)(std::vector<std::string>& args);  // args after the command name
  // The exit status when the command cannot go on (no memory left, no
  // thread to be had).
  int trouble = 1;
};

// Called from a static object's constructor in each command's file.
void registerCommand(const Command& c);

// Prints "dnt: <what>" to stderr, then the usage of the command being run
// and a line pointing to dnt --help (the whole help when no command runs
// yet); returns 2.
int usageError(const std::string& what);

// A table loaded the way the window loads it, with its surfaces recorded.
struct Loaded {
  TableDocument doc;
  RecordingDisplay display;
  LoadResult result;
};
// Loads path; on refusal prints the reason to stderr and returns false. A
// truncated file loads and stderr says where it ended.
bool load(const std::string& path, Loaded& t, bool keepStrips);
// Loads two tables at once (one after the other where no second thread can
// be started), without strip texts; then says what load says, A first
// (nothing of B when A is refused).
bool loadBoth(const std::string& pathA, Loaded& a, const std::string& pathB, Loaded& b);

// Whether out names the file in (a save never overwrites what was opened):
// the same inode when out exists (hard and symbolic links included), or the
// same canonical path. Says so on stderr when it does.
bool refuseSameFile(const std::string& in, const std::string& out);
// Saves the table to out with the window's saver; on failure prints the
// reason and returns false (out is then not created).
bool saveLoaded(const Loaded& t, const std::string& out);

// Stdout in large chunks, every line ending in "\n".
class Out {
 public:
  ~Out() { flush(); }
  void line(std::string_view s);
  std::string& buffer() { return buf_; }
  void endLine();
  bool flush();  // false once any write failed

 private:
  std::string buf_;
  bool failed_ = false;
};

}  // namespace dnt::tool
