// Inside the Windows side of the platform: texts are UTF-8 everywhere else and
// UTF-16 at every Windows call; paths longer than the old 260-character limit
// go through the "\\?\" form.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dnt::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
bool isValidUtf8(std::string_view s);

// The longest head of a UTF-8 text, in whole characters, that takes at most
// `units` UTF-16 units (two for a character beyond U+FFFF), as names are
// measured; *used, when given, receives the units it takes.
std::string_view headWithinUnits(std::string_view utf8, size_t units, size_t* used = nullptr);
inline size_t utf16Units(std::string_view utf8) {
  size_t units = 0;
  headWithinUnits(utf8, SIZE_MAX, &units);
  return units;
}
// The most UTF-16 units one name (a folder entry) may take.
inline constexpr size_t kNameMaxUnits = 255;

// The absolute, normalised form of a path ("/" becomes "\", "." and ".."
// resolved); the path itself when the system cannot say.
std::wstring fullPath(const std::wstring& path);

// The path for a wide file call: as it is while it is short (so that device
// names such as NUL keep their meaning), else absolute in the "\\?\" form.
std::wstring filePath(std::string_view utf8);

// The system's description of an error code, without the trailing line
// break: in English where the system has it (for reports and logs), or in
// the user's language.
enum class Language { English, User };
std::string errorText(DWORD code, Language language = Language::English);

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void reset() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

}  // namespace dnt::win
