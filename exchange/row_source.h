// RowSource: the rows of a file being imported, one at a time, whatever its
// format: a CSV (exchange/csv_rows.h) or the first worksheet of a workbook
// (exchange/xlsx_reader.h). The import's plan and its checks read every
// format through this, so they are one code path.
//
// A row is a list of fields; each has a text (UTF-8, or the CSV's own bytes
// when those are GBK) and a kind: a workbook says which cells are numbers,
// booleans and error values; a CSV holds texts, and marks as error values
// the texts spreadsheets write for them ("#DIV/0!", "Err:502").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dnt {

class RowSource {
 public:
  enum class Step { Record, End, Failed };
  enum class Kind : uint8_t { Text, Number, Boolean, Error };

  virtual ~RowSource() = default;
  virtual Step next() = 0;

  // The current row: fields kept (at most the limit the source was made
  // with), fields in all, and one past the last field that is not empty
  // (0 when all are).
  virtual size_t size() const = 0;
  virtual size_t fieldsInRecord() const = 0;
  virtual size_t filledFields() const = 0;
  virtual std::string_view field(size_t i) const = 0;
  virtual Kind kind(size_t i) const = 0;
  // Where the row is, for messages: the CSV line it starts on, or the
  // worksheet's row number; and the line of a byte of a field (a CSV field
  // may span lines).
  virtual uint64_t line() const = 0;
  virtual uint64_t lineAt(size_t i, size_t offset) const = 0;
  // Progress: bytes read of the whole.
  virtual uint64_t bytesRead() const = 0;
  virtual uint64_t totalBytes() const = 0;
  // Failed: why, in UTF-8.
  virtual const std::string& error() const = 0;
  // Whether the texts are UTF-8 (else GBK bytes as they are).
  virtual bool utf8() const = 0;
};

}  // namespace dnt
