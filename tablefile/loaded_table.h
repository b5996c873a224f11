// LoadedTable: the bytes of a loaded table file and where every value lies in
// them. It keeps the file image itself (no copy per cell) plus, per record, the
// record's start and a checkpoint every eight text values, so any cell is found
// by a short walk. Records that lie wholly past the end of a truncated file
// read as zeros and need no storage at all.
//
// As a CellBase it makes the cell texts of the loaded values on demand; the
// saver copies the original bytes back from it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sheet/cell_base.h"

namespace dnt {

struct LoadLimits {
  // The load is refused when R x (F + 1) exceeds the larger of these two.
  uint64_t minCellBudget = 16777216;
  uint64_t cellsPerFileByte = 4;
  uint64_t maxFileBytes = uint64_t(2) << 30;  // 2 GiB
};

// Why an image is not a table this program can hold, with what the words
// about it need.
struct LayoutProblem {
  enum class Kind {
    None,
    FieldCountOutOfFormat,  // storedFields: 32768 or more
    NegativeRowCount,       // storedRows
    RowCountTooLarge,       // storedRows: 2147483647, one more than a sheet can have
    TooManyCells,           // storedRows x (storedFields + 1) beyond what fileSize can hold
    NegativeTextLength,     // record, field (from 1), offset, length
  };
  Kind kind = Kind::None;
  uint32_t storedFields = 0;
  int32_t storedRows = 0;
  uint64_t fileSize = 0;
  int32_t record = 0, field = 0;
  uint64_t offset = 0;
  int32_t length = 0;
};

class LoadedTable final : public CellBase {
 public:
  // Decodes the layout of the image. On refusal returns nullptr and says
  // why in problem.
  static std::shared_ptr<LoadedTable> parse(FileImage image, const LoadLimits& limits, LayoutProblem& problem);

  int32_t rows() const override { return rowCount_ + 1; }
  int32_t columns() const override { return fieldCount_ + 2; }
  void appendText(int32_t row, int32_t col, std::string& out) const override;

  int32_t fieldCount() const { return fieldCount_; }
  int32_t rowCount() const { return rowCount_; }
  const std::vector<uint8_t>& types() const { return types_; }
  uint64_t fileSize() const { return size_; }
  // End of the last record, as the header announces it (missing bytes
  // included).
  uint64_t extent() const { return extent_; }
  bool truncated() const { return extent_ > size_; }

  // Offset of field i's descriptor (its 16-bit name length).
  uint64_t descriptorOffset(int32_t field) const { return descriptors_[field]; }
  uint64_t recordsOffset() const { return recordsStart_; }
  // Offset of record r's value of field i (r 1..R, i 0..F; i == F gives the
  // end of the record).
  uint64_t fieldOffset(int32_t r, int32_t i) const;
  uint64_t recordOffset(int32_t r) const { return fieldOffset(r, 0) - 4; }
  // fieldOffset(r, F), and without a walk over the record's texts where the
  // next record starts inside the file: records follow each other.
  uint64_t recordEnd(int32_t r) const {
    return r < storedRows_ ? rowStart(r + 1) : fieldOffset(r, fieldCount_);
  }

  // Bytes of the file; zeros past its end.
  void copyBytes(uint64_t offset, uint64_t n, char* out) const {
    uint64_t have = offset < size_ ? std::min<uint64_t>(n, size_ - offset) : 0;
    if (have) std::memcpy(out, image_.data() + offset, have);
    if (have < n) std::memset(out + have, 0, n - have);
  }
  // The part of [offset, offset + n) that the file holds.
  std::string_view presentBytes(uint64_t offset, uint64_t n) const {
    if (offset >= size_) return {};
    return std::string_view(image_.data() + offset, std::min<uint64_t>(n, size_ - offset));
  }
  uint32_t u32At(uint64_t offset) const {
    unsigned char b[4];
    copyBytes(offset, 4, reinterpret_cast<char*>(b));
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  uint16_t u16At(uint64_t offset) const {
    unsigned char b[2];
    copyBytes(offset, 2, reinterpret_cast<char*>(b));
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  // The shortest text of field i over the loaded records, in bytes as shown
  // (up to a zero byte): what copying a column is sure to cost at least. 0 for fields that hold no
  // texts, and when a record lies past the end of a cut-short file (its
  // texts read as empty).
  uint16_t shortestText(int32_t field) const {
    return field >= 0 && static_cast<size_t>(field) < shortest_.size() ? shortest_[static_cast<size_t>(field)] : 0;
  }
  // Field value widths in a record: 2 + m for a text, 4 for numbers, 0 else.
  static int32_t fixedWidth(uint8_t type) { return type == 1 ? 2 : (type >= 2 && type <= 5 ? 4 : 0); }
  size_t memoryBytes() const;

 private:
  LoadedTable() = default;
  uint64_t rowStart(int32_t r) const;

  FileImage image_;
  uint64_t size_ = 0;
  int32_t fieldCount_ = 0, rowCount_ = 0;
  std::vector<uint8_t> types_;
  std::vector<uint64_t> descriptors_;
  uint64_t recordsStart_ = 0, extent_ = 0;
  // Layout with every text empty: fixedPos_[i] is field i's offset in a
  // record (fixedPos_[F] the record size); textsBefore_[i] counts text fields
  // before field i; textFields_ lists the text fields.
  std::vector<uint64_t> fixedPos_;
  std::vector<int32_t> textsBefore_, textFields_;
  std::vector<uint16_t> shortest_;       // per field (shortestText)
  int32_t storedRows_ = 0;               // records that start inside the file
  std::vector<uint32_t> rowStarts_;      // per stored record (when texts exist)
  std::vector<uint32_t> checkpoints_;    // per stored record: text 8, 16, ...
  int32_t checkpointsPerRow_ = 0;
  uint64_t virtualStart_ = 0;            // start of the first record not stored
};

}  // namespace dnt
