// XlsxRows: the first worksheet of a workbook (.xlsx) as the rows of an
// import (RowSource). The worksheet streams from the archive as it is read;
// what is held is one row, and the workbook's shared strings, which cells
// refer to by number (refused when they take more than the memory budget).
//
// - The first worksheet is the first the workbook lists, found through the
//   parts' relationships (or at the usual place when those are missing).
// - Rows with no value at all are skipped, as a CSV's blank lines are; every
//   row has at least as many fields as the first, empty where it has no
//   cell. Row and column numbers come from the cells' references, or follow
//   on when a writer leaves them out.
// - Cells: shared and inline strings and formula strings are texts (their
//   _xHHHH_ escapes decoded); numbers read as a spreadsheet shows them (the
//   shortest decimal of at most 15 significant digits); booleans as "TRUE"
//   or "FALSE"; error values (#DIV/0!, #N/A...) as error cells; a formula by
//   its cached value; a date cell by its text.
// - Refused, with a reason: a file that is no workbook, a worksheet past the
//   1,048,576 rows or 16,384 columns a workbook has, a cell text past what
//   any field could take, malformed XML.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/row_source.h"
#include "exchange/xml_reader.h"

namespace dnt {

class XlsxRows final : public RowSource {
 public:
  // What the shared strings may take: with the row being read and the
  // archive's buffers, a workbook is read within 512 MiB.
  static constexpr uint64_t kDefaultMemory = uint64_t(448) << 20;

  // maxFields: fields kept per row; memoryBudget: the most the shared
  // strings may take; xmlPiece: how much of a part the XML reader holds at
  // a time (the rows are the same whatever it is).
  XlsxRows(const std::string& fsPath, size_t maxFields, uint64_t memoryBudget = kDefaultMemory,
           size_t xmlPiece = XmlReader::kDefaultPiece);
  ~XlsxRows() override;

  // False (with error()) when the workbook cannot be opened at all.
  bool ok() const;

  Step next() override;
  size_t size() const override;
  size_t fieldsInRecord() const override;
  size_t filledFields() const override;
  std::string_view field(size_t i) const override;
  Kind kind(size_t i) const override;
  uint64_t line() const override;
  uint64_t lineAt(size_t, size_t) const override { return line(); }
  uint64_t bytesRead() const override;
  uint64_t totalBytes() const override;
  const std::string& error() const override;
  bool utf8() const override { return true; }

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Decodes the _xHHHH_ escapes of a workbook text in place (UTF-16 code
// units, surrogate pairs joined; "_x005F_" is an underscore).
void unescapeXlsxText(std::string& utf8);

}  // namespace dnt
