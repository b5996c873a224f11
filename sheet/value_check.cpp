/*
 * Decides whether a cell's GBK text can be stored in a field of a given kind, and turns the
 * verdict into messages. checkTyped first demands a numeric syntax (isWholeNumber, or for reals
 * also a non-finite word), then hands over to checkStorable, which converts the text into the
 * 32-bit word a numeric field saves and checks its range, or checks a text's length. The quoting
 * helpers clip a text to 40 bytes on character boundaries for those messages.
 */
#include "sheet/value_check.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/gbk.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

constexpr uint32_t kQuietNaNBits = 0x7FC00000u;

// Space and the ASCII controls tab through carriage return.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  return t;
}

enum class Word { Other, Inf, MinusInf, NaN };

Word nonFiniteWord(std::string_view text) {
  text = trimmed(text);
  // Only three- or four-byte words can match; folding is ASCII only, so INF and +Inf match while
  // +nan and infinity do not.
  if (text.size() < 3 || text.size() > 4) return Word::Other;
  char low[4];
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    low[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view w(low, text.size());
  if (w == "inf" || w == "+inf") return Word::Inf;
  if (w == "-inf") return Word::MinusInf;
  if (w == "nan") return Word::NaN;
  return Word::Other;
}

// Number reading truncated toward zero ("7.9" -> 7, "-7.9" -> -7, "1e3" ->
// 1000; no number reads as 0), refused rather than wrapped when it does not
// fit.
ValueProblem integerWord(std::string_view text, uint32_t& word) {
  if (nonFiniteWord(text) != Word::Other) return ValueProblem::NotFiniteInInteger;
  const double d = readNumber(text);
  if (!std::isfinite(d)) return ValueProblem::NotFiniteInInteger;
  const double whole = std::trunc(d);
  // Example: 2147483647.9 truncates to 2147483647 and fits; 2147483648 and -2147483649 are
  // refused.
  if (whole < static_cast<double>(INT32_MIN) || whole > static_cast<double>(INT32_MAX))
    return ValueProblem::OutOfInt32;
  // Negative values keep their two's complement bits in the word.
  word = static_cast<uint32_t>(static_cast<int32_t>(whole));
  return ValueProblem::None;
}

// The sheet's words for non-finite singles save as what they show.
ValueProblem realWord(std::string_view text, uint32_t& word) {
  float f = 0;
  switch (nonFiniteWord(text)) {
    case Word::Inf: f = std::numeric_limits<float>::infinity(); break;
    case Word::MinusInf: f = -std::numeric_limits<float>::infinity(); break;
    // The word nan, in any case, saves as one fixed quiet NaN bit pattern.
    case Word::NaN: word = kQuietNaNBits; return ValueProblem::None;
    case Word::Other:
      f = readSingle(text);
      // Only the words give infinities; a number that overflows single precision is refused.
      if (std::isinf(f)) return ValueProblem::BeyondSingle;
      break;
  }
  std::memcpy(&word, &f, 4);
  return ValueProblem::None;
}

}  // namespace

// Type codes outside 1..5 give None; RowId is never produced here.
FieldKind fieldKindOfType(uint8_t type) {
  switch (type) {
    case 1: return FieldKind::Text;
    case 2:
    case 3: return FieldKind::Integer;
    case 4:
    case 5: return FieldKind::Real;
    default: return FieldKind::None;
  }
}

ValueProblem checkStorable(FieldKind kind, std::string_view gbk, uint32_t* word) {
  uint32_t w = 0;
  ValueProblem p = ValueProblem::None;
  switch (kind) {
    case FieldKind::RowId:
    case FieldKind::Integer: p = integerWord(gbk, w); break;
    case FieldKind::Real: p = realWord(gbk, w); break;
    case FieldKind::Text:
      // The limit is on GBK bytes, not characters.
      if (gbk.size() > kMaxTextBytes) p = ValueProblem::TextTooLong;
      break;
    case FieldKind::None: break;
  }
  // On any problem the word handed back is 0, since the helpers write it only on success.
  if (word) *word = w;
  return p;
}

ValueProblem checkTyped(FieldKind kind, std::string_view gbk) {
  switch (kind) {
    case FieldKind::RowId:
    case FieldKind::Integer:
      // A non-finite word in an integer field fails here as NotANumber, before checkStorable could
      // call it NotFiniteInInteger.
      if (!isWholeNumber(gbk)) return ValueProblem::NotANumber;
      break;
    case FieldKind::Real:
      if (!isWholeNumber(gbk) && !isNonFiniteWord(gbk)) return ValueProblem::NotANumber;
      break;
    case FieldKind::Text:
    case FieldKind::None: break;
  }
  return checkStorable(kind, gbk);
}

bool isWholeNumber(std::string_view gbk) {
  // Folding only matters for texts with a GBK character: a batch run asks
  // this of every cell it visits, so plain texts are not copied.
  std::string folded;
  std::string_view t = gbk;
  for (char c : gbk) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      folded = fullWidthFold(gbk);
      t = folded;
      break;
    }
  }
  t = trimmed(t);
  // Accepted: optional sign, digits with an optional point, at least one digit in all, then an
  // optional e, E, d or D exponent with its own sign and at least one digit; .5 and 5. pass, while
  // -, 1e and the empty text fail.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == t.size();
}

bool isNonFiniteWord(std::string_view gbk) { return nonFiniteWord(gbk) != Word::Other; }

std::string quotedForMessage(std::string_view gbk) {
  constexpr size_t kShown = 40;
  size_t end = 0;
  while (end < gbk.size()) {
    const size_t next = end + gbkCharLength(gbk, end);
    // Stops before a character that would pass 40 bytes, so a double-byte character is never
    // split.
    if (next > kShown) break;
    end = next;
  }
  std::string s = "“" + gbkToUtf8(gbk.substr(0, end));
  if (end < gbk.size()) s += "…";
  return s + "”";
}

std::string quotedUtf8ForMessage(std::string_view utf8) {
  constexpr size_t kShown = 40;
  size_t end = 0;
  while (end < utf8.size()) {
    // At least one byte per step, so a malformed sequence still advances.
    const size_t n = std::max<size_t>(1, utf8SequenceLength(utf8.substr(end)));
    if (end + n > kShown) break;
    end += n;
  }
  std::string s = "“" + std::string(utf8.substr(0, end));
  if (end < utf8.size()) s += "…";
  return s + "”";
}

std::string describeValueProblem(ValueProblem p, std::string_view gbk) {
  switch (p) {
    case ValueProblem::None: return {};
    // quotedForMessage converts the quoted value to UTF-8; TextTooLong reports the byte length
    // instead of quoting the text.
    case ValueProblem::NotANumber: return "的值" + quotedForMessage(gbk) + "不是一个数字";
    case ValueProblem::OutOfInt32:
      return "的值" + quotedForMessage(gbk) + "超出了 32 位整数的范围（-2147483648 至 2147483647）";
    case ValueProblem::NotFiniteInInteger:
      return "的值" + quotedForMessage(gbk) + "不是有限的数，整数字段存不下它";
    case ValueProblem::BeyondSingle: return "的值" + quotedForMessage(gbk) + "超出了单精度浮点数的范围";
    case ValueProblem::TextTooLong:
      return "的文本长 " + std::to_string(gbk.size()) + " 字节，超过了表格文件允许的 32767 字节";
  }
  return {};
}

}  // namespace dnt
