#include "platform/atomic_file.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/files.h"
#include "platform/folder_reader.h"
#include "platform/paths.h"
#include "platform/system.h"

// The buffering is the same on every system; opening, writing out, syncing
// and renaming are in platform/<system>/atomic_file.cpp.

namespace dnt {

namespace {

constexpr int64_t kStaleAfterSeconds = 24 * 60 * 60;

// The process id in a temporary's name ".<name>.tmp-<process>-<n>"; nullopt
// for any other name.
std::optional<unsigned long> processOfTemporary(std::string_view name) {
  if (name.empty() || name[0] != '.') return std::nullopt;
  const size_t tmp = name.rfind(".tmp-");
  if (tmp == std::string_view::npos || tmp == 0) return std::nullopt;
  const std::string_view numbers = name.substr(tmp + 5);
  const size_t dash = numbers.find('-');
  auto digits = [](std::string_view d) {
    return !d.empty() && d.size() <= 10 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(numbers.substr(0, dash)) || !digits(numbers.substr(dash + 1)))
    return std::nullopt;
  return std::stoul(std::string(numbers.substr(0, dash)));
}

}  // namespace

void removeStaleTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  const std::string prefix = folder.empty() ? std::string() : folder;
  FolderReader entries(folder.empty() ? "." : folder);
  while (const std::optional<std::string_view> name = entries.next()) {
    const std::optional<unsigned long> process = processOfTemporary(*name);
    if (!process || entries.entryIsFolder()) continue;
    const std::string path = prefix + std::string(*name);
    const std::optional<int64_t> age = secondsSinceWritten(path);
    if (age && *age > kStaleAfterSeconds && !processMayBeOurs(*process)) removeFile(path);
  }
}

std::string temporaryPathFor(std::string_view finalPath, unsigned long process, unsigned long n) {
  size_t sep = finalPath.size();
  while (sep > 0 && !endsFolderPart(finalPath[sep - 1])) --sep;
  const std::string tail = ".tmp-" + std::to_string(process) + "-" + std::to_string(n);
  // The leading "." takes as much room as one more byte of the tail. The
  // name also keeps within 255 bytes of UTF-8, as Wine's file systems count
  // names: a temporary is never seen, so it may be shorter than need be.
  std::string_view name = stemThatFits(finalPath.substr(sep), "." + tail);
  constexpr size_t kNameBytes = 255;
  if (name.size() + 1 + tail.size() > kNameBytes) {
    size_t cut = kNameBytes - 1 - tail.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  std::string path(finalPath.substr(0, sep));
  path += '.';
  path += name;
  path += tail;
  return path;
}

void AtomicFile::write(const void* data, size_t n) {
  if (!ok() || committed_) return;
  const char* p = static_cast<const char*>(data);
  while (n > 0 && ok()) {
    size_t take = std::min(n, capacity_ - buffer_.size());
    buffer_.append(p, take);
    p += take;
    n -= take;
    if (buffer_.size() >= capacity_) flush();
  }
}

void AtomicFile::writeZeros(size_t n) {
  if (!ok() || committed_) return;
  while (n > 0 && ok()) {
    size_t take = std::min(n, capacity_ - buffer_.size());
    buffer_.append(take, '\0');
    n -= take;
    if (buffer_.size() >= capacity_) flush();
  }
}

}  // namespace dnt
