// XmlReader: a small pull reader for the XML parts of a workbook, read from
// a ByteSource in pieces, so that a worksheet of gigabytes streams through a
// fixed amount of memory (one piece, and the tag or text being read).
//
// It reads elements, attributes, text and CDATA; it skips the XML
// declaration, processing instructions and comments. Names are given without
// their namespace prefix ("x:row" reads as "row"). Entities: the five of XML
// and character references; anything else, and any document type
// declaration (whose entities could expand without bound), is refused. A
// tag or a text longer than kMaxToken bytes is refused too. It checks no
// more than it needs: well-formed input reads right, and malformed input
// reads as something or is refused, never past its bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/byte_source.h"

namespace dnt {

class XmlReader {
 public:
  static constexpr size_t kMaxToken = size_t(8) << 20;
  static constexpr size_t kDefaultPiece = size_t(256) << 10;

  explicit XmlReader(ByteSource& in, size_t pieceBytes = kDefaultPiece);

  enum class Event { Start, End, Text, Finished, Failed };
  Event next();

  // What the views below show stays valid until the next call of next().
  // Start and End: the element's local name. A Start of an empty element
  // (<x/>) is followed by its End.
  std::string_view name() const { return name_; }
  // Start: an attribute's decoded value by local name.
  std::optional<std::string_view> attribute(std::string_view localName) const;
  // Text: the decoded characters (UTF-8).
  std::string_view text() const { return text_; }
  // Elements open around the current event (a Start counts itself).
  int depth() const { return depth_; }
  // Failed: why (UTF-8); also when the source failed.
  const std::string& error() const { return error_; }
  uint64_t bytesRead() const { return bytesRead_; }

 private:
  bool fill();
  bool atEnd() {
    return pos_ == end_ && !fill();
  }
  Event fail(std::string why);
  // Appends bytes up to (not including) the first of stop; true when found
  // (and consumed).
  bool takeUntil(std::string_view stop, std::string& into, bool keep);
  // Appends raw with its references replaced; false (failed) on a bad one.
  bool decode(std::string_view raw, std::string& out);
  Event readText();
  Event readTag();
  Event parseTag(std::string_view tag);

  ByteSource& in_;
  size_t piece_;
  std::unique_ptr<char[]> buf_;
  size_t pos_ = 0, end_ = 0;
  uint64_t bytesRead_ = 0;
  bool finished_ = false, pendingEnd_ = false;
  int depth_ = 0;
  // Names, texts and attributes are read in place, as views into the piece,
  // when they lie wholly in it and need no decoding (nearly always): no copy
  // per cell. Otherwise they are put together in the strings below. fill()
  // copies what still points into the piece before it is overwritten.
  std::string_view name_, text_;
  std::string raw_, nameHeld_, textHeld_, values_, error_;
  struct Attribute {
    std::string_view name;  // local name
    size_t at, len;         // the value, in the tag, or in values_ when decoded
    bool decoded;
  };
  std::string_view tag_;
  std::vector<Attribute> attributes_;
};

}  // namespace dnt
