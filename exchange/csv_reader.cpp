/*
 * Reads CSV records through a fixed buffer refilled from a ByteSource. fill() loads pieces and
 * detects a byte order mark on the first one. next() skips blank lines, then runs a four-state
 * machine over the bytes, and endField() closes each field into rec_ and ends_. Line numbers carry
 * across calls through line_, recordLine_, breaks_ and pendingCr_, so error messages and lineAt()
 * can name lines even when quoted fields hold line breaks.
 */
#include "exchange/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace dnt {

namespace {

// Line breaks in field data: LF, and CR not followed by LF.
uint64_t countBreaks(std::string_view s) {
  // A CRLF counts once, at its LF: for "a\r\nb\rc" the LF and the lone CR give 2.
  uint64_t n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) ++n;
  return n;
}

// The bytes that end an unquoted field.
struct Stops {
  // One flag per byte value, so the Plain scan tests each byte with a single lookup; a quote is
  // not a stop, which keeps it an ordinary character inside an unquoted field.
  bool at[256] = {};
  Stops() { at[static_cast<unsigned char>(',')] = at[static_cast<unsigned char>('\r')] = at[static_cast<unsigned char>('\n')] = true; }
};
const Stops kStops;

}  // namespace

CsvReader::CsvReader(ByteSource& in, size_t maxFields, size_t pieceBytes)
    : in_(in), maxFields_(maxFields),
      // A small input gets a buffer of about its size, not a whole piece.
      piece_(static_cast<size_t>(std::min<uint64_t>(std::max<size_t>(pieceBytes, 1), std::max<uint64_t>(in.size(), 4096)))) {
  // At least 4 bytes, so the first fill can hold a whole byte order mark even when pieceBytes is
  // 1.
  buf_ = std::make_unique_for_overwrite<char[]>(std::max<size_t>(piece_, 4));
}

void CsvReader::fail(std::string why) {
  failed_ = true;
  error_ = std::move(why);
}

bool CsvReader::fill() {
  if (atEnd_ || failed_) return false;
  pos_ = 0;
  end_ = 0;
  if (!started_) {
    // The first four bytes together, to see a byte order mark whatever the
    // piece size.
    started_ = true;
    size_t n;
    while (end_ < 4 && (n = in_.read(buf_.get() + end_, std::max(piece_, size_t(4)) - end_)) > 0) end_ += n;
    bytesRead_ += end_;
    const std::string_view head(buf_.get(), end_);
    if (head.starts_with("\xEF\xBB\xBF")) {
      bom_ = Bom::Utf8;
      // The UTF-8 mark is skipped; a UTF-16 mark stays in the data, and only bom() reports it.
      pos_ = 3;
    } else if (head.starts_with("\xFF\xFE")) {
      bom_ = Bom::Utf16Le;
    } else if (head.starts_with("\xFE\xFF")) {
      bom_ = Bom::Utf16Be;
    }
  } else {
    end_ = in_.read(buf_.get(), piece_);
    bytesRead_ += end_;
  }
  // A file holding only the UTF-8 mark reaches this point with pos_ == end_ == 3, so it ends
  // without a record.
  if (pos_ < end_) return true;
  const std::string why = in_.failure();
  // A read of 0 that comes with a failure message is a failure; one with no message is the end of
  // input, and after either, later calls return false at once.
  if (!why.empty())
    fail("读取 CSV 文件失败（第 " + std::to_string(line_) + " 行附近）：" + why);
  else
    atEnd_ = true;
  return false;
}

void CsvReader::endField(size_t start, bool quoted) {
  ++total_;
  // filled_ becomes one past the last non-empty field: fields a,,b,, give filled_ 3 and total_ 5.
  if (rec_.size() > start) filled_ = total_;
  // Only quoted fields can hold line breaks, so only they are counted.
  if (quoted) breaks_ += countBreaks(std::string_view(rec_).substr(start));
  // Past maxFields the field's bytes are cut off again, so only total_, filled_ and breaks_ grow.
  if (ends_.size() < maxFields_)
    ends_.push_back(rec_.size());
  else
    rec_.resize(start);
}

uint64_t CsvReader::lineAt(size_t i, size_t offset) const {
  const size_t from = i == 0 ? 0 : ends_[i - 1];
  // Adds the breaks before field i and within its first offset bytes to the record's first line.
  return recordLine_ + countBreaks(std::string_view(rec_).substr(0, from + offset));
}

CsvReader::Step CsvReader::next() {
  if (failed_) return Step::Failed;
  // Each call starts a fresh record, so views returned by field() for the previous record must not
  // be used after it.
  rec_.clear();
  ends_.clear();
  total_ = 0;
  filled_ = 0;
  breaks_ = 0;

  // Blank lines, and the LF of a CRLF that ended the last record.
  for (;;) {
    if (pos_ == end_ && !fill()) return failed_ ? Step::Failed : Step::End;
    const char c = buf_[pos_];
    // pendingCr_ is set when a CR ended the last record or blank line; a following LF, even one in
    // the next piece, completes that CRLF without counting another line.
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        ++pos_;
        continue;
      }
    }
    if (c != '\n' && c != '\r') break;
    ++pos_;
    ++line_;
    pendingCr_ = c == '\r';
  }
  recordLine_ = line_;

  enum class State { Start, Plain, Quoted, Closed } st = State::Start;
  size_t start = 0;  // where the current field's bytes begin in rec_
  bool quoted = false;
  for (;;) {
    // At the end of input an open field still ends the record: a last line without a break is
    // read, and a trailing comma adds one empty field.
    if (pos_ == end_ && !fill()) {
      if (failed_) return Step::Failed;
      if (st == State::Quoted) {
        fail("第 " + std::to_string(recordLine_ + breaks_) +
             " 行有一个以引号开始的字段，直到文件末尾都没有结束的引号。");
        return Step::Failed;
      }
      endField(start, quoted);
      line_ = recordLine_ + breaks_;
      return Step::Record;
    }
    switch (st) {
      case State::Start:
        // Start consumes nothing unless it sees a quote; any other byte is read again in Plain.
        if (buf_[pos_] == '"') {
          ++pos_;
          quoted = true;
          st = State::Quoted;
        } else {
          st = State::Plain;
        }
        break;
      case State::Plain: {
        const char* p = buf_.get() + pos_;
        const char* e = buf_.get() + end_;
        const char* q = p;
        while (q < e && !kStops.at[static_cast<unsigned char>(*q)]) ++q;
        rec_.append(p, q);
        pos_ = static_cast<size_t>(q - buf_.get());
        // The piece ran out mid-field, so the field goes on after the next fill.
        if (q == e) break;
        ++pos_;
        endField(start, quoted);
        start = rec_.size();
        quoted = false;
        if (*q == ',') {
          st = State::Start;
          break;
        }
        // The record's last line is its first line plus the breaks inside its quoted fields; the
        // next record starts one line later.
        line_ = recordLine_ + breaks_ + 1;
        pendingCr_ = *q == '\r';
        return Step::Record;
      }
      case State::Quoted: {
        const char* p = buf_.get() + pos_;
        const size_t left = end_ - pos_;
        // With no quote left in the piece, all of it is field data, commas and line breaks
        // included.
        const char* q = static_cast<const char*>(std::memchr(p, '"', left));
        if (!q) {
          rec_.append(p, left);
          pos_ = end_;
          break;
        }
        rec_.append(p, q);
        pos_ = static_cast<size_t>(q - buf_.get()) + 1;
        // Whether this quote closes the field or begins a doubled quote depends on the next byte,
        // which may arrive only after a refill.
        st = State::Closed;
        break;
      }
      case State::Closed: {
        const char c = buf_[pos_];
        if (c == '"') {  // a doubled quote
          rec_.push_back('"');
          ++pos_;
          st = State::Quoted;
          break;
        }
        if (c != ',' && c != '\r' && c != '\n') {
          const uint64_t at = recordLine_ + breaks_ + countBreaks(std::string_view(rec_).substr(start));
          fail("第 " + std::to_string(at) + " 行第 " + std::to_string(total_ + 1) +
               " 个字段的结束引号后面还有别的字符；字段里的引号要写成两个引号（\"\"）。");
          return Step::Failed;
        }
        ++pos_;
        endField(start, quoted);
        start = rec_.size();
        quoted = false;
        if (c == ',') {
          st = State::Start;
          break;
        }
        line_ = recordLine_ + breaks_ + 1;
        pendingCr_ = c == '\r';
        return Step::Record;
      }
    }
  }
}

}  // namespace dnt
