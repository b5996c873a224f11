// JournalReader: a journal file's entries one at a time, checked as
// readJournalBytes checks them, holding no more of the file than the entry
// being read (and a piece ahead of it): a journal of many large steps is
// counted and replayed without being held whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "journal/journal_format.h"
#include "platform/file_reader.h"

namespace dnt {

class JournalReader {
 public:
  // Opens the file and reads its header.
  explicit JournalReader(const std::string& journalPath);
  JournalReader(const JournalReader&) = delete;
  JournalReader& operator=(const JournalReader&) = delete;

  // False when the file cannot be read at all (missing, not a file).
  bool opened() const { return opened_; }
  // NoHeader when it is no journal; else Whole until next() finds the end:
  // then Whole, Truncated or Damaged (a read that fails midway counts as
  // damage: the entries before it stand).
  JournalReading::End end() const { return end_; }
  const TableIdentity& identity() const { return identity_; }
  uint64_t headerBytes() const { return headerBytes_; }
  // The header and the whole entries handed out so far.
  uint64_t wholeBytes() const { return wholeBytes_; }

  // The next whole entry, its payload valid until the next call; nullopt
  // at the end (end() says which).
  std::optional<JournalEntry> next();

 private:
  // Makes at least want bytes from begin_ available, as far as the file
  // goes; false when it ends (or fails) before.
  bool fill(uint64_t want);

  FileReader file_;
  bool opened_ = false;
  bool atFileEnd_ = false;
  JournalReading::End end_ = JournalReading::End::NoHeader;
  TableIdentity identity_;
  uint64_t headerBytes_ = 0, wholeBytes_ = 0;
  std::string buffer_;  // bytes of the file from wholeBytes_ on
  size_t begin_ = 0;    // where wholeBytes_ falls in buffer_
};

}  // namespace dnt
