// Helpers for tests that work on real files: a temporary folder removed
// afterwards, whole-file reads and writes, the entries of a folder. Paths are
// the system's (UTF-8 on Windows), joined with its separator. Running a check
// in a forked child is POSIX-only: tests/support/child_process.h.
#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace dnt_test {

// A path for std::filesystem from a path of the system (the conversion
// differs: bytes on POSIX systems, UTF-8 on Windows), and back.
std::filesystem::path fsPath(const std::string& path);
std::string fromFsPath(const std::filesystem::path& path);

inline void writeFile(const std::string& path, std::string_view bytes) {
  if (!dnt::writeFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
}

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = "dnt-test-" + std::to_string(random() % 100000000u);
      std::error_code ec;
      if (std::filesystem::create_directory(base / name, ec)) {
        path_ = fromFsPath(base / name);
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have left a folder read-only.
    for (auto it = std::filesystem::recursive_directory_iterator(fsPath(path_), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(fsPath(path_), ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + dnt::kPathSeparator + name; }
  std::string file(std::string_view name) const { return *this / std::string(name); }
  // Writes bytes to name inside the folder and returns the full path.
  std::string write(std::string_view name, std::string_view bytes) const {
    std::string p = file(name);
    writeFile(p, bytes);
    return p;
  }

 private:
  std::string path_;
};

inline std::string readFile(const std::string& path) {
  std::string bytes, reason;
  bool notFound = false;
  dnt::readSmallFile(path, bytes, notFound, reason);
  return bytes;
}

// Whether anything stands under the name (a dangling link included).
inline bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), ec));
}

// Entry names of a folder, sorted, without "." and "..".
inline std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(fsPath(folder), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    names.push_back(fromFsPath(it->path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dnt_test
