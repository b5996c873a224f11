#include "tests/platform_test_support.h"

namespace dnt_test {

// POSIX paths are bytes, passed on as they are.
std::filesystem::path fsPath(const std::string& path) { return std::filesystem::path(path); }
std::string fromFsPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace dnt_test
