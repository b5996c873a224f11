// Value checks: whether a cell text fits the field it stands in, so that the
// table file can hold it. The one place that the saver, the batch run's
// guard, the in-place edit, the paste and the import ask, so that whatever one
// of them accepts the others accept too.
//
// Two strengths:
// - storable: what the saver can encode. Numbers are read by number reading
//   (a text with no number reads as 0), integers truncated toward zero; a
//   value the field's width cannot hold is refused, never wrapped.
// - typed: what a user may put into a cell (edit, paste, import). Storable,
//   and in a numeric field the whole text is one number (blanks around it
//   allowed); a real field also takes "inf", "-inf" and "nan", the texts the
//   grid shows for such singles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dnt {

enum class FieldKind { RowId, Text, Integer, Real, None };

// Type code 1 text, 2 and 3 integer, 4 and 5 real, anything else None. (A
// table's columns: TableDocument::columnKind.)
FieldKind fieldKindOfType(uint8_t type);

inline constexpr size_t kMaxTextBytes = 32767;  // a text value's signed 16-bit length
inline constexpr size_t kMaxNameBytes = 65535;  // a field name's unsigned 16-bit length

enum class ValueProblem {
  None,
  NotANumber,          // typed only: a numeric field's text is not wholly a number
  OutOfInt32,          // an integer field or row identifier outside the 32-bit range
  NotFiniteInInteger,  // "inf", "nan" or an overflowing number in an integer field
  BeyondSingle,        // a finite number beyond the largest single
  TextTooLong,         // a text value of more than 32767 bytes
};

// The saver's check. For a number that passes, *word (when given) receives
// the 4 bytes the file stores, as a little-endian word.
ValueProblem checkStorable(FieldKind kind, std::string_view gbk, uint32_t* word = nullptr);
// The check of a text a user puts into a cell.
ValueProblem checkTyped(FieldKind kind, std::string_view gbk);

// Whether the whole text is one number by the number-reading syntax
// (full-width forms folded), with nothing but blanks around it.
bool isWholeNumber(std::string_view gbk);
// Whether the text is one of the words the grid shows for non-finite singles
// ("inf", "+inf", "-inf", "nan"; any letter case, blanks around allowed).
bool isNonFiniteWord(std::string_view gbk);

// The problem as a phrase that follows a cell's name in a message (UTF-8),
// for example "的值“3e9”超出了 32 位整数的范围（-2147483648 至 2147483647）".
// text is the cell's GBK text; it is quoted short.
std::string describeValueProblem(ValueProblem p, std::string_view gbk);
// A GBK text quoted for a message: UTF-8 between “ and ”, cut at a character
// boundary after about 40 bytes.
std::string quotedForMessage(std::string_view gbk);
// The same for a UTF-8 text (cut at a character too).
std::string quotedUtf8ForMessage(std::string_view utf8);

}  // namespace dnt
