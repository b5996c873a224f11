// XlsxWriter: a workbook of one worksheet, written row by row as it is made
// (the rows are deflated into the archive as they come, never held whole).
//
// - Row 1 holds the column names; it is frozen, and each column is as wide
//   as its name.
// - Text cells are inline string cells; columns marked as text carry the
//   text number format ("@"), so that what a user types there stays a text.
//   Characters XML cannot carry (control characters, and CR, which XML would
//   turn into LF) are written as _xHHHH_, and an "_x" that would read as
//   such an escape gets its underscore escaped, so every text reads back as
//   written.
// - Number cells hold a decimal as given.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/zip_writer.h"

namespace dnt {

class AtomicFile;

inline constexpr int32_t kXlsxMaxRows = 1048576;
inline constexpr int32_t kXlsxMaxColumns = 16384;

class XlsxWriter {
 public:
  struct Column {
    std::string name;  // UTF-8
    bool text = false;
  };
  // sheetName: UTF-8, shortened and cleaned as worksheet names must be.
  XlsxWriter(AtomicFile& file, std::string_view sheetName, const std::vector<Column>& columns, int level = 1);
  ~XlsxWriter();

  void beginRow();
  void text(std::string_view utf8);
  void number(std::string_view decimal);
  void skip() { ++column_; }  // no cell in this column
  void endRow();
  // Ends the worksheet and the archive; false when compression failed.
  bool finish();

 private:
  void reference();
  void flushIfLarge() {
    if (out_.size() >= (size_t(1) << 20)) {
      zip_.write(out_);
      out_.clear();
    }
  }

  ZipWriter zip_;
  std::string out_;
  std::vector<std::string> letters_;  // by column
  int64_t row_ = 0;
  size_t column_ = 0;
  std::string rowDigits_;
};

// Appends text escaped for XML character data as described above.
void appendXlsxText(std::string& out, std::string_view utf8);

}  // namespace dnt
