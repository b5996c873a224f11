/*
 * Carries out the matching the header describes. The constructor reads the query once, and
 * textsOnly tells a scan it may skip loaded numbers. matches handles text-mode integers inline and
 * sends every other considered cell to matchesConsidered, which splits between text matching and
 * numberMatches. find reruns the match and then reports where the hit lies in the cell's shown
 * text.
 */
#include "view/cell_matcher.h"

#include <cmath>
#include <cstring>

#include "sheet/value_rules.h"

namespace dnt {

namespace {
constexpr double kNumberTolerance = 0.0000001;
}  // namespace

// canMatch_ starts false for an empty text; in numbers-only mode the text must also be one whole
// number with a finite value, otherwise number_ keeps 0 and nothing matches.
CellMatcher::CellMatcher(const CellQuery& query)
    : text_(query.text, query.wholeCell, TextMatcher::Case::IgnoreAsciiCase),
      numbersOnly_(query.numbersOnly),
      canMatch_(!query.text.empty()) {
  if (numbersOnly_) {
    canMatch_ = canMatch_ && isWholeNumber(query.text);
    if (canMatch_) number_ = readNumber(fullWidthFold(query.text));
    canMatch_ = canMatch_ && std::isfinite(number_);
  }
}

bool CellMatcher::textsOnly() const {
  return !numbersOnly_ && !text_.mayMatchIntegerText() && !text_.mayMatchSingleText();
}

bool CellMatcher::numberMatches(const TableCells::Cell& cell) const {
  switch (cell.form) {
    case TableCells::Cell::Form::Integer:
      // The word is read as signed, so 0xFFFFFFFF compares as -1.
      return std::fabs(static_cast<int32_t>(cell.word) - number_) <= kNumberTolerance;
    case TableCells::Cell::Form::Single: {
      float f;
      std::memcpy(&f, &cell.word, 4);
      // The shown text keeps six significant digits: a single further off
      // than that cannot show the query's value.
      const double a = f;
      // A cheap bound before any formatting: for a single of 100 and a query of 101 the gap of 1
      // exceeds 1e-5 * 101 + 1e-6, so no text is built.
      if (!std::isfinite(a) || std::fabs(a - number_) > 1e-5 * std::fmax(std::fabs(a), std::fabs(number_)) + 1e-6)
        return false;
      shown_.clear();
      appendLoadedSingleText(shown_, f);
      return std::fabs(readNumber(shown_) - number_) <= kNumberTolerance;
    }
    case TableCells::Cell::Form::Text:
      // A written cell: its text, when it is one number.
      return isWholeNumber(cell.text) && std::fabs(readNumber(fullWidthFold(cell.text)) - number_) <= kNumberTolerance;
  }
  return false;
}

bool CellMatcher::matchesConsidered(const TableCells::Cell& cell) const {
  if (numbersOnly_) return numberMatches(cell);
  switch (cell.form) {
    case TableCells::Cell::Form::Text: return text_.matches(cell.text);
    case TableCells::Cell::Form::Integer: return text_.matchesInteger(static_cast<int32_t>(cell.word));
    case TableCells::Cell::Form::Single: {
      float f;
      std::memcpy(&f, &cell.word, 4);
      // mayMatchSingle rules most singles out before their text is formatted into shown_.
      if (!text_.mayMatchSingle(f)) return false;
      shown_.clear();
      appendLoadedSingleText(shown_, f);
      return text_.matches(shown_);
    }
  }
  return false;
}

bool CellMatcher::find(const TableCells::Cell& cell, FieldKind kind, std::string& text, Span& span) const {
  if (!matches(cell, kind)) return false;
  text.clear();
  TableCells::appendText(cell, text);
  if (numbersOnly_) {
    span = {0, text.size()};
    return true;
  }
  // In text mode the span starts where the needle is found in the shown text and is as long as the
  // needle; in numbers-only mode (above) it covers the whole text.
  span = {text_.find(text), text_.needle().size()};
  return true;
}

}  // namespace dnt
