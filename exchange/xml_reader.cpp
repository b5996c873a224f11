/*
 * A pull XML reader over a ByteSource, read into a fixed piece buffer (buf_). Each next() gives
 * Start, End, Text, Finished or Failed, and exposes name_, text_ and the attributes as
 * string_views. A view points into the piece when its token lies inside it; otherwise it points
 * into a held string (nameHeld_, textHeld_, raw_, values_), and fill() copies name_ and text_ out
 * before overwriting the piece. The first failure message is kept and every later next() returns
 * Failed. Comments, processing instructions, CDATA and entity and character references are
 * handled. DOCTYPE, text outside the root, unbalanced end tags and tokens over kMaxToken are
 * refused.
 */
#include "exchange/xml_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/gbk.h"

namespace dnt {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Bytes that end a tag or attribute name.
bool endsName(char c) { return isSpace(c) || c == '/' || c == '>' || c == '='; }

// Drops any namespace prefix, up to the last colon: "x:row" becomes "row", so lookups match
// whatever prefix a writer chose.
std::string_view localPart(std::string_view qname) {
  const size_t colon = qname.rfind(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

}  // namespace

// The piece is at least 16 bytes and at most kMaxToken. A 1,000-byte source with the default piece
// gets 1,000 bytes; a size of 0 (unknown) keeps pieceBytes. The buffer is left uninitialised and
// read only up to end_.
XmlReader::XmlReader(ByteSource& in, size_t pieceBytes)
    : in_(in),
      // A small source (its size known) gets a piece of about its size.
      piece_(std::clamp<size_t>(in.size() > 0 ? static_cast<size_t>(std::min<uint64_t>(pieceBytes, in.size())) : pieceBytes,
                                16, kMaxToken)), buf_(std::make_unique_for_overwrite<char[]>(piece_)) {}

bool XmlReader::fill() {
  // Copying must come before the read: once the piece is overwritten, name_ and text_ would show
  // the new bytes. tag_ and attributes_ are dropped rather than copied.
  if (finished_ || !error_.empty()) return false;
  // The piece is about to be overwritten: what still shows a part of it
  // is copied first.
  const char* const from = buf_.get();
  const auto inPiece = [&](std::string_view v) { return !v.empty() && v.data() >= from && v.data() < from + piece_; };
  if (inPiece(name_)) {
    nameHeld_.assign(name_);
    name_ = nameHeld_;
  }
  if (inPiece(text_)) {
    textHeld_.assign(text_);
    text_ = textHeld_;
  }
  tag_ = {};
  attributes_.clear();
  pos_ = 0;
  end_ = in_.read(buf_.get(), piece_);
  bytesRead_ += end_;
  if (end_ > 0) return true;
  // A read of 0 is either the end or an error; the source's failure() text tells them apart, and
  // only an error is recorded.
  const std::string why = in_.failure();
  if (!why.empty()) fail(why);
  finished_ = true;
  return false;
}

XmlReader::Event XmlReader::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return Event::Failed;
}

// Scans for stop across pieces, appending the skipped bytes to into when keep is set. On success
// pos_ is just past stop and stop itself is not appended. It returns false at the end of input, or
// after fail() once into passes kMaxToken.
bool XmlReader::takeUntil(std::string_view stop, std::string& into, bool keep) {
  // stop is short and its first byte rare enough to look for with memchr.
  for (;;) {
    if (atEnd()) return false;
    const char* p = buf_.get() + pos_;
    const char* e = buf_.get() + end_;
    const char* q = static_cast<const char*>(std::memchr(p, stop[0], static_cast<size_t>(e - p)));
    if (!q) {
      if (keep) into.append(p, e);
      pos_ = end_;
    } else {
      if (keep) into.append(p, q);
      pos_ = static_cast<size_t>(q - buf_.get()) + 1;
      // The rest of stop, byte by byte, across pieces.
      size_t matched = 1;
      std::string held(1, stop[0]);
      while (matched < stop.size()) {
        if (atEnd()) return false;
        const char c = buf_[pos_];
        if (c == stop[matched]) {
          held.push_back(c);
          ++pos_;
          ++matched;
        } else if (c == stop[0] && held.find_first_not_of(stop[0]) == std::string::npos) {
          // "]]]>" ends at its last three bytes: one "]" is data, the match
          // goes on.
          if (keep) into.push_back(c);
          ++pos_;
        } else {
          // On a partial match, the held bytes go back into the data and scanning resumes at the
          // byte that broke the match, which is not consumed.
          break;
        }
      }
      if (matched == stop.size()) {
        // The last append before the match can push into past the limit, so the size is checked
        // again here.
        if (keep && into.size() > kMaxToken) break;
        return true;
      }
      if (keep) into.append(held);
    }
    if (keep && into.size() > kMaxToken) break;
  }
  fail("XML 中有一段超过 " + std::to_string(kMaxToken >> 20) + " MiB 的内容，无法读取。");
  return false;
}

// Appends raw to out with the five predefined entities and numeric references replaced: "&#65;"
// and "&#x41;" both give 'A'. It fails with no ';' within 12 bytes, on an unknown name, on an
// empty or non-digit reference, and on 0, a surrogate or a value above 0x10FFFF. "&#;" fails as an
// unknown entity, because "#" alone is too short for a character reference.
bool XmlReader::decode(std::string_view raw, std::string& out) {
  size_t i = 0;
  while (i < raw.size()) {
    const size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    const size_t semi = raw.find(';', amp);
    if (semi == std::string_view::npos || semi - amp > 12) {
      fail("XML 中有一个没有结束的实体引用（&）。");
      return false;
    }
    const std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
    if (ref == "lt") out.push_back('<');
    else if (ref == "gt") out.push_back('>');
    else if (ref == "amp") out.push_back('&');
    else if (ref == "quot") out.push_back('"');
    else if (ref == "apos") out.push_back('\'');
    else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      uint32_t c = 0;
      size_t k = hex ? 2 : 1;
      if (k == ref.size()) {
        fail("XML 中有一个空的字符引用。");
        return false;
      }
      for (; k < ref.size(); ++k) {
        const char d = ref[k];
        uint32_t v;
        if (d >= '0' && d <= '9') v = static_cast<uint32_t>(d - '0');
        else if (hex && d >= 'a' && d <= 'f') v = static_cast<uint32_t>(d - 'a' + 10);
        else if (hex && d >= 'A' && d <= 'F') v = static_cast<uint32_t>(d - 'A' + 10);
        else {
          fail("XML 中有一个无效的字符引用。");
          return false;
        }
        c = c * (hex ? 16 : 10) + v;
        // Stopping once above the Unicode range keeps c from overflowing on long digit strings;
        // the check below then refuses it.
        if (c > 0x10FFFF) break;
      }
      if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        fail("XML 中有一个无效的字符引用。");
        return false;
      }
      appendUtf8(out, c);
    } else {
      fail("XML 中有一个未知的实体“&" + std::string(ref.substr(0, 12)) + ";”。");
      return false;
    }
    i = semi + 1;
  }
  return true;
}

// Matches on the local name and returns the first match: a decoded value is read from values_, any
// other value from tag_. The view lasts only until the next event or piece.
std::optional<std::string_view> XmlReader::attribute(std::string_view localName) const {
  for (const Attribute& a : attributes_)
    if (a.name == localName) return (a.decoded ? std::string_view(values_) : tag_).substr(a.at, a.len);
  return std::nullopt;
}

// The fast path parses in place. When the tag spans pieces, the second loop restarts at the
// unchanged pos_ with the quote state reset and gathers the tag into raw_.
XmlReader::Event XmlReader::readTag() {
  // After "<": the tag up to its ">", quotes respected; in place when the
  // piece holds all of it.
  char quote = 0;
  const char* p = buf_.get() + pos_;
  const char* e = buf_.get() + end_;
  for (const char* q = p; q < e; ++q) {
    if (quote) {
      if (*q == quote) quote = 0;
    } else if (*q == '>') {
      pos_ = static_cast<size_t>(q - buf_.get()) + 1;
      return parseTag(std::string_view(p, static_cast<size_t>(q - p)));
    } else if (*q == '"' || *q == '\'') {
      quote = *q;
    }
  }
  raw_.clear();
  quote = 0;
  for (;;) {
    if (atEnd()) return error_.empty() ? fail("XML 在一个标记的中间结束了。") : Event::Failed;
    p = buf_.get() + pos_;
    e = buf_.get() + end_;
    const char* q = p;
    while (q < e) {
      if (quote) {
        if (*q == quote) quote = 0;
      } else if (*q == '"' || *q == '\'') {
        quote = *q;
      } else if (*q == '>') {
        break;
      }
      ++q;
    }
    raw_.append(p, q);
    pos_ = static_cast<size_t>(q - buf_.get());
    if (q < e) {
      ++pos_;
      break;
    }
    if (raw_.size() > kMaxToken) break;
  }
  if (raw_.size() > kMaxToken) return fail("XML 中有一个超过 " + std::to_string(kMaxToken >> 20) + " MiB 的标记，无法读取。");
  // The name must outlive the next piece of a later reading; the tag is
  // only read now.
  const Event ev = parseTag(raw_);
  if (ev != Event::Failed) {
    nameHeld_.assign(name_);
    name_ = nameHeld_;
  }
  return ev;
}

// A tag's text arrives without its "<" and ">". Example: "x:c r=\"A1\"/" gives Start named "c",
// with r = "A1" kept as an offset into the tag; pendingEnd_ then makes the next call return End.
// An end tag lowers depth_ and fails when no element is open.
XmlReader::Event XmlReader::parseTag(std::string_view t) {
  tag_ = t;
  attributes_.clear();
  if (!t.empty() && t[0] == '/') {
    size_t n = 1;
    while (n < t.size() && !endsName(t[n])) ++n;
    name_ = localPart(t.substr(1, n - 1));
    if (depth_ == 0) return fail("XML 中有一个多余的结束标记“" + std::string(name_) + "”。");
    --depth_;
    return Event::End;
  }
  bool empty = false;
  if (!t.empty() && t.back() == '/') {
    empty = true;
    t.remove_suffix(1);
  }
  size_t n = 0;
  while (n < t.size() && !endsName(t[n])) ++n;
  if (n == 0) return fail("XML 中有一个没有名字的标记。");
  name_ = localPart(t.substr(0, n));
  values_.clear();
  size_t i = n;
  for (;;) {
    while (i < t.size() && isSpace(t[i])) ++i;
    if (i >= t.size()) break;
    const size_t nameAt = i;
    while (i < t.size() && !endsName(t[i])) ++i;
    const size_t nameLen = i - nameAt;
    while (i < t.size() && isSpace(t[i])) ++i;
    if (nameLen == 0 || i >= t.size() || t[i] != '=')
      return fail("XML 中有一个写错的属性（标记“" + std::string(name_) + "”）。");
    ++i;
    while (i < t.size() && isSpace(t[i])) ++i;
    if (i >= t.size() || (t[i] != '"' && t[i] != '\''))
      return fail("XML 中有一个没有引号的属性值（标记“" + std::string(name_) + "”）。");
    const char q = t[i++];
    const size_t close = t.find(q, i);
    if (close == std::string_view::npos) return fail("XML 中有一个没有结束引号的属性值。");
    const std::string_view raw = t.substr(i, close - i);
    Attribute a{localPart(t.substr(nameAt, nameLen)), i, raw.size(), false};
    // Only values that contain '&' are copied, decoded, into values_; the others stay as an offset
    // and length into t, which is why tag_ must stay valid.
    if (raw.find('&') != std::string_view::npos) {
      const size_t at = values_.size();
      if (!decode(raw, values_)) return Event::Failed;
      a = {a.name, at, values_.size() - at, true};
    }
    attributes_.push_back(a);
    i = close + 1;
  }
  ++depth_;
  pendingEnd_ = empty;
  return Event::Start;
}

// Text runs up to, but not including, the next "<". It is a view into the piece when that "<" lies
// in it, otherwise it is gathered into textHeld_. When the input ends without a "<" the text is
// still returned, and the next call finds the end.
XmlReader::Event XmlReader::readText() {
  // Text up to the next tag: in place when the piece holds all of it.
  const char* p = buf_.get() + pos_;
  const char* e = buf_.get() + end_;
  std::string_view raw;
  if (const char* q = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(e - p)))) {
    raw = std::string_view(p, static_cast<size_t>(q - p));
    pos_ = static_cast<size_t>(q - buf_.get());
  } else {
    textHeld_.clear();
    text_ = {};
    const bool closed = takeUntil("<", textHeld_, true);
    if (!error_.empty()) return Event::Failed;
    if (closed) --pos_;  // leave the "<" for the next call (it is in this piece)
    raw = textHeld_;
  }
  if (raw.find('&') == std::string_view::npos) {
    text_ = raw;
  } else {
    // Decoded through raw_ and then swapped into textHeld_, so text_ survives raw_ being reused by
    // the next tag.
    raw_.clear();
    if (!decode(raw, raw_)) return Event::Failed;
    textHeld_.swap(raw_);
    text_ = textHeld_;
  }
  return Event::Text;
}

XmlReader::Event XmlReader::next() {
  if (!error_.empty()) return Event::Failed;
  // The End of a self-closing element, held back by parseTag, comes before anything is read.
  if (pendingEnd_) {
    pendingEnd_ = false;
    --depth_;
    return Event::End;
  }
  for (;;) {
    if (atEnd()) {
      if (!error_.empty()) return Event::Failed;
      // name_ is whichever name the last event set, not necessarily the unclosed element.
      if (depth_ > 0) return fail("XML 在元素“" + std::string(name_) + "”结束之前就结束了。");
      return Event::Finished;
    }
    if (buf_[pos_] != '<') {
      if (readText() == Event::Failed) return Event::Failed;
      if (depth_ == 0) {
        // Only blanks may stand outside the root element.
        if (std::any_of(text_.begin(), text_.end(), [](char c) { return !isSpace(c); }))
          return fail("XML 的根元素外面还有文字。");
        continue;
      }
      return Event::Text;
    }
    ++pos_;
    if (atEnd()) return error_.empty() ? fail("XML 在一个标记的中间结束了。") : Event::Failed;
    const char c = buf_[pos_];
    if (c == '?') {
      raw_.clear();
      if (!takeUntil("?>", raw_, false)) return error_.empty() ? fail("XML 中有一个没有结束的处理指令。") : Event::Failed;
      continue;
    }
    if (c == '!') {
      // A comment, CDATA, or a declaration (refused).
      std::string head;
      // Reads at most 8 bytes, enough to tell "!--" from "![CDATA["; anything else, such as
      // "!DOCTYP", is refused below.
      while (head.size() < 8) {
        if (atEnd()) return error_.empty() ? fail("XML 在一个标记的中间结束了。") : Event::Failed;
        head.push_back(buf_[pos_++]);
        if (head == "!--" || head == "![CDATA[") break;
      }
      if (head == "!--") {
        raw_.clear();
        if (!takeUntil("-->", raw_, false)) return error_.empty() ? fail("XML 中有一个没有结束的注释。") : Event::Failed;
        continue;
      }
      if (head == "![CDATA[") {
        textHeld_.clear();
        text_ = {};
        // CDATA is returned as text without entity decoding; one "]" before "]]>" stays in the
        // data.
        if (!takeUntil("]]>", textHeld_, true)) return error_.empty() ? fail("XML 中有一个没有结束的 CDATA 段。") : Event::Failed;
        if (depth_ == 0) return fail("XML 的根元素外面还有文字。");
        text_ = textHeld_;
        return Event::Text;
      }
      return fail("XML 中有文档类型声明（<!DOCTYPE），xlsx 文件不用它，为安全起见不读取。");
    }
    return readTag();
  }
}

}  // namespace dnt
