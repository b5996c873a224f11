/*
 * Converts between UTF-8 and UTF-16 and builds the Windows path and error-text helpers on that.
 * `filePath` widens a path and, once it nears MAX_PATH, makes it absolute with the "\\?\" prefix
 * so long paths still open. `headWithinUnits` cuts UTF-8 text to a count of UTF-16 units without
 * splitting a character.
 */
#include "platform/windows/wide.h"

#include <vector>

namespace dnt::win {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call measures and the second converts.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

bool isValidUtf8(std::string_view s) {
  // With MB_ERR_INVALID_CHARS any invalid sequence makes the count zero.
  return s.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                                          nullptr, 0) > 0;
}

std::string_view headWithinUnits(std::string_view utf8, size_t units, size_t* used) {
  size_t i = 0, taken = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length; a four-byte character takes two UTF-16 units. For "a€😀" and
    // 3 units: a takes 1, € takes 1, 😀 needs 2 more, so "a€" is returned with 2 used.
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const size_t take = len == 4 ? 2 : 1;
    // A sequence cut short at the end is left out too.
    if (taken + take > units || i + len > utf8.size()) break;
    taken += take;
    i += len;
  }
  if (used) *used = taken;
  return utf8.substr(0, i);
}

std::wstring fullPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // On failure the path stays as given.
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  // A result that does not fit the measured size also keeps the path as given.
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return full;
}

std::wstring filePath(std::string_view utf8) {
  std::wstring w = widen(utf8);
  // Below the limit with room for a file name inside a folder of that length.
  constexpr size_t kShort = MAX_PATH - 12;
  if (w.size() < kShort || w.starts_with(L"\\\\?\\")) return w;
  const std::wstring full = fullPath(w);
  if (full.starts_with(L"\\\\.\\")) return full;              // a device path stays one
  // "\\server\share\x" becomes "\\?\UNC\server\share\x".
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

std::string errorText(DWORD code, Language language) {
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  wchar_t buf[512];
  DWORD n = 0;
  if (language == Language::English)
    n = FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buf, 512, nullptr);
  // Without an English text, the system's default language lookup is used.
  if (n == 0) n = FormatMessageW(flags, nullptr, code, 0, buf, 512, nullptr);
  while (n > 0 && (buf[n - 1] == L'\r' || buf[n - 1] == L'\n' || buf[n - 1] == L' ')) --n;
  // An unknown code gives, for example, "error 1234".
  if (n == 0) return "error " + std::to_string(code);
  return narrow(std::wstring_view(buf, n));
}

}  // namespace dnt::win
