// Runs a program in a child process as a user runs it, for benchmarks that
// time whole commands: wall time, CPU time (user + system) and peak memory.
// Linux only, as the benchmarks are.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace dnt::bench {

struct Run {
  int status = -1;
  double wall = 0, cpu = 0;
  double peakMiB = 0;
};

// argv[0] is the program's path; stdout and stderr go to the given files. A
// fork, not a spawn that shares this process's memory until the exec: the
// child's peak then starts from this process's present size (small: the
// benchmarks free what they load), not from its lifetime peak.
inline Run runProgram(std::vector<std::string> args, const std::string& stdoutPath = "/dev/null",
                      const std::string& stderrPath = "/dev/null") {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) _exit(127);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru;
  ::wait4(pid, &status, 0, &ru);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
  r.peakMiB = ru.ru_maxrss / 1024.0;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace dnt::bench
