#include "tests/platform_test_support.h"

namespace dnt_test {

// The project's paths are UTF-8; std::filesystem's narrow strings are not.
std::filesystem::path fsPath(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}
std::string fromFsPath(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace dnt_test
