/*
 * Runs a program in a forked child with standard input from /dev/null and standard output and
 * error written to two files in a temporary folder, waits for it to end, then reads both files
 * back into a ProgramRun along with the exit status.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform_test_support.h"

namespace dnt_test {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const std::vector<std::string>& env) {
  TempDir capture;
  const std::string outPath = capture / "stdout", errPath = capture / "stderr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  const pid_t pid = fork();
  // If fork fails, the run is returned as ProgramRun's defaults leave it.
  if (pid < 0) return run;
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // 126 marks a child that could not set up its streams or working folder; 127 follows execv,
    // which returns only when the program could not be started.
    if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0) _exit(126);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    // putenv keeps the caller's strings themselves rather than copies; they live until execv
    // replaces the process.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  // Retries until waitpid reports this child.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child ended by a signal gets status -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

}  // namespace dnt_test
