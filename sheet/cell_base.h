// CellBase: cells a loaded table provides without one object or string per
// cell. The sheet asks the base for the text of any cell inside the base's
// extent that nothing has written since; the base makes the text on demand.
#pragma once

#include <cstdint>
#include <string>

namespace dnt {

class CellBase {
 public:
  virtual ~CellBase() = default;
  // The base covers rows 0..rows()-1 and columns 1..columns()-1.
  virtual int32_t rows() const = 0;
  virtual int32_t columns() const = 0;
  // Appends the GBK text of (row, col); only called inside the extent.
  virtual void appendText(int32_t row, int32_t col, std::string& out) const = 0;
};

}  // namespace dnt
