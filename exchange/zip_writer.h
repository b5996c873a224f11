// ZipWriter: a zip archive written front to back, members one after the
// other, each deflated as it is written (zlib), so that a member of
// gigabytes never sits in memory: what is held is one piece of input and one
// of output. The sizes and checksum of a member follow its data (a data
// descriptor) and are repeated in the central directory at the end, which is
// what readers go by. Sizes and offsets past 4 GiB get the zip64 records.
//
// Every member carries the same fixed time (1980-01-01 00:00), so the same
// content gives the same bytes. The writer writes into an AtomicFile and
// never commits it: the caller does, once finish() has returned true.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dnt {

class AtomicFile;

class ZipWriter {
 public:
  // level: zlib's 1 (fastest) to 9 (smallest).
  ZipWriter(AtomicFile& out, int level);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a member, ending the one before. name: ASCII path with forward
  // slashes.
  void begin(std::string_view name);
  void write(std::string_view bytes);
  void end();
  // Writes the central directory. False when deflating failed (the file's
  // own failures are the AtomicFile's to report).
  bool finish();

 private:
  struct Member {
    std::string name;
    uint32_t crc = 0;
    uint64_t compressed = 0, size = 0, offset = 0;
  };
  void deflatePiece(bool last);
  void put(std::string_view bytes);

  AtomicFile& out_;
  int level_;
  struct Stream;
  std::unique_ptr<Stream> z_;
  std::string in_, outBuf_;
  std::vector<Member> members_;
  bool open_ = false, failed_ = false;
  uint64_t written_ = 0;  // bytes of the archive so far
};

}  // namespace dnt
