// The two encodings a CSV of a table is read and written in, and the checks
// at that edge. UTF-8 is what spreadsheets read best (with a byte order mark);
// GBK is the table's own bytes, written and read as they are.
//
// A GBK text goes to UTF-8 only when it comes back as the same bytes: a
// byte that is not GBK, or a character that maps back to another code, would
// otherwise be lost on the way out and changed on the way back in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dnt {

enum class CsvEncoding { Utf8, Gbk };

// "utf-8" / "gbk" (any letter case, "utf8" too); nullopt for anything else.
std::optional<CsvEncoding> csvEncodingNamed(std::string_view name);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isAscii(std::string_view s);
// Offset of the first byte that is not part of a well-formed UTF-8 sequence
// (no overlong forms, no surrogates, nothing above U+10FFFF); npos when the
// whole text is UTF-8.
size_t invalidUtf8At(std::string_view s);

// utf8 receives the text in UTF-8 when converting it back gives exactly gbk;
// false (utf8 then holds nothing useful) otherwise.
bool gbkToUtf8Exact(std::string_view gbk, std::string& utf8);
// Whether gbk is GBK that survives the trip to UTF-8 and back.
bool isExactGbk(std::string_view gbk);

}  // namespace dnt
