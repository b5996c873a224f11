// CsvReader: reads CSV (RFC 4180) one record at a time, from a source that
// hands out bytes in pieces, so a file of gigabytes never sits in memory
// whole: what is held is one piece and the record being read.
//
// - Fields are separated by commas; a record ends at CRLF, LF or a lone CR,
//   or at the end of the input (a last line without a line break is read).
// - A field that starts with a quote runs to the closing quote; inside it a
//   doubled quote is one quote and commas and line breaks are data. After
//   the closing quote only a comma or a line end may follow: anything else is
//   refused, as is a quote still open at the end of the input. A quote inside
//   a field that did not start with one is an ordinary character.
// - A UTF-8 byte order mark at the start is dropped; a UTF-16 one is noted
//   (bom()) for the caller to refuse. Bytes are otherwise passed on as they
//   are: the reader knows no encoding.
// - Blank lines (nothing between two line breaks) are skipped.
// - Every byte is looked at once, so the time is linear in the input. Fields
//   beyond maxFields are counted but not kept, so a line of a million empty
//   fields costs no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/byte_source.h"

namespace dnt {

class CsvReader {
 public:
  static constexpr size_t kDefaultPiece = size_t(1) << 20;
  explicit CsvReader(ByteSource& in, size_t maxFields = SIZE_MAX, size_t pieceBytes = kDefaultPiece);

  enum class Step { Record, End, Failed };
  Step next();

  enum class Bom { None, Utf8, Utf16Le, Utf16Be };
  // What the input started with; known once next() has been called.
  Bom bom() const { return bom_; }

  // The current record: its kept fields, and how many it has in all.
  size_t size() const { return ends_.size(); }
  size_t fieldsInRecord() const { return total_; }
  // One past the last field that is not empty; 0 when all are.
  size_t filledFields() const { return filled_; }
  std::string_view field(size_t i) const {
    const size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(rec_.data() + from, ends_[i] - from);
  }
  // The line the current record starts on, counted from 1.
  uint64_t line() const { return recordLine_; }
  // The line of byte offset of field i of the current record.
  uint64_t lineAt(size_t i, size_t offset) const;
  // Bytes taken from the source so far.
  uint64_t bytesRead() const { return bytesRead_; }
  // Failed: why, in UTF-8, naming the line.
  const std::string& error() const { return error_; }

 private:
  bool fill();
  void endField(size_t start, bool quoted);
  void fail(std::string why);

  ByteSource& in_;
  size_t maxFields_, piece_;
  std::unique_ptr<char[]> buf_;
  size_t pos_ = 0, end_ = 0;
  uint64_t bytesRead_ = 0;
  bool started_ = false, atEnd_ = false, failed_ = false, pendingCr_ = false;
  Bom bom_ = Bom::None;
  uint64_t line_ = 1;        // the line the next byte is on
  uint64_t recordLine_ = 1;  // the line the current record starts on
  uint64_t breaks_ = 0;      // line breaks inside the current record's fields
  std::string rec_;          // the kept fields' bytes, one after the other
  std::vector<size_t> ends_;
  size_t total_ = 0, filled_ = 0;
  std::string error_;
};

}  // namespace dnt
