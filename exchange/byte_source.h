// ByteSource: where a reader's bytes come from, handed out in pieces, so that
// a file of gigabytes (a CSV, a member of a zip archive) never sits in memory
// whole. The CSV reader, the XML reader and the zip reader's members all read
// through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_reader.h"

namespace dnt {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes into buf; 0 at the end, or on failure (failure() says why).
  virtual size_t read(char* buf, size_t n) = 0;
  virtual std::string failure() const { return {}; }
  // The whole size when known in advance (for progress); 0 otherwise.
  virtual uint64_t size() const { return 0; }
  // Back to the first byte, for a second reading; false when impossible.
  virtual bool rewind() { return false; }
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t read(char* buf, size_t n) override;
  uint64_t size() const override { return bytes_.size(); }
  bool rewind() override {
    at_ = 0;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& fsPath) : file_(fsPath) {}
  bool ok() const { return file_.ok(); }
  size_t read(char* buf, size_t n) override { return file_.read(buf, n); }
  std::string failure() const override { return file_.error(); }
  uint64_t size() const override { return file_.size(); }
  bool rewind() override { return file_.seek(0); }

 private:
  FileReader file_;
};

}  // namespace dnt
