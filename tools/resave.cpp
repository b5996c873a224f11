// dnt resave FILE OUT: loads a table and writes it unchanged through the
// window's own saver, to check what a save makes of a file.
#include "tools/command.h"

namespace dnt::tool {
namespace {

int resave(std::vector<std::string>& args) {
  if (args.size() != 2) return usageError("resave takes FILE and OUT");
  const std::string& in = args[0];
  const std::string& out = args[1];
  if (refuseSameFile(in, out)) return 1;
  Loaded t;
  if (!load(in, t, false)) return 1;
  return saveLoaded(t, out) ? 0 : 1;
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
