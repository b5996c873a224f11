// Writing CSV (RFC 4180): fields separated by commas, records ended by CRLF.
// A field is quoted when it holds a comma, a quote, CR or LF (quotes inside
// doubled), a tab or a semicolon (which spreadsheets' import dialogs take as
// separators by default), and also when it starts or ends with a blank, which
// some readers would otherwise trim. Bytes are written as they are, in whatever encoding
// the caller chose: the structural characters are ASCII, and neither UTF-8
// nor GBK uses their byte values inside a character.
#pragma once

#include <string>
#include <string_view>

namespace dnt {

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// Appends field to out, quoted when it needs to be, or always.
void appendCsvField(std::string& out, std::string_view field, bool alwaysQuoted = false);

}  // namespace dnt
