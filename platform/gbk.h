// GBK (code page 936) <-> UTF-8 at the edges: what the window shows, what a
// user types, what the command-line tool prints. One mapping on every system:
// glibc iconv's "GBK" (the lone byte 0x80 is the euro sign), kept as a table
// (platform/gbk_table.h), so neither a system's code page nor a toolkit's
// codec decides what a table text means.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dnt {

// For display: a byte that starts no valid GBK character becomes U+FFFD and
// decoding resumes at the next byte.
std::string gbkToUtf8(std::string_view gbk);
// False when the text is not valid UTF-8 or holds a character with no GBK
// form; out then holds nothing useful.
bool utf8ToGbk(std::string_view utf8, std::string& out);
// Like utf8ToGbk, for texts known to be convertible (the system's own texts);
// unconvertible characters become '?'.
std::string utf8ToGbkLossy(std::string_view utf8);

// Appends the character cp (at most U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, uint32_t cp);

// Length of the well-formed UTF-8 sequence at the start of s (overlongs,
// surrogates and values above U+10FFFF are not), or 0.
size_t utf8SequenceLength(std::string_view s);

// The command-line tool's escaping: valid GBK characters as UTF-8; a byte that
// starts no valid GBK character as \xHH (upper-case hex); decoded tab, line
// feed, carriage return and backslash as \t \n \r \\; other control
// characters (below 0x20, and 0x7F) as \xHH.
std::string escapeGbkForTerminal(std::string_view gbk);

}  // namespace dnt
