#include "platform/file_reader.h"

// Opening, reading and the system's texts are in
// platform/<system>/file_reader.cpp.

namespace dnt {

void FileReader::keepFailure(ReadFailure::Kind kind, std::string english, std::string user) {
  if (!ok()) return;
  using Kind = ReadFailure::Kind;
  failure_ = {kind, std::move(user)};
  error_ = kind == Kind::Folder ? "is a folder" : kind == Kind::NotDiskFile ? "not a regular file" : std::move(english);
  if (error_.empty()) error_ = "cannot be read";
  close();
}

FileReader::~FileReader() { close(); }

}  // namespace dnt
