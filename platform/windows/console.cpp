/*
 * Gives the program its arguments as UTF-8 taken from the wide command line, sets stdout and
 * stderr to binary, and switches a console's output page to UTF-8, restoring it at exit.
 */
#include "platform/console.h"

#include "platform/windows/wide.h"  // windows.h before shellapi.h

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace dnt {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
  // If the wide line cannot be split, narrow argv is used without the program name.
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < n; ++i) args.push_back(win::narrow(wide[i]));
  LocalFree(wide);
  return args;
}

namespace {
UINT consolePageBefore = 0;
void restoreConsolePage() { SetConsoleOutputCP(consolePageBefore); }
}  // namespace

void prepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_CHAR) {
    consolePageBefore = GetConsoleOutputCP();
    // The restore is registered only when the page was actually changed.
    if (consolePageBefore != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreConsolePage);
  }
}

}  // namespace dnt
