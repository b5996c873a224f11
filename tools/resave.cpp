// dnt resave FILE OUT: loads a table and writes it unchanged through the
// window's own saver, to check what a save makes of a file.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "tablefile/saver.h"
#include "tools/command.h"

namespace dnt::tool {
namespace {

// Whether out names the file in (a save never overwrites what was opened):
// the same inode when out exists (hard and symbolic links included), or the
// same canonical path.
bool sameFile(const std::string& in, const std::string& out) {
  struct stat a, b;
  if (::stat(in.c_str(), &a) == 0 && ::stat(out.c_str(), &b) == 0)
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  std::error_code e1, e2;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(in, e1);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(out, e2);
  return !e1 && !e2 && ca == cb;
}

int resave(std::vector<std::string>& args) {
  if (args.size() != 2) return usageError("resave takes FILE and OUT");
  const std::string& in = args[0];
  const std::string& out = args[1];
  if (sameFile(in, out)) {
    std::fprintf(stderr, "dnt: %s: OUT is the file being read; a save never overwrites it\n", out.c_str());
    return 1;
  }
  Loaded t;
  if (!load(in, t, false)) return 1;
  const SaveResult r = saveTable(t.state, t.sheet, out);
  if (!r.ok()) {
    std::fprintf(stderr, "dnt: %s: %s\n", out.c_str(), r.reason.c_str());
    return 1;
  }
  return 0;
}

struct Register {
  Register() {
    registerCommand({"resave", "usage: dnt resave FILE OUT\n"
                               "       load FILE and save it unchanged to OUT with the window's saver\n"
                               "       (OUT is replaced if it exists, and may not be FILE itself)\n",
                     resave});
  }
} registerIt;

}  // namespace
}  // namespace dnt::tool
