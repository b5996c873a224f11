// ZipReader: the members of a zip archive on disk, found through its central
// directory and read one at a time as a stream (ByteSource), inflated in
// pieces: a member of gigabytes is never held whole, and a member that
// inflates far past its size (a zip bomb) is refused as soon as it passes
// what the directory announced.
//
// What it refuses, with a reason (UTF-8): a file that is no zip archive, an
// archive split over several disks, encrypted members, methods other than
// stored and deflated, a directory larger than kMaxDirectoryBytes or of more
// than kMaxMembers members, a member whose bytes lie outside the file, whose
// data do not inflate, or whose size or checksum differs from the directory's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/byte_source.h"
#include "platform/file_reader.h"

namespace dnt {

class ZipReader {
 public:
  static constexpr uint64_t kMaxDirectoryBytes = uint64_t(64) << 20;
  static constexpr size_t kMaxMembers = 1000000;

  struct Member {
    std::string name;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressed = 0, size = 0, offset = 0;
  };

  explicit ZipReader(const std::string& fsPath);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::vector<Member>& members() const { return members_; }
  // The member of that name (exactly, or differing only in the letter case
  // of ASCII letters, as Windows tools sometimes write names); null if none.
  const Member* find(std::string_view name) const;

  // A stream of the member's inflated bytes. One stream at a time: opening
  // another ends the previous one. A failure (damaged data, a size or
  // checksum that does not match) ends the stream with failure() set.
  std::unique_ptr<ByteSource> open(const Member& m);
  // The whole member, when it is at most maxBytes; nullopt (with reason)
  // otherwise.
  std::optional<std::string> readWhole(const Member& m, uint64_t maxBytes, std::string& reason);

 private:
  class MemberStream;
  bool readAt(uint64_t offset, char* buf, size_t n);
  void fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
  }
  void readDirectory();

  FileReader file_;
  uint64_t size_ = 0;
  std::vector<Member> members_;
  std::string error_;
  uint64_t generation_ = 0;  // bumped by each open(): an older stream stops
  friend class MemberStream;
};

}  // namespace dnt
