// For file-search tests: a list that keeps what the search adds, a search
// that returns the sorted names, and making files and folders by name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "tests/platform_test_support.h"

namespace dnt_test {

class VectorList : public dnt::ListSink {
 public:
  void addItem(std::string_view text) override { items.emplace_back(text); }
  std::vector<std::string> sorted() const {
    auto v = items;
    std::sort(v.begin(), v.end());
    return v;
  }
  std::vector<std::string> items;
};

inline void touch(const std::string& path) { writeFile(path, ""); }

inline void makeDir(const std::string& path) {
  ASSERT_TRUE(std::filesystem::create_directory(fsPath(path))) << path;
}

inline std::vector<std::string> search(std::string folder, const dnt::SearchOptions& opts) {
  VectorList list;
  dnt::fileSearch(folder, list, opts, {});
  return list.sorted();
}

inline dnt::SearchOptions withPattern(const char* pattern) {
  dnt::SearchOptions o;
  o.pattern = pattern;
  return o;
}

}  // namespace dnt_test
