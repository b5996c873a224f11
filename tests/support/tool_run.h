// Runs the built dnt tool as a script would, from a folder of the test's
// choosing, and keeps its exit status, stdout and stderr.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace dnt::testing {

using ToolRun = dnt_test::ProgramRun;

// args: words separated by spaces, a word in '...' taken as it is (no shell
// is involved). Runs in folder when one is given.
inline ToolRun runTool(const std::string& args, const std::string& folder = "") {
  std::vector<std::string> words;
  std::istringstream in(args);
  for (std::string w; in >> w;)
    words.push_back(w.size() >= 2 && w.front() == '\'' && w.back() == '\'' ? w.substr(1, w.size() - 2) : w);
  return dnt_test::runProgram(DNT_TOOL_PATH, words, folder);
}

}  // namespace dnt::testing
