#include "journal/journal_reader.h"

#include <algorithm>

namespace dnt {

namespace {

// Reads go in pieces of this size; an entry longer than that is read whole.
constexpr uint64_t kPiece = uint64_t(1) << 20;

}  // namespace

JournalReader::JournalReader(const std::string& journalPath) : file_(journalPath) {
  if (!file_.ok()) return;
  opened_ = true;
  // A header is a few hundred bytes (a path); a piece holds any real one.
  fill(kPiece);
  if (!file_.ok()) {
    opened_ = false;
    return;
  }
  headerBytes_ = readJournalHeader(std::string_view(buffer_).substr(begin_), identity_);
  if (headerBytes_ == 0) return;
  begin_ += headerBytes_;
  wholeBytes_ = headerBytes_;
  end_ = JournalReading::End::Whole;
}

bool JournalReader::fill(uint64_t want) {
  while (buffer_.size() - begin_ < want) {
    if (atFileEnd_ || !file_.ok()) return false;
    if (begin_ > 0) {
      buffer_.erase(0, begin_);
      begin_ = 0;
    }
    const size_t had = buffer_.size();
    const uint64_t ask = std::max(kPiece, want - had);
    buffer_.resize(had + ask);
    const size_t got = file_.read(buffer_.data() + had, ask);
    buffer_.resize(had + got);
    if (got == 0) atFileEnd_ = true;
  }
  return true;
}

std::optional<JournalEntry> JournalReader::next() {
  if (end_ != JournalReading::End::Whole) return std::nullopt;
  while (true) {
    if (buffer_.size() == begin_ && !fill(1)) {
      // The file ends after a whole entry, or a read failed.
      if (!file_.ok()) end_ = JournalReading::End::Damaged;
      return std::nullopt;
    }
    const EntryAt at = readJournalEntry(std::string_view(buffer_).substr(begin_));
    if (at.is == EntryAt::Is::Whole) {
      begin_ += at.length;
      wholeBytes_ += at.length;
      return at.entry;
    }
    if (at.is == EntryAt::Is::Damaged) {
      end_ = JournalReading::End::Damaged;
      return std::nullopt;
    }
    // Cut short by the bytes read so far: read on, unless the file ends
    // first (or could not hold the entry: a length no writer made).
    const uint64_t have = buffer_.size() - begin_;
    const uint64_t want = at.length > have ? at.length : have + 1;
    const uint64_t room = std::max<uint64_t>(file_.size(), wholeBytes_ + have) - wholeBytes_;
    if (want > room || !fill(want)) {
      end_ = file_.ok() ? JournalReading::End::Truncated : JournalReading::End::Damaged;
      return std::nullopt;
    }
  }
}

}  // namespace dnt
