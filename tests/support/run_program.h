// Runs a built program as a script would: its arguments passed as they are
// (no shell), in a given working folder, with stdout and stderr captured and
// its exit status. One implementation per system (tests/<system>/).
#pragma once

#include <string>
#include <vector>

namespace dnt_test {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

// env: "NAME=value" settings added to the program's environment; workDir ""
// keeps the test's own.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir = "", const std::vector<std::string>& env = {});

}  // namespace dnt_test
