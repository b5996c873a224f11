// SpreadsheetValues: numbers and error values as spreadsheets write them.
// - A single goes into a workbook as the shortest decimal that reads back as
//   the same single ("0.1", not 0.100000001490116).
// - A number a workbook holds in a text field is read as a spreadsheet shows
//   it: the shortest decimal of at most 15 significant digits, plain from
//   1e-5 to below 1e15 ("123", "0.5", "100000"), in exponent form outside
//   ("1.23456789012346E+19").
// - A spreadsheet's own rewriting of a number text reads as the same number:
//   blanks around it, a sign, leading zeros, thousands separators, an
//   exponent ("00123", " 42", "1,234.5", "1e5", "1.23456789012346E+019").
// - Error values: what spreadsheets put in a cell whose formula failed.
// Everything here is ASCII and independent of the process locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dnt {

std::string shortestSingleText(float s);
// Finite x only.
std::string numberCellText(double x);
// Whether text is already numberCellText of its own value: a plain decimal
// of at most 15 significant digits, written the shortest way, from 1e-5 to
// below 1e15 ("123", "-0.5"; not "0123", "1.50", "-0" or "1e5"). A
// workbook's number cells nearly always are, and need no conversion.
bool isNumberCellText(std::string_view text);
// The value of a text a spreadsheet may have written for a number; nullopt
// when the whole text is no such number.
std::optional<double> spreadsheetNumber(std::string_view text);
// The value rounded to 15 significant digits, as spreadsheets keep it.
double roundTo15Digits(double x);
// "#DIV/0!", "#VALUE!", "#N/A", "#REF!", "#NAME?", "#NUM!", "#NULL!" (and the
// newer ones of the same form), and LibreOffice's "Err:502" and "#N/A".
bool isSpreadsheetError(std::string_view text);

}  // namespace dnt
