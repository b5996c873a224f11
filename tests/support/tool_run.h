// Runs the built dnt tool as a script would, from a folder of the test's
// choosing, and keeps its exit status, stdout and stderr.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/platform_test_support.h"

namespace dnt::testing {

struct ToolRun {
  int status;
  std::string out, err;
};

// args is pasted into a shell command line after the tool's path; quote
// what needs it. Runs in folder when one is given.
inline ToolRun runTool(const std::string& args, const std::string& folder = "") {
  dnt_test::TempDir io;
  std::string cmd = folder.empty() ? "" : "cd '" + folder + "' && ";
  cmd += DNT_TOOL_PATH " " + args + " >'" + io.file("out") + "' 2>'" + io.file("err") + "'";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dnt_test::readFile(io.file("out")), dnt_test::readFile(io.file("err"))};
}

}  // namespace dnt::testing
