#include "app/file_search.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/folder_reader.h"
#include "platform/paths.h"

namespace dnt {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Bytes of the character at s[i]: a whole UTF-8 sequence, else one byte.
size_t charLength(std::string_view s, size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (b >= 0xC2 && b <= 0xDF)
    n = 2;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (c < 0x80 || c > 0xBF) return 1;
  }
  return n;
}

// Greedy match with a return to the last "*": linear for patterns with one
// star, never worse than pattern length times name length.
bool matchPlain(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = ++pi;
      starN = ni;
      continue;
    }
    if (pi < p.size() && p[pi] == '?') {
      ++pi;
      ni += charLength(n, ni);
      continue;
    }
    if (pi < p.size() && asciiLower(p[pi]) == asciiLower(n[ni])) {
      ++pi;
      ++ni;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    starN += charLength(n, starN);  // the star takes one more character
    pi = starP;
    ni = starN;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

class Search {
 public:
  Search(ListSink& list, const SearchOptions& opts, const PumpEvents& pump)
      : list_(list), opts_(opts), pump_(pump), pattern_(opts.pattern.value_or("*.*")) {
    if (opts.filter) {
      filter_ = *opts.filter;
      for (char& c : *filter_) c = asciiLower(c);
    }
  }

  void run(const std::string& folder) {
    // Closed however the pass ends, a throwing event handler included.
    auto dir = std::make_unique<FolderReader>(folder);
    if (!dir->isOpen()) return;
    if (const std::optional<FolderIdentity> id = dir->identity()) {
      if (std::find(path_.begin(), path_.end(), *id) != path_.end())
        return;  // already being searched further up: a link loop
      path_.push_back(*id);
    } else {
      path_.push_back({});
    }

    std::vector<std::string> subFolders;
    while (const std::optional<std::string_view> entry = dir->next()) {
      std::string_view name = *entry;
      const bool mayDescend = opts_.subFolders && name.front() != '.';
      const bool matches = wildcardMatch(pattern_, name);
      if (!matches && !mayDescend) continue;
      if (dir->entryIsFolder()) {
        if (mayDescend) subFolders.emplace_back(name);
        continue;
      }
      if (!matches) continue;
      if (opts_.progress) opts_.progress->setTextNow(joined(folder, name));
      if (qualifies(name)) list_.addItem(opts_.fullPaths ? joined(folder, name) : name);
      pumpEvents();
    }
    dir.reset();  // closed before going deeper, so deep trees hold no pile of them

    for (const std::string& sub : subFolders) {
      run(folder + sub + kPathSeparator);
      pumpEvents();
      pumpEvents();  // once after the sub-folder's search, once on moving on
    }
    path_.pop_back();
  }

 private:
  void pumpEvents() {
    if (pump_) pump_();
  }

  std::string_view joined(const std::string& folder, std::string_view name) {
    scratch_.assign(folder);
    scratch_.append(name);
    return scratch_;
  }

  bool qualifies(std::string_view name) {
    if (!filter_) return true;
    lowered_.assign(name);
    for (char& c : lowered_) c = asciiLower(c);
    return !lowered_.empty() && lowered_.find(*filter_) != std::string::npos;
  }

  ListSink& list_;
  const SearchOptions& opts_;
  const PumpEvents& pump_;
  std::string pattern_;
  std::optional<std::string> filter_;             // lower-cased once
  std::vector<FolderIdentity> path_;              // directories being searched
  std::string scratch_, lowered_;
};

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (matchPlain(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return matchPlain(pattern, std::string(name) + ".");
  return false;
}

void fileSearch(std::string& folder, ListSink& list, const SearchOptions& opts,
                const PumpEvents& pump) {
  if (folder.empty() || !isPathSeparator(folder.back())) folder += kPathSeparator;
  // A copy: a handler run by the pump may change the caller's variable.
  const std::string start = folder;
  Search(list, opts, pump).run(start);
}

std::vector<std::string> listedTablePaths(std::string folder) {
  struct Names final : ListSink {
    std::vector<std::string> all;
    void addItem(std::string_view text) override { all.emplace_back(text); }
  } names;
  fileSearch(folder, names, programSearchOptions(), {});
  const auto key = [](const std::string& s) {
    std::string k = s;
    for (char& c : k) c = asciiLower(c);
    return k;
  };
  std::vector<std::pair<std::string, std::string>> keyed;
  for (std::string& n : names.all) keyed.emplace_back(key(n), std::move(n));
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> paths;
  for (auto& [k, n] : keyed) paths.push_back(folder + n);
  return paths;
}

SearchOptions programSearchOptions() {
  SearchOptions o;
  o.pattern = "*.dnt";
  return o;
}

}  // namespace dnt
