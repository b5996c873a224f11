/*
 * Runs a program as a child process with UTF-8 arguments, a work folder and extra environment
 * settings, waits for it to end, and returns its exit status with its captured output. Each
 * argument is quoted so the child splits the command line back into the same strings. The settings
 * are placed in this process's environment for the child to inherit, then restored. Standard
 * output and error go to files in a temporary folder and are read once the child has ended.
 */
#include "tests/support/run_program.h"

#include <windows.h>

#include "tests/platform_test_support.h"

namespace dnt_test {
namespace {

// Converts in two passes: the first call only asks for the length in UTF-16 units, and the second
// fills a buffer of that size.
std::wstring wide(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// One argument as CommandLineToArgvW reads it back.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal except before a quote, where each is doubled and one more escapes
    // the quote: a\"b becomes a\\\"b.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Trailing backslashes are doubled so the closing quote still ends the argument.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

HANDLE inheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  // The handles are made inheritable so the child, created with inheritance on, can use them as
  // its standard streams.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const std::vector<std::string>& env) {
  TempDir capture;
  const std::string outPath = capture / "stdout", errPath = capture / "stderr";
  std::wstring line;
  appendQuoted(line, wide(program));
  for (const std::string& a : args) {
    line += L' ';
    appendQuoted(line, wide(a));
  }
  // The settings go to the child through this process's environment.
  std::vector<std::pair<std::wstring, std::wstring>> saved;
  for (const std::string& e : env) {
    const size_t eq = e.find('=');
    const std::wstring name = wide(e.substr(0, eq));
    wchar_t old[32768];
    const DWORD n = GetEnvironmentVariableW(name.c_str(), old, 32768);
    // An unset variable is saved as empty, so restoring removes it; a variable that was set but
    // empty is removed too.
    saved.emplace_back(name, n ? std::wstring(old, n) : std::wstring());
    SetEnvironmentVariableW(name.c_str(), wide(e.substr(eq + 1)).c_str());
  }
  ProgramRun run;
  HANDLE out = inheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = inheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  const std::wstring dir = wide(workDir);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     workDir.empty() ? nullptr : dir.c_str(), &si, &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    // If the program fails to start, status keeps ProgramRun's own value, and the output read
    // below comes from empty files.
    if (GetExitCodeProcess(pi.hProcess, &code)) run.status = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  CloseHandle(in);
  for (const auto& [name, value] : saved)
    SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

}  // namespace dnt_test
