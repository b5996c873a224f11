// CsvRows: a CSV as the rows of an import (RowSource), in a given encoding.
// Before its first row it refuses what no encoding reads: UTF-16 (with or
// without its mark), and a UTF-8 byte order mark on a file given as GBK. Its
// fields are texts, except those that hold a spreadsheet's error value.
#pragma once

#include <string>

#include "exchange/csv_encoding.h"
#include "exchange/csv_reader.h"
#include "exchange/row_source.h"

namespace dnt {

class CsvRows final : public RowSource {
 public:
  CsvRows(ByteSource& in, CsvEncoding encoding, size_t maxFields);

  Step next() override;
  size_t size() const override { return reader_.size(); }
  size_t fieldsInRecord() const override { return reader_.fieldsInRecord(); }
  size_t filledFields() const override { return reader_.filledFields(); }
  std::string_view field(size_t i) const override { return reader_.field(i); }
  Kind kind(size_t i) const override;
  uint64_t line() const override { return reader_.line(); }
  uint64_t lineAt(size_t i, size_t offset) const override { return reader_.lineAt(i, offset); }
  uint64_t bytesRead() const override { return reader_.bytesRead(); }
  uint64_t totalBytes() const override { return total_; }
  const std::string& error() const override { return error_.empty() ? reader_.error() : error_; }
  bool utf8() const override { return encoding_ == CsvEncoding::Utf8; }
  bool hadBom() const { return reader_.bom() == CsvReader::Bom::Utf8; }

 private:
  CsvReader reader_;
  CsvEncoding encoding_;
  uint64_t total_;
  bool started_ = false;
  std::string error_;
};

}  // namespace dnt
