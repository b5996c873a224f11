// HeaderMarks: what a column's header shows of the view beyond the field's
// name, which stays as it is: a small funnel while the column is filtered
// and an arrow while the view is sorted by it (up ascending, down
// descending), drawn beside the name as the header's icon; and as the
// header's tooltip the condition as the filter dialog words it ("筛选：
// _Price 大于 3000") and the sort ("排序：降序排序"). Read from the view shown
// (not one still being made), so the marks change when the rows do.
#pragma once

#include <QIcon>
#include <QVariant>

#include <array>
#include <cstdint>

#include "app/workspace.h"

namespace dnt::qt {

class HeaderMarks {
 public:
  explicit HeaderMarks(const Workspace& ws) : ws_(ws) {}

  // The header's icon for sheet column col; invalid when it has no mark.
  QVariant icon(int32_t col) const;
  // The header's tooltip; invalid when it has no mark.
  QVariant toolTip(int32_t col) const;

 private:
  const Workspace& ws_;
  // Drawn when first asked for: by filtered (0, 1) and sort (none, up, down).
  mutable std::array<QIcon, 6> icons_;
};

}  // namespace dnt::qt
