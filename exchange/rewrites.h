// Rewrites: whether a cell's new text is one a spreadsheet made from the old
// one by itself, rather than an edit. An import holds such cells back (they
// are counted and listed, and go in only when asked for):
// - in a text field, the same number written differently ("00123" and
//   "123", "1e5" and "100000", "1,234.5" and "1234.5", " 42" and "42");
// - in a text field, the same number within the 15 significant digits a
//   spreadsheet keeps ("12345678901234567890" and "1.23456789012346E+019");
// - in a text field, only the line breaks changed (CRLF or CR to LF);
// - in a single field whose old text has 6 or more significant digits, the
//   old text rounded to fewer digits, as a spreadsheet saves a number "as
//   shown" ("3.40282e+038" and "3.4e+038").
// Texts are GBK; the numbers involved are ASCII.
#pragma once

#include <cstdint>
#include <string_view>

#include "sheet/value_check.h"

namespace dnt {

enum class Rewrite : uint8_t {
  None,
  NumberWrittenDifferently,
  NumberRoundedTo15Digits,
  LineBreaks,
  SingleRoundedAsShown,
};

Rewrite classifyRewrite(FieldKind kind, std::string_view oldText, std::string_view newText);

}  // namespace dnt
